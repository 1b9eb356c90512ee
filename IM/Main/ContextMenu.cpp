/*
 * Turns a menu description into a pop-up, or hands it to an installed observer. Removals, the
 * separator and the checks are applied to the loaded resource, which is then copied into a skinned
 * menu that takes the icons and greyed entries and is tracked.
 */
#include "IM/Main/ContextMenu.h"

#include "FreeUI/SkinMenu.h"
#include "IM/Skin/AppResources.h"

namespace {
ContextMenuObserver& Observer()
{
    static ContextMenuObserver s_observer;
    return s_observer;
}
} // namespace

void SetContextMenuObserver(ContextMenuObserver observer)
{
    Observer() = std::move(observer);
}

void ShowContextMenu(const stContextMenu& menu, CWnd* pOwner)
{
    if (!pOwner || !pOwner->GetSafeHwnd())
        return;
    if (Observer()) {
        // Zero means nothing was chosen. SendMessage lets the owner finish the command before this
        // function returns.
        if (const UINT nCommand = Observer()(menu))
            pOwner->SendMessage(WM_COMMAND, nCommand, 0);
        return;
    }
    CMenu source;
    if (!source.LoadMenu(menu.nResource))
        return;
    if (CMenu* pFirst = source.GetSubMenu(0)) {
        for (UINT nID : menu.removed)
            pFirst->DeleteMenu(nID, MF_BYCOMMAND);
        if (menu.nSeparatorBefore)
            pFirst->InsertMenu(menu.nSeparatorBefore, MF_BYCOMMAND | MF_SEPARATOR, 0, static_cast<LPCWSTR>(nullptr));
        // The copy takes each entry's state, the check with it.
        for (UINT nID : menu.checked)
            pFirst->CheckMenuItem(nID, MF_BYCOMMAND | MF_CHECKED);
    }
    CSkinMenu skin;
    MakeSkinMenu(source, menu, skin);
    source.DestroyMenu();
    if (CMenu* pPopup = skin.GetSubMenu(0))
        pPopup->TrackPopupMenu(menu.nFlags, menu.ptScreen.x, menu.ptScreen.y, pOwner);
}

void MakeSkinMenu(CMenu& source, const stContextMenu& menu, CSkinMenu& skin)
{
    // The copy is made after the removals, so icon positions must count the edited menu, not the
    // resource.
    skin.CopyMenu(&source);
    for (const auto& icon : menu.icons)
        skin.SetItemIcon(icon.first, g_AppResources.hPixbank, icon.second);
    for (UINT nID : menu.grayed)
        skin.EnableItem(nID, true);
}
