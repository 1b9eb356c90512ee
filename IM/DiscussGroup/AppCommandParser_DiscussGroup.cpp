/*
 * Handles discussion-group events by bringing the open chat window, the main window and the
 * notifications up to date. Parse sends an event id through s_rows, whose entries unpack the two
 * message parameters and call a handler or helper. A new message takes the longest path: the
 * group's message setting and the chat's visibility decide whether it is shown, counted, popped up
 * or queued as a notice. The managers are fetched at each call, and a missing group or chat window
 * ends or shortens the work.
 */
#include "IM/DiscussGroup/AppCommandParser_DiscussGroup.h"

#include "IM/Helpers/DisGrpCmdHelper.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/ShellServices/ShellServices.h"
#include "IMBaseLib/LatestGroup.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppEvents_DiscussGroup.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/SoundManager.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
const size_t kNameBytes = 33;
const size_t kCacheBatch = 10;
// In the Windows flash flags, FLASHW_TIMER flashes until told to stop, while FLASHW_TIMERNOFG ends
// when the window comes to the foreground.
const DWORD kFlashTray = FLASHW_TRAY | FLASHW_TIMER;
const DWORD kFlashUntilForeground = FLASHW_TRAY | FLASHW_TIMERNOFG;
// Pops the window up whatever the own setting says.
const uint32_t kModePopUp = 5;
const int kIconWarning = 1;

IMutliChatWnd* ChatOf(uint32_t dwGroupID)
{
    CChatManager* pChats = CChatManager::GetSingleton();
    IMutliChatWnd* pChat = pChats ? pChats->FindMutliChatDlg(dwGroupID) : nullptr;
    // A chat object without a window counts as no chat, so callers can use the result's window
    // without a further test.
    return HasChatWnd(pChat) ? pChat : nullptr;
}

bool IsVisible(IMutliChatWnd* pChat)
{
    return pChat && pChat->GetChatWnd()->IsWindowVisible();
}

CDiscussGroup* GroupOf(uint32_t dwGroupID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    return pRelations ? pRelations->GetDiscussGroup(dwGroupID) : nullptr;
}

// The name field need not end inside its 33 bytes; null stays null.
std::string NameOf(const char* pszField)
{
    return pszField ? std::string(pszField, strnlen(pszField, kNameBytes)) : std::string();
}

using im_context::AutoPopChat;

void SaveWhenFull(const CDiscussGroup& group)
{
    // The cache goes to the local database in batches, once ten or more messages are buffered.
    if (group.m_msgIndex.GetBufferedCount() >= kCacheBatch)
        SaveMsgCacheToLocalDB(group.m_id, MSGKIND_DISCUSSGROUP);
}

void PutIntoLatest(uint32_t dwGroupID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    // The tree is refreshed only when AddToLatest reports success.
    if (!pRelations || !pRelations->AddToLatest(LATEST_KIND_DISCUSS, dwGroupID))
        return;
    GetMainWindowManager().RefreshLatestTree();
}
} // namespace

typedef CAppCommandParser_DiscussGroup Self;

// Each row must cast the parameters to the types the sender packed, as nothing checks them here.
// Pointers in the second parameter are read during the call and not kept by these handlers.
const stAppEventRow<CAppCommandParser_DiscussGroup> CAppCommandParser_DiscussGroup::s_rows[] = {
    {DISCUSSEVT_ADD_GROUP,
     [](Self& p, WPARAM w, LPARAM l) {
         p.OnAddDiscussGroup(static_cast<uint32_t>(w), reinterpret_cast<const char*>(l));
         return true;
     }},
    {DISCUSSEVT_OPEN_CHAT,
     [](Self&, WPARAM w, LPARAM) {
         if (CChatManager* pChats = CChatManager::GetSingleton())
             pChats->OpenMutliChatDlg(static_cast<uint32_t>(w));
         return true;
     }},
    {DISCUSSEVT_UPDATE_GROUP,
     [](Self& p, WPARAM w, LPARAM l) {
         p.OnUpdateDiscussGroup(static_cast<uint32_t>(w), reinterpret_cast<const char*>(l));
         return true;
     }},
    {DISCUSSEVT_MESSAGE_NEW,
     [](Self& p, WPARAM w, LPARAM l) {
         p.OnDiscussGroupMessageNew(static_cast<uint32_t>(w), static_cast<uint32_t>(l));
         return true;
     }},
    {DISCUSSEVT_DEL_USER,
     [](Self& p, WPARAM w, LPARAM l) {
         // This event carries the user first and the group second, whereas the message and join
         // events put the group first.
         p.OnDelUser(static_cast<uint32_t>(w), static_cast<uint32_t>(l));
         return true;
     }},
    {DISCUSSEVT_ADD_USER,
     [](Self& p, WPARAM w, LPARAM l) {
         p.OnAddUser(static_cast<uint32_t>(w), reinterpret_cast<const std::vector<uint32_t>*>(l));
         return true;
     }},
    {DISCUSSEVT_UPDATE_USER_INFO,
     [](Self& p, WPARAM w, LPARAM) {
         p.OnUpdateUserInfo(static_cast<uint32_t>(w));
         return true;
     }},
    {DISCUSSEVT_UPDATE_PUBLIC_INFO,
     [](Self& p, WPARAM w, LPARAM) {
         p.OnUpdatePublicInfo(static_cast<uint32_t>(w));
         return true;
     }},
    {DISCUSSEVT_DISSOLVED,
     [](Self&, WPARAM w, LPARAM) {
         CDisGrpCmdHelper::DoQuitDiscussGroup(static_cast<uint32_t>(w), true);
         return true;
     }},
    {DISCUSSEVT_CREATE_LIMIT, &CallAppEventRow<&Self::OnCreateLimit>},
};

bool CAppCommandParser_DiscussGroup::Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    return DispatchAppEvent(s_rows, *this, nSubId, wParam, lParam);
}

void CAppCommandParser_DiscussGroup::OnAddDiscussGroup(uint32_t dwGroupID, const char* pszNameField)
{
    const std::string name = NameOf(pszNameField);
    // NameOf makes an empty string of both a null and an empty field, so the pointer is tested
    // again to pass null on as null.
    GetMainWindowManager().AddDiscussGroup(dwGroupID, pszNameField ? name.c_str() : nullptr);
}

void CAppCommandParser_DiscussGroup::OnUpdateDiscussGroup(uint32_t dwGroupID, const char* pszNameField)
{
    // Without an open chat window there is nothing to update, and the main window is not told from
    // here.
    IMutliChatWnd* pChat = ChatOf(dwGroupID);
    if (!pChat)
        return;
    const std::string name = NameOf(pszNameField);
    pChat->SetDisGrpName(pszNameField ? name.c_str() : nullptr);
    pChat->LoadUserList();
}

void CAppCommandParser_DiscussGroup::OnDiscussGroupMessageNew(uint32_t dwGroupID, uint32_t dwNumber)
{
    // Comes before the group lookup, so it is done even when the group turns out to be unknown.
    PutIntoLatest(dwGroupID);
    CDiscussGroup* pGroup = GroupOf(dwGroupID);
    if (!WY_CHECK(pGroup, "pGrp"))
        return;
    IMutliChatWnd* pChat = ChatOf(dwGroupID);
    const bool bVisible = IsVisible(pChat);
    // The setting picks the route. Count-only shows the message in a visible chat and otherwise
    // just counts it; receive-without-notice shows it in a visible chat and otherwise stays
    // silent; the remaining settings show it or go to PopOrNotify. Only paths that break reach the
    // save check at the end.
    switch (pGroup->m_msgSetting) {
    case DISCUSSMSG_COUNT_ONLY:
        if (bVisible) {
            // A failed push returns here and skips the save check; the two other settings ignore
            // the result and go on to it.
            if (!PushToVisible(*pChat, *pGroup, dwNumber, kFlashTray))
                return;
            break;
        }
        // A number is listed once, so an event repeated for the same message does not raise the
        // count.
        if (std::find(pGroup->m_pending.begin(), pGroup->m_pending.end(), dwNumber) == pGroup->m_pending.end())
            pGroup->m_pending.push_back(dwNumber);
        GetMainWindowManager().UpdateDiscussGroupText(dwGroupID);
        return;
    case DISCUSSMSG_RECV_NOT_NOTIFY:
        // With the chat hidden or closed nothing pops up, flashes or sounds, but the cache may
        // still be saved.
        if (bVisible)
            PushToVisible(*pChat, *pGroup, dwNumber, kFlashUntilForeground);
        break;
    default:
        if (!bVisible) {
            PopOrNotify(*pGroup);
            return;
        }
        PushToVisible(*pChat, *pGroup, dwNumber, kFlashUntilForeground);
        break;
    }
    SaveWhenFull(*pGroup);
}

bool CAppCommandParser_DiscussGroup::PushToVisible(IMutliChatWnd& chat, CDiscussGroup& group, uint32_t dwNumber, DWORD dwFlash)
{
    // The event brings only a number, so the message must already be in the group's index.
    const stChatMessage* pMsg = group.m_msgIndex.FindMsg(dwNumber);
    if (!pMsg)
        return false;
    if (!chat.PushMsg(*pMsg))
        return false;
    // Reached only after the chat has accepted the message, so a failed push does not flash the
    // taskbar.
    GetShellServices().FlashWindowTimes(chat.GetChatWnd(), dwFlash);
    return true;
}

void CAppCommandParser_DiscussGroup::PopOrNotify(const CDiscussGroup& group)
{
    const uint32_t dwGroupID = group.m_id;
    // The opening draws the window, gives it the focus and hands it every
    // cached message, this one among them: queueing it again would show it
    // twice.
    if (AutoPopChat() || group.m_msgSetting == kModePopUp) {
        CInfoManageHelper::PopDiscussMessage(dwGroupID);
        return;
    }
    CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton();
    // The tray and the flashing node follow only when the queue takes the item. The sound below
    // does not depend on that and plays for a refused item too.
    if (pQueue && pQueue->PushNotify(stIMInfoNotifyItem(IMNOTIFY_DISCUSSGROUP, 0, dwGroupID))) {
        GetShellServices().Tray().TestNotifyQueue();
        GetMainWindowManager().AddFlashNode(IMNOTIFY_DISCUSSGROUP, dwGroupID);
    }
    if (CSoundManager* pSounds = CSoundManager::GetSingleton())
        pSounds->PlayFlockMsgSound();
}

void CAppCommandParser_DiscussGroup::OnDelUser(uint32_t dwUserID, uint32_t dwGroupID)
{
    // Only an open chat window is changed; the group's own member data is left alone here.
    if (IMutliChatWnd* pChat = ChatOf(dwGroupID))
        pChat->RemoveUser(dwUserID);
}

void CAppCommandParser_DiscussGroup::OnAddUser(uint32_t dwGroupID, const std::vector<uint32_t>* pJoined)
{
    IMutliChatWnd* pChat = ChatOf(dwGroupID);
    if (!pChat || !pJoined)
        return;
    const CDiscussGroup* pGroup = GroupOf(dwGroupID);
    if (!WY_CHECK(pGroup, "pgp"))
        return;
    for (uint32_t dwUserID : *pJoined) {
        // The visible list takes only users the group already holds as members, while AddUser gets
        // everyone. If 7 and 9 join and the members hold only 7, then 7 goes through both calls
        // and 9 through AddUser alone.
        if (pGroup->GetMembers().count(dwUserID))
            pChat->AddUserToList(dwUserID);
        pChat->AddUser(dwUserID);
    }
    // Sorting and the title wait until the loop is over, so they are done once however many users
    // joined.
    pChat->SortUserList();
    pChat->RefreshTabWinTitle();
}

void CAppCommandParser_DiscussGroup::OnUpdateUserInfo(uint32_t dwUserID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    // A user who is not a friend goes to the info window manager and no further; for a friend the
    // open private and temporary chats are refreshed instead. A missing relation manager is
    // treated like a user who is not a friend.
    if (!pRelations || !pRelations->GetFriend(dwUserID)) {
        if (ISeeInfoWindowManager* pInfo = GetSeeInfoWindowManager())
            pInfo->PopSeeInforDlgByID(dwUserID, 0);
        return;
    }
    CChatManager* pChats = CChatManager::GetSingleton();
    if (!pChats)
        return;
    // Both chats are tried separately, since either may be open without the other.
    if (CPrivateChatDlg2* pPrivate = pChats->FindPrivateChatDlg(dwUserID); HasChatWnd(pPrivate))
        pPrivate->UpdateUserInfo();
    if (CTempChatMainDlg* pTemp = pChats->FindTempChatDlg(dwUserID); HasChatWnd(pTemp))
        pTemp->UpdateUserInfo();
}

void CAppCommandParser_DiscussGroup::OnUpdatePublicInfo(uint32_t dwGroupID)
{
    const CDiscussGroup* pGroup = GroupOf(dwGroupID);
    // The group is checked only when a chat is open. The main window is told below in either case,
    // even if the group is unknown.
    if (IMutliChatWnd* pChat = ChatOf(dwGroupID); pChat && WY_CHECK(pGroup, "pgp")) {
        const std::string name = NameOf(pGroup->m_name);
        pChat->SetDisGrpName(name.c_str());
    }
    GetMainWindowManager().UpdateDiscussGroupName(dwGroupID);
}

void CAppCommandParser_DiscussGroup::OnCreateLimit()
{
    // Tells the user that the limit of joined discussion groups is reached and no more can be
    // created; the box offers only OK.
    SysMsgBox(L"您加入的讨论组已达上限，不能继续创建。", nullptr, kIconWarning, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
}
