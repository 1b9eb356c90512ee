/*
 * Turns a typed character into a posted menu command by scanning the items from the top for an
 * ampersand followed by that character, both in upper case.
 */
#include "IM/VoiceChannel/Window/SkinMenuChar.h"

#include <cwctype>
#include <string>

namespace {
std::wstring UpperText(HMENU hMenu, int nPosition)
{
    // At most 254 characters are kept, and a failed read leaves the text empty, so it matches
    // nothing.
    wchar_t szText[256] = {};
    ::GetMenuStringW(hMenu, static_cast<UINT>(nPosition), szText, 255, MF_BYPOSITION);
    std::wstring text(szText);
    for (wchar_t& ch : text)
        ch = static_cast<wchar_t>(towupper(ch));
    return text;
}
} // namespace

int MatchMenuMnemonic(HMENU hMenu, wchar_t chTyped)
{
    const wchar_t chWanted = static_cast<wchar_t>(towupper(chTyped));
    const int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i) {
        const UINT nState = ::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
        if (nState & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_POPUP))
            continue;
        const std::wstring text = UpperText(hMenu, i);
        // Only the first ampersand counts: "Open(&O)" answers to both "o" and "O".
        const size_t amp = text.find(L'&');
        if (amp != std::wstring::npos && amp + 1 < text.size() && text[amp + 1] == chWanted)
            return static_cast<int>(::GetMenuItemID(hMenu, i));
    }
    return -1;
}

LRESULT OnSkinMenuChar(wchar_t chTyped, HMENU hMenu, HWND hWnd)
{
    const int nID = MatchMenuMnemonic(hMenu, chTyped);
    if (nID < 0)
        return 0;
    ::PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(nID, 0), 0);
    return MAKELRESULT(0, MNC_CLOSE);
}
