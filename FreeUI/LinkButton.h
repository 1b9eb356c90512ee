#pragma once
// A button drawn as a hyperlink: underlined while the cursor is over it,
// with the hand cursor and a focus frame after keyboard navigation. Its
// window must be created or declared owner-drawn (BS_OWNERDRAW).
#include "Platform/Afx/Afx.h"

class CLinkButton : public CButton {
public:
    enum { TIMER_HOT = 1 };

    CLinkButton();
    ~CLinkButton() override;

    // Fits the window to its caption: (width + 6) x (height + 3), the width
    // at most nMaxWidth unless that is -1.
    void SizeToText(int nMaxWidth = -1);
    // Places the window at the rectangle widened by 3 pixels each side.
    void MoveToRect(CWnd* pWndInsertAfter, int nLeft, int nTop, int nWidth, int nHeight);
    void SetBackBitmap(HBITMAP hBitmap);

    CFont m_fontUnderline;
    CFont* m_pFont = nullptr;
    HCURSOR m_hCursor = nullptr;
    bool m_bPressed = false;
    bool m_bHot = false;
    CBitmap m_bmpBack;
    COLORREF m_crLink = 0x904E01;
    COLORREF m_crText = 0;
    COLORREF m_crBack = 0xFFFFFF;
    COLORREF m_crDisabled;
    bool m_bFocusFrame = false;
    bool m_bUnderlineHot = true;

    // Some link button was painted hot and not yet painted back.
    static bool s_bHotLink;

protected:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

private:
    // The own font, else the application's default font.
    CFont* CurrentFont();
};
