// The handlers of category 13 that change the channel's settings, the
// members' roles and states, remove members, and name the voice server.
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/NetParser/RecordText.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Voice/Parser/VoiceParser.h"
#include "Voice/Parser/VoiceParserSteps.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "Voice/VoiceLog.h"
#include "Voice/VoiceManager.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace voice_parser;

namespace {
bool IsInHall(const ChannelMember* pMember)
{
    return pMember && pMember->wSubChannelID == 0;
}

bool IsMySubChannel(uint32_t dwSubChannelID)
{
    const ChannelMember* pMe = MyMember();
    return pMe && pMe->wSubChannelID == dwSubChannelID;
}

// A power entry that only a manager of the room holds.
bool IsManagerEntry(uint8_t byPower)
{
    return byPower == POWER_SUB_MANAGER || byPower == POWER_INHERITED_SUB_MANAGER || byPower == POWER_HALL_MANAGER;
}

// The server's integer address, its most significant byte first.
std::string DottedAddress(uint32_t dwAddress)
{
    char szAddress[16];
    snprintf(szAddress, sizeof(szAddress), "%u.%u.%u.%u", dwAddress >> 24, (dwAddress >> 16) & 0xFF, (dwAddress >> 8) & 0xFF,
             dwAddress & 0xFF);
    return szAddress;
}

// Leaving after being put out of a game channel.
void LeaveChannel(CMainVoiceChannel& model, uint64_t qwChannelID)
{
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->Disconnect(qwChannelID);
    model.Reset();
}
} // namespace

bool CVoiceParser::OnChannelSettings(const stChannelSettingsCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return false;
    const bool bGame = IsGame();
    if (!bGame)
        RaiseVoice(in, VOICEEVT_CHANNEL_SETTINGS_CHANGED, 0);
    SubChannel& hall = pModel->m_hall;
    hall.wMemberLimit = cmd.wMemberLimit;
    hall.wTextInterval = cmd.wTextInterval;
    pModel->m_byMembersOnly = cmd.byMembersOnly;
    pModel->m_byFindMode = cmd.byFindMode;
    hall.byPassword = cmd.byPassword;
    CopyRecordText(hall.szName, cmd.szName);
    hall.byTextPermission = cmd.byTextPermission;
    hall.dwMicTime = cmd.dwMicTime;
    pModel->m_byNetLine = cmd.byNetLine;
    hall.byTicketSwitch = cmd.byTicketSwitch;
    pModel->m_byChannelType = cmd.byChannelType;
    hall.byVoiceMode = cmd.byVoiceMode;
    hall.byVoiceFlag = cmd.byVoiceFlag;
    pModel->m_dwSubType = cmd.dwSubType;
    if (bGame) {
        RaiseGame(in, GAMEEVT_CHANNEL_JOIN_RESULT);
        if (IsInHall(MyMember()))
            RaiseGameWords(GAMEEVT_SUB_CHANNEL, 0, 0);
        return true;
    }
    const VoiceChannelInfo info(static_cast<uint32_t>(cmd.qwChannelID), static_cast<uint32_t>(cmd.qwChannelID >> 32),
                                hall.szName);
    if (CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton())
        pInfos->UpdateChannelName(cmd.qwChannelID, hall.szName, static_cast<uint32_t>(pModel->GetTotalMemberCount()));
    RaiseVoice(in, VOICEEVT_CHANNEL_SETTINGS_CHANGED, reinterpret_cast<LPARAM>(&info));
    return true;
}

bool CVoiceParser::OnSubChannelSettings(const stSubChannelSettingsCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return false;
    const bool bGame = IsGame();
    if (!bGame)
        RaiseVoice(in, VOICEEVT_SUB_SETTINGS_CHANGED, 0);
    SubChannel* pRecord = pModel->FindSubChannel(cmd.wSubChannelID);
    if (pRecord) {
        pRecord->wMemberLimit = cmd.wMemberLimit;
        pRecord->wTextInterval = cmd.wTextInterval;
        pRecord->byPassword = cmd.byPassword;
        CopyRecordText(pRecord->szName, cmd.szName);
        pRecord->byTextPermission = cmd.byTextPermission;
        pRecord->dwMicTime = cmd.dwMicTime;
        pRecord->byTicketSwitch = cmd.byTicketSwitch;
    }
    if (!bGame) {
        if (pRecord)
            RaiseVoice(in, VOICEEVT_SUB_SETTINGS_CHANGED, reinterpret_cast<LPARAM>(pRecord));
        return true;
    }
    if (IsMySubChannel(cmd.wSubChannelID))
        RaiseGameWords(GAMEEVT_SUB_CHANNEL, cmd.wSubChannelID, 0);
    return true;
}

bool CVoiceParser::OnExtraSettings(const stExtraSettingsCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return false;
    pModel->m_hall.wFaceLimit = cmd.wFaceLimit;
    pModel->m_hall.byLengthFlag = cmd.byLengthFlag;
    pModel->m_hall.wLengthLimit = cmd.wLengthLimit;
    if (!IsGame())
        RaiseVoice(in, VOICEEVT_EXTRA_SETTINGS);
    else if (IsInHall(MyMember()))
        RaiseGameWords(GAMEEVT_SUB_CHANNEL, 0, 0);
    return true;
}

bool CVoiceParser::OnFaceLengthLimits(const stFaceLengthLimitsCmd& cmd, CRecordReader& in)
{
    RaiseVoice(in, VOICEEVT_FACE_LENGTH_LIMITS);
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (cmd.byResult != protocol::LIMITS_RESULT_SET || !pModel || cmd.dwSubChannelID > 0xFFFF)
        return true;
    if (SubChannel* pRecord = pModel->FindSubChannel(static_cast<uint16_t>(cmd.dwSubChannelID))) {
        pRecord->wFaceLimit = cmd.wFaceLimit;
        pRecord->byLengthFlag = cmd.byLengthFlag;
        pRecord->wLengthLimit = cmd.wLengthLimit;
    }
    if (IsGame() && IsMySubChannel(cmd.dwSubChannelID))
        RaiseGameWords(GAMEEVT_SUB_CHANNEL, cmd.dwSubChannelID, 0);
    return true;
}

bool CVoiceParser::OnVoiceMode(const stVoiceModeCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return false;
    pModel->m_hall.byVoiceMode = cmd.byVoiceMode;
    pModel->m_hall.byVoiceFlag = cmd.byVoiceFlag;
    RaiseGame(in, GAMEEVT_CHANNEL_FLAGS);
    return true;
}

bool CVoiceParser::OnMusicReply(const stMusicReplyCmd& cmd, CRecordReader& in)
{
    if (!ForCurrent(cmd.qwChannelID))
        return false;
    if (!IsGame()) {
        RaiseVoice(in, VOICEEVT_MUSIC_REPLY);
        return true;
    }
    const bool bMute = cmd.byAnswer != protocol::MUSIC_ALLOWED;
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->SetStereoMixerMute(bMute);
    RaiseGame(in, GAMEEVT_STEREO_MIX, bMute ? 1 : 0);
    return true;
}

bool CVoiceParser::OnScore(const stScoreCmd& cmd, CRecordReader& in)
{
    if (CMainVoiceChannel* pModel = ReportedModel())
        pModel->m_dwScore = std::max(pModel->m_dwScore, cmd.dwScore);
    RaiseVoice(in, VOICEEVT_SCORE);
    return true;
}

bool CVoiceParser::OnRanks(const stRankCmd& cmd, CRecordReader& in)
{
    if (CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID)) {
        if (cmd.dwKind == protocol::RANK_POPULARITY)
            pModel->m_dwPopularityRank = cmd.dwValue ? cmd.dwValue : CVoiceChannel::kDefaultPopularityRank;
        else if (cmd.dwKind == protocol::RANK_SECOND)
            pModel->m_dwRank = cmd.dwValue ? cmd.dwValue : CVoiceChannel::kDefaultRank;
    }
    RaiseVoice(in, VOICEEVT_RANKS);
    return true;
}

bool CVoiceParser::OnChannelIcon(const stChannelIconSettingCmd& cmd, CRecordReader& in)
{
    if (cmd.byResult == protocol::ICON_RESULT_SET) {
        if (CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton())
            pInfos->SetChannelIconSetting(RecordStart(in), in.Size());
        if (CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID)) {
            pModel->m_byIconKind = cmd.byIconKind;
            pModel->m_dwIconNumber = cmd.wIconNumber;
            // The icon's file is looked up by this name in the icon folder.
            if (cmd.byIconKind == 1)
                CopyRecordFileName(pModel->m_szIconName, cmd.szIconName);
        }
    }
    RaiseVoice(in, VOICEEVT_CHANNEL_ICON_SET);
    return true;
}

bool CVoiceParser::OnReceptionSet(const stReceptionCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return false;
    const uint16_t wOld = pModel->m_wReceptionSubChannel;
    pModel->m_wReceptionSubChannel = cmd.wSubChannelID;
    RaiseVoice(in, VOICEEVT_RECEPTION_SET, wOld);
    return true;
}

bool CVoiceParser::OnReceptionCancelled(const stReceptionCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel || pModel->m_wReceptionSubChannel != cmd.wSubChannelID)
        return false;
    pModel->m_wReceptionSubChannel = 0;
    RaiseVoice(in, VOICEEVT_RECEPTION_CANCELLED);
    return true;
}

bool CVoiceParser::OnItemColour(const stItemColourCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel || cmd.wSubChannelID == pModel->m_wReceptionSubChannel)
        return false;
    SubChannel* pRecord = pModel->FindSubChannel(cmd.wSubChannelID);
    if (!pRecord)
        return false;
    pRecord->dwItemColour = cmd.dwColour;
    RaiseVoice(in, VOICEEVT_ITEM_COLOUR);
    return true;
}

bool CVoiceParser::OnPowerGiven(const stPowerGivenCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return false;
    if (cmd.byResult == protocol::POWER_RESULT_DONE)
        pModel->SetMemberPower(cmd.dwUserID, cmd.wSubChannelID, cmd.byPower, true);
    RaiseRouted(in, VOICEEVT_POWER_GIVEN, GAMEEVT_SUB_MEMBER_FLAGS);
    return true;
}

// In an ordinary channel the bus handler changes the model; in a game
// channel the parser does.
bool CVoiceParser::OnPowerRemoved(const stPowerRemovedCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return false;
    if (!IsGame()) {
        RaiseVoice(in, VOICEEVT_POWER_REMOVED);
        return true;
    }
    const ChannelMember* pMember = pModel->FindMember(cmd.dwUserID);
    const SubChannel* pRecord = pModel->FindSubChannel(cmd.wSubChannelID);
    if (!pMember) {
        pModel->SetMemberPower(cmd.dwUserID, cmd.wSubChannelID, POWER_VISITOR, true);
    } else if (cmd.byResult == protocol::POWER_RESULT_DONE && pRecord) {
        const uint8_t byPower = pMember->byPower;
        const bool bManager = byPower >= POWER_GENERAL_MANAGER && byPower <= POWER_HALL_MANAGER;
        if (bManager || (byPower == POWER_MEMBER && IsManagerEntry(pRecord->GetPower(cmd.dwUserID)))) {
            pModel->SetMemberPower(cmd.dwUserID, cmd.wSubChannelID, POWER_MEMBER, true);
        } else {
            pModel->RevokeAllPowers(cmd.dwUserID);
            if (cmd.dwUserID == main_character::MyID())
                if (CMainCharacter* pMainChar = CMainCharacter::GetSingleton())
                    pMainChar->SetCurrentChannel("", 0);
        }
    }
    RaiseGame(in, GAMEEVT_SUB_MEMBER_LEFT);
    return true;
}

bool CVoiceParser::OnMemberInfo(const stMemberInfoCmd& cmd, CRecordReader& in)
{
    std::string nick;
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel)
        return false;
    if (!in.ReadText(nick, cmd.byNickLen, cmd.byNickLen))
        return in.Reject("nickname length");
    nick = nick.substr(0, ChannelMember::kNickBytes - 1);
    ChannelMember* pMember = pModel->FindMember(cmd.dwUserID);
    if (pMember) {
        SetFieldText(pMember->szNickName, nick);
        if (pModel->IsManagerInOwnSubChannel(cmd.dwUserID))
            if (stChannelMaster* pMaster = pModel->FindSubChannelMemberInfo(cmd.dwUserID))
                SetFieldText(pMaster->szNickName, nick);
    }
    RaiseVoice(in, VOICEEVT_MEMBER_INFO, reinterpret_cast<LPARAM>(pMember));
    return true;
}

bool CVoiceParser::OnMemberState(const stMemberStateCmd& cmd, CRecordReader& in)
{
    if (!IsGame()) {
        RaiseVoice(in, VOICEEVT_MEMBER_STATE);
        return true;
    }
    if (ChannelMember* pMember = ReportedModel()->FindMember(cmd.dwUserID))
        pMember->byState = cmd.byState;
    RaiseGame(in, GAMEEVT_SUB_MEMBER_PAIR);
    return true;
}

bool CVoiceParser::OnSpeaking(const stSpeakingCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel)
        return false;
    ChannelMember* pMember = pModel->FindMember(cmd.dwUserID);
    if (!pMember) {
        RaiseGame(in, GAMEEVT_MEMBER_FLAG);
        return true;
    }
    const bool bForbidden = pMember->byState == MEMBER_STATE_SILENCED || pMember->byState == MEMBER_STATE_VOICE_FORBIDDEN;
    if (bForbidden || pModel->IsVoiceRefused(cmd.dwUserID))
        return false;
    pMember->bySpeaking = cmd.bySpeaking;
    RaiseRouted(in, VOICEEVT_MEMBER_SPEAKING, GAMEEVT_MEMBER_FLAG, reinterpret_cast<LPARAM>(pMember));
    return true;
}

bool CVoiceParser::OnMemberStates(const stMemberStatesCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel || cmd.wCount == 0)
        return false;
    if (!in.Fits(cmd.wCount, sizeof(stMemberStateEntry)))
        return in.Reject("entries");
    std::vector<ChannelMember*> members;
    for (uint16_t i = 0; i < cmd.wCount; ++i) {
        stMemberStateEntry entry;
        in.Read(entry);
        if (ChannelMember* pMember = pModel->FindMember(entry.dwUserID)) {
            pMember->byState = entry.byState;
            members.push_back(pMember);
        }
    }
    RaiseVoice(in, VOICEEVT_MEMBER_STATES, reinterpret_cast<LPARAM>(&members));
    return true;
}

bool CVoiceParser::OnMemberKicked(const stMemberKickedCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return false;
    if (!IsGame()) {
        RaiseVoice(in, VOICEEVT_MEMBER_KICKED, 0);
        RaiseVoice(in, VOICEEVT_MEMBER_KICKED, 1);
        return true;
    }
    RaiseGame(in, GAMEEVT_MIC_SETTING);
    if (cmd.wKind == protocol::KICK_OUT_OF_CHANNEL && cmd.dwUserID == main_character::MyID())
        LeaveChannel(*pModel, cmd.qwChannelID);
    return true;
}

bool CVoiceParser::OnKickedOut(const stMemberRemovedCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return false;
    if (!IsGame()) {
        RaiseVoice(in, VOICEEVT_KICKED_OUT);
        return true;
    }
    RaiseGame(in, GAMEEVT_MIC_SETTING_RESET);
    if (cmd.dwUserID == main_character::MyID())
        LeaveChannel(*pModel, cmd.qwChannelID);
    return true;
}

bool CVoiceParser::OnMemberLocked(const stMemberRemovedCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel)
        return false;
    if (!IsGame()) {
        RaiseVoice(in, VOICEEVT_MEMBER_LOCKED);
        return true;
    }
    if (cmd.dwUserID != pModel->m_dwOwner)
        pModel->RevokeAllPowers(cmd.dwUserID);
    if (cmd.dwUserID == main_character::MyID())
        pModel->Reset();
    RaiseGame(in, GAMEEVT_MEMBER_VALUE_PAIR);
    return true;
}

bool CVoiceParser::OnNetworkExit(const stChannelIDCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel)
        return false;
    if (!IsGame()) {
        RaiseVoice(in, VOICEEVT_NETWORK_EXIT);
        return true;
    }
    pModel->Reset();
    RaiseGame(in, GAMEEVT_CHANNEL_CLOSED);
    return true;
}

// The server record and the channel's base data may come in either order;
// each order ends in one connection. Before the base data the address and
// ports wait in the voice manager for it.
bool CVoiceParser::OnVoiceServer(const stVoiceServerCmd& cmd, CRecordReader& in)
{
    if (!in.Fits(cmd.wPortCount, sizeof(uint16_t)))
        return in.Reject("ports");
    std::vector<uint16_t> ports(cmd.wPortCount);
    for (uint16_t& wPort : ports)
        in.Read(wPort);
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel) {
        VoiceLogF(L"收到与当前频道不匹配的语音服务器IP和端口\n");
        return false;
    }
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    if (!pVoice)
        return true;
    const std::string address = DottedAddress(cmd.dwAddress);
    if (!pVoice->m_bChannelEntered) {
        VoiceLogF(L"过早收到引擎IP和端口信息：dwGroupID[%I64u], IP[%s:%d]\n", static_cast<unsigned long long>(cmd.qwChannelID),
                  address.c_str(), static_cast<int>(cmd.wPort));
        pVoice->m_bServerInfoPending = true;
        pVoice->ClearVoicePorts();
        pVoice->m_byPendingVoiceMode = cmd.byVoiceMode;
        pVoice->m_strPendingServerAddress = address;
        pVoice->AddVoicePort(cmd.wPort);
        for (uint16_t wPort : ports)
            pVoice->AddVoicePort(wPort);
        return true;
    }
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!pMainChar)
        return true;
    const int nEngine = EngineForHall();
    pVoice->SwitchEngine(nEngine);
    pVoice->SetVoiceMode(cmd.byVoiceMode);
    pVoice->ClearVoicePorts();
    pVoice->m_dwCurrentID = pMainChar->m_id;
    pVoice->SetServerAddress(address.c_str());
    pVoice->SetVoicePorts(cmd.wPort, ports.data(), cmd.wPortCount);
    if (pVoice->Connect(pMainChar->m_nickName, pMainChar->m_id, cmd.qwChannelID) != 0)
        return true;
    if (nEngine == kKaraokeEngine)
        ApplyKaraokeSettings(*pVoice, *pMainChar);
    RaiseRouted(in, VOICEEVT_VOICE_SERVER, GAMEEVT_CHANNEL_INFO_CHANGED);
    return true;
}
