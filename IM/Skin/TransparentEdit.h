#pragma once
// An edit drawn over a copy of its parent's background image, in a chosen
// text colour; it can grow with its text and tell its parent when the
// mouse comes and goes (WM_NOTIFY, FREEUI_NM_MOUSEENTER / _MOUSELEAVE).
#include "Platform/Afx/Afx.h"

class CTransparentEdit : public CEdit {
public:
    CTransparentEdit() = default;

    // Copies the part of the parent's image under the edit; the image stays the caller's.
    void SetBkImage(HBITMAP hParentImage);
    // Text width + 10, kept between 20 and m_nMaxWidth.
    void AutoFitWidth();

    COLORREF m_crText = RGB(255, 255, 255);
    int m_nMaxWidth = 65535;
    BOOL m_bAutoWidth = FALSE;
    bool m_bNotifyHover = false;

protected:
    CRect RectInParent() const;
    void NotifyParent(UINT nCode);

    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnEnUpdate();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

    CBitmap m_bmpBack;
    bool m_bMouseInside = false;
};
