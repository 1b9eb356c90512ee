// The main window's side of what the other areas reach of it.
#include "IM/Main/MainWindowManager.h"

#include "IM/Main/IMDlg.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"

namespace {
// The group under which AddStranger files a user in the friend tree.
const uint16_t kStrangerGroup = 2;
// The friend groups: 1 and from 10 custom groups.
const uint16_t kFriendGroup = 1;
// Ids from 2 to 9 are not friend groups for UpdateMemberPresence.
const uint16_t kFirstCustomGroup = 10;

// Sets the numbers on the group tab from the relation manager's lists, not from the tree. A caller
// therefore gets the new number only if the relation manager's list has already changed. Without a
// relation manager the old numbers stay.
void CountGroups(CIMFriendDlg& panel)
{
    if (CRelationManager* pRelation = CRelationManager::GetSingleton())
        panel.SetGroupTabCount(static_cast<unsigned>(pRelation->GetFlocks().size()),
                               static_cast<unsigned>(pRelation->GetDiscussGroups().size()));
}

// Keeps no window pointers of its own: each call looks up the dialog it needs and does nothing, or
// returns null or false, when there is none. Callers may thus call at times when the main window
// or the contact panel does not exist. Trees are asked for their window separately in many places,
// because the panel can be there before a page's tree has one.
class CMainWindowManager : public IMainWindowManager {
public:
    HWND GetMainWindow() override
    {
        CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
        return pMain ? pMain->GetSafeHwnd() : nullptr;
    }
    // The hot key window is the buddy list dialog inside the main window, not the frame that
    // GetMainWindow returns.
    HWND GetHotKeyWindow() override
    {
        CIMDlg* pBuddy = CIMMainDlg::GetIMDlg();
        return pBuddy ? pBuddy->GetSafeHwnd() : nullptr;
    }
    void HideMainWindow() override
    {
        if (CIMMainDlg* pMain = CIMMainDlg::GetSingleton())
            pMain->ShowWindow(SW_HIDE);
    }
    void QuitApp(int bTellGames) override
    {
        if (CIMMainDlg* pMain = CIMMainDlg::GetSingleton())
            pMain->QuitApp(bTellGames);
    }
    void ApplyWindowSettings() override
    {
        CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
        if (!pMain || !pMain->GetSafeHwnd())
            return;
        // A window hidden at a screen edge keeps its place in the z-order
        // until it comes back.
        if (!pMain->IsDockedAtEdge()) {
            const CMainCharacter& me = *CMainCharacter::GetSingleton();
            // The flags leave place, size and activation alone, so only the z-order changes.
            // HWND_NOTOPMOST also takes the topmost state away again after the setting was
            // switched off.
            const HWND hAfter = me.m_sysSet.baseSet.byTopMost ? HWND_TOPMOST : HWND_NOTOPMOST;
            ::SetWindowPos(pMain->GetSafeHwnd(), hAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        // The dock setting and the voice channel window are brought up to date even when the
        // z-order step was left out for a docked window.
        pMain->ApplyDockSetting();
        if (IVoiceChannelWindow* pChannel = GetVoiceChannelWindow())
            pChannel->ApplyTopMostSetting();
    }
    void RebuildContactTabs() override
    {
        if (CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow())
            pPanel->InitTabs();
    }
    void RemoveFlashNode(uint32_t dwKind, uint32_t dwID) override
    {
        CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow();
        if (!pPanel)
            return;
        // The kind selects the list, because the id alone does not say whether it belongs to a
        // group, a flock or a user. Any kind other than the two named here is treated as a friend.
        if (dwKind == IMNOTIFY_DISCUSSGROUP)
            pPanel->DiscussFlashNode_Remove(dwID);
        else if (dwKind == IMNOTIFY_FLOCK)
            pPanel->FlockFlashNode_Remove(dwID);
        else
            pPanel->FriendFlashNode_Remove(dwID);
    }
    void AddFlashNode(uint32_t dwKind, uint32_t dwID) override
    {
        CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton();
        if (!pPanel)
            return;
        // The same choice by kind as in RemoveFlashNode; a new kind has to go into both, or its
        // entries would be added to one list and removed from another.
        if (dwKind == IMNOTIFY_DISCUSSGROUP)
            pPanel->DiscussFlashNode_Add(dwID);
        else if (dwKind == IMNOTIFY_FLOCK)
            pPanel->FlockFlashNode_Add(dwID);
        else
            pPanel->FriendFlashNode_Add(dwID);
    }
    void RemoveDiscussGroup(uint32_t dwGroupID) override
    {
        CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow();
        if (!pPanel)
            return;
        // The line leaves the tree before UpdateLayout, so that the page is laid out for the
        // groups that remain. The recent list keeps an entry of its own, which goes by kind and
        // id.
        pPanel->m_flockPage.m_groupTree.DeleteDiscussGroup(dwGroupID);
        pPanel->m_flockPage.UpdateLayout();
        CountGroups(*pPanel);
        pPanel->m_latestPage.m_latestTree.DeleteLatestItem(LATEST_KIND_DISCUSS, dwGroupID);
    }
    void RefreshDiscussGroup(uint32_t dwGroupID) override
    {
        CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow();
        if (!pPanel)
            return;
        pPanel->m_flockPage.m_groupTree.UpdateDiscussGroupText(dwGroupID);
    }
    void AddDiscussGroup(uint32_t dwGroupID, const char* pszName) override
    {
        CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow();
        if (!pPanel)
            return;
        // The count comes before the check of the tree, so the tab shows the right number even
        // while the tree has no window.
        CountGroups(*pPanel);
        CGroupTree& tree = pPanel->m_flockPage.m_groupTree;
        if (!WY_CHECK(tree.GetSafeHwnd(), "pGpTree"))
            return;
        tree.AddDiscussGroup(dwGroupID, pszName);
        pPanel->m_flockPage.UpdateLayout();
    }
    // Does the same work as RefreshDiscussGroup and touches the group tree only;
    // UpdateDiscussGroupName also changes the recent list.
    void UpdateDiscussGroupText(uint32_t dwGroupID) override
    {
        if (CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow())
            pPanel->m_flockPage.m_groupTree.UpdateDiscussGroupText(dwGroupID);
    }
    void UpdateDiscussGroupName(uint32_t dwGroupID) override
    {
        CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow();
        if (!pPanel)
            return;
        pPanel->m_flockPage.m_groupTree.UpdateDiscussGroupText(dwGroupID);
        // The recent list holds users, flocks and discussion groups together, so the kind has to
        // go with the id.
        if (pPanel->m_latestPage.m_latestTree.GetSafeHwnd())
            pPanel->m_latestPage.m_latestTree.UpdateUserName(dwGroupID, LATEST_KIND_DISCUSS);
    }
    void UpdateUserHead(uint32_t dwUserID) override
    {
        const CMainCharacter* pMe = CMainCharacter::GetSingleton();
        CIMDlg* pOwn = CIMMainDlg::GetIMDlg();
        // The own face at the top of the buddy list changes only for the own id. There is no
        // return after it, since the same user can also appear in the info windows and the trees
        // below.
        if (pMe && pMe->m_id == dwUserID && pOwn && pOwn->GetSafeHwnd())
            pOwn->UpdateFace();
        // The info windows come before the check of the panel, so that they are refreshed even
        // without a contact panel.
        if (ISeeInfoWindowManager* pWindows = GetSeeInfoWindowManager())
            pWindows->RefreshHead(dwUserID);
        CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow();
        if (!pPanel)
            return;
        if (pPanel->m_friendPage.m_friendTree.GetSafeHwnd())
            pPanel->m_friendPage.m_friendTree.UpdateHeadImage(dwUserID);
        if (pPanel->m_latestPage.m_latestTree.GetSafeHwnd())
            pPanel->m_latestPage.m_latestTree.UpdateHeadImage(dwUserID);
    }
    void AddStranger(uint32_t dwUserID) override
    {
        CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow();
        if (pPanel && pPanel->m_friendPage.m_friendTree.GetSafeHwnd())
            pPanel->m_friendPage.m_friendTree.AddNewUser(kStrangerGroup, dwUserID);
    }
    void RefreshLatestTree() override
    {
        if (CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow())
            pPanel->RefreshLatestTree();
    }
    void UpdateUserName(uint32_t dwUserID) override
    {
        CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow();
        if (!pPanel)
            return;
        if (pPanel->m_friendPage.m_friendTree.GetSafeHwnd())
            pPanel->m_friendPage.m_friendTree.UpdateUserName(dwUserID);
        if (pPanel->m_latestPage.m_latestTree.GetSafeHwnd())
            pPanel->m_latestPage.m_latestTree.UpdateUserName(dwUserID, LATEST_KIND_USER);
    }
    bool IsVoicePanelShown() override
    {
        const CIMDlg* pOwn = CIMMainDlg::GetIMDlg();
        return pOwn && pOwn->GetSafeHwnd() && pOwn->IsVoicePanelShown();
    }
    bool IsPaletteShown() override
    {
        const CIMDlg* pOwn = CIMMainDlg::GetIMDlg();
        return pOwn && pOwn->IsPaletteVisible();
    }
    void UpdateChannelLine(bool bInChannel, const wchar_t* pszName, uint64_t qwChannelID) override
    {
        CIMDlg* pOwn = CIMMainDlg::GetIMDlg();
        if (pOwn && pOwn->GetSafeHwnd())
            pOwn->UpdateChannelInfoText(bInChannel, pszName, qwChannelID);
    }
    void AddFlock(uint32_t dwFlockID, const char* pszName) override
    {
        CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow();
        if (!pPanel)
            return;
        // The count is read from the relation manager, so the flock must be in its list before
        // this call to be included.
        CountGroups(*pPanel);
        pPanel->m_flockPage.FlockAdded(dwFlockID, pszName);
    }
    void RemoveFlock(uint32_t dwFlockID) override
    {
        CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow();
        if (!pPanel)
            return;
        // A flock is known in four places: the recent list, the tab count, the flashing entries
        // and the flock page. Only the recent list depends on its tree having a window; the other
        // three are updated in any case.
        if (pPanel->m_latestPage.m_latestTree.GetSafeHwnd())
            pPanel->m_latestPage.m_latestTree.DeleteLatestItem(LATEST_KIND_FLOCK, dwFlockID);
        CountGroups(*pPanel);
        pPanel->FlockFlashNode_Remove(dwFlockID);
        pPanel->m_flockPage.FlockRemoved(dwFlockID);
    }
    void RefreshFlockMode(uint32_t dwFlockID) override
    {
        CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow();
        if (!pPanel || !pPanel->m_flockPage.m_groupTree.GetSafeHwnd())
            return;
        // The text is redone for this flock alone, while UpdateFlockIcons takes no id and is not
        // limited to it.
        pPanel->m_flockPage.m_groupTree.UpdateFlockText(dwFlockID);
        pPanel->m_flockPage.m_groupTree.UpdateFlockIcons();
    }
    void UpdateFlockText(uint32_t dwFlockID) override
    {
        if (CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton())
            pPanel->UpdateFlockText(dwFlockID);
    }
    // A flock's name stands in the group tree and in the recent list. Each is checked for itself,
    // so that one without a window does not keep the other from the new name.
    void UpdateFlockName(uint32_t dwFlockID) override
    {
        CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow();
        if (!pPanel)
            return;
        if (pPanel->m_flockPage.m_groupTree.GetSafeHwnd())
            pPanel->m_flockPage.m_groupTree.UpdateFlockText(dwFlockID);
        if (pPanel->m_latestPage.m_latestTree.GetSafeHwnd())
            pPanel->m_latestPage.m_latestTree.UpdateUserName(dwFlockID, LATEST_KIND_FLOCK);
    }
    void UpdateMemberPresence(uint32_t dwUserID) override
    {
        CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow();
        if (!pPanel)
            return;
        CRelationManager* pRelations = CRelationManager::GetSingleton();
        // Without a relation manager the group is 0, which counts as no friend below.
        const uint16_t wGroup = pRelations ? pRelations->GetUserGroupID(dwUserID) : 0;
        // Groups 1 and 12 pass, for example, while 0, 2 and 5 do not; those users have their state
        // updated in the recent list only.
        const bool bFriend = wGroup == kFriendGroup || wGroup >= kFirstCustomGroup;
        if (bFriend && pPanel->m_friendPage.m_friendTree.GetSafeHwnd())
            pPanel->m_friendPage.m_friendTree.UpdateState(dwUserID, true);
        // The recent list is updated whatever the group.
        if (pPanel->m_latestPage.m_latestTree.GetSafeHwnd())
            pPanel->m_latestPage.m_latestTree.UpdateState(dwUserID, true);
    }
};
} // namespace

IMainWindowManager& MainAreaWindowManager()
{
    static CMainWindowManager s_manager;
    return s_manager;
}
