/*
 * Decides which key combinations the user may choose, and registers the chosen one with Windows.
 * HotKeyRefusal returns the reason as text, empty when the key is accepted, and CheckHotKey shows
 * that text. SetHotKey does not repeat the check, so callers run CheckHotKey first.
 */
#include "IM/HotKeys/HotKeyRules.h"

#include "IM/MsgBox/SysMsgDlg.h"

#include <commctrl.h>

#include <cwchar>

namespace {
// Ctrl+key combinations every program means the same by.
struct stCommonKey {
    WORD wKey;
    const wchar_t* pszName;
};
const stCommonKey kCtrlKeys[] = {{'A', L"A"}, {'C', L"C"}, {'V', L"V"}, {'X', L"X"}, {'Z', L"Z"}, {VK_F4, L"F4"}};

std::wstring SingleKeyRefusal(WORD wKey)
{
    if (wKey == 0 || (wKey >= VK_F1 && wKey <= VK_F12))
        return std::wstring();
    // The range 0x60 to 0x6F takes in the keypad's digits and its operator keys.
    if (wKey >= VK_NUMPAD0 && wKey <= VK_DIVIDE)
        return L"数字键盘单键不能注册为热键。";
    wchar_t sz[64] = {};
    // For letters and digits the virtual key code equals the character, so 0x41 prints as A.
    swprintf(sz, 64, L"单键%c不能注册为热键！", static_cast<wchar_t>(wKey));
    return sz;
}
} // namespace

std::wstring HotKeyRefusal(WORD wKey, WORD wModifiers)
{
    // The whole modifier word is compared, not single bits: Ctrl+C is refused, but Ctrl+Shift+C
    // reaches the default and is accepted.
    switch (wModifiers) {
    case 0:
        return SingleKeyRefusal(wKey);
    case HOTKEYF_EXT:
        return wKey >= VK_LEFT && wKey <= VK_DOWN ? L"方向键不能注册为热键！" : L"";
    case HOTKEYF_CONTROL:
        for (const stCommonKey& key : kCtrlKeys) {
            if (key.wKey == wKey)
                return std::wstring(L"系统常用热键Ctrl+") + key.pszName + L"不能注册为热键！";
        }
        return std::wstring();
    case HOTKEYF_ALT:
        return wKey == VK_F4 ? L"系统常用热键Alt+F4不能注册为热键！" : L"";
    default:
        return std::wstring();
    }
}

bool CheckHotKey(WORD wKey, CWnd* pOwner, WORD wModifiers)
{
    const std::wstring refusal = HotKeyRefusal(wKey, wModifiers);
    if (refusal.empty())
        return true;
    SysMsgBox(refusal, pOwner, 4, L"Vorna提示", 0);
    return false;
}

// The two sets number their bits differently: Shift is 1 in HOTKEYF and 4 in MOD, Alt the reverse.
// Shift+Ctrl, 3, becomes 6; passed on unchanged it would mean Alt+Ctrl. HOTKEYF_EXT has no
// counterpart and is dropped.
UINT HotKeyModifiersToSystem(WORD wModifiers)
{
    UINT nSystem = 0;
    if (wModifiers & HOTKEYF_SHIFT)
        nSystem |= MOD_SHIFT;
    if (wModifiers & HOTKEYF_CONTROL)
        nSystem |= MOD_CONTROL;
    if (wModifiers & HOTKEYF_ALT)
        nSystem |= MOD_ALT;
    return nSystem;
}

// The id's old key is released first, because Windows would otherwise keep it beside the new one.
// When the registration fails, false is returned and the id is left without a key.
bool SetHotKey(WORD wModifiers, HWND hWnd, int nID, WORD wKey)
{
    ::UnregisterHotKey(hWnd, nID);
    return ::RegisterHotKey(hWnd, nID, HotKeyModifiersToSystem(wModifiers), wKey) != FALSE;
}
