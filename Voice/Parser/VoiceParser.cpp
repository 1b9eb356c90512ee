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

void PassThrough(const stPassRow& row, CRecordReader& in)
{
    if (row.byFlags & PASS_CURRENT) {
        stChannelIDCmd head;
        if (!ReadRecord(in, head, "13 voice record without its channel") || !ForCurrent(head.qwChannelID))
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

const CVoiceParser::stHandlerRow CVoiceParser::s_handlers[] = {
    {protocol::VOICE_PARA_P2P_TALK_REQUEST, &CVoiceParser::OnTalkRequest},
    {protocol::VOICE_PARA_P2P_TALK_ANSWER, &CVoiceParser::OnTalkAnswer},
    {protocol::VOICE_PARA_P2P_TALK_END, &CVoiceParser::OnTalkNotice},
    {protocol::VOICE_PARA_CREATE_SUB_CHANNEL, &CVoiceParser::OnCreateSubChannelResult},
    {protocol::VOICE_PARA_DELETE_SUB_CHANNEL, &CVoiceParser::OnDeleteSubChannelResult},
    {protocol::VOICE_PARA_SUB_CHANNEL_CREATED, &CVoiceParser::OnSubChannelCreated},
    {protocol::VOICE_PARA_DELETE_MAIN_CHANNEL, &CVoiceParser::OnDeleteMainChannelResult},
    {protocol::VOICE_PARA_MEMBER_ENTERED, &CVoiceParser::OnMemberEntered},
    {protocol::VOICE_PARA_MOVED_ME, &CVoiceParser::OnMovedMe},
    {protocol::VOICE_PARA_MEMBER_MOVED, &CVoiceParser::OnMemberMoved},
    {protocol::VOICE_PARA_MEMBER_LEFT, &CVoiceParser::OnMemberLeft},
    {protocol::VOICE_PARA_TRANSFER_RESULT, &CVoiceParser::OnTransferResult},
    {protocol::VOICE_PARA_BECAME_OWNER, &CVoiceParser::OnBecameOwner},
    {protocol::VOICE_PARA_POWER_GIVEN, &CVoiceParser::OnPowerGiven},
    {protocol::VOICE_PARA_POWER_REMOVED, &CVoiceParser::OnPowerRemoved},
    {protocol::VOICE_PARA_MEMBER_KICKED, &CVoiceParser::OnMemberKicked},
    {protocol::VOICE_PARA_CHANNEL_SETTINGS, &CVoiceParser::OnChannelSettings},
    {protocol::VOICE_PARA_SUB_CHANNEL_SETTINGS, &CVoiceParser::OnSubChannelSettings},
    {protocol::VOICE_PARA_TEXT, &CVoiceParser::OnText},
    {protocol::VOICE_PARA_VOICE_SERVER, &CVoiceParser::OnVoiceServer},
    {protocol::VOICE_PARA_DISPATCH_MEMBER, &CVoiceParser::OnDispatchMember},
    {protocol::VOICE_PARA_DISPATCH_SUB_CHANNEL, &CVoiceParser::OnDispatchSubChannel},
    {protocol::VOICE_PARA_MEMBER_INFO, &CVoiceParser::OnMemberInfo},
    {protocol::VOICE_PARA_SCORE, &CVoiceParser::OnScore},
    {protocol::VOICE_PARA_RANKS, &CVoiceParser::OnRanks},
    {protocol::VOICE_PARA_MEMBER_STATE, &CVoiceParser::OnMemberState},
    {protocol::VOICE_PARA_SPEAKING, &CVoiceParser::OnSpeaking},
    {protocol::VOICE_PARA_MEMBER_STATES, &CVoiceParser::OnMemberStates},
    {protocol::VOICE_PARA_USER_ID_REPLACED, &CVoiceParser::OnUserIDReplaced},
    {protocol::VOICE_PARA_WHISPER, &CVoiceParser::OnWhisper},
    {protocol::VOICE_PARA_MEMBER_CHANNEL, &CVoiceParser::OnMemberChannel},
    {protocol::VOICE_PARA_MEMBER_CHANNEL_ENDED, &CVoiceParser::OnMemberChannelEnded},
    {protocol::VOICE_PARA_MUSIC_REPLY, &CVoiceParser::OnMusicReply},
    {protocol::VOICE_PARA_CHANNEL_ICON_SETTING, &CVoiceParser::OnChannelIcon},
    {protocol::VOICE_PARA_VOICE_MODE, &CVoiceParser::OnVoiceMode},
    {protocol::VOICE_PARA_EXTRA_SETTINGS, &CVoiceParser::OnExtraSettings},
    {protocol::VOICE_PARA_MEMBER_LOCKED, &CVoiceParser::OnMemberLocked},
    {protocol::VOICE_PARA_KICKED_OUT, &CVoiceParser::OnKickedOut},
    {protocol::VOICE_PARA_RECEPTION_SET, &CVoiceParser::OnReceptionSet},
    {protocol::VOICE_PARA_RECEPTION_CANCELLED, &CVoiceParser::OnReceptionCancelled},
    {protocol::VOICE_PARA_NETWORK_EXIT, &CVoiceParser::OnNetworkExit},
    {protocol::VOICE_PARA_ITEM_COLOUR, &CVoiceParser::OnItemColour},
    {protocol::VOICE_PARA_FACE_LENGTH_LIMITS, &CVoiceParser::OnFaceLengthLimits},
    {protocol::VOICE_PARA_MIC_MODE, &CVoiceParser::OnMicMode},
    {protocol::VOICE_PARA_MIC_QUEUE_RESULT, &CVoiceParser::OnMicQueueResult},
    {protocol::VOICE_PARA_MIC_QUEUE_LEFT_ME, &CVoiceParser::OnMicQueueLeftMe},
    {protocol::VOICE_PARA_MIC_QUEUE_JOINED, &CVoiceParser::OnMicQueueJoined},
    {protocol::VOICE_PARA_MIC_QUEUE_ADDED, &CVoiceParser::OnMicQueueAdded},
    {protocol::VOICE_PARA_MIC_QUEUE_LEFT, &CVoiceParser::OnMicQueueLeft},
    {protocol::VOICE_PARA_MIC_QUEUE_LIST, &CVoiceParser::OnMicQueueList},
    {protocol::VOICE_PARA_CONTROLLED_MIC, &CVoiceParser::OnControlledMic},
    {protocol::VOICE_PARA_GRAB_MIC, &CVoiceParser::OnGrabMic},
    {protocol::VOICE_PARA_MIC_TIME_ADDED, &CVoiceParser::OnMicTimeAdded},
    {protocol::VOICE_PARA_MIC_QUEUE_MOVED, &CVoiceParser::OnMicQueueMoved},
    {protocol::VOICE_PARA_MIC_QUEUE_CLEARED, &CVoiceParser::OnMicQueueCleared},
    {protocol::VOICE_PARA_MIC_TURN, &CVoiceParser::OnMicTurn},
    {protocol::VOICE_PARA_CHANNEL_LIST, &CVoiceParser::OnChannelList},
    {protocol::VOICE_PARA_OWN_CHANNELS, &CVoiceParser::OnListedChannelInfo},
    {protocol::VOICE_PARA_HISTORY_CHANNELS, &CVoiceParser::OnListedChannelInfo},
    {protocol::VOICE_PARA_FAVOURITE_CHANNELS, &CVoiceParser::OnListedChannelInfo},
    {protocol::VOICE_PARA_GAME_CHANNEL_INFO, &CVoiceParser::OnGameChannelInfo},
    {protocol::VOICE_PARA_TAGGED_CHANNEL_INFO, &CVoiceParser::OnTaggedChannelInfo},
    {protocol::VOICE_PARA_MEMBER_COUNT, &CVoiceParser::OnMemberCount},
    {protocol::VOICE_PARA_FAVOURITE_RESULT, &CVoiceParser::OnFavouriteResult},
    {protocol::VOICE_PARA_GAME_CHANNELS, &CVoiceParser::OnGameChannels},
    {protocol::VOICE_PARA_HOT_CHANNELS, &CVoiceParser::OnHotChannels},
    {protocol::VOICE_PARA_TAGGED_CHANNELS, &CVoiceParser::OnTaggedChannels},
    {protocol::VOICE_PARA_ORDER_SAVED, &CVoiceParser::OnOrderSaved},
    {protocol::VOICE_PARA_INVITATION, &CVoiceParser::OnInvitation},
    {0, nullptr},
};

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
    for (const stHandlerRow* pRow = s_handlers; pRow->pfn; ++pRow) {
        if (pRow->para != head.para)
            continue;
        const bool bResult = (this->*pRow->pfn)(in);
        return head.para <= protocol::VOICE_PARA_P2P_TALK_END && bResult;
    }
    return false;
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

bool CVoiceParser::OnTalkRequest(CRecordReader& in)
{
    stP2PTalkRequestCmd cmd;
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    if (!pVoice || !ReadRecord(in, cmd, "13/1 talk request"))
        return false;
    pVoice->NoteP2PTalkRequest(cmd.dwPeerID, cmd.dwConnectionID);
    RaiseVoiceWords(VOICEEVT_P2P_TALK_REQUEST, cmd.dwPeerID, 0);
    return true;
}

// An answer acts only on our own pending request to that peer: any other
// answer would start a talk nobody asked for.
bool CVoiceParser::OnTalkAnswer(CRecordReader& in)
{
    stP2PTalkAnswerCmd cmd;
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    if (!pVoice || !ReadRecord(in, cmd, "13/2 talk answer"))
        return false;
    if (!pVoice->OnP2PTalkAnswer(cmd.dwRequesterID, cmd.byAnswer)) {
        Release_WriteLogF("13/2 answer of %u to no request of ours, dropped\n", cmd.dwRequesterID);
        return true;
    }
    RaiseVoiceWords(VOICEEVT_P2P_TALK_ANSWER, cmd.byAnswer, cmd.dwRequesterID);
    return true;
}

bool CVoiceParser::OnTalkNotice(CRecordReader& in)
{
    stP2PTalkEndCmd cmd;
    if (!ReadRecord(in, cmd, "13/3 talk notice"))
        return false;
    RaiseVoiceWords(VOICEEVT_P2P_TALK_NOTIFY, cmd.dwPeerID, cmd.byReason);
    return true;
}

bool CVoiceParser::OnCreateSubChannelResult(CRecordReader& in)
{
    stSubChannelResultCmd cmd;
    if (!ReadRecord(in, cmd, "13/20 create sub-channel result"))
        return false;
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

bool CVoiceParser::OnDeleteSubChannelResult(CRecordReader& in)
{
    stSubChannelResultCmd cmd;
    if (!ReadRecord(in, cmd, "13/22 delete sub-channel result"))
        return false;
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

bool CVoiceParser::OnSubChannelCreated(CRecordReader& in)
{
    stSubChannelCreatedCmd cmd;
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel || !ReadRecord(in, cmd, "13/23 sub-channel created"))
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

bool CVoiceParser::OnDeleteMainChannelResult(CRecordReader& in)
{
    stDeleteMainChannelResultCmd cmd;
    if (!ReadRecord(in, cmd, "13/25 delete main channel result"))
        return false;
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

bool CVoiceParser::OnMemberEntered(CRecordReader& in)
{
    stMemberEnteredCmd cmd;
    if (!ReadRecord(in, cmd, "13/34 member entered"))
        return false;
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

bool CVoiceParser::OnMovedMe(CRecordReader& in)
{
    stMovedMeCmd cmd;
    CMainVoiceChannel* pModel = ReadForCurrent(in, cmd, "13/37 moved me");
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

bool CVoiceParser::OnMemberMoved(CRecordReader& in)
{
    stMemberMovedCmd cmd;
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel || !ReadRecord(in, cmd, "13/38 member moved"))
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

bool CVoiceParser::OnMemberLeft(CRecordReader& in)
{
    stMemberLeftCmd cmd;
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel || !ReadRecord(in, cmd, "13/40 member left"))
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

bool CVoiceParser::OnDispatchMember(CRecordReader& in)
{
    stDispatchMemberCmd cmd;
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel || !ReadRecord(in, cmd, "13/92 dispatch member"))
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
bool CVoiceParser::OnDispatchSubChannel(CRecordReader& in)
{
    stDispatchSubChannelCmd cmd;
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel || !ReadRecord(in, cmd, "13/94 dispatch sub-channel"))
        return false;
    if (!in.Fits(cmd.wCount, sizeof(stMemberStateEntry)))
        return in.Reject("13/94 dispatch sub-channel entries");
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

bool CVoiceParser::OnUserIDReplaced(CRecordReader& in)
{
    stUserIDReplacedCmd cmd;
    CMainVoiceChannel* pModel = ReadForCurrent(in, cmd, "13/131 user id replaced");
    if (!pModel)
        return false;
    pModel->ReplaceUserID(cmd.dwOldID, cmd.dwNewID);
    RaiseVoice(in, VOICEEVT_USER_ID_REPLACED);
    return true;
}

bool CVoiceParser::OnMemberChannel(CRecordReader& in)
{
    stMemberChannelCmd cmd;
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel || !ReadRecord(in, cmd, "13/150 member channel"))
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

bool CVoiceParser::OnMemberChannelEnded(CRecordReader& in)
{
    stMemberChannelEndedCmd cmd;
    if (!ReadRecord(in, cmd, "13/152 member channel ended") || !cmd.byFlag)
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

bool CVoiceParser::OnText(CRecordReader& in)
{
    stChannelTextCmd cmd;
    std::string text;
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel || !ReadRecord(in, cmd, "13/63 channel text") ||
        !ReadChatText(in, cmd.wTextLen, text, "13/63 channel text length"))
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

bool CVoiceParser::OnWhisper(CRecordReader& in)
{
    stWhisperCmd cmd;
    std::string text;
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel || !ReadRecord(in, cmd, "13/145 whisper") || !ReadChatText(in, cmd.wTextLen, text, "13/145 whisper length"))
        return false;
    const ChannelMember* pSender = pModel->FindMember(cmd.dwSenderID);
    if (!pSender || pModel->IsTextRefused(cmd.dwSenderID))
        return false;
    const CChatMessageManager::stP2PChatMessage msg = BuildChatMessage(cmd.dwTimestamp, *pSender, text);
    RaiseVoiceWords(VOICEEVT_WHISPER, cmd.dwPartnerID, reinterpret_cast<LPARAM>(&msg));
    return true;
}

bool CVoiceParser::OnTransferResult(CRecordReader& in)
{
    stTransferResultCmd cmd;
    if (!ReadRecord(in, cmd, "13/45 transfer result") || cmd.dwNewOwner == main_character::MyID())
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

bool CVoiceParser::OnBecameOwner(CRecordReader& in)
{
    stBecameOwnerCmd cmd;
    if (!ReadRecord(in, cmd, "13/46 became owner"))
        return false;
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
