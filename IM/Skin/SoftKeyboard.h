#pragma once
// The on-screen keyboard of the password field: a small pop-up whose four
// character rows are rotated by a random amount when it is created, so the
// place of a key tells nothing. A clicked key goes to the owner as a
// WM_CHAR sent straight to it; nothing travels through the system's input
// stream. It hides itself when it loses activation.
#include "Platform/Afx/Afx.h"

#include <functional>
#include <memory>
#include <vector>

struct stSoftKey {
    CRect rect;
    BYTE nVirtKey = 0;
};

// Bit 0 Shift, bit 1 Caps Lock.
enum : int {
    SOFTKEY_SHIFT = 1,
    SOFTKEY_CAPS = 2,
};

class CSoftKeyboard : public CWnd {
public:
    enum : int {
        KEYBOARD_WIDTH = 360,
        KEYBOARD_HEIGHT = 110,
        // The owner's text never grows past this from the keyboard.
        MAX_CHARS = 16,
    };

    explicit CSoftKeyboard(CWnd* pOwner);
    ~CSoftKeyboard() override;

    // How far a row of nKeys keys turns right; rand() based by default, a
    // test's choice when set. Read once, when the window is created.
    using RotationSource = std::function<int(int nRow, int nKeys)>;
    static void SetRotationSource(RotationSource source);

    // The character a key gives in a shift state; 0 for the keys that give none.
    static wchar_t KeyChar(BYTE nVirtKey, int nShiftState);
    // What the key shows in a shift state.
    static CString KeyLabel(BYTE nVirtKey, int nShiftState);

    // The images of every keyboard from the general image library: the
    // background and close button of this one, the shared key caps.
    void LoadImages(HMODULE hModule);

    // Caps Lock and Shift as the real keyboard has them; then the drawn flag.
    void SyncShiftState(BOOL bDrawn);
    void Hide(BOOL bDrawn);

    const stSoftKey* HitTest(CPoint point) const;
    const std::vector<std::unique_ptr<stSoftKey>>& Keys() const { return m_keys; }
    BOOL IsDrawn() const { return m_bDrawn; }
    CRect CloseRect() const { return m_rcClose; }

    static int GetShiftState();
    static void SetShiftState(int nState);

protected:
    void BuildKeys();
    void DrawKey(CDC* pDC, const stSoftKey& key, int nLook);
    int KeyLook(const stSoftKey* pKey) const;
    void TypeKey(const stSoftKey& key);
    void SetShiftBits(int nState);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_pParent;
    CBitmap m_bmpBack;
    CBitmap m_bmpClose;
    CBitmap m_bmpCloseHover;
    std::vector<std::unique_ptr<stSoftKey>> m_keys;
    const stSoftKey* m_pHoverKey = nullptr;
    const stSoftKey* m_pPressedKey = nullptr;
    CRect m_rcClose{339, 10, 350, 21};
    BOOL m_bCloseHover = FALSE;
    const stSoftKey* m_pShiftKey = nullptr;
    const stSoftKey* m_pCapsKey = nullptr;
    BOOL m_bDrawn = FALSE;
};
