#pragma once
// Trackbars that jump to the pointer: a press anywhere moves the position
// under it, dragging follows, and the parent hears of it by posted
// WM_HSCROLL (vertical sliders too). The skinned one paints itself from
// skin pictures and can show the value as a percentage in a tooltip.
#include "Platform/Afx/Afx.h"

class CWySliderCtrl : public CSliderCtrl {
    DECLARE_DYNAMIC(CWySliderCtrl)
public:
    // The nearest value under the point, not clamped (the trackbar clamps).
    int PositionFromPoint(CPoint point) const;

    bool m_bDragging = false;
    bool m_bChanged = false;

protected:
    // Moves to the point; true when the position changed.
    bool MoveTo(CPoint point);
    void Notify(int nCode);

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class CSkinSliderCtrl : public CWySliderCtrl {
    DECLARE_DYNAMIC(CSkinSliderCtrl)
public:
    CSkinSliderCtrl() = default;
    ~CSkinSliderCtrl() override;

    void SetChannelBitmap(HINSTANCE hModule, UINT nID);
    // Every state's thumb is the one picture; the disabled one its grey copy.
    void SetThumbBitmap(HINSTANCE hModule, UINT nID);
    void LoadDefaultBitmaps(HINSTANCE hModule);
    void InitToolTip();
    // "%d%%" of position x 100 / maximum; "0%" for a maximum of 0.
    CString TipText() const;
    CRect ThumbRect() const;
    void DrawSlider(CDC* pDC);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CBitmap m_bmpThumb[3];
    CBitmap m_bmpThumbDisabled;
    int m_nThumbState = 0;
    CBitmap m_bmpChannel;
    CBitmap m_bmpChannelDisabled;
    COLORREF m_crBack = 0xFFFFFF;
    bool m_bSingleChannel = false;
    CBitmap m_bmpParentBack;
    CRect m_rcThumbDrawn;
    CRect m_rcThumb;
    CToolTipCtrl m_toolTip;
    bool m_bColorizeEnabled = true;
    COLORREF m_crKey = RGB(250, 0, 0);

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateTip();
    void DrawChannel(CDC* pDC, const CRect& rcChannel, bool bEnabled, bool bRecolour);
    void DrawThumb(CDC* pDC, bool bEnabled, bool bRecolour);
};
