// The main frame's delivery of animated emoticons once their files are
// ready: into the open chat window, into a window that pops up by the
// user's setting, or into the waiting notices.
#include "IM/Face/GlimmerManager.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/Shell/MainFrame.h"
#include "IM/Shell/MsgBoxHelper.h"
#include "IM/Shell/Ntray.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/SoundManager.h"
#include "WySystem/Log.h"

namespace {
// Flash the taskbar button until the window comes to the foreground.
const DWORD kFlashUntilForeground = FLASHW_TRAY | FLASHW_TIMERNOFG;
// Sent as lParam in place of a message number: the open chat is to show its own emoticon, and no
// stored message is looked up.
const LPARAM kNoMessage = -1;
const uint8_t kHistoryOfUser = 6;
const uint8_t kHistoryOfFlock = 7;
// A user's buffered messages go to the history beyond this many.
const size_t kBufferedBeforeSave = 9;
// The window message a private chat window shows its queued messages on.
const UINT kChatShowQueued = WM_USER + 500;
// Receive modes of a flock.
const uint32_t kFlockNotify = 1, kFlockNoNotice = 2, kFlockCountOnly = 4;

using im_context::AutoPopChat;

// HasChatWnd must come first, because the window is used right after it. OnShowFlockGlimmerMsg
// also calls this when it found no dialog, so a null pChat has to count as not visible.
bool IsVisible(IChatWnd* pChat)
{
    return HasChatWnd(pChat) && pChat->GetChatWnd()->IsWindowVisible();
}

void SetGlimmerTarget(CGlimmerManager* pMagic, CWnd* pRecordView)
{
    if (pMagic)
        pMagic->SetTargetWnd(pRecordView);
}

// A new waiting conversation flashes the tray and its entry in the panel.
void AddWaitingNotice(uint32_t dwKind, uint32_t dwID)
{
    CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton();
    // When the queue does not take the item, neither the tray nor the panel is changed.
    if (!pQueue || !pQueue->PushNotify(stIMInfoNotifyItem(dwKind, 0, dwID)))
        return;
    g_TrayIcon.TestNotifyQueue();
    CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton();
    if (!pPanel)
        return;
    if (dwKind == IMNOTIFY_FLOCK)
        pPanel->FlockFlashNode_Add(dwID);
    else
        pPanel->FriendFlashNode_Add(dwID);
}

void ShowAndFocus(CWnd* pWnd)
{
    pWnd->ShowWindow(SW_SHOW);
    pWnd->SetForegroundWindow();
    pWnd->SetFocus();
}

bool PushIntoPrivateChat(CPrivateChatDlg2* pDlg, const stChatMessage& msg, CGlimmerManager* pMagic)
{
    // The window flashes and the emoticon's target moves only when the dialog took the message.
    // False tells the caller to skip the history check as well.
    if (!pDlg->PushMsg(msg))
        return false;
    FlashWindowTimes(pDlg->GetChatWnd(), kFlashUntilForeground);
    SetGlimmerTarget(pMagic, pDlg->GetRecordView());
    return true;
}

// Unlike the private version it writes the flock's buffered messages to the history after every
// message taken, without waiting for a number of them.
void PushIntoFlockChat(IFlockChatWnd* pDlg, const stChatMessage& msg, CGlimmerManager* pMagic, uint32_t dwFlockID)
{
    if (!pDlg->PushMsg(msg))
        return;
    FlashWindowTimes(pDlg->GetChatWnd(), kFlashUntilForeground);
    SetGlimmerTarget(pMagic, pDlg->GetRecordView());
    SaveMsgCacheToLocalDB(dwFlockID, kHistoryOfFlock);
}
} // namespace

// wParam is the user, lParam a message number or kNoMessage. An open dialog gets the message
// pushed into it; without a dialog the user's pop-up setting decides between a new window and a
// waiting notice.
LRESULT CMainFrame::OnShowGlimmerMsg(WPARAM wParam, LPARAM lParam)
{
    const uint32_t dwUserID = static_cast<uint32_t>(wParam);
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    // Done before any other decision, so the peer moves into the latest list even if his message
    // ends up only as a notice.
    if (pRelations && pRelations->AddToLatest(1, dwUserID)) {
        if (CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton())
            pPanel->RefreshLatestTree();
    }
    CChatManager* pChats = CChatManager::GetSingleton();
    CPrivateChatDlg2* pDlg = pChats ? pChats->FindPrivateChatDlg(dwUserID) : nullptr;
    CGlimmerManager* pMagic = CGlimmerManager::GetSingleton();
    WY_CHECK(pMagic, "pMagicMgr");
    if (lParam == kNoMessage) {
        // A dialog can exist while its window is hidden. It is opened first, so that the emoticon
        // has a visible record view to play in. A non-null pDlg also means that pChats is not
        // null.
        if (pDlg && !IsVisible(pDlg)) {
            pChats->OpenPrivateChatDlg(dwUserID);
            SetGlimmerTarget(pMagic, pDlg->GetRecordView());
        }
        if (pDlg)
            pDlg->SendGlimmerMsgToSelf();
        return 0;
    }
    CIMUser* pUser = pRelations ? pRelations->GetUser(dwUserID) : nullptr;
    if (!WY_CHECK(pUser, "pUser"))
        return 0;
    const stChatMessage* pMsg = pUser->m_msgIndex.FindMsg(static_cast<uint32_t>(lParam));
    if (pDlg) {
        // Read once, before OpenPrivateChatDlg changes it. A hidden window stays hidden unless the
        // user lets chats pop up.
        const bool bVisible = IsVisible(pDlg);
        if (!bVisible && !AutoPopChat())
            return 0;
        if (!bVisible) {
            pChats->OpenPrivateChatDlg(dwUserID);
            CInfoManageHelper::PopPrivateChatMessage(dwUserID);
        }
        // pMsg is null when the index has no message of this number; then nothing is pushed and
        // nothing is saved.
        if (!pMsg || !PushIntoPrivateChat(pDlg, *pMsg, pMagic))
            return 0;
        // With 9 buffered messages nothing is written yet; the tenth sends them to the history.
        if (pUser->m_msgIndex.GetBufferedCount() > kBufferedBeforeSave)
            SaveMsgCacheToLocalDB(dwUserID, kHistoryOfUser);
        return 0;
    }
    if (!AutoPopChat()) {
        // The sound plays even when the conversation was already waiting and the notice adds
        // nothing new.
        AddWaitingNotice(IMNOTIFY_PRIVATE, dwUserID);
        if (CSoundManager* pSound = CSoundManager::GetSingleton())
            pSound->PlayFriendMsgSound();
        return 0;
    }
    CInfoManageHelper::PopPrivateChatMessage(dwUserID);
    // PopPrivateChatMessage may have created the dialog, so the null pointer from above is looked
    // up again. There may still be none, and then nothing more is done.
    pDlg = pChats ? pChats->FindPrivateChatDlg(dwUserID) : nullptr;
    if (!HasChatWnd(pDlg))
        return 0;
    ShowAndFocus(pDlg->GetChatWnd());
    // The message is not pushed on this path: the new window is told to show what is queued for
    // it, and SendMessage returns only when it has done so.
    pDlg->GetChatWnd()->SendMessage(kChatShowQueued);
    FlashWindowTimes(pDlg->GetChatWnd(), kFlashUntilForeground);
    SetGlimmerTarget(pMagic, pDlg->GetRecordView());
    return 0;
}

// The flock's receive mode is asked first and the user's pop-up setting only after that. A visible
// window gets the message in every mode; the modes differ in what happens when the window is
// hidden or missing.
LRESULT CMainFrame::OnShowFlockGlimmerMsg(WPARAM wParam, LPARAM lParam)
{
    const uint32_t dwFlockID = static_cast<uint32_t>(wParam);
    CChatManager* pChats = CChatManager::GetSingleton();
    IFlockChatWnd* pDlg = pChats ? pChats->FindFlockChatDlg(dwFlockID) : nullptr;
    CGlimmerManager* pMagic = CGlimmerManager::GetSingleton();
    WY_CHECK(pMagic, "pMagicMgr");
    if (lParam == kNoMessage) {
        if (pDlg && !IsVisible(pDlg)) {
            pChats->OpenFlockChatDlg(dwFlockID);
            SetGlimmerTarget(pMagic, pDlg->GetRecordView());
        }
        if (pDlg)
            pDlg->ShowGlimmerMsg();
        return 0;
    }
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CFlock* pFlock = pRelations ? pRelations->GetFlock(dwFlockID) : nullptr;
    if (!WY_CHECK(pFlock, "pFlock"))
        return 0;
    const uint32_t dwNumber = static_cast<uint32_t>(lParam);
    const stChatMessage* pMsg = pFlock->m_msgIndex.FindMsg(dwNumber);
    // The mode is a set of bits tested in a fixed order: no notice, then count only, then notify.
    // A value of 6 holds both 2 and 4 and takes the no-notice path.
    const uint32_t dwMode = pFlock->m_msgSetting;
    const bool bVisible = IsVisible(pDlg);
    // A message that cannot be shown goes to the history quietly, with no flash, sound or waiting
    // entry.
    if (dwMode & kFlockNoNotice) {
        if (bVisible && pMsg)
            PushIntoFlockChat(pDlg, *pMsg, pMagic, dwFlockID);
        else
            SaveMsgCacheToLocalDB(dwFlockID, kHistoryOfFlock);
        return 0;
    }
    if (dwMode & kFlockCountOnly) {
        if (bVisible && pMsg) {
            PushIntoFlockChat(pDlg, *pMsg, pMagic, dwFlockID);
            return 0;
        }
        // Only the number is kept, and the panel's text for the flock is refreshed; no window
        // opens and no sound plays.
        pFlock->m_pending.push_back(dwNumber);
        if (CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton())
            pPanel->UpdateFlockText(dwFlockID);
        return 0;
    }
    const bool bNotify = (dwMode & kFlockNotify) != 0;
    if (pDlg && !bVisible) {
        // A hidden dialog is opened again only for a flock of level 1. The notify bit plays no
        // part here, only when there is no dialog.
        if (!AutoPopChat() || pFlock->GetFlockLevel() != 1)
            return 0;
        pChats->OpenFlockChatDlg(dwFlockID);
        CInfoManageHelper::PopFlockMessage(dwFlockID);
    } else if (!pDlg) {
        // A new window needs both the pop-up setting and the notify bit. With mode 0 the flock
        // therefore gets a waiting notice and a sound, even if chats may pop up.
        if (!AutoPopChat() || !bNotify) {
            AddWaitingNotice(IMNOTIFY_FLOCK, dwFlockID);
            if (CSoundManager* pSound = CSoundManager::GetSingleton())
                pSound->PlayFlockMsgSound();
            return 0;
        }
        // This first call is what can create the dialog looked up next. The second one below runs
        // when the window is shown and its user list loaded.
        CInfoManageHelper::PopFlockMessage(dwFlockID);
        pDlg = pChats ? pChats->FindFlockChatDlg(dwFlockID) : nullptr;
        if (!HasChatWnd(pDlg))
            return 0;
        ShowAndFocus(pDlg->GetChatWnd());
        pDlg->LoadUserList(1);
        CInfoManageHelper::PopFlockMessage(dwFlockID);
    }
    // The paths that get here have a dialog: it was visible, was opened again, or was just found.
    // pMsg may still be null, and then the window stays open without a push.
    if (pMsg)
        PushIntoFlockChat(pDlg, *pMsg, pMagic, dwFlockID);
    return 0;
}
