// The notice queue turned back into windows: the tray icon's click, the
// conversations opened from anywhere with their unread messages first, and
// the update notice.
#include "IM/Notice/InfoManageHelper.h"

#include "IM/Managers/ChatManager.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/ShellServices/ShellServices.h"
#include "IM/ShellServices/ShellState.h"
#include "IMBaseLib/BackgroundMessageManager.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"

namespace {
// More buffered temporary messages than this go to the history at once.
const size_t kTempBufferedKept = 9;
const uint32_t kBackgroundNewVersion = 1;

void RefreshTray()
{
    GetShellServices().Tray().TestNotifyQueue();
}

bool IsOpen(CWnd* pWnd)
{
    return pWnd && pWnd->GetSafeHwnd() && pWnd->IsWindowVisible();
}

// A window just opened for its unread messages is drawn at once and takes
// the focus.
void Present(CWnd& wnd)
{
    wnd.RedrawWindow();
    wnd.SetFocus();
}

// Shows a conversation's window that has nothing unread: an open one comes
// back as it was (maximised when zoomed), a closed one opens through the
// chat manager; either takes the focus.
template <class TDlg>
void BringForward(TDlg* (CChatManager::*pfnFind)(uint32_t) const, bool (CChatManager::*pfnOpen)(uint32_t), uint32_t dwID)
{
    CChatManager* pChats = CChatManager::GetSingleton();
    if (!pChats)
        return;
    CWnd* pWnd = ChatWndOf((pChats->*pfnFind)(dwID));
    if (IsOpen(pWnd))
        pWnd->ShowWindow(pWnd->IsZoomed() ? SW_SHOWMAXIMIZED : SW_RESTORE);
    else if (!(pChats->*pfnOpen)(dwID) || !(pWnd = ChatWndOf((pChats->*pfnFind)(dwID))))
        return;
    pWnd->SetFocus();
}

// Takes the conversation's notice off the queue; false when none waited.
bool TakeNotice(uint32_t dwKind, uint32_t dwID)
{
    CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton();
    stIMInfoNotifyItem item;
    return pQueue && pQueue->GetNotify(true, dwKind, dwID, item);
}

// The buffered messages into the window's pending list, then the window
// shows them.
void HandPending(CWnd& wnd, CChatPendingMsgs& pending, const stMsgIndexInfo& index)
{
    for (const stChatMessage& msg : index.GetMessages())
        pending.QueueMsg(msg.key);
    wnd.SendMessage(WM_CHAT_SHOW_PENDING);
}

// The conversation's notice leaves the queue and its unread messages open;
// false when nothing was opened and its window still wants bringing
// forward.
bool PopUnread(uint32_t dwKind, uint32_t dwID, bool (*pfnDisplay)(uint32_t))
{
    if (!TakeNotice(dwKind, dwID))
        return pfnDisplay(dwID);
    pfnDisplay(dwID);
    RefreshTray();
    return true;
}

CIMUser* UserWithUnread(uint32_t dwUserID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelations ? pRelations->GetUser(dwUserID) : nullptr;
    return pUser && pUser->m_msgIndex.GetBufferedCount() > 0 ? pUser : nullptr;
}
} // namespace

void CInfoManageHelper::PopNextNotice()
{
    CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton();
    stIMInfoNotifyItem item;
    if (!pQueue || !pQueue->GetLastNotify(true, item))
        return;
    switch (item.dwKind) {
    case IMNOTIFY_SYSTEM:
        RefreshTray();
        PopFirstSystemMessage();
        return;
    case IMNOTIFY_BACKGROUND:
        RefreshTray();
        PopUpdateNotice();
        return;
    case IMNOTIFY_PRIVATE:
        DisplayPrivateChatMessage(item.dwID);
        break;
    case IMNOTIFY_DISCUSSGROUP:
        DisplayDiscussChatMessage(item.dwID);
        break;
    case IMNOTIFY_FLOCK:
        DisplayFlockChatMessage(item.dwID);
        break;
    case IMNOTIFY_TEMPCHAT:
        DisplayTempChatMessage(item.dwID);
        break;
    default:
        break;
    }
    RefreshTray();
}

void CInfoManageHelper::PopFirstSystemMessage()
{
    // The message leaves the manager as it opens, so the next notice opens
    // the next message, whatever this one shows.
    CSystemMessageManager* pManager = CSystemMessageManager::GetSingleton();
    SystemMessage msg;
    if (pManager && pManager->PopFirstMessage(&msg))
        PopSystemMessage(msg);
}

void CInfoManageHelper::PopUpdateNotice()
{
    CBackgroundMessageManager* pMessages = CBackgroundMessageManager::GetSingleton();
    CBackgroundMessageManager::stBackgroundMessage msg;
    if (!pMessages || !pMessages->PopMessage(&msg) || msg.kind != kBackgroundNewVersion || !GetWindows())
        return;
    // Set when the check after the logon found a newer version: the running
    // client stands in the updater's way.
    const bool bMustClose = GetShellState().bCloseForUpdate;
    if (GetWindows()->AskForUpdate(bMustClose) != IDOK)
        return;
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (!pMe || pMe->m_sysSet.delayUpdateSet.byPostpone != 0)
        return;
    GetWindows()->StartUpdater();
    if (bMustClose && GetMainWindowManager().GetMainWindow())
        GetMainWindowManager().QuitApp(1);
}

void CInfoManageHelper::PopPrivateChatMessage(uint32_t dwUserID)
{
    if (PopUnread(IMNOTIFY_PRIVATE, dwUserID, &CInfoManageHelper::DisplayPrivateChatMessage))
        return;
    BringForward(&CChatManager::FindPrivateChatDlg, &CChatManager::OpenPrivateChatDlg, dwUserID);
}

void CInfoManageHelper::PopTempChatMessage(uint32_t dwUserID)
{
    if (PopUnread(IMNOTIFY_TEMPCHAT, dwUserID, &CInfoManageHelper::DisplayTempChatMessage))
        return;
    BringForward(&CChatManager::FindTempChatDlg, &CChatManager::OpenTempChatDlg, dwUserID);
}

void CInfoManageHelper::PopDiscussMessage(uint32_t dwGroupID)
{
    if (PopUnread(IMNOTIFY_DISCUSSGROUP, dwGroupID, &CInfoManageHelper::DisplayDiscussChatMessage))
        return;
    CChatManager* pChats = CChatManager::GetSingleton();
    if (!pChats)
        return;
    const bool bOpening = !IsOpen(ChatWndOf(pChats->FindMutliChatDlg(dwGroupID)));
    BringForward(&CChatManager::FindMutliChatDlg, &CChatManager::OpenMutliChatDlg, dwGroupID);
    CWnd* pWnd = ChatWndOf(pChats->FindMutliChatDlg(dwGroupID));
    if (bOpening && IsOpen(pWnd)) {
        pWnd->RedrawWindow();
        GetMainWindowManager().RefreshDiscussGroup(dwGroupID);
    }
}

void CInfoManageHelper::PopFlockMessage(uint32_t dwFlockID)
{
    if (PopUnread(IMNOTIFY_FLOCK, dwFlockID, &CInfoManageHelper::DisplayFlockChatMessage))
        return;
    BringForward(&CChatManager::FindFlockChatDlg, &CChatManager::OpenFlockChatDlg, dwFlockID);
}

bool CInfoManageHelper::DisplayPrivateChatMessage(uint32_t dwUserID)
{
    CIMUser* pUser = UserWithUnread(dwUserID);
    CChatManager* pChats = CChatManager::GetSingleton();
    if (!pUser || !pChats || IsOpen(ChatWndOf(pChats->FindPrivateChatDlg(dwUserID))) || !pChats->OpenPrivateChatDlg(dwUserID))
        return false;
    CPrivateChatDlg2* pDlg = pChats->FindPrivateChatDlg(dwUserID);
    Present(*pDlg->GetChatWnd());
    HandPending(*pDlg->GetChatWnd(), *pDlg, pUser->m_msgIndex);
    GetMainWindowManager().RemoveFlashNode(IMNOTIFY_PRIVATE, dwUserID);
    return true;
}

bool CInfoManageHelper::DisplayTempChatMessage(uint32_t dwUserID)
{
    CIMUser* pUser = UserWithUnread(dwUserID);
    CChatManager* pChats = CChatManager::GetSingleton();
    if (!pUser || !pChats || IsOpen(ChatWndOf(pChats->FindTempChatDlg(dwUserID))) || !pChats->OpenTempChatDlg(dwUserID))
        return false;
    CTempChatMainDlg* pDlg = pChats->FindTempChatDlg(dwUserID);
    Present(*pDlg->GetChatWnd());
    // The window takes the messages one by one; it keeps no pending list.
    for (const stChatMessage& msg : pUser->m_msgIndex.GetMessages())
        pDlg->RecvChatMessage(msg);
    if (pUser->m_msgIndex.GetBufferedCount() > kTempBufferedKept)
        SaveMsgCacheToLocalDB(dwUserID, MSGKIND_USER);
    GetMainWindowManager().RemoveFlashNode(IMNOTIFY_TEMPCHAT, dwUserID);
    return true;
}

bool CInfoManageHelper::DisplayDiscussChatMessage(uint32_t dwGroupID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CDiscussGroup* pGroup = pRelations ? pRelations->GetDiscussGroup(dwGroupID) : nullptr;
    CChatManager* pChats = CChatManager::GetSingleton();
    if (!pGroup || pGroup->m_msgIndex.GetBufferedCount() == 0 || !pChats || IsOpen(ChatWndOf(pChats->FindMutliChatDlg(dwGroupID))) ||
        !pChats->OpenMutliChatDlg(dwGroupID))
        return false;
    IMutliChatWnd* pDlg = pChats->FindMutliChatDlg(dwGroupID);
    Present(*pDlg->GetChatWnd());
    HandPending(*pDlg->GetChatWnd(), *pDlg, pGroup->m_msgIndex);
    GetMainWindowManager().RefreshDiscussGroup(dwGroupID);
    GetMainWindowManager().RemoveFlashNode(IMNOTIFY_DISCUSSGROUP, dwGroupID);
    return true;
}

bool CInfoManageHelper::DisplayFlockChatMessage(uint32_t dwFlockID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CFlock* pFlock = pRelations ? pRelations->GetFlock(dwFlockID) : nullptr;
    if (!pFlock) {
        appAssertReleaseReport("pFlock", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    CChatManager* pChats = CChatManager::GetSingleton();
    if (!pChats || IsOpen(ChatWndOf(pChats->FindFlockChatDlg(dwFlockID))) || !pChats->OpenFlockChatDlg(dwFlockID))
        return false;
    IFlockChatWnd* pDlg = pChats->FindFlockChatDlg(dwFlockID);
    Present(*pDlg->GetChatWnd());
    pDlg->LoadUserList(1);
    HandPending(*pDlg->GetChatWnd(), *pDlg, pFlock->m_msgIndex);
    GetMainWindowManager().RemoveFlashNode(IMNOTIFY_FLOCK, dwFlockID);
    return true;
}
