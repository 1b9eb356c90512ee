/*
 * Applies flock events to the chat windows and the notice queue. A new message takes one route,
 * chosen by whether its window is visible, the flock's notice level and the auto-pop setting: it
 * is shown, saved silently, counted as pending, queued as a notice or popped up. The other events
 * only refresh windows that exist already and never open one.
 */
#include "IM/Shell/FlockChatEvents.h"

#include "IM/Main/IMFriendDlg.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/Shell/MsgBoxHelper.h"
#include "IM/Shell/Ntray.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Flock.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "IMLib/SoundManager.h"

#include <cstring>
#include <string>

namespace {
const uint8_t kHistoryOfFlock = 7;
const int kModeNotify = 1, kModeNoNotice = 2, kModeCountOnly = 3;
// Flash flags: the taskbar button until the window comes to the
// foreground, or on a timer.
const DWORD kFlashUntilForeground = FLASHW_TRAY | FLASHW_TIMERNOFG;
const DWORD kFlashOnTimer = FLASHW_TRAY | FLASHW_TIMER;

CFlock* FindFlock(uint32_t dwFlockID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    return pRelations ? pRelations->GetFlock(dwFlockID) : nullptr;
}

// Callers use GetChatWnd() on the result without a test of their own, so the HasChatWnd check has
// to stay here.
IFlockChatWnd* FindWindowOf(uint32_t dwFlockID)
{
    CChatManager* pChats = CChatManager::GetSingleton();
    IFlockChatWnd* pDlg = pChats ? pChats->FindFlockChatDlg(dwFlockID) : nullptr;
    return HasChatWnd(pDlg) ? pDlg : nullptr;
}

bool AutoPopChat()
{
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    return pSelf && pSelf->m_sysSet.baseSet.byAutoPopChat != 0;
}

void QueueNotice(uint32_t dwFlockID)
{
    CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton();
    stIMInfoNotifyItem pending;
    // Asked before the push, which would itself make the notice pending. The sound thus plays for
    // the first message and not for those that follow while its notice waits; without a queue it
    // plays each time.
    const bool bWasPending = pQueue && pQueue->GetNotify(false, IMNOTIFY_FLOCK, dwFlockID, pending);
    if (!bWasPending) {
        if (CSoundManager* pSound = CSoundManager::GetSingleton())
            pSound->PlayFlockMsgSound();
    }
    if (!pQueue || !pQueue->PushNotify(stIMInfoNotifyItem(IMNOTIFY_FLOCK, 0, dwFlockID)))
        return;
    g_TrayIcon.TestNotifyQueue();
    if (CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton())
        pPanel->FlockFlashNode_Add(dwFlockID);
}

// The event carries only numbers; the message itself must already be in the flock's index, or
// nothing happens.
void OnNewMessage(uint32_t dwFlockID, uint32_t dwNumber)
{
    CFlock* pFlock = FindFlock(dwFlockID);
    const stChatMessage* pMsg = pFlock ? pFlock->m_msgIndex.FindMsg(dwNumber) : nullptr;
    if (!pMsg)
        return;
    const int nMode = pFlock->GetFlockLevel();
    IFlockChatWnd* pDlg = FindWindowOf(dwFlockID);
    // A visible window comes before the notice level: even under kModeNoNotice the message is
    // shown there, and the window flashes if PushMsg answers true.
    if (pDlg && pDlg->GetChatWnd()->IsWindowVisible()) {
        if (pDlg->PushMsg(*pMsg))
            FlashWindowTimes(pDlg->GetChatWnd(), nMode == kModeCountOnly ? kFlashOnTimer : kFlashUntilForeground);
        SaveMsgCacheToLocalDB(dwFlockID, kHistoryOfFlock);
        return;
    }
    if (nMode == kModeNoNotice) {
        SaveMsgCacheToLocalDB(dwFlockID, kHistoryOfFlock);
        return;
    }
    if (nMode == kModeCountOnly) {
        // Only the number is kept; this route does not save the message to the history.
        pFlock->m_pending.push_back(dwNumber);
        if (CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton())
            pPanel->UpdateFlockText(dwFlockID);
        return;
    }
    // A level outside the three known ones also ends here and is queued.
    if (nMode != kModeNotify || !AutoPopChat()) {
        QueueNotice(dwFlockID);
        return;
    }
    if (pDlg) {
        CInfoManageHelper::PopFlockMessage(dwFlockID);
        if (pDlg->PushMsg(*pMsg))
            FlashWindowTimes(pDlg->GetChatWnd(), kFlashUntilForeground);
        SaveMsgCacheToLocalDB(dwFlockID, kHistoryOfFlock);
        return;
    }
    // A new window asks for its members and shows the cached messages,
    // this one among them, 100 ms after it opened.
    CInfoManageHelper::PopFlockMessage(dwFlockID);
    // Looked up again because there was no window before the pop; there may still be none.
    if (IFlockChatWnd* pNew = FindWindowOf(dwFlockID))
        FlashWindowTimes(pNew->GetChatWnd(), kFlashUntilForeground);
}

void OnFlockData(WPARAM wParam)
{
    CRecordReader in = AppEventRecordReader(wParam);
    stFlockInfoGroupUserCmd info;
    if (!in.Read(info))
        return;
    if (IFlockChatWnd* pDlg = FindWindowOf(info.dwFlockID)) {
        // The announcement may fill its field without a NUL, so the length is bounded by the
        // field.
        const std::string text(info.szAnnouncement, strnlen(info.szAnnouncement, sizeof(info.szAnnouncement)));
        pDlg->SetAnnouncement(text.c_str());
    }
}

void OnPictureCount(WPARAM wParam)
{
    CRecordReader in = AppEventRecordReader(wParam);
    stFlockPictureCountGroupUserCmd count;
    if (!in.Read(count))
        return;
    // The count is the user's, for every flock window.
    CChatManager* pChats = CChatManager::GetSingleton();
    if (!pChats)
        return;
    for (const auto& entry : pChats->GetFlockChatMap())
        entry.second->SetTodayPictureCount(count.wCount);
}
} // namespace

// wParam is a flock number for messages and member events, but a record for flock data and the
// picture count. The five known events answer true even when nothing was found to update.
bool OnFlockChatEvent(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    switch (nSubId) {
    case FLOCKEVT_MESSAGE_NEW:
        OnNewMessage(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
        return true;
    case FLOCKEVT_FLOCK_DATA:
        OnFlockData(wParam);
        return true;
    case FLOCKEVT_PICTURE_COUNT:
        OnPictureCount(wParam);
        return true;
    case FLOCKEVT_MEMBER_LIST:
    case FLOCKEVT_MEMBER_STATES:
        if (IFlockChatWnd* pDlg = FindWindowOf(static_cast<uint32_t>(wParam)))
            pDlg->LoadUserList(0);
        return true;
    default:
        return false;
    }
}
