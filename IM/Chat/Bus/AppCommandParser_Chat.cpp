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
#include "IMLib/AppCommand/AppEvents_Chat.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "IMLib/SoundManager.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

namespace {
const uint8_t kHistoryOfUser = 6;
const size_t kCacheBatch = 10;
const uint8_t kLatestPrivate = 1;
const uint8_t kLatestTemp = 4;
const DWORD kFlashTray = FLASHW_TRAY | FLASHW_TIMER;
const DWORD kFlashUntilForeground = FLASHW_TRAY | FLASHW_TIMERNOFG;
const size_t kSysTextAt = 13;
const size_t kNoticeTextAt = 9;
const size_t kMaxNoticeText = 1024;

using im_context::AutoPopChat;

bool IsVisible(IChatWnd* pChat)
{
    return HasChatWnd(pChat) && pChat->GetChatWnd()->IsWindowVisible();
}

CPrivateChatDlg2* FindPrivate(uint32_t dwUserID)
{
    CChatManager* pChats = CChatManager::GetSingleton();
    return pChats ? pChats->FindPrivateChatDlg(dwUserID) : nullptr;
}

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

// The text of a record at nAt, within the record and its own length field.
bool ReadRecordText(WPARAM wParam, size_t nLengthAt, size_t nTextAt, std::string& text)
{
    CRecordReader in = AppEventRecordReader(wParam);
    uint16_t wLen = 0;
    if (!in.Seek(nLengthAt) || !in.Read(wLen) || !in.Seek(nTextAt))
        return in.Reject("4/x record text");
    return in.ReadText(text, std::min<size_t>(wLen, kMaxNoticeText), kMaxNoticeText) || in.ReadZText(text, kMaxNoticeText) ||
           in.Reject("4/x record text");
}
} // namespace

bool CAppCommandParser_Chat::Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    switch (nSubId) {
    case CHATEVT_REFRESH_NOTICES:
        GetShellServices().Tray().TestNotifyQueue();
        if (CSoundManager* pSounds = CSoundManager::GetSingleton())
            pSounds->PlaySysMsgSound();
        return true;
    case CHATEVT_INPUT_NOTIFY:
        OnInputNotify(static_cast<uint32_t>(wParam), static_cast<uint8_t>(lParam));
        return true;
    case CHATEVT_MESSAGE_NEW:
        OnChatMessageNew(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
        return true;
    case CHATEVT_RECV_GLIMMER:
        return OnRecvGlimmer(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
    case CHATEVT_SYSTEXT_304:
        OnSysText(wParam, false);
        return true;
    case CHATEVT_SYSTEM_MESSAGE:
        if (wParam)
            CInfoManageHelper::PopSystemMessage(*reinterpret_cast<const CSystemMessageManager::SystemMessage*>(wParam));
        return true;
    case CHATEVT_SHAKE_WINDOW:
        OnShakeWindow(static_cast<uint32_t>(wParam));
        return true;
    case CHATEVT_SYSTEXT_305:
        OnSysText(wParam, true);
        return true;
    case CHATEVT_PRIVATE_RECEIVED:
        OnAutoReply(static_cast<uint32_t>(wParam));
        return true;
    case CHATEVT_TEMP_MESSAGE_NEW:
        return OnRecvTempChatMsg(wParam, static_cast<uint32_t>(lParam));
    case CHATEVT_TEMP_RECEIVED:
        OnTempAutoReply(wParam);
        return true;
    case CHATEVT_NOTICE:
        OnNotice(wParam);
        return true;
    default:
        return true;
    }
}

void CAppCommandParser_Chat::OnInputNotify(uint32_t dwSenderID, uint8_t byTyping)
{
    CPrivateChatDlg2* pChat = FindPrivate(dwSenderID);
    if (byTyping && IsVisible(pChat))
        pChat->ShowInputNotify();
}

void CAppCommandParser_Chat::OnChatMessageNew(uint32_t dwSenderID, uint32_t dwKey)
{
    PutIntoLatest(kLatestPrivate, dwSenderID);
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelations ? pRelations->GetUser(dwSenderID) : nullptr;
    if (!WY_CHECK(pUser, "pUser"))
        return;
    const stChatMessage* pMsg = pUser->m_msgIndex.FindMsg(dwKey);
    PlayFriendSound();
    CPrivateChatDlg2* pChat = FindPrivate(dwSenderID);
    if (HasChatWnd(pChat)) {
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
        if (CPrivateChatDlg2* pOpened = FindPrivate(dwSenderID); HasChatWnd(pOpened))
            PresentFlashing(pOpened->GetChatWnd());
        return;
    }
    CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton();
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
    const stChatMessage* pMsg = pUser ? pUser->m_msgIndex.FindMsg(dwKey) : nullptr;
    if (!pMsg)
        return false;
    CPrivateChatDlg2* pChat = FindPrivate(dwSenderID);
    PlayReceivedGlimmer(*pMsg, dwSenderID, 0, dwKey, HasChatWnd(pChat) ? pChat->GetRecordView() : nullptr);
    return true;
}

void CAppCommandParser_Chat::OnSysText(WPARAM wParam, bool bNotice)
{
    std::string text;
    if (!ReadRecordText(wParam, 11, kSysTextAt, text))
        return;
    if (!bNotice) {
        if (ISysMsgWindows* pWindows = CInfoManageHelper::GetWindows())
            pWindows->ShowSystemText(text);
        return;
    }
    CRecordReader in = AppEventRecordReader(wParam);
    uint8_t byAutoClose = 0;
    uint16_t wDelay = 0;
    if (!in.Seek(8) || !in.Read(byAutoClose) || !in.Read(wDelay))
        return;
    if (CSysNotifyDlg* pNotify = CSysNotifyDlg::GetInstance()) {
        pNotify->SetNotifyText(text, byAutoClose != 0, wDelay);
        pNotify->Invalidate();
        return;
    }
    CSysNotifyDlg::PopSysNotify(text, byAutoClose != 0, wDelay);
}

void CAppCommandParser_Chat::OnNotice(WPARAM wParam)
{
    CRecordReader in = AppEventRecordReader(wParam);
    uint8_t byKind = 0;
    if (!in.Seek(6) || !in.Read(byKind))
        return;
    std::string text;
    if (!ReadRecordText(wParam, 7, kNoticeTextAt, text))
        return;
    if (byKind == protocol::CHAT_NOTICE_WEB) {
        if (CWebNoticeDlg* pNotice = CWebNoticeDlg::GetInstance()) {
            pNotice->SetFocus();
            pNotice->ShowNotice(text);
            pNotice->Invalidate();
            return;
        }
        CWebNoticeDlg::PopWebNotice(text);
        return;
    }
    if (byKind != protocol::CHAT_NOTICE_TEXT)
        return;
    if (CSysNotifyDlg* pNotify = CSysNotifyDlg::GetInstance()) {
        pNotify->SetNotifyText(text, false, 0);
        pNotify->Invalidate();
        return;
    }
    CSysNotifyDlg::PopSysNotify(text, false, 0);
}

void CAppCommandParser_Chat::OnShakeWindow(uint32_t dwSenderID)
{
    CPrivateChatDlg2* pChat = FindPrivate(dwSenderID);
    if (HasChatWnd(pChat)) {
        if (IsVisible(pChat)) {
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
    if (CPrivateChatDlg2* pOpened = FindPrivate(dwSenderID); HasChatWnd(pOpened))
        pOpened->GetChatWnd()->PostMessage(WM_CHAT_DEFERRED_SHAKE);
}

void CAppCommandParser_Chat::OnAutoReply(uint32_t dwUserID)
{
    const std::string reply =
        GetShellServices().PrivateAutoReply(dwUserID, IsFriend(dwUserID) ? 0 : protocol::CHAT_RELATION_NOT_FRIEND);
    if (!reply.empty())
        Send(reply);
}

bool CAppCommandParser_Chat::OnRecvTempChatMsg(WPARAM wParam, uint32_t dwKey)
{
    CRecordReader in = AppEventRecordReader(wParam);
    stTempChatMsgChatUserCmd head;
    if (!in.Read(head))
        return in.Reject("4/10 head");
    const uint32_t dwSenderID = head.dwSenderID;
    PutIntoLatest(kLatestTemp, dwSenderID);
    CRelationManager* pRelations = CRelationManager::GetSingleton();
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
    if (!HasChatWnd(pChat) && AutoPopChat()) {
        CInfoManageHelper::PopTempChatMessage(dwSenderID);
        if (CTempChatMainDlg* pOpened = pChats ? pChats->FindTempChatDlg(dwSenderID) : nullptr; HasChatWnd(pOpened))
            PresentFlashing(pOpened->GetChatWnd());
        return true;
    }
    CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton();
    if (pQueue && pQueue->PushNotify(stIMInfoNotifyItem(IMNOTIFY_TEMPCHAT, 0, dwSenderID)))
        GetShellServices().Tray().TestNotifyQueue();
    PlayFriendSound();
    return true;
}

void CAppCommandParser_Chat::OnTempAutoReply(WPARAM wParam)
{
    CRecordReader in = AppEventRecordReader(wParam);
    stTempChatMsgChatUserCmd head;
    if (!in.Read(head)) {
        in.Reject("4/10 head");
        return;
    }
    const std::string reply = GetShellServices().TempAutoReply(head);
    if (!reply.empty())
        Send(reply);
}
