/*
 * Keeps a flock's settings, windows and pending member requests in step. Lookups go through
 * FindFlock and FindChatWnd, which return null when something is absent, so window updates are
 * skipped for a flock without an open chat. Receive mode and picture refusal share the bits of
 * m_msgSetting, and each change is written to the model before it is saved and shown.
 * RequestFlockMembers queues a callback under the kind of reply it expects, and PopReplyCallBack
 * runs it when that reply is reported.
 */
#include "IM/Helpers/FlockCmdHelper.h"

#include "IM/ChatBase/ChatClock.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/Managers/FlockWindows.h"
#include "IM/Managers/WindowLifeManager.h"
#include "IM/ShellServices/ShellServices.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/LatestGroup.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/Log.h"

#include <cstring>
#include <string>

namespace {
// Lies inside kKeptBits, so changing the receive mode leaves the picture choice as it was.
const uint32_t kRefusePictures = 0x10;
const uint32_t kKeptFlags = 0xFFFF;
const uint8_t kHistoryOfFlock = 7;
const size_t kNameBytes = 33;
// The mode bits go, bits 4 to 15 stay; bits 16 and above are never kept.
const uint32_t kKeptBits = 0xFFF0;

// The notice of a new mode.
const wchar_t* ModeNotice(int nMode)
{
    switch (nMode) {
    case FLOCKMSG_RECV_NOT_NOTIFY: return L" 您设置此群来消息但不提示。";
    case FLOCKMSG_SHIELD: return L" 您设置此群来消息不提示，但显示消息数目。";
    case FLOCKMSG_BLOCK: return L" 您设置此群来消息完全不接收。";
    default: return L"";
    }
}

// Shared by the four public setters, which pass their own signature so that a report names the
// real caller. The order is server, model, database, chat window, main window.
void ChangeReceiveMode(uint32_t dwFlockID, int nMode, const char* pszSignature)
{
    CFlock* pFlock = CFlockCmdHelper::FindFlock(dwFlockID);
    if (!pFlock) {
        appAssertReleaseReport("pFlock", pszSignature, "IM/FlockCmdHelper", __LINE__);
        return;
    }
    // Choosing the current mode again sends, saves and announces nothing.
    const int nOld = pFlock->GetFlockLevel();
    if (nOld == nMode)
        return;
    stSetFlockReceiveModeGroupUserCmd cmd;
    cmd.dwFlockID = dwFlockID;
    // The same value is sent for each mode; which mode was chosen is recorded only in m_msgSetting
    // below.
    cmd.byMode = stSetFlockReceiveModeGroupUserCmd::RECEIVE_MODE_LOCAL;
    im_context::SendToServer(&cmd, sizeof(cmd));
    // Mode n is stored as the single bit n - 1, so nMode must be at least 1. With a setting of
    // 0x12, mode 3 gives 0x10 | 0x04 = 0x14: the old mode bit goes, the picture flag stays.
    pFlock->m_msgSetting = (pFlock->m_msgSetting & kKeptBits) | (1u << (nMode - 1));
    SaveFlockToLocalDB(dwFlockID, false);
    // Receiving and notifying again needs no word; the other modes say what
    // now happens to the flock's messages, after a mode the flock had.
    if (IFlockChatWnd* pChat = CFlockCmdHelper::FindChatWnd(dwFlockID)) {
        // When the old level is outside the known modes, the window still gets the call, but with
        // an empty notice.
        const bool bHadMode = nOld >= FLOCKMSG_RECV_AND_NOTIFY && nOld <= FLOCKMSG_BLOCK;
        pChat->ShowReceiveModeChange(nMode != FLOCKMSG_RECV_AND_NOTIFY, bHadMode ? ModeNotice(nMode) : L"");
    }
    GetMainWindowManager().RefreshFlockMode(dwFlockID);
}
} // namespace

CFlock* CFlockCmdHelper::FindFlock(uint32_t dwFlockID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    return pRelations ? pRelations->GetFlock(dwFlockID) : nullptr;
}

IFlockChatWnd* CFlockCmdHelper::FindChatWnd(uint32_t dwFlockID)
{
    CChatManager* pChats = CChatManager::GetSingleton();
    IFlockChatWnd* pDlg = pChats ? pChats->FindFlockChatDlg(dwFlockID) : nullptr;
    return HasChatWnd(pDlg) ? pDlg : nullptr;
}

// The flock must already be in the model; this loads its message index and shows it in the main
// window. A null pszName keeps the name the model has.
CFlock* CFlockCmdHelper::AddFlock(uint32_t dwFlockID, const char* pszName)
{
    if (!FindFlock(dwFlockID)) {
        appAssertReleaseReport("pFlock", __PRETTY_FUNCTION__, "IM/FlockCmdHelper", __LINE__);
        return nullptr;
    }
    LoadMsgIndexInfo(dwFlockID, kHistoryOfFlock);
    // Looked up afresh after the load, so a pointer from before it is never used.
    CFlock* pFlock = FindFlock(dwFlockID);
    if (!pFlock)
        return nullptr;
    if (pszName) {
        // Clearing the field first and copying at most 32 bytes keeps a terminating zero. pszName
        // must not point into this same field, which is wiped before the copy.
        memset(pFlock->m_name, 0, sizeof(pFlock->m_name));
        strncpy(pFlock->m_name, pszName, kNameBytes - 1);
    }
    GetMainWindowManager().AddFlock(dwFlockID, pFlock->m_name);
    return pFlock;
}

// The notice goes first, even when there is no relation manager. Windows are closed before
// m_onFlockGone runs, and the recent list and the main window drop the flock after it.
void CFlockCmdHelper::DelFlock(uint32_t dwFlockID)
{
    if (CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton()) {
        stIMInfoNotifyItem item;
        // Done for the removal alone; the item itself is not looked at.
        pQueue->GetNotify(true, IMNOTIFY_FLOCK, dwFlockID, item);
    }
    GetShellServices().Tray().TestNotifyQueue();
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (!pRelations)
        return;
    if (IFlockChatWnd* pChat = FindChatWnd(dwFlockID))
        pChat->Close(1);
    if (CWindowLifeManager* pLives = CWindowLifeManager::GetSingleton())
        pLives->CloseWindows(dwFlockID);
    if (m_onFlockGone)
        m_onFlockGone(dwFlockID);
    pRelations->RemoveFromLatest(LATEST_KIND_FLOCK, dwFlockID);
    GetMainWindowManager().RemoveFlock(dwFlockID);
}

// False also when the flock has no open chat window, so it does not prove that the user was
// already listed.
bool CFlockCmdHelper::AddFlockUser(uint32_t dwFlockID, uint32_t dwUserID)
{
    IFlockChatWnd* pChat = FindChatWnd(dwFlockID);
    return pChat && pChat->AddUserToList(dwUserID);
}

void CFlockCmdHelper::UpdateFlockUser(uint32_t dwFlockID, uint32_t dwUserID)
{
    if (IFlockChatWnd* pChat = FindChatWnd(dwFlockID))
        pChat->UpdateUserInfo(dwUserID);
    GetFlockWindows().UpdateFlockUser(dwFlockID, dwUserID);
}

// For a change to the user himself: each flock he belongs to is refreshed in turn, whether its
// chat is open or not.
void CFlockCmdHelper::UpdateUserInAllFlocks(uint32_t dwUserID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (!pRelations)
        return;
    for (const auto& entry : pRelations->GetFlocks()) {
        if (pRelations->IsUserInFlock(dwUserID, entry.first))
            UpdateFlockUser(entry.first, dwUserID);
    }
}

void CFlockCmdHelper::DelFlockUser(uint32_t dwFlockID, uint32_t dwUserID)
{
    if (IFlockChatWnd* pChat = FindChatWnd(dwFlockID))
        pChat->RemoveUserFromList(dwUserID);
}

void CFlockCmdHelper::FillFlockUserList(uint32_t dwFlockID)
{
    if (IFlockChatWnd* pChat = FindChatWnd(dwFlockID))
        pChat->FillUserList();
}

void CFlockCmdHelper::RefreshFlockUserList(uint32_t dwFlockID)
{
    if (IFlockChatWnd* pChat = FindChatWnd(dwFlockID))
        pChat->RefreshUserList();
}

bool CFlockCmdHelper::RefusesPictures(const CFlock& flock)
{
    return (flock.m_msgSetting & kRefusePictures) != 0;
}

bool CFlockCmdHelper::ToggleRefusePictures(uint32_t dwFlockID)
{
    CFlock* pFlock = FindFlock(dwFlockID);
    if (!pFlock)
        return false;
    // The XOR flips one bit and the mask drops everything above bit 15: 0x14 becomes 0x04, and a
    // second call brings 0x14 back.
    pFlock->m_msgSetting = (pFlock->m_msgSetting ^ kRefusePictures) & kKeptFlags;
    SaveFlockToLocalDB(dwFlockID, false);
    const bool bRefuse = RefusesPictures(*pFlock);
    // Whichever menu switched it, the flock's open window follows.
    if (IFlockChatWnd* pChat = FindChatWnd(dwFlockID))
        pChat->ShowRefusePictures(bRefuse);
    // Returns the new state; false can also mean that the flock was not found.
    return bRefuse;
}

void CFlockCmdHelper::FlockMsgRecvAndNotify(uint32_t dwFlockID)
{
    ChangeReceiveMode(dwFlockID, FLOCKMSG_RECV_AND_NOTIFY, __PRETTY_FUNCTION__);
}

void CFlockCmdHelper::FlockMsgRecvNotNotify(uint32_t dwFlockID)
{
    ChangeReceiveMode(dwFlockID, FLOCKMSG_RECV_NOT_NOTIFY, __PRETTY_FUNCTION__);
}

void CFlockCmdHelper::FlockMsgShiled(uint32_t dwFlockID)
{
    ChangeReceiveMode(dwFlockID, FLOCKMSG_SHIELD, __PRETTY_FUNCTION__);
}

void CFlockCmdHelper::FlockMsgBlockEverything(uint32_t dwFlockID)
{
    ChangeReceiveMode(dwFlockID, FLOCKMSG_BLOCK, __PRETTY_FUNCTION__);
}

// Turns a mode number into the matching setter; an unknown number changes nothing and so never
// reaches the shift in ChangeReceiveMode.
void CFlockCmdHelper::SetReceiveMode(uint32_t dwFlockID, int nMode)
{
    switch (nMode) {
    case FLOCKMSG_RECV_AND_NOTIFY: FlockMsgRecvAndNotify(dwFlockID); break;
    case FLOCKMSG_RECV_NOT_NOTIFY: FlockMsgRecvNotNotify(dwFlockID); break;
    case FLOCKMSG_SHIELD: FlockMsgShiled(dwFlockID); break;
    case FLOCKMSG_BLOCK: FlockMsgBlockEverything(dwFlockID); break;
    default: break;
    }
}

// Records are appended in time order, which the expiry in PopReplyCallBack relies on. A full queue
// loses its oldest record, whose callback is then never run.
void CFlockCmdHelper::PushReplyCallBack(uint8_t byKey, ReplyCallBack pfnCallBack, uint32_t dwFlockID, uint32_t dwArg1,
                                        uint32_t dwArg2)
{
    std::deque<stFlockReplyCallBack>& queue = m_replies[byKey];
    if (queue.size() >= kMaxReplies)
        queue.pop_front();
    stFlockReplyCallBack record;
    record.dwFlockID = dwFlockID;
    record.dwArg1 = dwArg1;
    record.dwArg2 = dwArg2;
    record.pfnCallBack = pfnCallBack;
    record.dwPushedAt = im_context::NowMs();
    queue.push_back(record);
}

// False means the flock is unknown and nothing was sent or queued. The callback will get the flock
// id and 0 as its arguments.
bool CFlockCmdHelper::RequestFlockMembers(uint32_t dwFlockID, ReplyCallBack pfnCallBack)
{
    const CFlock* pFlock = FindFlock(dwFlockID);
    if (!pFlock)
        return false;
    stRequestFlockMembersGroupUserCmd request;
    request.dwFlockID = dwFlockID;
    request.dwVersion = pFlock->m_version;
    im_context::SendToServer(&request, sizeof(request));
    // The server answers with the states alone when the list is current.
    const uint8_t byKey = pFlock->m_version == pFlock->m_serverVersion ? REPLY_MEMBER_STATES : REPLY_MEMBER_LIST;
    PushReplyCallBack(byKey, pfnCallBack, dwFlockID, dwFlockID, 0);
    return true;
}

// Runs at most one callback per reply, the oldest one of that flock under the key; a reply without
// a record is ignored.
void CFlockCmdHelper::PopReplyCallBack(uint8_t byKey, uint32_t dwFlockID)
{
    auto found = m_replies.find(byKey);
    if (found == m_replies.end())
        return;
    std::deque<stFlockReplyCallBack>& queue = found->second;
    // A reply that never came must not hold back the later ones: a lost
    // record goes when it is old, and each flock's oldest runs by itself.
    const uint32_t dwNow = im_context::NowMs();
    // The front is the oldest record, so the loop can stop at the first one still young enough.
    // Expired records go without their callback being run, whichever flock they belong to.
    while (!queue.empty() && dwNow - queue.front().dwPushedAt >= kReplyLifeMs)
        queue.pop_front();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (it->dwFlockID != dwFlockID)
            continue;
        // Copied and erased before the call, because the callback may queue a new request in this
        // same deque and so invalidate the iterator.
        const stFlockReplyCallBack record = *it;
        queue.erase(it);
        if (record.pfnCallBack)
            record.pfnCallBack(record.dwArg1, record.dwArg2);
        return;
    }
}

// Counts expired records too, until a PopReplyCallBack for the key clears them. Using find avoids
// creating an empty queue for an unknown key.
size_t CFlockCmdHelper::GetReplyCount(uint8_t byKey) const
{
    auto found = m_replies.find(byKey);
    return found == m_replies.end() ? 0 : found->second.size();
}
