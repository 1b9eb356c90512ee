// The voice events of the microphone queue: the model is already in step
// with the server; the pane, the left pane and the event lines follow.
#include "IM/VoiceChannel/Bus/AppCommandParser_Voice.h"

#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IM/VoiceChannel/Window/ChannelEventLines.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <cstdio>

namespace {
template <class T>
T FieldAt(WPARAM wParam, size_t nOffset)
{
    T value{};
    CRecordReader in = AppEventRecordReader(wParam);
    if (in.Seek(nOffset))
        in.Read(value);
    return value;
}

CMainVoiceChannel* Model()
{
    return CMainVoiceChannel::GetSingleton();
}

uint32_t MyID()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    return pMe ? pMe->m_id : 0;
}

bool NoModel(const char* pszHandler)
{
    appAssertReleaseReport("pVoiceChannel", pszHandler, "IM/AppCommandParser_Voice", __LINE__);
    return false;
}

const SubChannel* Room(LPARAM lParam)
{
    return reinterpret_cast<const SubChannel*>(lParam);
}

std::wstring Formatted(const wchar_t* pszFormat, unsigned a, unsigned b = 0)
{
    wchar_t sz[128] = {};
    swprintf(sz, 128, pszFormat, a, b);
    return sz;
}

const uint8_t kQueueMode = SubChannel::MIC_QUEUE;
} // namespace

bool CAppCommandParser_Voice::DispatchMic(unsigned nSubId, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    switch (nSubId) {
    case VOICEEVT_MIC_MODE: return OnReturnChangeMicMode(wParam);
    case VOICEEVT_MIC_QUEUE_REQUEST: return OnReturnRequestAddMicQueue(wParam, lParam);
    case VOICEEVT_MIC_QUEUE_JOINED: return OnNotifyJoinMicQueue(wParam, lParam);
    case VOICEEVT_MIC_QUEUE_LEFT: return OnRecvDelMicQueueNotify(wParam, lParam);
    case VOICEEVT_MIC_QUEUE_LIST: return OnRecvMicQueueList(wParam, lParam);
    case VOICEEVT_SUB_CHANNEL_MODE: return OnRecvSubChannelModeChange(wParam, lParam);
    case VOICEEVT_MIC_QUEUE_ADDED: return OnRecvAddUserToMicList(wParam, lParam);
    case VOICEEVT_MIC_QUEUE_LEFT_ME: return OnReturnCancelMicQueue();
    case VOICEEVT_GRAB_MIC: return OnRecvGrabMicSwitch(wParam, lParam);
    case VOICEEVT_CONTROLLED_MIC: return OnRecvControlMicSwitch(wParam, lParam);
    case VOICEEVT_MIC_TIME_ADDED: return OnRecvAddMicTime(wParam);
    case VOICEEVT_MIC_QUEUE_MOVED: return OnRecvMoveMicQueue(wParam);
    case VOICEEVT_MIC_QUEUE_CLEAR_BEGIN: return OnRecvClearMicQueueBegin(lParam);
    case VOICEEVT_MIC_TURN: return OnRecvMicTurnStart(wParam, lParam);
    case VOICEEVT_MIC_QUEUE_CLEARED: return OnRecvClearMicQueue(wParam, lParam);
    default:
        bHandled = false;
        return true;
    }
}

void CAppCommandParser_Voice::RestartTurn()
{
    m_pWindows->StopMicTimer();
    m_pWindows->StartMicTimer();
}

bool CAppCommandParser_Voice::OnReturnRequestAddMicQueue(WPARAM wParam, LPARAM lParam)
{
    CMainVoiceChannel* pModel = Model();
    if (!pModel)
        return NoModel(__PRETTY_FUNCTION__);
    const ChannelMember* pMe = pModel->GetMyMember();
    const SubChannel* pRoom = Room(lParam);
    if (!pMe || !pRoom || pMe->wSubChannelID != pRoom->wID || !m_pWindows->IsChannelWindowUsable())
        return true;
    m_pWindows->AddMicQueueReturn(pMe->dwUserID, FieldAt<uint8_t>(wParam, 18));
    if (pModel->GetMicQueueHead(*pRoom) == pMe->dwUserID)
        RestartTurn();
    return true;
}

bool CAppCommandParser_Voice::OnNotifyJoinMicQueue(WPARAM wParam, LPARAM lParam)
{
    if (!m_pWindows->IsChannelWindowUsable())
        return true;
    m_pWindows->AddMicMember(FieldAt<uint32_t>(wParam, 16));
    if (lParam == 0)
        RestartTurn();
    return true;
}

bool CAppCommandParser_Voice::OnReturnCancelMicQueue()
{
    if (!CMainCharacter::GetSingleton())
        return false;
    if (m_pWindows->IsChannelWindowUsable())
        m_pWindows->RemoveMicMember(MyID());
    return true;
}

bool CAppCommandParser_Voice::OnRecvAddUserToMicList(WPARAM wParam, LPARAM lParam)
{
    CMainVoiceChannel* pModel = Model();
    if (!pModel)
        return NoModel(__PRETTY_FUNCTION__);
    const uint32_t dwActor = FieldAt<uint32_t>(wParam, 14);
    const uint32_t dwUserID = FieldAt<uint32_t>(wParam, 20);
    if (!pModel->FindMember(dwActor) || !pModel->FindMember(dwUserID) || !pModel->GetMyMember() || !m_pWindows->IsChannelWindowUsable())
        return true;
    m_pWindows->AddMicMember(dwUserID);
    if (dwUserID == MyID())
        m_pWindows->StartGrabMicDelay();
    if (lParam == 0)
        RestartTurn();
    if (CChannelEventLines* pLines = m_pWindows->EventLines())
        pLines->ShowMicQueueLine(dwActor, dwUserID, L"加入到麦序中。");
    return true;
}

bool CAppCommandParser_Voice::OnRecvDelMicQueueNotify(WPARAM wParam, LPARAM lParam)
{
    CMainVoiceChannel* pModel = Model();
    if (!pModel)
        return NoModel(__PRETTY_FUNCTION__);
    const ChannelMember* pMe = pModel->GetMyMember();
    if (!pMe || !m_pWindows->IsChannelWindowUsable())
        return true;
    const uint32_t dwActor = FieldAt<uint32_t>(wParam, 14);
    const uint32_t dwUserID = FieldAt<uint32_t>(wParam, 20);
    m_pWindows->RemoveMicMember(dwUserID);
    if (dwUserID == pMe->dwUserID && !pModel->IsMemberManager(pMe->dwUserID))
        m_pWindows->StopPlayMusic();
    if (const SubChannel* pRoom = pModel->FindSubChannel(FieldAt<uint16_t>(wParam, 18))) {
        if (pRoom->micQueue.empty())
            m_pWindows->StopMicTimer();
        else if (lParam == 0)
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
    CMainVoiceChannel* pModel = Model();
    const SubChannel* pRoom = reinterpret_cast<const SubChannel*>(wParam);
    if (!pModel || !pRoom)
        return false;
    if (!m_pWindows->IsChannelWindowUsable())
        return true;
    if (lParam == 1 && pModel->GetMicQueueHead(*pRoom) == MyID() && !m_pWindows->IsMicTimerRunning())
        RestartTurn();
    m_pWindows->CheckGrabMicState();
    m_pWindows->UpdateMicListState();
    return true;
}

// The record carries the turn's length; a length of 0 shows the
// sub-channel's mic time.
bool CAppCommandParser_Voice::OnRecvMicTurnStart(WPARAM wParam, LPARAM lParam)
{
    CMainVoiceChannel* pModel = Model();
    const SubChannel* pRoom = reinterpret_cast<const SubChannel*>(wParam);
    if (!pModel || !pRoom || !lParam)
        return false;
    if (!m_pWindows->IsChannelWindowUsable())
        return true;
    m_pWindows->StopMicTimer();
    if (const CIMTimeManager* pTime = CIMTimeManager::GetSingleton()) {
        pModel->m_dwMicTurnStart = pTime->GetServerTime();
        pModel->m_dwMicTurnLength = FieldAt<uint32_t>(static_cast<WPARAM>(lParam), 20);
    }
    m_pWindows->UpdateMicTimeText(pModel->m_dwMicTurnLength ? pModel->m_dwMicTurnLength : pRoom->dwMicTime);
    if (pRoom->byControlledMic != 1)
        m_pWindows->RestartMicTimer();
    return true;
}

bool CAppCommandParser_Voice::OnRecvAddMicTime(WPARAM wParam)
{
    if (m_pWindows->IsChannelWindowUsable())
        m_pWindows->RefreshMicTimeText();
    if (!Model())
        return false;
    if (CChannelEventLines* pLines = m_pWindows->EventLines())
        pLines->ShowMicQueueLine(FieldAt<uint32_t>(wParam, 14), FieldAt<uint32_t>(wParam, 24),
                                 Formatted(L"的麦序时间增加%d秒。", FieldAt<uint32_t>(wParam, 20)));
    return true;
}

bool CAppCommandParser_Voice::OnRecvMoveMicQueue(WPARAM wParam)
{
    if (!m_pWindows->IsChannelWindowUsable())
        return true;
    const uint32_t dwActor = FieldAt<uint32_t>(wParam, 14);
    const uint32_t dwUserID = FieldAt<uint32_t>(wParam, 20);
    const uint32_t dwOld = FieldAt<uint32_t>(wParam, 24);
    const uint32_t dwNew = FieldAt<uint32_t>(wParam, 28);
    m_pWindows->UpdateMicItemsInRange(std::min(dwOld, dwNew), std::max(dwOld, dwNew));
    CMainVoiceChannel* pModel = Model();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (!pMe)
        return false;
    if (pMe->dwUserID != dwActor && pMe->dwUserID != dwUserID)
        return true;
    if (CChannelEventLines* pLines = m_pWindows->EventLines())
        pLines->ShowMicQueueLine(dwActor, dwUserID, Formatted(L"的麦序位置由第%u位调整到第%u位。", dwOld + 1, dwNew + 1));
    return true;
}

bool CAppCommandParser_Voice::OnRecvClearMicQueueBegin(LPARAM lParam)
{
    const CMainVoiceChannel* pModel = Model();
    const SubChannel* pRoom = Room(lParam);
    if (pModel && pRoom && m_pWindows->IsChannelWindowUsable() && pModel->GetMicQueueHead(*pRoom) == MyID())
        m_pWindows->StopPlayMusic();
    return true;
}

bool CAppCommandParser_Voice::OnRecvClearMicQueue(WPARAM wParam, LPARAM lParam)
{
    if (lParam && m_pWindows->IsChannelWindowUsable()) {
        m_pWindows->StopMicTimer();
        m_pWindows->ClearMicQueue();
    }
    const uint32_t dwActor = FieldAt<uint32_t>(wParam, 14);
    if (dwActor == 0)
        return true;
    if (!Model())
        return NoModel(__PRETTY_FUNCTION__);
    if (CChannelEventLines* pLines = m_pWindows->EventLines())
        pLines->ShowMicQueueLine(dwActor, L"将麦序清空。");
    return true;
}

bool CAppCommandParser_Voice::OnRecvGrabMicSwitch(WPARAM wParam, LPARAM lParam)
{
    if (m_pWindows->IsChannelWindowUsable())
        m_pWindows->CheckGrabMicState();
    if (!Model())
        return false;
    const SubChannel* pRoom = reinterpret_cast<const SubChannel*>(wParam);
    if (CChannelEventLines* pLines = m_pWindows->EventLines())
        pLines->ShowMicQueueLine(static_cast<uint32_t>(lParam),
                                 pRoom->byGrabMicAllowed == 0 ? L"将当前麦序设置为禁止抢麦状态。" : L"将当前麦序设置为允许抢麦状态。");
    return true;
}

bool CAppCommandParser_Voice::OnRecvControlMicSwitch(WPARAM wParam, LPARAM lParam)
{
    const SubChannel* pRoom = reinterpret_cast<const SubChannel*>(wParam);
    if (m_pWindows->IsChannelWindowUsable()) {
        m_pWindows->CheckControlMicState();
        m_pWindows->ResetMicListItemsSpeakState(pRoom->wID);
        if (CChannelMemberTree* pTree = m_pWindows->MemberTree())
            pTree->ResetMicAllItemsSpeakState();
    }
    if (lParam == 0 || !Model())
        return true;
    if (CChannelEventLines* pLines = m_pWindows->EventLines())
        pLines->ShowMicQueueLine(static_cast<uint32_t>(lParam),
                                 pRoom->byControlledMic == 0 ? L"将当前麦序设置为放麦状态。" : L"将当前麦序设置为控麦状态。");
    return true;
}

bool CAppCommandParser_Voice::OnReturnChangeMicMode(WPARAM wParam)
{
    const uint32_t dwActor = FieldAt<uint32_t>(wParam, 14);
    const uint16_t wRoom = FieldAt<uint16_t>(wParam, 18);
    const uint8_t byMode = FieldAt<uint8_t>(wParam, 20);
    const uint8_t byResult = FieldAt<uint8_t>(wParam, 21);
    if (!m_pWindows->IsChannelWindowUsable())
        return true;
    CMainVoiceChannel* pModel = Model();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (byResult == 1 && pMe && pMe->wSubChannelID == wRoom)
        m_pWindows->StopPlayMusic();
    m_pWindows->ChangeChannelModeReturn(wRoom, byMode, byResult, dwActor);
    return true;
}

// Only the announcement of my own sub-channel goes to the announcement pane,
// which shows the room I am in.
bool CAppCommandParser_Voice::OnRecvSubChannelModeChange(WPARAM wParam, LPARAM lParam)
{
    CMainVoiceChannel* pModel = Model();
    if (!pModel)
        return NoModel(__PRETTY_FUNCTION__);
    const uint16_t wRoom = FieldAt<uint16_t>(wParam, 14);
    const uint8_t byMode = FieldAt<uint8_t>(wParam, 16);
    const SubChannel* pRoom = pModel->FindSubChannel(wRoom);
    const ChannelMember* pMe = pModel->GetMyMember();
    if (!pRoom || !m_pWindows->IsChannelWindowUsable())
        return true;
    const bool bMine = pMe && pMe->wSubChannelID == wRoom;
    if (bMine) {
        if (byMode == kQueueMode) {
            if (pModel->IsManagerInOwnSubChannel(pMe->dwUserID))
                m_pWindows->UpdateManagerInfor(pMe->dwUserID);
            m_pWindows->CheckGrabMicState();
            m_pWindows->UpdateMicItemInfo(pMe->dwUserID);
            m_pWindows->StopMicTimer();
            if (CChannelMemberTree* pTree = m_pWindows->MemberTree())
                pTree->RequestMicList(wRoom);
        }
        m_pWindows->ResetMicItemSpeakState(pMe->dwUserID);
        m_pWindows->SetTicketLinks(pRoom->byTicketSwitch == 0);
    }
    if (lParam == 1)
        m_pWindows->OnChannelModeChange(byMode, 0);
    if (bMine) {
        std::string text;
        CRecordReader in = AppEventRecordReader(wParam);
        if (in.Seek(31))
            in.ReadZText(text, SubChannel::kAnnouncementBytes);
        m_pWindows->SetChannelComment(text.c_str());
    }
    return true;
}
