/*
 * Ties a menu handle to the object that owns it, and finds that object again by handle or by the
 * id of an item. Attach registers the pair and Detach removes it; loading, destroying and the
 * destructor go through these two, so the registration follows m_hMenu.
 */
#include "Platform/Afx/Menu.h"

#include "Platform/Afx/AfxState.h"
#include "Platform/Afx/Wnd.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {
// A pop-up entry is measured under its sub-menu's handle, as its id.
bool HoldsItem(HMENU hMenu, UINT nItemID)
{
    // An invalid handle gives -1 here, so the loop is skipped and the answer is false.
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i) {
        HMENU hSub = ::GetSubMenu(hMenu, i);
        // GetMenuItemID gives -1 for an entry that opens a sub-menu, so such an entry is matched
        // by its handle, cut to 32 bits to fit the id.
        if (hSub ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(hSub)) == nItemID : ::GetMenuItemID(hMenu, i) == nItemID)
            return true;
    }
    return false;
}

bool MenuHasItem(HMENU hMenu, UINT nItemID)
{
    if (HoldsItem(hMenu, nItemID))
        return true;
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i) {
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub && MenuHasItem(hSub, nItemID))
            return true;
    }
    return false;
}
} // namespace

CMenu::~CMenu()
{
    DestroyMenu();
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu)
{
    CMenu* pMenu = AfxFindPermanentMenu(hMenu);
    return pMenu ? pMenu : AfxTempObject<CMenu>(hMenu);
}

CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu)
{
    return AfxFindPermanentMenu(hMenu);
}

CMenu* PASCAL CMenu::FindPermanentMenuOfItem(UINT nItemID)
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    std::lock_guard<std::recursive_mutex> guard(pState->m_lock);
    // The menu that holds the item itself draws it; one that holds it in a
    // sub-menu only when that sub-menu is held by no one.
    for (auto& entry : pState->m_menus) {
        // IsMenu passes over entries whose menu has already been destroyed.
        if (::IsMenu(entry.first) && HoldsItem(entry.first, nItemID))
            return entry.second;
    }
    for (auto& entry : pState->m_menus) {
        if (::IsMenu(entry.first) && MenuHasItem(entry.first, nItemID))
            return entry.second;
    }
    return nullptr;
}

BOOL CMenu::Attach(HMENU hMenu)
{
    // A null handle, as from a failed load, is turned down before the menu already held is
    // destroyed.
    if (!hMenu)
        return FALSE;
    DestroyMenu();
    m_hMenu = hMenu;
    AfxSetPermanentMenu(hMenu, this);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    if (hMenu)
        AfxRemovePermanentMenu(hMenu, this);
    m_hMenu = nullptr;
    return hMenu;
}

BOOL CMenu::LoadMenu(LPCWSTR lpszResourceName)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, MAKEINTRESOURCEW(4));
    return Attach(::LoadMenuW(hInst, lpszResourceName));
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // Detach runs first, so the registration is gone before the handle dies.
    return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // The length leaves out the terminator: for "Open" it is 4, and the second call passes 5.
    int nLen = ::GetMenuStringW(m_hMenu, nIDItem, nullptr, 0, nFlags);
    if (nLen <= 0) {
        rString.Empty();
        return 0;
    }
    ::GetMenuStringW(m_hMenu, nIDItem, rString.GetBufferSetLength(nLen), nLen + 1, nFlags);
    rString.ReleaseBuffer();
    return rString.GetLength();
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    AfxDropWaitingTips();
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, CWnd::GetSafeHwnd(pWnd), lpRect);
}

// Does nothing unless a derived class overrides it.
void CMenu::DrawItem(LPDRAWITEMSTRUCT)
{
}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT)
{
}
