#pragma once
// The library's single-line text box: an edit without the system border
// that paints its background and frame itself, shows a bitmap frame while
// the mouse is over it, draws a dotted focus frame when it was reached with
// the keyboard, can tell its parent when the mouse enters and leaves, can
// grow with its text, and posts WM_FREEUI_VALUECHANGED to its parent after
// every text update. A single-line edit keeps its line in the middle of
// the box: the client area is that line, and the frame and the bands above
// and below it are painted with it. Owners set the public members after
// construction.
#include "FreeUI/ColorizeCopies.h"
#include "Platform/Afx/Afx.h"

class CSkinEdit : public CEdit, public CFreeColorizeCopies {
    DECLARE_DYNAMIC(CSkinEdit)
public:
    CSkinEdit();
    ~CSkinEdit() override;

    // The shared edit-frame pieces as plain bitmaps, recoloured.
    void UseDefaultImages();
    // The formatting rectangle inside the frame: the margins of a
    // single-line edit.
    void ResetTextRect();
    // With m_bAutoWidth: width + 10, kept between 20 and m_nMaxWidth.
    void AdjustWidth(int nWidth);
    // The whole box: a single-line edit's window, on a DC in the window's
    // coordinates; a multi-line edit's client area, in client coordinates.
    void DrawEdit(CDC* pDC);

    CBitmap m_bmpHoverTop;
    CBitmap m_bmpHoverLeft;
    CBitmap m_bmpHoverRight;
    // Shared with every edit; never deleted here.
    CBitmap m_bmpHoverTopSrc;
    CBitmap m_bmpHoverLeftSrc;
    CBitmap m_bmpHoverRightSrc;
    BOOL m_bHoverBitmaps = TRUE;
    bool m_bNotifyHover = false;
    COLORREF m_crBack = 0xFFFFFF;
    // An owner that changes m_crBack replaces this brush with one of the new colour.
    CBrush m_brBack;
    COLORREF m_crBorder = 0;
    COLORREF m_crBorderSrc = 0xFEC17D;
    COLORREF m_crBorderDisabled = 0;
    COLORREF m_crBorderDisabledSrc = 0xFFEDB1;
    COLORREF m_crText = 0;
    bool m_bKeyboardFocus = false;
    bool m_bAutoWidth = false;
    bool m_bDrawBorder = true;
    bool m_bHover = false;
    int m_nMaxWidth = 65535;

    afx_msg void OnPaint();
    afx_msg void OnEnChange();

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The three hover-frame copies; the two frame colours.
    std::vector<stColorizeCopy> ColorizeCopies() override;
    void RecolourColours() override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg LRESULT OnFontChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // A single-line edit paints the bands around its line; a multi-line
    // one only its client area, beside the system's scroll bars.
    bool PaintsItsBands() const;
    // A taken-over edit computed its frame under its old procedure; the
    // first message to this one computes it again.
    bool m_bFramePending = false;
    bool m_bCreating = false;
};

// Shared by the controls that take the edit-frame pieces of the shared
// skins: attaches them as plain bitmaps (detaching what was held).
void FreeUIAttachEditFrame(CBitmap& top, CBitmap& left, CBitmap& right);
// The hover frame over a w x h control: the top piece tiled along the top
// and bottom two rows, the side pieces down the two outer columns; the
// four corner pixels keep what was there.
void FreeUIDrawHoverFrame(CDC* pDC, CBitmap& top, CBitmap& left, CBitmap& right, int w, int h);
