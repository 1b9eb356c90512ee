/*
 * Handles chat events that arrive as a sub-id with two parameters. Parse looks the id up in
 * s_rows, and the row's function unpacks the parameters and calls a handler. New-message handlers
 * get a sender and a key, fetch the stored message from that user's m_msgIndex, and then show it
 * in an open window, open one, or queue a notification with a tray update. Text events read their
 * text from the record behind its fixed head. Auto-reply events send back the record the shell
 * services build, if there is one.
 */
#include "IM/Chat/Bus/AppCommandParser_Chat.h"

#include "IM/Helpers/GlimmerCheck.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/Notice/SysNotifyDlg.h"
#include "IM/Notice/WebNoticeDlg.h"
#include "IM/ShellServices/ShellServices.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEventRows.h"
#include "IMLib/AppCommand/AppEvents_Chat.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "IMLib/SoundManager.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

namespace {
const uint8_t kHistoryOfUser = 6;
// A user's buffered messages are written to the local history once there are at least this many.
const size_t kCacheBatch = 10;
const uint8_t kLatestPrivate = 1;
const uint8_t kLatestTemp = 4;
// FLASHW_TIMER keeps flashing until it is stopped, whereas FLASHW_TIMERNOFG in the next constant
// ends when the window comes to the foreground.
const DWORD kFlashTray = FLASHW_TRAY | FLASHW_TIMER;
const DWORD kFlashUntilForeground = FLASHW_TRAY | FLASHW_TIMERNOFG;
const size_t kMaxNoticeText = 1024;

using im_context::AutoPopChat;

// The window is touched only after HasChatWnd has accepted the pointer, which may be null when no
// dialog was found.
bool IsVisible(IChatWnd* pChat)
{
    return HasChatWnd(pChat) && pChat->GetChatWnd()->IsWindowVisible();
}

CPrivateChatDlg2* FindPrivate(uint32_t dwUserID)
{
    CChatManager* pChats = CChatManager::GetSingleton();
    return pChats ? pChats->FindPrivateChatDlg(dwUserID) : nullptr;
}

// The tree is refreshed only when AddToLatest returns true, so a refused entry costs no redraw.
void PutIntoLatest(uint8_t byKind, uint32_t dwID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (pRelations && pRelations->AddToLatest(byKind, dwID))
        GetMainWindowManager().RefreshLatestTree();
}

void PlayFriendSound()
{
    if (CSoundManager* pSounds = CSoundManager::GetSingleton())
        pSounds->PlayFriendMsgSound();
}

void SaveWhenFull(CIMUser& user)
{
    if (user.m_msgIndex.GetBufferedCount() >= kCacheBatch)
        SaveMsgCacheToLocalDB(user.m_id, kHistoryOfUser);
}

void PresentFlashing(CWnd* pWnd)
{
    pWnd->RedrawWindow();
    pWnd->SetFocus();
    GetShellServices().FlashWindowTimes(pWnd, kFlashUntilForeground);
}

void Send(const std::string& record)
{
    im_context::SendToServer(record.data(), record.size());
}

bool IsFriend(uint32_t dwUserID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    return pRelations && pRelations->GetFriend(dwUserID);
}

// The text after a record's head of nHead bytes, within the record and its
// length field.
bool ReadTextAfter(const stAppEventRecord& record, size_t nHead, uint16_t wLen, std::string& text)
{
    // The declared length is tried first, cut to 1024 bytes, so a wLen of 2000 asks for 1024. If
    // that read fails, the text is read as zero-terminated under the same cap; if both fail, the
    // record is rejected.
    CRecordReader in(record.pData, record.nLen);
    if (!in.Seek(nHead))
        return in.Reject("text");
    return in.ReadText(text, std::min<size_t>(wLen, kMaxNoticeText), kMaxNoticeText) || in.ReadZText(text, kMaxNoticeText) ||
           in.Reject("text");
}
} // namespace

using Self = CAppCommandParser_Chat;

// Rows written as lambdas cut the parameters to the handler's types; those around a void handler
// return true, so the event counts as handled even if nothing was shown. Rows with CallAppEventRow
// leave the unpacking to that template.
const stAppEventRow<CAppCommandParser_Chat> CAppCommandParser_Chat::s_rows[] = {
    {CHATEVT_REFRESH_NOTICES, &CallAppEventRow<&Self::OnRefreshNotices>},
    {CHATEVT_INPUT_NOTIFY,
     [](Self& p, WPARAM w, LPARAM l) {
         p.OnInputNotify(static_cast<uint32_t>(w), static_cast<uint8_t>(l));
         return true;
     }},
    {CHATEVT_MESSAGE_NEW,
     [](Self& p, WPARAM w, LPARAM l) {
         p.OnChatMessageNew(static_cast<uint32_t>(w), static_cast<uint32_t>(l));
         return true;
     }},
    {CHATEVT_RECV_GLIMMER, [](Self& p, WPARAM w, LPARAM l) { return p.OnRecvGlimmer(static_cast<uint32_t>(w), static_cast<uint32_t>(l)); }},
    {CHATEVT_SYSTEXT_304, &CallAppEventRow<&Self::OnSysText304>},
    {CHATEVT_SYSTEM_MESSAGE, &CallAppEventRow<&Self::OnSystemMessage>},
    {CHATEVT_SHAKE_WINDOW,
     [](Self& p, WPARAM w, LPARAM) {
         p.OnShakeWindow(static_cast<uint32_t>(w));
         return true;
     }},
    {CHATEVT_SYSTEXT_305, &CallAppEventRow<&Self::OnSysText305>},
    {CHATEVT_PRIVATE_RECEIVED,
     [](Self& p, WPARAM w, LPARAM) {
         p.OnAutoReply(static_cast<uint32_t>(w));
         return true;
     }},
    {CHATEVT_TEMP_MESSAGE_NEW, &CallAppEventRow<&Self::OnRecvTempChatMsg>},
    {CHATEVT_TEMP_RECEIVED, &CallAppEventRow<&Self::OnTempAutoReply>},
    {CHATEVT_NOTICE, &CallAppEventRow<&Self::OnNotice>},
};

bool CAppCommandParser_Chat::Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    return DispatchAppEvent(s_rows, *this, nSubId, wParam, lParam);
}

void CAppCommandParser_Chat::OnRefreshNotices()
{
    GetShellServices().Tray().TestNotifyQueue();
    if (CSoundManager* pSounds = CSoundManager::GetSingleton())
        pSounds->PlaySysMsgSound();
}

void CAppCommandParser_Chat::OnSystemMessage(WPARAM wParam)
{
    // wParam carries the address of a SystemMessage, which must stay alive for the length of this
    // call; zero is ignored.
    if (wParam)
        CInfoManageHelper::PopSystemMessage(*reinterpret_cast<const CSystemMessageManager::SystemMessage*>(wParam));
}

void CAppCommandParser_Chat::OnInputNotify(uint32_t dwSenderID, uint8_t byTyping)
{
    CPrivateChatDlg2* pChat = FindPrivate(dwSenderID);
    // A typing notice shows only in a chat that is already visible; it does not open one.
    if (byTyping && IsVisible(pChat))
        pChat->ShowInputNotify();
}

void CAppCommandParser_Chat::OnChatMessageNew(uint32_t dwSenderID, uint32_t dwKey)
{
    // This runs before the user lookup, so the sender is offered to the latest list even when the
    // lookup below fails.
    PutIntoLatest(kLatestPrivate, dwSenderID);
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelations ? pRelations->GetUser(dwSenderID) : nullptr;
    if (!WY_CHECK(pUser, "pUser"))
        return;
    // The result may be null. It is checked only where the message itself is delivered, since the
    // other paths pass on just the key or the sender id.
    const stChatMessage* pMsg = pUser->m_msgIndex.FindMsg(dwKey);
    PlayFriendSound();
    CPrivateChatDlg2* pChat = FindPrivate(dwSenderID);
    if (HasChatWnd(pChat)) {
        // A window that is not ready yet takes the key, not the message, and this path neither
        // flashes nor saves.
        if (!pChat->IsReady()) {
            pChat->QueueMsg(dwKey);
            return;
        }
        if (WY_CHECK(pMsg, "pMsg"))
            pChat->RecvChatMessage(*pMsg);
        GetShellServices().FlashWindowTimes(pChat->GetChatWnd(), kFlashTray);
        SaveWhenFull(*pUser);
        return;
    }
    if (AutoPopChat()) {
        CInfoManageHelper::PopPrivateChatMessage(dwSenderID);
        // Looked up again, since pChat was fetched before the chat was opened and had no window.
        if (CPrivateChatDlg2* pOpened = FindPrivate(dwSenderID); HasChatWnd(pOpened))
            PresentFlashing(pOpened->GetChatWnd());
        return;
    }
    CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton();
    // When the queue is absent or does not take the item, the tray and the flashing tree node are
    // left alone.
    if (!pQueue || !pQueue->PushNotify(stIMInfoNotifyItem(IMNOTIFY_PRIVATE, 0, dwSenderID)))
        return;
    GetShellServices().Tray().TestNotifyQueue();
    GetMainWindowManager().AddFlashNode(IMNOTIFY_PRIVATE, dwSenderID);
}

bool CAppCommandParser_Chat::OnRecvGlimmer(uint32_t dwSenderID, uint32_t dwKey)
{
    PutIntoLatest(kLatestTemp, dwSenderID);
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelations ? pRelations->GetUser(dwSenderID) : nullptr;
    // A missing user and a missing message both end in null, and the false returned for them
    // reaches the dispatcher through the row's lambda.
    const stChatMessage* pMsg = pUser ? pUser->m_msgIndex.FindMsg(dwKey) : nullptr;
    if (!pMsg)
        return false;
    CPrivateChatDlg2* pChat = FindPrivate(dwSenderID);
    // Without an open chat the record view is null, but the glimmer is still passed on to be
    // played.
    PlayReceivedGlimmer(*pMsg, dwSenderID, 0, dwKey, HasChatWnd(pChat) ? pChat->GetRecordView() : nullptr);
    return true;
}

void CAppCommandParser_Chat::OnSysText304(const stSysMsgChatUserCmd& head, const stAppEventRecord& record)
{
    OnSysText(head, record, false);
}

void CAppCommandParser_Chat::OnSysText305(const stSysMsgChatUserCmd& head, const stAppEventRecord& record)
{
    OnSysText(head, record, true);
}

void CAppCommandParser_Chat::OnSysText(const stSysMsgChatUserCmd& head, const stAppEventRecord& record, bool bNotice)
{
    std::string text;
    // Without readable text neither a window nor a notice appears.
    if (!ReadTextAfter(record, sizeof(head), head.wTextLen, text))
        return;
    if (!bNotice) {
        if (ISysMsgWindows* pWindows = CInfoManageHelper::GetWindows())
            pWindows->ShowSystemText(text);
        return;
    }
    const uint8_t byAutoClose = head.byValueA;
    const uint16_t wDelay = head.wValueB;
    // A notice that is already open gets the new text and is repainted, instead of a second one
    // being opened.
    if (CSysNotifyDlg* pNotify = CSysNotifyDlg::GetInstance()) {
        pNotify->SetNotifyText(text, byAutoClose != 0, wDelay);
        pNotify->Invalidate();
        return;
    }
    CSysNotifyDlg::PopSysNotify(text, byAutoClose != 0, wDelay);
}

void CAppCommandParser_Chat::OnNotice(const stNoticeChatUserCmd& head, const stAppEventRecord& record)
{
    const uint8_t byKind = head.byKind;
    std::string text;
    if (!ReadTextAfter(record, sizeof(head), head.wTextLen, text))
        return;
    if (byKind == protocol::CHAT_NOTICE_WEB) {
        // The open web notice is reused in the same way, but it also takes the focus.
        if (CWebNoticeDlg* pNotice = CWebNoticeDlg::GetInstance()) {
            pNotice->SetFocus();
            pNotice->ShowNotice(text);
            pNotice->Invalidate();
            return;
        }
        CWebNoticeDlg::PopWebNotice(text);
        return;
    }
    // Any other kind is dropped here, after its text was read.
    if (byKind != protocol::CHAT_NOTICE_TEXT)
        return;
    if (CSysNotifyDlg* pNotify = CSysNotifyDlg::GetInstance()) {
        // The false and 0 stand where OnSysText passes the record's auto-close flag and delay, so
        // this kind of notice asks for no automatic closing.
        pNotify->SetNotifyText(text, false, 0);
        pNotify->Invalidate();
        return;
    }
    CSysNotifyDlg::PopSysNotify(text, false, 0);
}

// A visible window is restored and shaken at once, a hidden one is first brought up and then
// shaken, and without a window the chat is opened and the shake is posted to it.
void CAppCommandParser_Chat::OnShakeWindow(uint32_t dwSenderID)
{
    CPrivateChatDlg2* pChat = FindPrivate(dwSenderID);
    if (HasChatWnd(pChat)) {
        if (IsVisible(pChat)) {
            // IsWindowVisible is also true for a minimised window, so it is restored first, or the
            // shake would not be seen.
            pChat->GetChatWnd()->ShowWindow(SW_RESTORE);
            pChat->RecvWindowShake();
            return;
        }
        CInfoManageHelper::PopPrivateChatMessage(dwSenderID);
        if (CPrivateChatDlg2* pOpened = FindPrivate(dwSenderID); HasChatWnd(pOpened))
            pOpened->RecvWindowShake();
        return;
    }
    CInfoManageHelper::PopPrivateChatMessage(dwSenderID);
    // Posting returns at once, so the shake runs later from the message loop and not inside this
    // call.
    if (CPrivateChatDlg2* pOpened = FindPrivate(dwSenderID); HasChatWnd(pOpened))
        pOpened->GetChatWnd()->PostMessage(WM_CHAT_DEFERRED_SHAKE);
}

void CAppCommandParser_Chat::OnAutoReply(uint32_t dwUserID)
{
    // The relation passed is 0 for a friend and CHAT_RELATION_NOT_FRIEND otherwise; IsFriend is
    // also false when there is no relation manager.
    const std::string reply =
        GetShellServices().PrivateAutoReply(dwUserID, IsFriend(dwUserID) ? 0 : protocol::CHAT_RELATION_NOT_FRIEND);
    // An empty reply means that there is nothing to send.
    if (!reply.empty())
        Send(reply);
}

bool CAppCommandParser_Chat::OnRecvTempChatMsg(const stTempChatMsgChatUserCmd& head, LPARAM lParam)
{
    const uint32_t dwKey = static_cast<uint32_t>(lParam);
    const uint32_t dwSenderID = head.dwSenderID;
    PutIntoLatest(kLatestTemp, dwSenderID);
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    // A sender who is not in a temporary chat gives false, unlike a missing user below, which
    // fails the check but still counts as handled.
    if (!pRelations || !pRelations->IsTempChat(dwSenderID))
        return false;
    CIMUser* pUser = pRelations->GetUser(dwSenderID);
    if (!WY_CHECK(pUser, "pUser"))
        return true;
    const stChatMessage* pMsg = pUser->m_msgIndex.FindMsg(dwKey);
    CChatManager* pChats = CChatManager::GetSingleton();
    CTempChatMainDlg* pChat = pChats ? pChats->FindTempChatDlg(dwSenderID) : nullptr;
    if (IsVisible(pChat)) {
        if (WY_CHECK(pMsg, "pMsg"))
            pChat->RecvChatMessage(*pMsg);
        GetShellServices().FlashWindowTimes(pChat->GetChatWnd(), kFlashUntilForeground);
        SaveWhenFull(*pUser);
        return true;
    }
    // Only a chat without a window is opened automatically. One that exists but is hidden goes on
    // to the queue, even when automatic opening is on.
    if (!HasChatWnd(pChat) && AutoPopChat()) {
        CInfoManageHelper::PopTempChatMessage(dwSenderID);
        if (CTempChatMainDlg* pOpened = pChats ? pChats->FindTempChatDlg(dwSenderID) : nullptr; HasChatWnd(pOpened))
            PresentFlashing(pOpened->GetChatWnd());
        return true;
    }
    CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton();
    if (pQueue && pQueue->PushNotify(stIMInfoNotifyItem(IMNOTIFY_TEMPCHAT, 0, dwSenderID)))
        GetShellServices().Tray().TestNotifyQueue();
    // Here the sound belongs to the queued path alone and plays even if the push failed;
    // OnChatMessageNew plays it before it chooses a path.
    PlayFriendSound();
    return true;
}

void CAppCommandParser_Chat::OnTempAutoReply(const stTempChatMsgChatUserCmd& head)
{
    const std::string reply = GetShellServices().TempAutoReply(head);
    if (!reply.empty())
        Send(reply);
}
