#pragma once
// The speech balloon that a dialog shows over a control whose value it
// refuses: a rounded, slightly see-through box standing on the control with
// its pointer reaching into it, a warning sign and the text, which is the
// balloon's window text (the owner sets it after ShowBubbleTips). The owner
// keeps one as a member; its window is made on the first ShowBubbleTips
// and goes with the object. UI thread only.
#include "Platform/Afx/Afx.h"

class CBubbleTipsDlg : public CDialog {
public:
    enum { IDD = 281, ICON_ID = 2055 };
    // What the window region leaves below the box for the pointer.
    enum { POINTER_HEIGHT = 17 };

    CBubbleTipsDlg();
    ~CBubbleTipsDlg() override;

    // Places the balloon over pShowTipsWnd and shows it. With bActivate the
    // balloon takes the focus and hides as soon as it loses it; without,
    // the focus stays where it was and the balloon stays until hidden.
    void ShowBubbleTips(CWnd* pShowTipsWnd, bool bActivate);
    // Where the balloon's top-left corner goes for a target's screen
    // rectangle and the balloon's size: its right edge 43 pixels right of
    // the target's left edge when the target stands further right than the
    // balloon is wide, else right edges aligned; its bottom on the target's
    // top.
    static CPoint PlaceFor(const CRect& rcTarget, const CSize& sizeBalloon);

    COLORREF m_crBack = RGB(237, 244, 247);
    COLORREF m_crBorder = RGB(133, 180, 199);
    COLORREF m_crText = RGB(0, 0, 0);
    // Not owned; the shared default font when null.
    CFont* m_pFont = nullptr;
    bool m_bHideOnKillFocus = true;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { ShowWindow(SW_HIDE); }

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void ApplyShape(int cx, int cy);

    CImage m_icon;
};
