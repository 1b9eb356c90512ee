/*
 * Creates the progress, slider, spin and hot-key controls and holds their longer queries. Each
 * Create registers the control's window class first and calls CWnd::Create only if that worked.
 * GetHotKeyName unpacks the hot key, has GetKeyName name each part and joins the names.
 */
#include "Platform/Afx/RangeCtrls.h"

#include "Platform/Afx/CommonControls.h"

#include <vector>

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHotKeyCtrl, CWnd)

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return AfxInitCommonControls(ICC_PROGRESS_CLASS) && CWnd::Create(PROGRESS_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    PBRANGE range{};
    // The limits come back through the record; FALSE only picks which of them the message also
    // returns, and that result is dropped.
    SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    nLower = range.iLow;
    nUpper = range.iHigh;
}

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return AfxInitCommonControls(ICC_BAR_CLASSES) && CWnd::Create(TRACKBAR_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return AfxInitCommonControls(ICC_UPDOWN_CLASS) && CWnd::Create(UPDOWN_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CHotKeyCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return AfxInitCommonControls(ICC_HOTKEY_CLASS) && CWnd::Create(HOTKEY_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

CString PASCAL CHotKeyCtrl::GetKeyName(UINT vk, BOOL fExtended)
{
    // GetKeyNameTextW wants the scan code in bits 16 to 23 and the extended-key flag in bit 24:
    // Ctrl, scan code 0x1D, becomes 0x001D0000. The flag tells Insert from the numeric pad's 0.
    LONG lKey = static_cast<LONG>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    if (fExtended)
        lKey |= 0x01000000;
    // Zeroed, so a key without a name gives an empty string.
    wchar_t szName[64] = {};
    ::GetKeyNameTextW(lKey, szName, 64);
    return CString(szName);
}

CString CHotKeyCtrl::GetHotKeyName() const
{
    static const struct {
        WORD wFlag;
        UINT vk;
    } kModifiers[] = {{HOTKEYF_CONTROL, VK_CONTROL}, {HOTKEYF_SHIFT, VK_SHIFT}, {HOTKEYF_ALT, VK_MENU}};
    WORD wVirtualKeyCode = 0, wModifiers = 0;
    GetHotKey(wVirtualKeyCode, wModifiers);
    std::vector<CString> parts;
    for (const auto& m : kModifiers) {
        if (wModifiers & m.wFlag)
            parts.push_back(GetKeyName(m.vk, FALSE));
    }
    if (wVirtualKeyCode)
        parts.push_back(GetKeyName(wVirtualKeyCode, (wModifiers & HOTKEYF_EXT) != 0));
    CString strName;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            strName += L" + ";
        strName += parts[i];
    }
    return strName;
}
