/*
 * Describes the pop-up menus as plain data and runs them through one replaceable function pointer.
 * MemberMenuFor, OwnMenu and MessageSettingMenu fill in the template, the greyed items and the
 * marked position from the group data and the offline state. The caller then adds the screen point
 * and the owner window and hands the result to PopDisGrpMenu.
 */
#include "IM/DiscussGroup/DisGrpMenus.h"

#include "FreeUI/SkinMenu.h"
#include "IM/DiscussGroup/DiscussGroupIds.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"

#include <utility>

namespace {
const UINT kCheckIcon = 514;
const int kMaskPosition = 5;
const int kLastMode = 4;
const int kItemHeight = 24;

// Runs without TPM_RETURNCMD, so the choice reaches pOwner as a WM_COMMAND and nothing is returned
// here. A template that fails to load shows no menu.
void SkinnedPopup(const stDisGrpMenu& menu)
{
    CSkinMenu skin;
    if (!skin.LoadMenu(menu.nMenu))
        return;
    skin.m_nItemHeight = kItemHeight;
    for (UINT nID : menu.grayed)
        skin.EnableItem(nID, true);
    // Positions count from 1, so 0 stands for no check icon.
    if (menu.nMarkPosition)
        skin.SetItemIcon(menu.nMarkPosition, g_AppResources.hPixbank, kCheckIcon);
    if (CMenu* pPopup = skin.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, menu.ptScreen.x, menu.ptScreen.y, menu.pOwner);
}

// Holds the current popup function; it is handed out by reference so that SetDisGrpMenuPopup can
// exchange it in place.
DisGrpMenuFn& Popup()
{
    static DisGrpMenuFn s_pfn = SkinnedPopup;
    return s_pfn;
}

using im_context::IsOffline;

CDiscussGroup* GroupOf(uint32_t dwGroupID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    return pRelations ? pRelations->GetDiscussGroup(dwGroupID) : nullptr;
}
} // namespace

DisGrpMenuFn SetDisGrpMenuPopup(DisGrpMenuFn pfn)
{
    return std::exchange(Popup(), pfn ? pfn : SkinnedPopup);
}

void PopDisGrpMenu(const stDisGrpMenu& menu)
{
    Popup()(menu);
}

stDisGrpMenu MemberMenuFor(uint32_t dwGroupID, uint32_t dwUserID, bool bIgnoreOffline)
{
    stDisGrpMenu menu;
    menu.nMenu = IDR_DISGRP_MEMBER_MENU;
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (pRelations && pRelations->GetFriend(dwUserID))
        menu.grayed.insert(ID_DISGRP_ADD_FRIEND);
    // Being offline replaces the whole set, including the friend entry inserted above, because the
    // offline set already holds it.
    if (!bIgnoreOffline && IsOffline())
        menu.grayed = {ID_DISGRP_START_CHAT, ID_DISGRP_SEE_INFO, ID_DISGRP_ADD_FRIEND, ID_DISGRP_MASK_OFF};
    if (const CDiscussGroup* pGroup = GroupOf(dwGroupID); pGroup && pGroup->HasUser(dwUserID))
        menu.nMarkPosition = kMaskPosition;
    return menu;
}

stDisGrpMenu OwnMenu()
{
    stDisGrpMenu menu;
    menu.nMenu = IDR_DISGRP_SELF_MENU;
    if (IsOffline())
        menu.grayed = {ID_DISGRP_SEE_OWN_INFO, ID_DISGRP_QUIT_GROUP};
    return menu;
}

stDisGrpMenu MessageSettingMenu(uint32_t dwGroupID)
{
    stDisGrpMenu menu;
    menu.nMenu = IDR_DISGRP_MSG_MENU;
    if (const CDiscussGroup* pGroup = GroupOf(dwGroupID)) {
        const int nMode = static_cast<int>(pGroup->m_msgSetting);
        // The mode doubles as the position: mode 3 marks the third item. Modes outside 1 to 4,
        // such as 5, have no item here and leave the menu unmarked.
        if (nMode >= 1 && nMode <= kLastMode)
            menu.nMarkPosition = nMode;
    }
    return menu;
}
