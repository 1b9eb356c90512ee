/*
 * Carries out the user's and the server's decisions about one discussion group across the model,
 * the local database and the windows. Leaving runs from QuitDiscussGroup, which asks, through
 * DoQuitDiscussGroup, which cleans up locally, to the message for the server. The four mode
 * setters share SetReceiveMode, which changes the group in the model before saving it.
 */
#include "IM/Helpers/DisGrpCmdHelper.h"

#include "IM/Helpers/ImContext.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/ShellServices.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/NetParser/DiscussGroupCommands.h"
#include "WySystem/Log.h"

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const wchar_t kOffline[] = L" 您目前处于离线状态，无法退出讨论组，请上线后再次尝试。";
const wchar_t kAskQuit[] = L"真的要退出讨论组吗?";
const wchar_t kOnlyOneMember[] = L"该讨论组人数只有1人，将自动解散。";
const int kNoticeIcon = 2055;
const int kIconQuestion = 2;
const int kIconNotice = 4;
const uint16_t kStateOffline = 1;

// Null when there is no chat manager, no dialog for the group, or a dialog that HasChatWnd turns
// down, so callers need a single test.
IMutliChatWnd* ChatOf(uint32_t dwGroupID)
{
    CChatManager* pChats = CChatManager::GetSingleton();
    IMutliChatWnd* pDlg = pChats ? pChats->FindMutliChatDlg(dwGroupID) : nullptr;
    return HasChatWnd(pDlg) ? pDlg : nullptr;
}

using im_context::IsOffline;

void SetReceiveMode(uint32_t dwGroupID, uint32_t dwMode)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CDiscussGroup* pGroup = pRelation ? pRelation->GetDiscussGroup(dwGroupID) : nullptr;
    if (!pGroup) {
        appAssertReleaseReport("pGrp", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    // The mode replaces the whole setting, unlike a flock's, where other flags share the field. It
    // must be set before the save, which is given only the group's id.
    pGroup->m_msgSetting = dwMode;
    SaveDiscussGroupToLocalDB(dwGroupID, false);
    // Counting only changes nothing the item shows.
    if (dwMode != DISCUSSMSG_COUNT_ONLY)
        GetMainWindowManager().RefreshDiscussGroup(dwGroupID);
}
} // namespace

bool CDisGrpCmdHelper::QuitDiscussGroup(uint32_t dwGroupID, CWnd* pWnd)
{
    CWnd* pOwner = pWnd ? pWnd : CWnd::GetDesktopWindow();
    if (IsOffline()) {
        if (IMutliChatWnd* pChat = ChatOf(dwGroupID))
            pChat->AddSysNotice(kOffline, kNoticeIcon);
        else
            SysMsgBox(kOffline, pOwner, kIconNotice, kCaption, CSysMsgDlg::BUTTONS_OK);
        // Only the caller's own window gets the focus, and only while it has a handle; the desktop
        // window that stands in as owner for a null pWnd does not.
        if (pWnd && pWnd->GetSafeHwnd())
            pWnd->SetFocus();
        return false;
    }
    if (SysMsgBox(kAskQuit, pOwner, kIconQuestion, kCaption, CSysMsgDlg::BUTTONS_OK_CANCEL) != IDOK)
        return false;
    DoQuitDiscussGroup(dwGroupID, false);
    // The server's answer is not awaited: the group is gone here already.
    SendLeaveDiscussGroup(dwGroupID);
    return true;
}

// Also usable without a question or a message to the server, as for a group the server dissolved.
// The model lets go of the group only after its chat window was told.
void CDisGrpCmdHelper::DoQuitDiscussGroup(uint32_t dwGroupID, bool bDissolved)
{
    if (CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton()) {
        stIMInfoNotifyItem item;
        // The fetched item is not used; the call is made to take the group's notice out of the
        // queue, and the tray then looks at what is left.
        pQueue->GetNotify(true, IMNOTIFY_DISCUSSGROUP, dwGroupID, item);
    }
    GetShellServices().Tray().TestNotifyQueue();
    IMainWindowManager& main = GetMainWindowManager();
    main.RemoveFlashNode(IMNOTIFY_DISCUSSGROUP, dwGroupID);
    if (IMutliChatWnd* pChat = ChatOf(dwGroupID)) {
        // After a dissolution the window gets the notice instead of a Close call from here.
        if (bDissolved)
            pChat->OnOnlyOneMember(kOnlyOneMember);
        else
            pChat->Close(1);
    }
    if (CRelationManager* pRelation = CRelationManager::GetSingleton())
        pRelation->DeleteDiscussGroup(dwGroupID);
    main.RemoveDiscussGroup(dwGroupID);
}

void CDisGrpCmdHelper::DiscussMsgRecvAndNotify(uint32_t dwGroupID)
{
    SetReceiveMode(dwGroupID, DISCUSSMSG_RECV_AND_NOTIFY);
}

void CDisGrpCmdHelper::DiscussMsgRecvNotNotify(uint32_t dwGroupID)
{
    SetReceiveMode(dwGroupID, DISCUSSMSG_RECV_NOT_NOTIFY);
}

void CDisGrpCmdHelper::DiscussMsgShiled(uint32_t dwGroupID)
{
    SetReceiveMode(dwGroupID, DISCUSSMSG_COUNT_ONLY);
}

void CDisGrpCmdHelper::DiscussMsgBlockEverything(uint32_t dwGroupID)
{
    SetReceiveMode(dwGroupID, DISCUSSMSG_BLOCK);
}
