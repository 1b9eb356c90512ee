// The voice events of the microphone queue: the model is already in step
// with the server; the pane, the left pane and the event lines follow.
#include "IM/VoiceChannel/Bus/AppCommandParser_Voice.h"

#include "IM/Helpers/ChannelContext.h"
#include "IM/Helpers/ImContext.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IM/VoiceChannel/Window/ChannelEventLines.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <cstdio>

namespace {
using channel_context::ChannelModel;
using im_context::MyID;

// Returns false so that a handler can report the missing model and leave in one statement. The
// line number is the one inside this helper, so only the handler's name in the report tells the
// callers apart.
bool NoModel(const char* pszHandler)
{
    appAssertReleaseReport("pVoiceChannel", pszHandler, "IM/AppCommandParser_Voice", __LINE__);
    return false;
}

const SubChannel* Room(LPARAM lParam)
{
    return reinterpret_cast<const SubChannel*>(lParam);
}

// Both numbers always go to swprintf: a format with one placeholder uses a and ignores b, which is
// why b may be left out. With a = 30 the text of OnRecvAddMicTime becomes "的麦序时间增加30秒。". The array
// holds 128 wide characters, the terminator included, so formats must stay short.
std::wstring Formatted(const wchar_t* pszFormat, unsigned a, unsigned b = 0)
{
    wchar_t sz[128] = {};
    swprintf(sz, 128, pszFormat, a, b);
    return sz;
}

const uint8_t kQueueMode = SubChannel::MIC_QUEUE;
} // namespace

// Shared by the handlers after which a turn begins anew. The stop comes first so that a timer
// still running for the former turn doesn't carry over into the next one. Without a microphone
// pane nothing happens, so callers needn't check for it.
void CAppCommandParser_Voice::RestartTurn()
{
    IChannelMicEvents* pMic = m_pWindows->MicPane();
    if (pMic) {
        pMic->StopMicTimer();
        pMic->StartMicTimer();
    }
}

// The answer to my own request to queue up. L carries the sub-channel it concerns as a pointer,
// which Room casts back.
bool CAppCommandParser_Voice::OnReturnRequestAddMicQueue(const stMicQueueResultCmd& cmd, LPARAM lParam)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return NoModel(__PRETTY_FUNCTION__);
    const ChannelMember* pMe = pModel->GetMyMember();
    const SubChannel* pRoom = Room(lParam);
    if (!pMe || !pRoom || pMe->wSubChannelID != pRoom->wID || !pWnd)
        return true;
    pWnd->AddMicQueueReturn(pMe->dwUserID, cmd.byResult);
    if (pModel->GetMicQueueHead(*pRoom) == pMe->dwUserID)
        RestartTurn();
    return true;
}

bool CAppCommandParser_Voice::OnNotifyJoinMicQueue(const stMicQueueJoinedCmd& cmd, LPARAM lParam)
{
    IChannelMicEvents* pMic = m_pWindows->MicPane();
    if (!m_pWindows->IsChannelWindowUsable())
        return true;
    if (pMic)
        pMic->AddMicMember(cmd.dwUserID);
    // Only L 0 restarts the turn. With any other value the row is added and a running timer goes
    // on undisturbed.
    if (lParam == 0)
        RestartTurn();
    return true;
}

// The event carries no user id: the one who left the queue is always me. MyID supplies the id, so
// the main character is checked before the row is removed.
bool CAppCommandParser_Voice::OnReturnCancelMicQueue()
{
    IChannelMicEvents* pMic = m_pWindows->MicPane();
    if (!CMainCharacter::GetSingleton())
        return false;
    if (pMic)
        pMic->RemoveMicMember(MyID());
    return true;
}

bool CAppCommandParser_Voice::OnRecvAddUserToMicList(const stMicQueueUserCmd& cmd, LPARAM lParam)
{
    IChannelMicEvents* pMic = m_pWindows->MicPane();
    CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return NoModel(__PRETTY_FUNCTION__);
    const uint32_t dwActor = cmd.dwActorID;
    const uint32_t dwUserID = cmd.dwUserID;
    if (!pModel->FindMember(dwActor) || !pModel->FindMember(dwUserID) || !pModel->GetMyMember() || !m_pWindows->IsChannelWindowUsable())
        return true;
    if (pMic)
        pMic->AddMicMember(dwUserID);
    // The grab delay starts only when the user added is me; the rows of others leave it alone.
    if (pMic && dwUserID == MyID())
        pMic->StartGrabMicDelay();
    if (lParam == 0)
        RestartTurn();
    if (CChannelEventLines* pLines = m_pWindows->EventLines())
        pLines->ShowMicQueueLine(dwActor, dwUserID, L"加入到麦序中。");
    return true;
}

bool CAppCommandParser_Voice::OnRecvDelMicQueueNotify(const stMicQueueUserCmd& cmd, LPARAM lParam)
{
    IChannelMicEvents* pMic = m_pWindows->MicPane();
    CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return NoModel(__PRETTY_FUNCTION__);
    const ChannelMember* pMe = pModel->GetMyMember();
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    if (!pMe || !pWnd)
        return true;
    const uint32_t dwActor = cmd.dwActorID;
    const uint32_t dwUserID = cmd.dwUserID;
    if (pMic)
        pMic->RemoveMicMember(dwUserID);
    // Whoever loses the place in the queue may not go on playing music into the room, but a
    // manager's music is left running.
    if (dwUserID == pMe->dwUserID && !pModel->IsMemberManager(pMe->dwUserID))
        pWnd->StopPlayMusic();
    // The queue is read after the removal. If A leaves a queue of A and B, it now holds B, and L 0
    // restarts the timer for B's turn. If it is empty, the timer stops whatever L says. A
    // sub-channel the model doesn't know leaves the timer as it is.
    if (const SubChannel* pRoom = pModel->FindSubChannel(cmd.wSubChannelID)) {
        if (pRoom->micQueue.empty() && pMic)
            pMic->StopMicTimer();
        else if (!pRoom->micQueue.empty() && lParam == 0)
            RestartTurn();
    }
    const bool bConcernsMe = pMe->dwUserID == dwUserID || pMe->dwUserID == dwActor;
    if (bConcernsMe && dwActor != 0 && dwActor != dwUserID)
        if (CChannelEventLines* pLines = m_pWindows->EventLines())
            pLines->ShowMicQueueLine(dwActor, dwUserID, L"移出麦序。");
    return true;
}

bool CAppCommandParser_Voice::OnRecvMicQueueList(WPARAM wParam, LPARAM lParam)
{
    IChannelMicEvents* pMic = m_pWindows->MicPane();
    CMainVoiceChannel* pModel = ChannelModel();
    // Here W carries the sub-channel itself, not an event record, so it must not go through the
    // record reader.
    const SubChannel* pRoom = reinterpret_cast<const SubChannel*>(wParam);
    if (!pModel || !pRoom)
        return false;
    if (!m_pWindows->IsChannelWindowUsable())
        return true;
    if (lParam == 1 && pModel->GetMicQueueHead(*pRoom) == MyID() && !(pMic && pMic->IsMicTimerRunning()))
        RestartTurn();
    if (pMic) {
        pMic->CheckGrabMicState();
        pMic->UpdateMicListState();
    }
    return true;
}

// The record carries the turn's length; a length of 0 shows the
// sub-channel's mic time.
bool CAppCommandParser_Voice::OnRecvMicTurnStart(WPARAM wParam, LPARAM lParam)
{
    IChannelMicEvents* pMic = m_pWindows->MicPane();
    CMainVoiceChannel* pModel = ChannelModel();
    const SubChannel* pRoom = reinterpret_cast<const SubChannel*>(wParam);
    // This event uses both parameters as pointers: W is the sub-channel and L the record with the
    // turn's length. Either one missing ends the handler with false.
    if (!pModel || !pRoom || !lParam)
        return false;
    if (!m_pWindows->IsChannelWindowUsable())
        return true;
    // The old countdown stops before the model's start and length are replaced, so that it doesn't
    // tick on while they change.
    if (pMic)
        pMic->StopMicTimer();
    // Start and length are stored together, the start in server time. Without a time manager both
    // keep their former values, and the text below then shows the former length.
    if (const CIMTimeManager* pTime = CIMTimeManager::GetSingleton()) {
        stMicTurnCmd cmd;
        ReadAppEventRecord(static_cast<WPARAM>(lParam), cmd);
        pModel->m_dwMicTurnStart = pTime->GetServerTime();
        pModel->m_dwMicTurnLength = cmd.dwLength;
    }
    // A length of 60 shows 60; a length of 0 in a room whose mic time is 180 shows 180.
    if (pMic)
        pMic->UpdateMicTimeText(pModel->m_dwMicTurnLength ? pModel->m_dwMicTurnLength : pRoom->dwMicTime);
    // While the microphone is controlled, the timer stays stopped from the call above: the time is
    // shown but doesn't run.
    if (pMic && pRoom->byControlledMic != 1)
        pMic->RestartMicTimer();
    return true;
}

bool CAppCommandParser_Voice::OnRecvAddMicTime(const stMicTimeAddedCmd& cmd)
{
    IChannelMicEvents* pMic = m_pWindows->MicPane();
    // The pane refreshes before the model is checked, so the time text is renewed even when the
    // handler then answers false.
    if (pMic)
        pMic->RefreshMicTimeText();
    if (!ChannelModel())
        return false;
    CChannelEventLines* pLines = m_pWindows->EventLines();
    if (pLines)
        pLines->ShowMicQueueLine(cmd.dwActorID, cmd.dwUserID, Formatted(L"的麦序时间增加%d秒。", cmd.dwSeconds));
    return true;
}

bool CAppCommandParser_Voice::OnRecvMoveMicQueue(const stMicQueueMovedCmd& cmd)
{
    IChannelMicEvents* pMic = m_pWindows->MicPane();
    if (!m_pWindows->IsChannelWindowUsable())
        return true;
    const uint32_t dwActor = cmd.dwActorID;
    const uint32_t dwUserID = cmd.dwUserID;
    const uint32_t dwOld = cmd.dwOldPosition;
    const uint32_t dwNew = cmd.dwNewPosition;
    // A move shifts every row between the two positions, and it can go either way, so the range is
    // put in order first: from 4 to 1 updates rows 1 to 4.
    if (pMic)
        pMic->UpdateItemsInRange(std::min(dwOld, dwNew), std::max(dwOld, dwNew));
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (!pMe)
        return false;
    if (pMe->dwUserID != dwActor && pMe->dwUserID != dwUserID)
        return true;
    // Positions count from 0 in the record and from 1 in the text: old 3 and new 0 read as 第4位 and
    // 第1位.
    if (CChannelEventLines* pLines = m_pWindows->EventLines())
        pLines->ShowMicQueueLine(dwActor, dwUserID, Formatted(L"的麦序位置由第%u位调整到第%u位。", dwOld + 1, dwNew + 1));
    return true;
}

// Must run while the queue still has its head: once it is emptied, GetMicQueueHead could no longer
// tell that the turn was mine and the music would play on. Clearing the pane is left to
// OnRecvClearMicQueue.
bool CAppCommandParser_Voice::OnRecvClearMicQueueBegin(LPARAM lParam)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    const SubChannel* pRoom = Room(lParam);
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    if (pModel && pRoom && pWnd && pModel->GetMicQueueHead(*pRoom) == MyID())
        pWnd->StopPlayMusic();
    return true;
}

bool CAppCommandParser_Voice::OnRecvClearMicQueue(const stMicQueueClearedCmd& cmd, LPARAM lParam)
{
    IChannelMicEvents* pMic = m_pWindows->MicPane();
    // L decides whether the pane is cleared, the actor id whether a line is shown. The two are
    // independent, so a clearing with actor 0 empties the pane silently.
    if (lParam && pMic) {
        pMic->StopMicTimer();
        pMic->ClearMicQueue();
    }
    if (cmd.dwActorID == 0)
        return true;
    const uint32_t dwActor = cmd.dwActorID;
    if (!ChannelModel())
        return NoModel(__PRETTY_FUNCTION__);
    if (CChannelEventLines* pLines = m_pWindows->EventLines())
        pLines->ShowMicQueueLine(dwActor, L"将麦序清空。");
    return true;
}

bool CAppCommandParser_Voice::OnRecvGrabMicSwitch(WPARAM wParam, LPARAM lParam)
{
    IChannelMicEvents* pMic = m_pWindows->MicPane();
    if (pMic)
        pMic->CheckGrabMicState();
    if (!ChannelModel())
        return false;
    const SubChannel* pRoom = reinterpret_cast<const SubChannel*>(wParam);
    // L is the id of the user who switched. The text follows the state the sub-channel already
    // holds, so the model has to be updated before this event is raised.
    if (CChannelEventLines* pLines = m_pWindows->EventLines())
        pLines->ShowMicQueueLine(static_cast<uint32_t>(lParam),
                                 pRoom->byGrabMicAllowed == 0 ? L"将当前麦序设置为禁止抢麦状态。" : L"将当前麦序设置为允许抢麦状态。");
    return true;
}

bool CAppCommandParser_Voice::OnRecvControlMicSwitch(WPARAM wParam, LPARAM lParam)
{
    IChannelMicEvents* pMic = m_pWindows->MicPane();
    const SubChannel* pRoom = reinterpret_cast<const SubChannel*>(wParam);
    if (m_pWindows->IsChannelWindowUsable()) {
        if (pMic)
            pMic->CheckControlMicState();
        const ChannelMember* pMe = ChannelModel() ? ChannelModel()->GetMyMember() : nullptr;
        if (pMic && pMe && pMe->wSubChannelID == pRoom->wID)
            pMic->ResetMicAllItemsSpeakState();
        if (CChannelMemberTree* pTree = m_pWindows->MemberTree())
            pTree->ResetMicAllItemsSpeakState();
    }
    // L is the acting user. With 0 there is nobody to name, so the panes are updated but no line
    // is shown.
    if (lParam == 0 || !ChannelModel())
        return true;
    if (CChannelEventLines* pLines = m_pWindows->EventLines())
        pLines->ShowMicQueueLine(static_cast<uint32_t>(lParam),
                                 pRoom->byControlledMic == 0 ? L"将当前麦序设置为放麦状态。" : L"将当前麦序设置为控麦状态。");
    return true;
}

bool CAppCommandParser_Voice::OnReturnChangeMicMode(const stMicModeCmd& cmd)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    if (!pWnd)
        return true;
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    // Music stops only when the mode really changed and in my own room. The window still hears of
    // every result below, refusals included.
    if (cmd.byResult == protocol::MIC_MODE_RESULT_CHANGED && pMe && pMe->wSubChannelID == cmd.wSubChannelID)
        pWnd->StopPlayMusic();
    pWnd->ChangeChannelModeReturn(cmd.wSubChannelID, cmd.byMode, cmd.byResult, cmd.dwActorID);
    return true;
}

// Only the announcement of my own sub-channel goes to the announcement pane,
// which shows the room I am in.
bool CAppCommandParser_Voice::OnRecvSubChannelModeChange(WPARAM wParam, LPARAM lParam)
{
    IChannelMicEvents* pMic = m_pWindows->MicPane();
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return NoModel(__PRETTY_FUNCTION__);
    // Read by hand because the announcement text follows the fixed part: the reader must stay in
    // place after cmd for the ReadZText near the end.
    CRecordReader in = AppEventRecordReader(wParam);
    stSubChannelModeCmd cmd;
    if (!in.Read(cmd))
        return true;
    const uint16_t wRoom = cmd.wSubChannelID;
    const uint8_t byMode = cmd.byMicMode;
    const SubChannel* pRoom = pModel->FindSubChannel(wRoom);
    const ChannelMember* pMe = pModel->GetMyMember();
    if (!pRoom || !pWnd)
        return true;
    const bool bMine = pMe && pMe->wSubChannelID == wRoom;
    if (bMine) {
        // Switching my room to queue mode brings the pane up to date, stops a timer left from
        // before and asks for the new queue's list, from which the pane can then be filled.
        if (byMode == kQueueMode) {
            if (pModel->IsManagerInOwnSubChannel(pMe->dwUserID))
                pWnd->UpdateManagerInfor(pMe->dwUserID);
            if (pMic) {
                pMic->CheckGrabMicState();
                pMic->UpdateMicItemInfo(pMe->dwUserID);
                pMic->StopMicTimer();
            }
            if (CChannelMemberTree* pTree = m_pWindows->MemberTree())
                pTree->RequestMicList(wRoom);
        }
        // Done for each mode, not just the queue, since who may speak depends on it. bMine implies
        // that pMe is set.
        if (pMic)
            pMic->ResetMicItemSpeakState(pMe->dwUserID);
        pWnd->SetTicketLinks(pRoom->byTicketSwitch == 0);
    }
    // L 1 reports the change for any sub-channel the model knows, not just mine, so this stands
    // outside the bMine blocks.
    if (lParam == 1)
        pWnd->OnChannelModeChange(byMode, 0);
    if (bMine) {
        std::string text;
        in.ReadZText(text, SubChannel::kAnnouncementBytes);
        pWnd->SetChannelComment(text.c_str());
    }
    return true;
}
