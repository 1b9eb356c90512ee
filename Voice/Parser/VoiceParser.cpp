// Dispatch of category 13, the records passed through to the bus, and the
// handlers of one-to-one talks, sub-channels, members, text and ownership.
#include "Voice/Parser/VoiceParser.h"

#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/NetParser/ParserManager.h"
#include "IMLib/NetParser/RecordText.h"
#include "IMLib/NetParser/SystemMessageText.h"
#include "IMLib/Protocol/GameVoiceCmd.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMLib/Protocol/VoiceAccessCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceGuildCmd.h"
#include "IMLib/Protocol/VoiceInfoCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"
#include "IMLib/Protocol/VoicePowerCmd.h"
#include "IMLib/Protocol/VoiceRecords.h"
#include "Voice/Parser/VoiceAccessParser.h"
#include "Voice/Parser/VoiceSecondaryParsers.h"
#include "Voice/Parser/VoiceParserSteps.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "Voice/VoiceManager.h"
#include "WySystem/Log.h"

#include <cstdio>
#include <vector>

using namespace voice_parser;

namespace {
// The system-message kind of the channel ownership changes.
const uint16_t kOwnershipMessage = 201;
// A sub-channel the server announced takes this many members.
const uint16_t kNewSubChannelMemberLimit = 2000;
// Results of 13/25 that mean the channel is gone.
const uint8_t kMainChannelDeleted = 1;
const uint8_t kMainChannelDeletedByStaff = 6;

// The records the parser hands to the bus as they came, with no change of
// the model (the handlers of the bus read them).
enum : uint8_t {
    PASS_NO_WORDS = 1,       // W and L are 0
    PASS_LENGTH = 2,         // L is the record's length
    PASS_GAME_ALSO = 4,      // the game event follows in every case
    PASS_GAME_ROUTED = 8,    // the game event replaces it in a game channel
    PASS_CURRENT = 16,       // only for the current channel
};

struct stPassRow {
    uint8_t para;
    enVoiceEvent nVoice;
    unsigned nGame;
    uint8_t byFlags;
};

const stPassRow kPassRows[] = {
    {protocol::VOICE_PARA_CREATE_MAIN_CHANNEL, VOICEEVT_CREATE_MAIN_CHANNEL, GAMEEVT_CHANNEL_STATE, PASS_LENGTH | PASS_GAME_ALSO},
    {protocol::VOICE_PARA_TRANSFER_TARGET_OFFLINE, VOICEEVT_TRANSFER_USER_OFFLINE, 0, PASS_NO_WORDS},
    {protocol::VOICE_PARA_TRANSFER_OFFERED, VOICEEVT_TRANSFER_REQUEST, 0, 0},
    {protocol::VOICE_PARA_TRANSFER_NOTICE, VOICEEVT_TRANSFER_NOTICE, 0, 0},
    {protocol::VOICE_PARA_SENT_TO_HALL, VOICEEVT_MEMBER_SENT_TO_HALL, GAMEEVT_MIC_SETTING_OF_SUB, PASS_GAME_ROUTED},
    {protocol::VOICE_PARA_SET_NET_TYPE_FAILED, VOICEEVT_SET_NET_TYPE_FAILED, 0, 0},
    {protocol::VOICE_PARA_SEARCH_EMPTY, VOICEEVT_SEARCH_EMPTY, 0, PASS_NO_WORDS},
    {protocol::VOICE_PARA_SEARCH_ONE, VOICEEVT_SEARCH_ITEM, 0, 0},
    {protocol::VOICE_PARA_SEARCH_LIST, VOICEEVT_SEARCH_LIST, 0, 0},
    {protocol::VOICE_PARA_PASSED_105, VOICEEVT_PASSED_48, 0, 0},
    {protocol::VOICE_PARA_OPEN_BOARD, VOICEEVT_OPEN_BOARD, 0, 0},
    {protocol::VOICE_PARA_BOARD_TEXT, VOICEEVT_BOARD_TEXT, 0, 0},
    {protocol::VOICE_PARA_VOICE_BOARD, VOICEEVT_VOICE_BOARD, 0, 0},
    {protocol::VOICE_PARA_ANNOUNCEMENT, VOICEEVT_ANNOUNCEMENT, 0, 0},
    {protocol::VOICE_PARA_GAME_CHANNEL_SEARCH, VOICEEVT_GAME_CHANNEL_SEARCH, 0, PASS_LENGTH},
    {protocol::VOICE_PARA_GUILDS, VOICEEVT_GUILD_LIST, 0, PASS_LENGTH},
    {protocol::VOICE_PARA_NET_TYPE_REFUSED, VOICEEVT_NET_TYPE_REFUSED, 0, 0},
    {protocol::VOICE_PARA_BLACK_LIST_RESULT, VOICEEVT_BLACK_LIST_RESULT, 0, 0},
    {protocol::VOICE_PARA_BLACK_LIST, VOICEEVT_BLACK_LIST, 0, 0},
    {protocol::VOICE_PARA_BLACK_LIST_REFUSES, VOICEEVT_BLACK_LIST_REFUSES, 0, 0},
    {protocol::VOICE_PARA_SYSTEM_NOTICE, VOICEEVT_SYSTEM_NOTICE, 0, 0},
    {protocol::VOICE_PARA_MANAGER_LIST, VOICEEVT_MANAGER_LIST, 0, 0},
    {protocol::VOICE_PARA_SOME_ID_CHANGED, VOICEEVT_CHANNEL_ID_CHANGED, 0, 0},
    {protocol::VOICE_PARA_MY_ID_CHANGED, VOICEEVT_MY_CHANNEL_ID_CHANGED, 0, 0},
    {protocol::VOICE_PARA_ENTERED_ID_CHANGED, VOICEEVT_ENTERED_ID_CHANGED, 0, 0},
    {protocol::VOICE_PARA_CUSTOM_ICONS, VOICEEVT_CUSTOM_ICON_LIST, 0, 0},
    {protocol::VOICE_PARA_CHANNEL_ICON_DOWNLOAD, VOICEEVT_CUSTOM_ICON_DATA, 0, 0},
    {protocol::VOICE_PARA_CUSTOM_ICON_DELETED, VOICEEVT_CUSTOM_ICON_DELETED, 0, 0},
    {protocol::VOICE_PARA_CUSTOM_ICON_UPLOADED, VOICEEVT_CUSTOM_ICON_UPLOADED, 0, 0},
    {protocol::VOICE_PARA_EXTRA_INFO, VOICEEVT_EXTRA_INFO, 0, 0},
    {protocol::VOICE_PARA_ENGINE_SWITCH_REFUSED, VOICEEVT_ENGINE_SWITCH_REFUSED, GAMEEVT_CHANNEL_BYTE,
     PASS_GAME_ROUTED | PASS_CURRENT},
    {protocol::VOICE_PARA_PUSH_TO_TALK_ME, VOICEEVT_PUSH_TO_TALK_ME, GAMEEVT_MEMBER_TEXT_ADDED, PASS_GAME_ROUTED},
    {protocol::VOICE_PARA_PUSH_TO_TALK_ALL, VOICEEVT_PUSH_TO_TALK_ALL, GAMEEVT_MEMBER_TEXT_REMOVED, PASS_GAME_ROUTED},
    {protocol::VOICE_PARA_LOCK_FAILED, VOICEEVT_LOCK_FAILED, 0, 0},
    {protocol::VOICE_PARA_LOCKED_LIST, VOICEEVT_LOCKED_LIST, 0, 0},
    {protocol::VOICE_PARA_KICK_BY_TIME_FAILED, VOICEEVT_KICK_BY_TIME_FAILED, 0, 0},
    {protocol::VOICE_PARA_GUILD_CONTRIBUTION, VOICEEVT_GUILD_CONTRIBUTION, 0, PASS_LENGTH},
    {protocol::VOICE_PARA_MIC_QUEUE_FULL, VOICEEVT_MIC_QUEUE_FULL, 0, 0},
};

const stPassRow* FindPassRow(uint8_t para)
{
    for (const stPassRow& row : kPassRows) {
        if (row.para == para)
            return &row;
    }
    return nullptr;
}

// The record goes on whole: the bus's rows read its layout (in a game
// channel the game event's).
void PassThrough(const stPassRow& row, CRecordReader& in)
{
    if (row.byFlags & PASS_CURRENT) {
        stChannelIDCmd head;
        if (!in.Peek(head)) {
            in.Reject("channel");
            return;
        }
        if (!ForCurrent(head.qwChannelID))
            return;
    }
    const enGameEvent nGame = static_cast<enGameEvent>(row.nGame);
    if ((row.byFlags & PASS_GAME_ROUTED) && IsGame()) {
        RaiseGame(in, nGame);
        return;
    }
    if (row.byFlags & PASS_NO_WORDS)
        RaiseVoiceWords(row.nVoice, 0, 0);
    else
        RaiseVoice(in, row.nVoice, (row.byFlags & PASS_LENGTH) ? static_cast<LPARAM>(in.Size()) : 0);
    if (row.byFlags & PASS_GAME_ALSO)
        RaiseGame(in, nGame);
}

// The text of a counted text field: the record must hold all nLen bytes
// and the chat-text header must be one the windows can show.
bool ReadChatText(CRecordReader& in, size_t nLen, std::string& text, const char* pszWhat)
{
    if (!in.Fits(nLen, 1))
        return in.Reject(pszWhat);
    if (!IsMsgFaceCodeInRange(reinterpret_cast<const char*>(in.Current()), static_cast<unsigned>(nLen)))
        return false;
    return in.ReadText(text, nLen, nLen);
}

CChatMessageManager::stP2PChatMessage BuildChatMessage(uint32_t dwTime, const ChannelMember& sender, const std::string& text)
{
    CChatMessageManager::stP2PChatMessage msg;
    msg.time = dwTime;
    msg.senderId = sender.dwUserID;
    msg.text = text;
    if (sender.szNickName[0]) {
        msg.senderName = sender.szNickName;
    } else {
        char szID[16];
        snprintf(szID, sizeof(szID), "%d", static_cast<int>(sender.dwUserID));
        msg.senderName = szID;
    }
    msg.localTime = MessageLocalDate(dwTime);
    return msg;
}

bool IsTextForbidden(const ChannelMember& member)
{
    return member.byState == MEMBER_STATE_SILENCED || member.byState == MEMBER_STATE_TEXT_FORBIDDEN;
}

// The person's current channel is cleared when it is this one.
void ClearCurrentChannelOf(CCharBase* pPerson, uint64_t qwChannelID)
{
    if (pPerson && pPerson->m_curChannelID == qwChannelID)
        pPerson->SetCurrentChannel("", 0);
}

// Sets a member's power in his own record and as the hall's power entry.
void SetOwnerPower(CMainVoiceChannel& model, uint32_t dwUserID, uint8_t byPower)
{
    if (ChannelMember* pMember = model.FindMember(dwUserID))
        pMember->byPower = byPower;
    model.m_hall.SetPower(dwUserID, byPower);
}
} // namespace

// Each row's adaptor reads the record's listed layout once and hands it to
// the handler.
#define VOICE_ROW(NAME, Handler)                                                                              \
    {                                                                                                         \
        protocol::VOICE_PARA_##NAME, &DispatchListed<protocol::VOICE_CMD, protocol::VOICE_PARA_##NAME, &CVoiceParser::Handler> \
    }
const stRecordRow<CVoiceParser> CVoiceParser::s_handlers[] = {
    VOICE_ROW(P2P_TALK_REQUEST, OnTalkRequest),
    VOICE_ROW(P2P_TALK_ANSWER, OnTalkAnswer),
    VOICE_ROW(P2P_TALK_END, OnTalkNotice),
    VOICE_ROW(CREATE_SUB_CHANNEL, OnCreateSubChannelResult),
    VOICE_ROW(DELETE_SUB_CHANNEL, OnDeleteSubChannelResult),
    VOICE_ROW(SUB_CHANNEL_CREATED, OnSubChannelCreated),
    VOICE_ROW(DELETE_MAIN_CHANNEL, OnDeleteMainChannelResult),
    VOICE_ROW(MEMBER_ENTERED, OnMemberEntered),
    VOICE_ROW(MOVED_ME, OnMovedMe),
    VOICE_ROW(MEMBER_MOVED, OnMemberMoved),
    VOICE_ROW(MEMBER_LEFT, OnMemberLeft),
    VOICE_ROW(TRANSFER_RESULT, OnTransferResult),
    VOICE_ROW(BECAME_OWNER, OnBecameOwner),
    VOICE_ROW(POWER_GIVEN, OnPowerGiven),
    VOICE_ROW(POWER_REMOVED, OnPowerRemoved),
    VOICE_ROW(MEMBER_KICKED, OnMemberKicked),
    VOICE_ROW(CHANNEL_SETTINGS, OnChannelSettings),
    VOICE_ROW(SUB_CHANNEL_SETTINGS, OnSubChannelSettings),
    VOICE_ROW(TEXT, OnText),
    VOICE_ROW(VOICE_SERVER, OnVoiceServer),
    VOICE_ROW(DISPATCH_MEMBER, OnDispatchMember),
    VOICE_ROW(DISPATCH_SUB_CHANNEL, OnDispatchSubChannel),
    VOICE_ROW(MEMBER_INFO, OnMemberInfo),
    VOICE_ROW(SCORE, OnScore),
    VOICE_ROW(RANKS, OnRanks),
    VOICE_ROW(MEMBER_STATE, OnMemberState),
    VOICE_ROW(SPEAKING, OnSpeaking),
    VOICE_ROW(MEMBER_STATES, OnMemberStates),
    VOICE_ROW(USER_ID_REPLACED, OnUserIDReplaced),
    VOICE_ROW(WHISPER, OnWhisper),
    VOICE_ROW(MEMBER_CHANNEL, OnMemberChannel),
    VOICE_ROW(MEMBER_CHANNEL_ENDED, OnMemberChannelEnded),
    VOICE_ROW(MUSIC_REPLY, OnMusicReply),
    VOICE_ROW(CHANNEL_ICON_SETTING, OnChannelIcon),
    VOICE_ROW(VOICE_MODE, OnVoiceMode),
    VOICE_ROW(EXTRA_SETTINGS, OnExtraSettings),
    VOICE_ROW(MEMBER_LOCKED, OnMemberLocked),
    VOICE_ROW(KICKED_OUT, OnKickedOut),
    VOICE_ROW(RECEPTION_SET, OnReceptionSet),
    VOICE_ROW(RECEPTION_CANCELLED, OnReceptionCancelled),
    VOICE_ROW(NETWORK_EXIT, OnNetworkExit),
    VOICE_ROW(ITEM_COLOUR, OnItemColour),
    VOICE_ROW(FACE_LENGTH_LIMITS, OnFaceLengthLimits),
    VOICE_ROW(MIC_MODE, OnMicMode),
    VOICE_ROW(MIC_QUEUE_RESULT, OnMicQueueResult),
    VOICE_ROW(MIC_QUEUE_LEFT_ME, OnMicQueueLeftMe),
    VOICE_ROW(MIC_QUEUE_JOINED, OnMicQueueJoined),
    VOICE_ROW(MIC_QUEUE_ADDED, OnMicQueueAdded),
    VOICE_ROW(MIC_QUEUE_LEFT, OnMicQueueLeft),
    VOICE_ROW(MIC_QUEUE_LIST, OnMicQueueList),
    VOICE_ROW(CONTROLLED_MIC, OnControlledMic),
    VOICE_ROW(GRAB_MIC, OnGrabMic),
    VOICE_ROW(MIC_TIME_ADDED, OnMicTimeAdded),
    VOICE_ROW(MIC_QUEUE_MOVED, OnMicQueueMoved),
    VOICE_ROW(MIC_QUEUE_CLEARED, OnMicQueueCleared),
    VOICE_ROW(MIC_TURN, OnMicTurn),
    VOICE_ROW(CHANNEL_LIST, OnChannelList),
    VOICE_ROW(OWN_CHANNELS, OnListedChannelInfo),
    VOICE_ROW(HISTORY_CHANNELS, OnListedChannelInfo),
    VOICE_ROW(FAVOURITE_CHANNELS, OnListedChannelInfo),
    VOICE_ROW(GAME_CHANNEL_INFO, OnGameChannelInfo),
    VOICE_ROW(TAGGED_CHANNEL_INFO, OnTaggedChannelInfo),
    VOICE_ROW(MEMBER_COUNT, OnMemberCount),
    VOICE_ROW(FAVOURITE_RESULT, OnFavouriteResult),
    VOICE_ROW(GAME_CHANNELS, OnGameChannels),
    VOICE_ROW(HOT_CHANNELS, OnHotChannels),
    VOICE_ROW(TAGGED_CHANNELS, OnTaggedChannels),
    VOICE_ROW(ORDER_SAVED, OnOrderSaved),
    VOICE_ROW(INVITATION, OnInvitation),
};
#undef VOICE_ROW

bool CVoiceParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    stNullUserCmd head;
    if (!in.Peek(head))
        return false;
    if (const stPassRow* pRow = FindPassRow(head.para)) {
        PassThrough(*pRow, in);
        return false;
    }
    const stRecordRow<CVoiceParser>* pRow = FindRecordRow(s_handlers, head.para);
    if (!pRow)
        return false;
    const bool bResult = pRow->pfnDispatch(*this, in);
    return head.para <= protocol::VOICE_PARA_P2P_TALK_END && bResult;
}

void RegisterVoiceParsers(CParserManager& parsers)
{
    parsers.SetParser(protocol::VOICE_CMD, new CVoiceParser);
    parsers.SetParser(protocol::GAME_VOICE_CMD, new CGameVoiceParser);
    parsers.SetParser(protocol::VOICE2_CMD, new CVoice2Parser);
    parsers.SetParser(protocol::VOICE_ACCESS_CMD, new CVoiceAccessParser);
    parsers.SetParser(protocol::VOICE_INFO_CMD, new CVoiceInfoParser);
    parsers.SetParser(protocol::VOICE_POWER_CMD, new CVoicePowerParser);
    parsers.SetParser(protocol::VOICE_NORMAL_CMD, new CVoiceNormalParser);
    parsers.SetParser(protocol::VOICE_GUILD_CMD, new CVoiceGuildParser);
}

bool CVoiceParser::OnTalkRequest(const stP2PTalkRequestCmd& cmd, CRecordReader& in)
{
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    if (!pVoice)
        return false;
    pVoice->NoteP2PTalkRequest(cmd.dwPeerID, cmd.dwConnectionID);
    RaiseVoiceWords(VOICEEVT_P2P_TALK_REQUEST, cmd.dwPeerID, 0);
    return true;
}

// An answer acts only on our own pending request to that peer: any other
// answer would start a talk nobody asked for.
bool CVoiceParser::OnTalkAnswer(const stP2PTalkAnswerCmd& cmd, CRecordReader& in)
{
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    if (!pVoice)
        return false;
    if (!pVoice->OnP2PTalkAnswer(cmd.dwRequesterID, cmd.byAnswer)) {
        Release_WriteLogF("13/2 answer of %u to no request of ours, dropped\n", cmd.dwRequesterID);
        return true;
    }
    RaiseVoiceWords(VOICEEVT_P2P_TALK_ANSWER, cmd.byAnswer, cmd.dwRequesterID);
    return true;
}

bool CVoiceParser::OnTalkNotice(const stP2PTalkEndCmd& cmd, CRecordReader& in)
{
    RaiseVoiceWords(VOICEEVT_P2P_TALK_NOTIFY, cmd.dwPeerID, cmd.byReason);
    return true;
}

bool CVoiceParser::OnCreateSubChannelResult(const stSubChannelResultCmd& cmd, CRecordReader& in)
{
    if (!IsGame()) {
        RaiseVoice(in, VOICEEVT_CREATE_SUB_CHANNEL);
        return true;
    }
    CMainVoiceChannel* pModel = ReportedModel();
    if (cmd.byResult == protocol::SUB_CHANNEL_RESULT_DONE) {
        SubChannel& pending = pModel->m_pendingSubChannel;
        pending.dwCreated = ServerNow();
        pending.wID = cmd.wSubChannelID;
        pModel->AddSubChannel(pending, true);
    }
    RaiseGame(in, GAMEEVT_SUB_CHANNEL_LEAVE);
    return true;
}

bool CVoiceParser::OnDeleteSubChannelResult(const stSubChannelResultCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const bool bDeleted = cmd.byResult == protocol::SUB_CHANNEL_RESULT_DONE;
    const bool bReception = bDeleted && pModel && pModel->m_wReceptionSubChannel == cmd.wSubChannelID;
    if (bReception)
        pModel->m_wReceptionSubChannel = 0;
    if (!IsGame()) {
        RaiseVoice(in, VOICEEVT_DELETE_SUB_CHANNEL, bReception ? cmd.wSubChannelID : 0);
        return true;
    }
    LPARAM nParent = 0;
    if (bDeleted) {
        if (const SubChannel* pRecord = pModel->FindSubChannel(cmd.wSubChannelID))
            nParent = pRecord->wParentID;
        pModel->RemoveSubChannel(cmd.wSubChannelID);
    }
    RaiseGame(in, GAMEEVT_SUB_CHANNEL_CHANGE, nParent);
    return true;
}

bool CVoiceParser::OnSubChannelCreated(const stSubChannelCreatedCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel)
        return false;
    const uint64_t qwHall = pModel->GetChannelID();
    const std::string name = FieldText(cmd.szName);
    SubChannel record(name.c_str(), cmd.wParentID ? 3 : 2, static_cast<uint32_t>(qwHall), static_cast<uint32_t>(qwHall >> 32),
                      cmd.byPassword, cmd.wSubChannelID, cmd.wParentID);
    record.dwCreated = ServerNow();
    record.wMemberLimit = kNewSubChannelMemberLimit;
    if (const SubChannel* pParent = pModel->FindSubChannel(cmd.wParentID)) {
        record.byLevel = static_cast<uint8_t>(pParent->byLevel + 1);
        if (pModel->AddSubChannel(record, false))
            pModel->InheritPowers(cmd.wParentID, cmd.wSubChannelID);
    }
    RaiseVoice(in, VOICEEVT_SUB_CHANNEL_CREATED, reinterpret_cast<LPARAM>(&record));
    return true;
}

bool CVoiceParser::OnDeleteMainChannelResult(const stDeleteMainChannelResultCmd& cmd, CRecordReader& in)
{
    RaiseVoice(in, VOICEEVT_DELETE_MAIN_CHANNEL);
    CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
    if (pInfos && (cmd.byResult == kMainChannelDeleted || cmd.byResult == kMainChannelDeletedByStaff)) {
        for (uint32_t dwCategory : {CVoiceChannelInfoManager::CATEGORY_MINE, CVoiceChannelInfoManager::CATEGORY_FAVOURITES,
                                    CVoiceChannelInfoManager::CATEGORY_RECENT})
            pInfos->RemoveFromCategory(cmd.qwChannelID, dwCategory);
    }
    RaiseGame(in, GAMEEVT_CHANNEL_EXIT);
    return true;
}

bool CVoiceParser::OnMemberEntered(const stMemberEnteredCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    SubChannel* pRecord = pModel ? pModel->FindSubChannel(cmd.wSubChannelID) : nullptr;
    if (!pRecord)
        return false;
    const std::string nick = FieldText(cmd.szNickName);
    ChannelMember member(cmd.dwUserID, nick.c_str(), pRecord->byLevel, cmd.wSubChannelID, cmd.byIconRow, cmd.byPower,
                         cmd.byStaffKind);
    member.byState = cmd.wSubChannelID ? cmd.bySubChannelState : cmd.byHallState;
    pRecord->AddMember(member);
    if (!IsGame()) {
        RaiseVoiceWords(VOICEEVT_MEMBER_ENTERED, reinterpret_cast<WPARAM>(&member), 0);
        return true;
    }
    RaiseGame(in, GAMEEVT_MEMBER_JOINED);
    if (cmd.wSubChannelID) {
        const stMemberMovedCmd moved(cmd.qwChannelID, cmd.dwUserID, cmd.wSubChannelID, cmd.bySubChannelState);
        RaiseRecordEvent(APPCMD_GAME, GAMEEVT_MEMBER_MOVED, &moved, sizeof(moved));
    }
    return true;
}

bool CVoiceParser::OnMovedMe(const stMovedMeCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return false;
    LPARAM nFormer = 0;
    if (cmd.byResult == protocol::MOVE_RESULT_MOVED) {
        if (ChannelMember* pMe = pModel->GetMyMember()) {
            nFormer = pMe->wSubChannelID;
            pMe->byState = cmd.byState;
            pModel->MoveMember(pMe->dwUserID, cmd.wSubChannelID);
        }
        if (SubChannel* pTarget = pModel->FindSubChannel(cmd.wSubChannelID)) {
            pTarget->byGrabMicAllowed = cmd.byGrabMicAllowed;
            pTarget->byControlledMic = cmd.byControlledMic;
            pTarget->dwMicHolder = cmd.dwMicHolder;
        }
    }
    if (IsGame())
        RaiseGame(in, GAMEEVT_SUB_CHANNEL_ENTER);
    else
        RaiseVoice(in, VOICEEVT_MOVED_ME, nFormer);
    return true;
}

bool CVoiceParser::OnMemberMoved(const stMemberMovedCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel)
        return false;
    ChannelMember* pMember = pModel->FindMember(cmd.dwUserID);
    if (!pMember)
        return false;
    if (IsGame()) {
        pMember->byState = cmd.byState;
        pModel->MoveMember(cmd.dwUserID, cmd.wSubChannelID);
        RaiseGame(in, GAMEEVT_MEMBER_MOVED);
        return true;
    }
    if (pMember->wSubChannelID == cmd.wSubChannelID)
        return false;
    RaiseVoice(in, VOICEEVT_MEMBER_MOVE_BEGIN, reinterpret_cast<LPARAM>(pMember));
    // The handlers may have changed the model: the member is looked up again.
    pMember = pModel->FindMember(cmd.dwUserID);
    if (!pMember)
        return false;
    pMember->byState = cmd.byState;
    pModel->MoveMember(cmd.dwUserID, cmd.wSubChannelID);
    RaiseVoice(in, VOICEEVT_MEMBER_MOVE_END, reinterpret_cast<LPARAM>(pModel->FindMember(cmd.dwUserID)));
    return true;
}

bool CVoiceParser::OnMemberLeft(const stMemberLeftCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel)
        return false;
    if (IsGame()) {
        RaiseGame(in, GAMEEVT_MEMBER_CHANGED);
        pModel->RemoveMember(cmd.dwUserID);
        return true;
    }
    RaiseVoice(in, VOICEEVT_MEMBER_LEAVE_BEGIN);
    pModel->RemoveMember(cmd.dwUserID);
    RaiseVoice(in, VOICEEVT_MEMBER_LEAVE_END);
    return true;
}

bool CVoiceParser::OnDispatchMember(const stDispatchMemberCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel)
        return false;
    if (cmd.byResult != protocol::DISPATCH_RESULT_MOVED) {
        RaiseVoice(in, VOICEEVT_DISPATCH_MEMBER_BEGIN);
        return true;
    }
    ChannelMember* pMember = pModel->FindMember(cmd.dwUserID);
    if (!pMember)
        return false;
    const bool bGame = IsGame();
    if (!bGame) {
        RaiseVoice(in, VOICEEVT_DISPATCH_MEMBER_BEGIN, reinterpret_cast<LPARAM>(pMember));
        pMember = pModel->FindMember(cmd.dwUserID);
        if (!pMember)
            return false;
    }
    pMember->byState = cmd.byState;
    pModel->MoveMember(cmd.dwUserID, cmd.wSubChannelID);
    if (bGame)
        RaiseGame(in, GAMEEVT_MEMBER_VALUES);
    else
        RaiseVoice(in, VOICEEVT_DISPATCH_MEMBER_END);
    return true;
}

// Every entry is read before the first member moves: a list cut short
// moves nobody.
bool CVoiceParser::OnDispatchSubChannel(const stDispatchSubChannelCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel)
        return false;
    if (!in.Fits(cmd.wCount, sizeof(stMemberStateEntry)))
        return in.Reject("entries");
    std::vector<stMemberStateEntry> entries(cmd.wCount);
    for (stMemberStateEntry& entry : entries)
        in.Read(entry);
    const bool bGame = IsGame();
    if (cmd.byResult != protocol::DISPATCH_RESULT_MOVED || !bGame)
        RaiseVoice(in, VOICEEVT_DISPATCH_SUB_CHANNEL, 0);
    if (cmd.byResult != protocol::DISPATCH_RESULT_MOVED)
        return true;
    if (pModel->FindSubChannel(cmd.wSubChannelID)) {
        for (const stMemberStateEntry& entry : entries) {
            ChannelMember* pMember = pModel->FindMember(entry.dwUserID);
            if (!pMember)
                continue;
            pMember->byState = entry.byState;
            pModel->MoveMember(entry.dwUserID, cmd.wSubChannelID);
        }
    }
    if (bGame)
        RaiseGame(in, GAMEEVT_MEMBER_DETAILS);
    else
        RaiseVoice(in, VOICEEVT_DISPATCH_SUB_CHANNEL, 1);
    return true;
}

bool CVoiceParser::OnUserIDReplaced(const stUserIDReplacedCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return false;
    pModel->ReplaceUserID(cmd.dwOldID, cmd.dwNewID);
    RaiseVoice(in, VOICEEVT_USER_ID_REPLACED);
    return true;
}

bool CVoiceParser::OnMemberChannel(const stMemberChannelCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel)
        return false;
    ChannelMember* pMember = pModel->FindMember(cmd.dwUserID);
    if (!pMember)
        return false;
    const std::string name = FieldText(cmd.szChannelName);
    CCharBase* pPerson = cmd.dwUserID == main_character::MyID() ? static_cast<CCharBase*>(CMainCharacter::GetSingleton()) : nullptr;
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (!pPerson && pRelations)
        pPerson = pRelations->GetUser(cmd.dwUserID);
    if (pPerson)
        pPerson->SetCurrentChannel(name.c_str(), cmd.qwChannelID);
    pMember->qwCurChannelID = cmd.qwChannelID;
    pMember->dwCurChannelValue = cmd.dwValue;
    SetFieldText(pMember->szCurChannelName, name);
    RaiseVoice(in, VOICEEVT_MEMBER_GUILD_INFO, reinterpret_cast<LPARAM>(pMember));
    return true;
}

bool CVoiceParser::OnMemberChannelEnded(const stMemberChannelEndedCmd& cmd, CRecordReader& in)
{
    if (!cmd.byFlag)
        return false;
    if (cmd.dwUserID == main_character::MyID())
        ClearCurrentChannelOf(CMainCharacter::GetSingleton(), cmd.qwChannelID);
    if (CRelationManager* pRelations = CRelationManager::GetSingleton())
        ClearCurrentChannelOf(pRelations->GetUser(cmd.dwUserID), cmd.qwChannelID);
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (ChannelMember* pMember = pModel ? pModel->FindMember(cmd.dwUserID) : nullptr)
        pMember->qwCurChannelID = 0;
    RaiseVoice(in, VOICEEVT_EXIT_RESIDENT_GUILD, static_cast<LPARAM>(in.Size()));
    return true;
}

bool CVoiceParser::OnText(const stChannelTextCmd& cmd, CRecordReader& in)
{
    std::string text;
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel ||
        !ReadChatText(in, cmd.wTextLen, text, "text length"))
        return false;
    const ChannelMember* pSender = pModel->FindMember(cmd.dwSenderID);
    const ChannelMember* pMe = pModel->GetMyMember();
    if (!pSender || (pMe && pMe->wSubChannelID != pSender->wSubChannelID))
        return false;
    if (IsTextForbidden(*pSender) || pModel->IsTextRefused(cmd.dwSenderID))
        return false;
    if (IsGame()) {
        RaiseGame(in, GAMEEVT_CHAT_TEXT);
        return true;
    }
    const bool bPrivileged = pSender == pMe || pSender->byPower <= POWER_HALL_MANAGER;
    const CChatMessageManager::stP2PChatMessage msg = BuildChatMessage(cmd.dwTimestamp, *pSender, text);
    RaiseVoiceWords(VOICEEVT_CHAT_TEXT, bPrivileged ? 1 : 0, reinterpret_cast<LPARAM>(&msg));
    return true;
}

bool CVoiceParser::OnWhisper(const stWhisperCmd& cmd, CRecordReader& in)
{
    std::string text;
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel || !ReadChatText(in, cmd.wTextLen, text, "text length"))
        return false;
    const ChannelMember* pSender = pModel->FindMember(cmd.dwSenderID);
    if (!pSender || pModel->IsTextRefused(cmd.dwSenderID))
        return false;
    const CChatMessageManager::stP2PChatMessage msg = BuildChatMessage(cmd.dwTimestamp, *pSender, text);
    RaiseVoiceWords(VOICEEVT_WHISPER, cmd.dwPartnerID, reinterpret_cast<LPARAM>(&msg));
    return true;
}

bool CVoiceParser::OnTransferResult(const stTransferResultCmd& cmd, CRecordReader& in)
{
    if (cmd.dwNewOwner == main_character::MyID())
        return false;
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    const bool bMoved = cmd.byKind == protocol::TRANSFER_DONE || cmd.byKind == protocol::TRANSFER_BY_STAFF;
    if (bMoved && pModel) {
        const uint32_t dwOldOwner = pModel->m_dwOwner;
        SetOwnerPower(*pModel, dwOldOwner, POWER_VISITOR);
        SetOwnerPower(*pModel, cmd.dwNewOwner, POWER_OWNER);
        pModel->m_dwOwner = cmd.dwNewOwner;
        if (dwOldOwner == main_character::MyID())
            ClearCurrentChannelOf(CMainCharacter::GetSingleton(), cmd.qwChannelID);
        RaiseVoice(in, VOICEEVT_TRANSFER_RESULT, reinterpret_cast<LPARAM>(pModel->FindMember(dwOldOwner)));
    }
    if (cmd.byKind == protocol::TRANSFER_BY_STAFF) {
        if (CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton())
            pInfos->RemoveFromCategory(cmd.qwChannelID, CVoiceChannelInfoManager::CATEGORY_MINE);
    }
    if (cmd.byKind == protocol::TRANSFER_REFUSED)
        RaiseVoice(in, VOICEEVT_TRANSFER_RESULT, 0);
    if (cmd.byKind == protocol::TRANSFER_DONE)
        return true;
    DeliverNotice(kOwnershipMessage, std::string(), 0, CNoticePayload().Value(cmd.byKind).Value(cmd.qwChannelID));
    return true;
}

bool CVoiceParser::OnBecameOwner(const stBecameOwnerCmd& cmd, CRecordReader& in)
{
    const std::string name = FieldText(cmd.szName);
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (cmd.byResult == protocol::OWNER_RESULT_DONE && pModel) {
        const uint32_t dwOldOwner = pModel->m_dwOwner;
        pModel->m_dwOwner = main_character::MyID();
        SetOwnerPower(*pModel, main_character::MyID(), POWER_OWNER);
        // A repeated notice names me as the former owner as well: I stay the owner.
        if (dwOldOwner != main_character::MyID())
            SetOwnerPower(*pModel, dwOldOwner, POWER_VISITOR);
        CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
        if (pInfos && !pInfos->IsChannelInCategory(cmd.qwChannelID, CVoiceChannelInfoManager::CATEGORY_MINE)) {
            const VoiceChannelInfo info(static_cast<uint32_t>(cmd.qwChannelID), static_cast<uint32_t>(cmd.qwChannelID >> 32),
                                        name.c_str());
            pInfos->AddChannelToCategory(info, CVoiceChannelInfoManager::CATEGORY_MINE);
        }
        RaiseVoice(in, VOICEEVT_CHANNEL_TRANSFERRED, reinterpret_cast<LPARAM>(pModel->FindMember(dwOldOwner)));
    }
    CNoticePayload payload;
    payload.Value(cmd.byResult).Value(cmd.qwChannelID).Value(static_cast<uint32_t>(name.size())).Bytes(name.data(), name.size());
    DeliverNotice(kOwnershipMessage, std::string(), 0, payload);
    return true;
}
