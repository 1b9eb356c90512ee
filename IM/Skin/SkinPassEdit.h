#pragma once
// A skinned single-line edit that masks its text with "*" and keeps the
// right end of the box for the soft-keyboard button, which opens the
// keyboard it owns under the field. With the button off it is an ordinary
// masked edit. Its own process still reads the real text with WM_GETTEXT.
#include "FreeUI/SkinEdit.h"
#include "IM/Skin/SoftKeyboard.h"

class CSkinPassEdit : public CSkinEdit {
public:
    enum : int {
        KEYBOARD_BUTTON_WIDTH = 23,
        BUTTON_NORMAL = 0,
        BUTTON_PRESSED = 2,
        BUTTON_RELEASED = 3,
    };

    CSkinPassEdit();
    ~CSkinPassEdit() override;

    // The text's margins: the inset, and the button's room where it is shown.
    void AdjustEditRect();
    // Shows the keyboard button with the module's icon.
    void SetKeyboardIcon(HMODULE hModule, UINT nIconID);

    // Where the keyboard opens for a button at rcButton (screen
    // coordinates) on a screen of that size: under the button, kept on it.
    static CRect KeyboardRect(const CRect& rcButton, const SIZE& screen);

    CRect GetKeyboardButtonRect();
    int GetKeyboardButtonState() const { return m_nKeyboardBtnState; }
    CSoftKeyboard& GetSoftKeyboard() { return m_SoftKeyboard; }

    BOOL m_bAllowPaste = TRUE;

protected:
    void PreSubclassWindow() override;
    bool OnKeyboardButton(CPoint point);
    void OpenKeyboard();
    void DrawKeyboardButton();

    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg LRESULT OnSetFontMsg(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    BOOL m_bShowKeyboardBtn = FALSE;
    HICON m_hKeyboardIcon = nullptr;
    CSoftKeyboard m_SoftKeyboard;
    int m_nKeyboardBtnState = BUTTON_NORMAL;
};
