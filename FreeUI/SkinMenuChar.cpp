/*
 * Finds the command for a letter typed while a pop-up is open. OnSkinMenuChar takes the entries in
 * order, EntryText gets the text of each from its record, and HoldsMnemonic compares; the first
 * match wins.
 */
#include "FreeUI/SkinMenuChar.h"

#include "FreeUI/SkinMenu.h"

#include <cwctype>

bool IsAmpersandString(const CString& text)
{
    return text == L"&";
}

namespace {

// The text an owner-drawn entry of a skinned menu draws.
CString EntryText(CMenu* pMenu, int nPos)
{
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA | MIIM_FTYPE;
    if (!::GetMenuItemInfoW(pMenu->GetSafeHmenu(), nPos, TRUE, &info))
        return CString();
    // Owner-drawn item data is read as a stSkinMenuItem, so such menus must come from CSkinMenu
    // and their records must still exist.
    if (info.fType & MFT_OWNERDRAW)
        return info.dwItemData ? reinterpret_cast<const stSkinMenuItem*>(info.dwItemData)->strText : CString();
    CString text;
    pMenu->GetMenuString(nPos, text, MF_BYPOSITION);
    return text;
}

bool HoldsMnemonic(CString text, wchar_t chTyped)
{
    if (IsAmpersandString(text))
        return false;
    text.MakeUpper();
    const wchar_t chUpper = static_cast<wchar_t>(std::towupper(chTyped));
    // For "E&xit" and a typed x, the X after the "&" matches. A trailing "&" ends the search.
    for (int at = text.Find(L'&'); at >= 0 && at + 1 < text.GetLength(); at = text.Find(L'&', at + 1)) {
        if (text[at + 1] == chUpper)
            return true;
    }
    return false;
}

} // namespace

LRESULT OnSkinMenuChar(CWnd* pWnd, UINT nChar, CMenu* pMenu)
{
    if (!pWnd || !pMenu)
        return 0;
    const int nCount = pMenu->GetMenuItemCount();
    for (int i = 0; i < nCount; ++i) {
        const UINT nID = pMenu->GetMenuItemID(i);
        if (nID == 0 || nID == static_cast<UINT>(-1) || (pMenu->GetMenuState(i, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)))
            continue;
        if (!HoldsMnemonic(EntryText(pMenu, i), static_cast<wchar_t>(nChar)))
            continue;
        // Posted, so the command runs after the menu has been told to close.
        pWnd->PostMessage(WM_COMMAND, nID, 0);
        return MAKELRESULT(0, MNC_CLOSE);
    }
    return 0;
}
