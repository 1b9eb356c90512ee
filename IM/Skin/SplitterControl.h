#pragma once
// A thin bar between two panes. While it is dragged an inverted double line
// follows the cursor inside the allowed range; on release the bar moves
// there and tells its parent by how many pixels it moved.
#include "Platform/Afx/Afx.h"

// The notice the parent gets in WM_NOTIFY: code SPN_SIZED, then the move.
enum : UINT { SPN_SIZED = 1025 };

struct stSplitterNotify {
    NMHDR hdr;
    int nDelta;
};

class CSplitterControl : public CStatic {
public:
    enum : int { SPS_VERTICAL = 1, SPS_HORIZONTAL = 2 };

    CSplitterControl() = default;

    // Vertical when the rectangle (parent client coordinates) is taller than
    // wide; the bar is as thick as m_nThickness across its moving axis.
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The bar's centre to nPos along its moving axis (parent coordinates).
    void MoveSplitter(int nPos);
    int GetOrientation() const { return m_nType; }
    BOOL IsDragging() const { return m_bDragging; }

    // Along the moving axis, in the parent's client coordinates.
    int m_nMin = -1;
    int m_nMax = -1;
    COLORREF m_crColor = RGB(255, 255, 255);
    int m_nThickness = 1;

protected:
    virtual void DrawLine(CDC* pDC, int x, int y);
    // The tracking line at the tracking point, drawn or taken away again.
    void ToggleTrackLine();
    int Along(POINT pt) const { return m_nType == SPS_VERTICAL ? pt.x : pt.y; }

    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    BOOL m_bDragging = FALSE;
    int m_nType = SPS_VERTICAL;
    // Screen coordinates.
    CPoint m_ptTrack;
    int m_nSavePos = 0;
};
