#pragma once
// An owner-drawn button that shows only its text, in a hover colour and
// font while the mouse is over it, with a dotted focus frame when it was
// reached by the keyboard; Space then gives its command.
#include "Platform/Afx/Afx.h"

class CTextButton : public CButton {
public:
    enum : UINT_PTR { TIMER_HOVER = 1 };
    enum : UINT { HOVER_POLL_MS = 10 };

    CTextButton();
    ~CTextButton() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    bool IsHover() const { return m_bHover; }
    BOOL IsKeyboardFocus() const { return m_bKeyboardFocus; }

    // Not owned; the shared default font when null.
    CFont* m_pFont = nullptr;
    // Not owned; the part under the button is its background.
    CBitmap* m_pParentBkBitmap = nullptr;
    COLORREF m_crHover = RGB(1, 78, 144);
    COLORREF m_crNormal = RGB(0, 0, 0);
    COLORREF m_crBack = RGB(255, 255, 255);
    COLORREF m_crDisabled;

protected:
    void PreSubclassWindow() override;
    CFont* NormalFont() const;
    CFont* HoverFont();
    void DrawBackground(CDC* pDC, const CRect& rc);

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

    CFont m_fontHover;
    bool m_bPressed = false;
    bool m_bHover = false;
    BOOL m_bKeyboardFocus = FALSE;
};
