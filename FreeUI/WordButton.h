#pragma once
// A static text used as a text button: the caption centred on a plain
// background, another colour under the mouse, one pixel right and down
// while pressed. The click reaches the parent as STN_CLICKED (SS_NOTIFY).
#include "Platform/Afx/Afx.h"

class CWordButton : public CStatic {
    DECLARE_DYNAMIC(CWordButton)
public:
    enum { STATE_NORMAL = 0, STATE_HOVER, STATE_PRESSED, STATE_RELEASED, STATE_DISABLED };

    CWordButton();
    ~CWordButton() override = default;

    // The caption colour of the current state.
    COLORREF CaptionColor() const;
    // The window text, with the copy the button draws.
    void SetText(const wchar_t* pszText);
    // Normal or greyed (its text in RGB(170,170,170)), redrawn at once.
    void SetEnabled(bool bEnabled);
    void DrawButton(CDC* pDC);

    CString m_strText;
    CRect m_rcText;
    int m_nState = STATE_NORMAL;
    bool m_bEnabled = true;
    CFont* m_pFont;
    LOGFONTW m_lfFont{};
    bool m_bEffects = true;
    COLORREF m_crBack = 0xFFFFFF;
    COLORREF m_crHoverText = RGB(254, 0, 0);
    COLORREF m_crText = RGB(0, 0, 255);

protected:
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
