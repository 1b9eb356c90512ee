// The handlers of category 13 that keep the microphone queue of my own
// sub-channel in step with the server, and its turn clock.
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/NetParser/RecordText.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Voice/Parser/VoiceParser.h"
#include "Voice/Parser/VoiceParserSteps.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceManager.h"

#include <vector>

using namespace voice_parser;

namespace {
// The record of my sub-channel when the notice is for the current channel
// and names the sub-channel my member is in; else null, and the notice is
// ignored.
SubChannel* MyQueueRoom(uint64_t qwChannelID, uint32_t dwSubChannelID)
{
    CMainVoiceChannel* pModel = ForCurrent(qwChannelID);
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (!pMe || pMe->wSubChannelID != dwSubChannelID)
        return nullptr;
    return pModel->FindSubChannel(pMe->wSubChannelID);
}

// Joins carry the position the newcomer takes, counted from 1.
bool JoinsAtEnd(const SubChannel& record, uint32_t dwPosition)
{
    return dwPosition == record.micQueue.size() + 1;
}

LPARAM AsWord(const void* p)
{
    return reinterpret_cast<LPARAM>(p);
}
} // namespace

void CVoiceParser::Send(const stNullUserCmd& cmd, size_t nLen)
{
    if (IWYNetworkIO* pNetIO = NetIO(m_pNetIO))
        pNetIO->NetSendCommand(&cmd, static_cast<int>(nLen));
}

void CVoiceParser::AskForMicQueue(uint64_t qwChannelID, uint16_t wSubChannelID)
{
    Send(stSubChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_ASK, qwChannelID, wSubChannelID));
}

bool CVoiceParser::OnMicMode(const stMicModeCmd& cmd, CRecordReader& in)
{
    if (!MyMember())
        return false;
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    SubChannel* pRecord = pModel ? pModel->FindSubChannel(cmd.wSubChannelID) : nullptr;
    if (cmd.byResult == protocol::MIC_MODE_RESULT_CHANGED && pRecord) {
        pRecord->byMicMode = cmd.byMode;
        if (cmd.byMode != SubChannel::MIC_QUEUE) {
            pRecord->byGrabMicAllowed = 1;
            pRecord->byControlledMic = 0;
        }
        pRecord->micQueue.clear();
        if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
            pVoice->SetVoiceMode(cmd.byMode != SubChannel::MIC_QUEUE ? 1 : 0);
    }
    RaiseRouted(in, VOICEEVT_MIC_MODE, GAMEEVT_MEMBER_POWER);
    return true;
}

bool CVoiceParser::OnMicQueueResult(const stMicQueueResultCmd& cmd, CRecordReader& in)
{
    SubChannel* pRecord = MyQueueRoom(cmd.qwChannelID, cmd.wSubChannelID);
    if (!pRecord)
        return false;
    if (cmd.byResult == protocol::MIC_QUEUE_RESULT_QUEUED) {
        if (!JoinsAtEnd(*pRecord, cmd.wPosition)) {
            AskForMicQueue(cmd.qwChannelID, cmd.wSubChannelID);
            return false;
        }
        pRecord->PushMicQueue(main_character::MyID());
    }
    RaiseRouted(in, VOICEEVT_MIC_QUEUE_REQUEST, GAMEEVT_SPEAKER, IsGame() ? 0 : AsWord(pRecord));
    return true;
}

bool CVoiceParser::OnMicQueueLeftMe(const stSubChannelIDCmd& cmd, CRecordReader& in)
{
    SubChannel* pRecord = MyQueueRoom(cmd.qwChannelID, cmd.wSubChannelID);
    if (!pRecord)
        return false;
    pRecord->RemoveFromMicQueue(main_character::MyID());
    if (!IsGame())
        RaiseVoice(in, VOICEEVT_MIC_QUEUE_LEFT_ME, AsWord(pRecord));
    return true;
}

bool CVoiceParser::OnMicQueueJoined(const stMicQueueJoinedCmd& cmd, CRecordReader& in)
{
    const stQueueJoin join = {cmd.qwChannelID, cmd.wSubChannelID, cmd.dwUserID, cmd.dwUserID, cmd.wPosition};
    return JoinMicQueue(in, join, VOICEEVT_MIC_QUEUE_JOINED, GAMEEVT_MIC_QUEUE_JOINED);
}

bool CVoiceParser::OnMicQueueAdded(const stMicQueueUserCmd& cmd, CRecordReader& in)
{
    const stQueueJoin join = {cmd.qwChannelID, cmd.wSubChannelID, cmd.dwActorID, cmd.dwUserID, cmd.wPosition};
    return JoinMicQueue(in, join, VOICEEVT_MIC_QUEUE_ADDED, GAMEEVT_MIC_QUEUE_USER_JOINED);
}

bool CVoiceParser::JoinMicQueue(CRecordReader& in, const stQueueJoin& join, enVoiceEvent nVoice, enGameEvent nGame)
{
    SubChannel* pRecord = MyQueueRoom(join.qwChannelID, join.wSubChannelID);
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pRecord || !pModel->FindMember(join.dwActorID) || !pModel->FindMember(join.dwUserID))
        return false;
    if (!JoinsAtEnd(*pRecord, join.wPosition)) {
        AskForMicQueue(join.qwChannelID, join.wSubChannelID);
        return false;
    }
    const uint32_t dwPosition = pRecord->PushMicQueue(join.dwUserID);
    if (IsGame())
        RaiseGame(in, nGame);
    else
        RaiseVoice(in, nVoice, dwPosition);
    return true;
}

// The position a leave names is compared with the 0-based position the
// model keeps, while joins count from 1: the server's two notices differ so.
bool CVoiceParser::OnMicQueueLeft(const stMicQueueUserCmd& cmd, CRecordReader& in)
{
    SubChannel* pRecord = MyQueueRoom(cmd.qwChannelID, cmd.wSubChannelID);
    if (!pRecord)
        return false;
    if (ReportedModel()->GetMicQueuePos(*pRecord, cmd.dwUserID) != cmd.wPosition) {
        AskForMicQueue(cmd.qwChannelID, cmd.wSubChannelID);
        return false;
    }
    const uint32_t dwPosition = pRecord->RemoveFromMicQueue(cmd.dwUserID);
    if (IsGame())
        RaiseGame(in, GAMEEVT_MIC_QUEUE_LEFT);
    else
        RaiseVoice(in, VOICEEVT_MIC_QUEUE_LEFT, dwPosition);
    return true;
}

bool CVoiceParser::OnMicQueueList(const stMicQueueListCmd& cmd, CRecordReader& in)
{
    if (!in.Fits(cmd.wCount, sizeof(uint32_t)))
        return in.Reject("ids");
    SubChannel* pRecord = MyQueueRoom(cmd.qwChannelID, cmd.wSubChannelID);
    if (!pRecord)
        return false;
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    pRecord->micQueue.clear();
    bool bQueued = false;
    for (uint16_t i = 0; i < cmd.wCount; ++i) {
        uint32_t dwUserID = 0;
        in.Read(dwUserID);
        pRecord->PushMicQueue(dwUserID);
        bQueued = bQueued || dwUserID == main_character::MyID();
    }
    if (!pRecord->micQueue.empty())
        Send(stMicQueueHeadCmd(cmd.qwChannelID, cmd.wSubChannelID, pRecord->micQueue.front()));
    pModel->m_dwMicTurnLength = pRecord->dwMicTime;
    pModel->m_dwMicTurnStart = ServerNow();
    if (IsGame())
        RaiseGame(in, GAMEEVT_MIC_QUEUE_LIST);
    else
        RaiseVoiceWords(VOICEEVT_MIC_QUEUE_LIST, reinterpret_cast<WPARAM>(pRecord), bQueued ? 1 : 0);
    return true;
}

// Holding the microphone stops the turn clock: the turn keeps the time that
// was left and counts it from now; releasing it restarts the clock.
bool CVoiceParser::OnControlledMic(const stControlledMicCmd& cmd, CRecordReader& in)
{
    SubChannel* pRecord = MyQueueRoom(cmd.qwChannelID, cmd.wSubChannelID);
    if (!pRecord)
        return false;
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    pRecord->byControlledMic = cmd.byControlled;
    pRecord->dwMicHolder = cmd.dwHolder;
    const uint32_t dwNow = ServerNow();
    if (dwNow && pModel->m_dwMicTurnStart && pModel->m_dwMicTurnLength) {
        const uint32_t dwElapsed = dwNow - pModel->m_dwMicTurnStart;
        if (!cmd.byControlled) {
            pModel->m_dwMicTurnStart = dwNow;
        } else if (dwNow > pModel->m_dwMicTurnStart && dwElapsed < pModel->m_dwMicTurnLength) {
            pModel->m_dwMicTurnLength -= dwElapsed;
            pModel->m_dwMicTurnStart = dwNow;
        }
    }
    if (IsGame())
        RaiseGame(in, GAMEEVT_MIC_CONTROL);
    else
        RaiseVoiceWords(VOICEEVT_CONTROLLED_MIC, reinterpret_cast<WPARAM>(pRecord), cmd.dwHolder);
    return true;
}

bool CVoiceParser::OnGrabMic(const stGrabMicCmd& cmd, CRecordReader& in)
{
    SubChannel* pRecord = MyQueueRoom(cmd.qwChannelID, cmd.wSubChannelID);
    if (!pRecord)
        return false;
    pRecord->byGrabMicAllowed = cmd.byAllowed;
    const WPARAM wRecord = reinterpret_cast<WPARAM>(pRecord);
    if (IsGame())
        RaiseGameWords(GAMEEVT_SUB_CHANNEL_MIC, wRecord, cmd.dwActorID);
    else
        RaiseVoiceWords(VOICEEVT_GRAB_MIC, wRecord, cmd.dwActorID);
    return true;
}

bool CVoiceParser::OnMicTimeAdded(const stMicTimeAddedCmd& cmd, CRecordReader& in)
{
    SubChannel* pRecord = MyQueueRoom(cmd.qwChannelID, cmd.wSubChannelID);
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pRecord || !pModel->FindMember(cmd.dwUserID) || pModel->GetMicQueueHead(*pRecord) != cmd.dwUserID)
        return false;
    pModel->m_dwMicTurnLength += cmd.dwSeconds;
    RaiseRouted(in, VOICEEVT_MIC_TIME_ADDED, GAMEEVT_MIC_TIME_ADDED);
    return true;
}

bool CVoiceParser::OnMicQueueMoved(const stMicQueueMovedCmd& cmd, CRecordReader& in)
{
    SubChannel* pRecord = MyQueueRoom(cmd.qwChannelID, cmd.wSubChannelID);
    if (!pRecord || ReportedModel()->GetMicQueueHead(*pRecord) == cmd.dwUserID)
        return false;
    pRecord->MoveInMicQueue(cmd.dwUserID, cmd.dwNewPosition, cmd.dwOldPosition);
    RaiseRouted(in, VOICEEVT_MIC_QUEUE_MOVED, GAMEEVT_MIC_QUEUE_MOVED, IsGame() ? 0 : AsWord(pRecord));
    return true;
}

bool CVoiceParser::OnMicQueueCleared(const stMicQueueClearedCmd& cmd, CRecordReader& in)
{
    SubChannel* pRecord = MyQueueRoom(cmd.qwChannelID, cmd.wSubChannelID);
    if (!pRecord)
        return false;
    if (IsGame()) {
        pRecord->micQueue.clear();
        RaiseGame(in, GAMEEVT_MIC_QUEUE_CLEARED);
        return true;
    }
    RaiseVoice(in, VOICEEVT_MIC_QUEUE_CLEAR_BEGIN, AsWord(pRecord));
    // The handlers may have changed the model: the record is looked up again.
    pRecord = MyQueueRoom(cmd.qwChannelID, cmd.wSubChannelID);
    if (!pRecord)
        return false;
    pRecord->micQueue.clear();
    RaiseVoice(in, VOICEEVT_MIC_QUEUE_CLEARED, AsWord(pRecord));
    return true;
}

bool CVoiceParser::OnMicTurn(const stSubChannelIDCmd& cmd, CRecordReader& in)
{
    SubChannel* pRecord = MyQueueRoom(cmd.qwChannelID, cmd.wSubChannelID);
    if (!pRecord)
        return false;
    if (IsGame()) {
        RaiseGame(in, GAMEEVT_MIC_QUEUE_REMOVED);
        return true;
    }
    // The handler reads the turn's length after the sub-channel, within the
    // record's bounds.
    const stAppEventRecord record{RecordStart(in), in.Size()};
    RaiseVoiceWords(VOICEEVT_MIC_TURN, reinterpret_cast<WPARAM>(pRecord), AsWord(&record));
    return true;
}
