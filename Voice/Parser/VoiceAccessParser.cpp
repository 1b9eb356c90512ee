/*
 * Turns the server's channel-entry records into the state of the main voice channel and tells the
 * rest of the program by events. ParaseCommand looks up the row of a sub-command, whose dispatcher
 * calls the handler. The base data resets the model and fills the hall; the lists then add
 * sub-channels, members and powers, in that order, because an entry for a room not yet known is
 * skipped. Batches are cut into single records for the voice parser. In several handlers IsGame
 * decides whether a game event or an ordinary one goes out.
 */
#include "Voice/Parser/VoiceAccessParser.h"

#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_VoiceSecondary.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/MSNHelper.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/NetParser/RecordText.h"
#include "IMLib/Protocol/GameVoiceCmd.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMLib/Protocol/VoiceAccessCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceInfoCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"
#include "Voice/Parser/VoiceParserSteps.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "Voice/VoiceLog.h"
#include "Voice/VoiceManager.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <string>

using namespace voice_parser;

namespace {
// Bit 6 of the personal voice settings' flags: the microphone boost.
const uint32_t kRankUnset = 0;

// Hands over the record itself, from its first byte and at its full length, where RaiseAccessWords
// sends just two words.
void RaiseAccess(const CRecordReader& in, enVoiceAccessEvent nSubId, LPARAM lParam = 0)
{
    RaiseRecordEvent(APPCMD_VOICEACCESS, nSubId, RecordStart(in), in.Size(), lParam);
}

void RaiseAccessWords(enVoiceAccessEvent nSubId, WPARAM wParam = 0, LPARAM lParam = 0)
{
    RaiseParserEvent(APPCMD_VOICEACCESS, nSubId, wParam, lParam);
}

// A counted list of 25 whose entries are nEntrySize bytes: the whole list
// must fit before anything is applied.
CMainVoiceChannel* ListFor(CRecordReader& in, const stAccessListCmd& cmd, size_t nEntrySize)
{
    // The count comes from the record, so it is tested against the bytes present before a handler
    // loops on it; the loops then read entries without checks of their own. Null covers both a
    // list that is too short, which is also rejected, and one that ForCurrent does not accept,
    // which is dropped without a rejection.
    if (!in.Fits(cmd.wCount, nEntrySize)) {
        in.Reject("entries");
        return nullptr;
    }
    return ForCurrent(cmd.qwChannelID);
}

// Fills the channel-wide fields and the hall's own record, but not the channel ID: the caller sets
// that between Reset and this call.
void ApplyBaseData(CMainVoiceChannel& model, const stChannelBaseDataCmd& cmd, const std::string& announcement)
{
    SubChannel& hall = model.m_hall;
    model.m_dwOwner = cmd.dwOwner;
    hall.dwCreated = cmd.dwCreated;
    model.m_dwScore = cmd.dwScore;
    // A rank of 0 means unset here and is replaced by the model's default; other values pass
    // through unchanged. The same holds for dwRank below.
    model.m_dwPopularityRank = cmd.dwPopularityRank == kRankUnset ? CVoiceChannel::kDefaultPopularityRank : cmd.dwPopularityRank;
    model.m_dwRank = cmd.dwRank == kRankUnset ? CVoiceChannel::kDefaultRank : cmd.dwRank;
    hall.wTextInterval = cmd.wTextInterval;
    hall.wMemberLimit = cmd.wMemberLimit;
    hall.byPassword = cmd.byPassword;
    hall.byMicMode = cmd.byMicMode;
    model.m_byMembersOnly = cmd.byMembersOnly;
    hall.byTextPermission = cmd.byTextPermission;
    model.m_byFindMode = cmd.byFindMode;
    model.m_byChannelType = cmd.byChannelType;
    model.m_byNetLine = cmd.byNetLine;
    hall.byVoiceMode = cmd.byVoiceMode;
    hall.byVoiceFlag = cmd.byVoiceFlag;
    hall.byGrabMicAllowed = cmd.byGrabMicAllowed;
    hall.byTicketSwitch = cmd.byTicketSwitch;
    hall.byControlledMic = cmd.byControlledMic;
    model.m_byIconKind = cmd.byIconKind;
    model.m_dwIconNumber = cmd.wIconNumber;
    model.m_wReceptionSubChannel = cmd.wReceptionSubChannel;
    hall.dwMicTime = cmd.dwMicTime;
    hall.dwMicHolder = cmd.dwMicHolder;
    hall.wFaceLimit = cmd.wFaceLimit;
    hall.wLengthLimit = cmd.wLengthLimit;
    hall.byLengthFlag = cmd.byLengthFlag;
    CopyRecordText(hall.szName, cmd.szName);
    CopyRecordFileName(model.m_szIconName, cmd.szIconName);
    SetFieldText(hall.szAnnouncement, announcement);
    // The hall is the root of the room tree, with ID and parent 0 and level 1. OnSubChannels
    // counts from this level, so a room directly under the hall gets 2 and a room under that one
    // 3.
    hall.byLevel = 1;
    hall.wID = 0;
    hall.wParentID = 0;
}

// What the main character takes from the channel entered: the boost, his
// current channel's name and the messenger's text.
void NoteEnteredChannel(const CMainVoiceChannel& model)
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!pMainChar)
        return;
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    // A clear bit leaves the boost as it is; nothing here turns it off.
    if (pVoice && (pMainChar->m_sysSet.voiceChannelSet.dwOptionBits & kVoiceOptionMicBoost))
        pVoice->SetMicrophoneBoost(true);
    const uint64_t qwChannelID = model.GetChannelID();
    // The name is passed on only when the character's current channel is already this one;
    // entering does not change m_curChannelID here.
    if (pMainChar->m_curChannelID == qwChannelID)
        pMainChar->SetCurrentChannel(model.m_hall.szName, qwChannelID);
    const std::string nick = FieldText(pMainChar->m_nickName);
    // The nickname is widened to be joined to the wide prefix, and the whole is narrowed again
    // because the messenger call takes char text.
    const std::string text = appWideToAnsi(L"Vorna：" + appAnsiToWide(nick));
    CMSNHelper::SetMsnMessage(text.c_str(), model.m_hall.szName, qwChannelID);
}

VoiceChannelInfo EnteredInfo(const CMainVoiceChannel& model)
{
    const uint64_t qwChannelID = model.GetChannelID();
    // The 64-bit channel ID is handed over as two halves, the low one first: 0x0000000200000005
    // gives 5 and then 2.
    VoiceChannelInfo info(static_cast<uint32_t>(qwChannelID), static_cast<uint32_t>(qwChannelID >> 32), model.m_hall.szName);
    info.byIconKind = model.m_byIconKind;
    info.dwIconNumber = model.m_dwIconNumber;
    SetFieldText(info.szIconName, FieldText(model.m_szIconName));
    return info;
}

// A batch of 25 carries category-13 records of one sub-command, each of a
// fixed size (19: its text's length at nTextLenAt decides), some naming a
// user at nUserAt whose own record is skipped.
struct stBatchRow {
    uint8_t para;
    // The voice sub-command each record in the batch must carry; OnBatch passes over a record with
    // another one.
    uint8_t byVoicePara;
    // The size counts from the record's command byte; for the text batch it is the fixed part in
    // front of the text.
    size_t nSize;
    size_t nUserAt;          // 0: no record is skipped
    // When set, the whole batch is dropped if there is no main character. It is set in exactly the
    // rows with a user offset, since those compare against his ID.
    bool bNeedsMainChar;
};
// The two-byte length takes offsets 18 and 19, the end of the fixed 20 bytes, so a text of 5 bytes
// makes a record of 25.
const size_t kTextLenAt = 18;
const stBatchRow kBatchRows[] = {
    {protocol::VOICE_ACCESS_PARA_BATCH_ENTERED, protocol::VOICE_PARA_MEMBER_ENTERED, 58, 15, true},
    {protocol::VOICE_ACCESS_PARA_BATCH_LEFT, protocol::VOICE_PARA_MEMBER_LEFT, 51, 14, true},
    {protocol::VOICE_ACCESS_PARA_BATCH_QUEUE_JOINED, protocol::VOICE_PARA_MIC_QUEUE_JOINED, 22, 16, true},
    {protocol::VOICE_ACCESS_PARA_BATCH_QUEUE_LEFT, protocol::VOICE_PARA_MIC_QUEUE_LEFT, 26, 0, false},
    {protocol::VOICE_ACCESS_PARA_BATCH_TEXT, protocol::VOICE_PARA_TEXT, 20, 0, false},
};

const stBatchRow* FindBatchRow(uint8_t para)
{
    for (const stBatchRow& row : kBatchRows) {
        if (row.para == para)
            return &row;
    }
    return nullptr;
}

// The size of the batch record at the reader's position; 0 when it does not
// fit in what remains.
size_t BatchRecordSize(const stBatchRow& row, const CRecordReader& in)
{
    size_t nSize = row.nSize;
    if (row.para == protocol::VOICE_ACCESS_PARA_BATCH_TEXT) {
        uint16_t wTextLen = 0;
        // The length field must itself lie within the remaining bytes before it is read: with 19
        // left the answer is 0.
        if (in.Remaining() < kTextLenAt + sizeof(wTextLen))
            return 0;
        memcpy(&wTextLen, in.Current() + kTextLenAt, sizeof(wTextLen));
        nSize += wTextLen;
    }
    // The reader is not moved, so the caller has to skip the returned size. Zero can only mean
    // that the record does not fit, as the smallest size in the table is 20.
    return nSize <= in.Remaining() ? nSize : 0;
}

uint32_t ReadU32At(const uint8_t* p)
{
    // Copied rather than read through a cast pointer, because offsets such as 15 need not be
    // aligned for a 32-bit value.
    uint32_t dw;
    memcpy(&dw, p, sizeof(dw));
    return dw;
}
} // namespace

// One name gives both the sub-command that is searched for and the dispatcher's template argument,
// so the two cannot differ within a row.
#define VOICE_ACCESS_ROW(NAME, ...)                                                                                    \
    {                                                                                                                  \
        protocol::VOICE_ACCESS_PARA_##NAME,                                                                            \
            &DispatchListed<protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_##NAME, &CVoiceAccessParser::__VA_ARGS__> \
    }
const stRecordRow<CVoiceAccessParser> CVoiceAccessParser::s_rows[] = {
    VOICE_ACCESS_ROW(ENTER_REPLY, OnEnterReply),
    VOICE_ACCESS_ROW(BASE_DATA, OnBaseData),
    VOICE_ACCESS_ROW(SUB_CHANNELS, OnSubChannels),
    VOICE_ACCESS_ROW(MEMBERS, OnMembers),
    VOICE_ACCESS_ROW(COMPLETE, OnComplete),
    VOICE_ACCESS_ROW(ASK_INFO, OnAskInfo),
    VOICE_ACCESS_ROW(MEMBERS_CLEARED, OnMembersCleared),
    VOICE_ACCESS_ROW(RESTORED, OnRestored),
    VOICE_ACCESS_ROW(POWERS, OnPowers),
    VOICE_ACCESS_ROW(ENGINE_VALUE, OnEngineValue),
    VOICE_ACCESS_ROW(BATCH_ENTERED, OnBatch<protocol::VOICE_ACCESS_PARA_BATCH_ENTERED>),
    VOICE_ACCESS_ROW(BATCH_LEFT, OnBatch<protocol::VOICE_ACCESS_PARA_BATCH_LEFT>),
    VOICE_ACCESS_ROW(BATCH_QUEUE_JOINED, OnBatch<protocol::VOICE_ACCESS_PARA_BATCH_QUEUE_JOINED>),
    VOICE_ACCESS_ROW(BATCH_QUEUE_LEFT, OnBatch<protocol::VOICE_ACCESS_PARA_BATCH_QUEUE_LEFT>),
    VOICE_ACCESS_ROW(BATCH_TEXT, OnBatch<protocol::VOICE_ACCESS_PARA_BATCH_TEXT>),
};
#undef VOICE_ACCESS_ROW

bool CVoiceAccessParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    // The sub-command is the second byte, so a shorter record is not looked up at all. A
    // sub-command without a row is ignored.
    if (const stRecordRow<CVoiceAccessParser>* pRow = nLen >= 2 ? FindRecordRow(s_rows, pCmd->para) : nullptr)
        pRow->pfnDispatch(*this, in);
    // The answer is false whether or not a row was found, so it does not tell the caller that the
    // record was handled.
    return false;
}

void CVoiceAccessParser::OnEnterReply(const stEnterReplyCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (cmd.byResult == protocol::ENTER_RESULT_ENTERED && pModel) {
        // Only a successful entry touches the model, and the new ID is set after Reset so that it
        // is not lost to it. The event below goes out for other results too, and its receivers
        // read the result from the record.
        pModel->Reset();
        pModel->m_hall.qwChannelID = cmd.qwChannelID;
        pModel->m_dwGameChannel = 0;
        pModel->m_byInChannel = 1;
    }
    RaiseAccess(in, VOICEACCESSEVT_ENTER_RETURN, static_cast<LPARAM>(in.Size()));
}

void CVoiceAccessParser::OnBaseData(const stChannelBaseDataCmd& cmd, CRecordReader& in)
{
    std::string announcement;
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return;
    // Tested before Reset, so a record whose announcement is cut short leaves the present model as
    // it was.
    if (!in.Fits(cmd.wAnnouncementLen, 1)) {
        in.Reject("announcement");
        return;
    }
    in.ReadText(announcement, cmd.wAnnouncementLen, cmd.wAnnouncementLen);
    pModel->Reset();
    pModel->m_hall.qwChannelID = cmd.qwChannelID;
    pModel->m_byInChannel = 1;
    ApplyBaseData(*pModel, cmd, announcement);
    // Needs the hall's name, which ApplyBaseData has just copied; EnteredInfo below relies on the
    // name and the icon in the same way.
    NoteEnteredChannel(*pModel);

    const VoiceChannelInfo info = EnteredInfo(*pModel);
    CVoiceChannelInfoManager* pCache = CVoiceChannelInfoManager::GetSingleton();
    // Without a cache pCached is null, and the events below still go out with that null as their
    // parameter.
    VoiceChannelInfo* pCached = pCache ? pCache->AddChannelInfo(info, CVoiceChannelInfoManager::CATEGORY_RECENT, true) : nullptr;
    if (cmd.qwChannelID <= protocol::kGameVoiceChannelFloor)
        RaiseVoiceWords(VOICEEVT_HISTORY_CHANNEL_INFO, reinterpret_cast<WPARAM>(pCached), 0);
    // The event carries the address of a local, which is good only until this function returns; a
    // receiver that wants to keep the data must copy it.
    RaiseGameWords(GAMEEVT_CHANNEL_RECORD, reinterpret_cast<WPARAM>(&info), 0);
    if (IsGame())
        RaiseGame(in, GAMEEVT_CHANNEL_ENTERED);
    else
        RaiseAccessWords(VOICEACCESSEVT_ENTER_DONE, reinterpret_cast<WPARAM>(pModel), reinterpret_cast<LPARAM>(pCached));
    ConnectPendingVoice(in);
}

// The voice-server record may come before the base data; it waited for it.
void CVoiceAccessParser::ConnectPendingVoice(CRecordReader& in)
{
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    if (!pVoice)
        return;
    // Set whether or not server data is waiting, so the entry is noted even when the function ends
    // at the next test.
    pVoice->m_bChannelEntered = true;
    if (!pVoice->m_bServerInfoPending)
        return;
    // Cleared before the attempt, so a missing main character or a failed Connect is not tried
    // again on the next base data unless the flag has been set anew.
    pVoice->m_bServerInfoPending = false;
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pMainChar || !pModel)
        return;
    const int nEngine = EngineForHall();
    pVoice->SwitchEngine(nEngine);
    pVoice->ApplyVoiceMode();
    pVoice->m_dwCurrentID = pMainChar->m_id;
    pVoice->SetServerInfo();
    // Zero is success. Any other answer ends here, with neither the karaoke settings applied nor
    // the event raised.
    if (pVoice->Connect(pMainChar->m_channelNickName, pMainChar->m_id, pModel->GetChannelID()) != 0)
        return;
    if (nEngine == kKaraokeEngine)
        ApplyKaraokeSettings(*pVoice, *pMainChar);
    RaiseRouted(in, VOICEEVT_VOICE_SERVER, GAMEEVT_CHANNEL_INFO_CHANGED);
}

// A sub-channel whose parent is not there yet is dropped: the server lists
// parents first.
void CVoiceAccessParser::OnSubChannels(const stAccessListCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ListFor(in, cmd, sizeof(stSubChannelEntry));
    if (!pModel)
        return;
    const uint64_t qwHall = pModel->GetChannelID();
    for (uint16_t i = 0; i < cmd.wCount; ++i) {
        stSubChannelEntry entry;
        in.Read(entry);
        // The entry is read before its parent is looked up, so a dropped one is still consumed and
        // the next read starts at the right place. Rooms below a dropped one find no parent either
        // and are dropped as well.
        const SubChannel* pParent = pModel->FindSubChannel(entry.wParentID);
        if (!pParent)
            continue;
        const std::string name = FieldText(entry.szName);
        SubChannel record(name.c_str(), static_cast<uint8_t>(pParent->byLevel + 1), static_cast<uint32_t>(qwHall),
                          static_cast<uint32_t>(qwHall >> 32), entry.byPassword, entry.wID, entry.wParentID);
        record.wMemberLimit = entry.wMemberLimit;
        record.wTextInterval = entry.wTextInterval;
        record.dwCreated = entry.dwCreated;
        record.dwMicTime = entry.dwMicTime;
        record.byMicMode = entry.byMicMode;
        record.byTextPermission = entry.byTextPermission;
        record.byGrabMicAllowed = entry.byGrabMicAllowed;
        record.byControlledMic = entry.byControlledMic;
        record.byTicketSwitch = entry.byTicketSwitch;
        record.dwMicHolder = entry.dwMicHolder;
        record.dwItemColour = entry.dwItemColour;
        record.wOrder = entry.wOrder;
        record.wFaceLimit = entry.wFaceLimit;
        record.wLengthLimit = entry.wLengthLimit;
        record.byLengthFlag = entry.byLengthFlag;
        pModel->AddSubChannel(record, false);
    }
}

void CVoiceAccessParser::OnMembers(const stAccessListCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ListFor(in, cmd, sizeof(stMemberEntry));
    if (!pModel)
        return;
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    for (uint16_t i = 0; i < cmd.wCount; ++i) {
        stMemberEntry entry;
        in.Read(entry);
        // Taken before the room is looked up, so the user's own nickname is stored even when his
        // entry is then skipped. ConnectPendingVoice gives this name to Connect.
        if (pMainChar && entry.dwUserID == pMainChar->m_id)
            CopyRecordText(pMainChar->m_channelNickName, entry.szNickName);
        SubChannel* pRecord = pModel->FindSubChannel(entry.wSubChannelID);
        if (!pRecord)
            continue;
        const std::string nick = FieldText(entry.szNickName);
        ChannelMember member(entry.dwUserID, nick.c_str(), pRecord->byLevel, entry.wSubChannelID, entry.byIconRow, entry.byPower,
                             entry.byStaffKind);
        member.byState = entry.byState;
        pRecord->AddMember(member);
    }
    // One event stands for the whole list, and it is raised even when the list was empty or all
    // its entries were skipped.
    if (IsGame())
        RaiseGame(in, GAMEEVT_SUB_CHANNEL_MEMBERS);
    else
        RaiseAccessWords(VOICEACCESSEVT_MEMBERS);
}

// The hall holds no sub-channel managers and a sub-channel no hall manager:
// such entries are not roles of that room.
void CVoiceAccessParser::OnPowers(const stPowerListCmd& cmd, CRecordReader& in)
{
    // The same test as in ListFor, which cannot be used here because this list comes with a
    // different command type.
    if (!in.Fits(cmd.wCount, sizeof(stPowerEntry))) {
        in.Reject("entries");
        return;
    }
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return;
    for (uint16_t i = 0; i < cmd.wCount; ++i) {
        stPowerEntry entry;
        in.Read(entry);
        const bool bHall = entry.wSubChannelID == 0;
        // Room 0 is the hall. A hall manager's entry for room 5 is therefore skipped by the second
        // test, while the same power for room 0 passes both and is applied.
        if (bHall && (entry.byPower == POWER_SUB_MANAGER || entry.byPower == POWER_INHERITED_SUB_MANAGER))
            continue;
        if (!bHall && entry.byPower == POWER_HALL_MANAGER)
            continue;
        if (SubChannel* pRecord = pModel->FindSubChannel(entry.wSubChannelID))
            pRecord->SetPowerRecursive(entry.dwUserID, entry.byPower);
    }
    // Only the game gets an event for powers; for an ordinary channel the model changes without
    // one.
    if (IsGame())
        RaiseGame(in, GAMEEVT_CHANNEL_ENTRIES);
}

void CVoiceAccessParser::OnComplete(const stChannelIDCmd& cmd, CRecordReader& in)
{
    const ChannelMember* pMe = MyMember();
    // Sub-channel 0 is the hall, so the request is sent only for a user already listed in a room
    // below it.
    if (pMe && pMe->wSubChannelID)
        SendRequest(m_pNetIO, stSubChannelIDCmd(protocol::VOICE2_CMD, protocol::VOICE2_PARA_ASK_SUB_CHANNEL, cmd.qwChannelID,
                                                pMe->wSubChannelID));
    if (!ForCurrent(cmd.qwChannelID))
        return;
    if (IsGame()) {
        RaiseGame(in, GAMEEVT_CHANNEL_KEPT);
    } else {
        RaiseAccess(in, VOICEACCESSEVT_ENTER_READY);
        SendRequest(m_pNetIO, stAskDiceCmd(cmd.qwChannelID));
        // Looked up again, because the receivers of the event above may have changed the member
        // list and left the earlier pointer stale.
        pMe = MyMember();
        if (pMe && pMe->wSubChannelID == 0)
            SendRequest(m_pNetIO, stAskDiceActivityCmd(cmd.qwChannelID));
    }
    // Sent for game and ordinary channels alike, unlike the dice requests.
    SendRequest(m_pNetIO, stExtraInfoListCmd(cmd.qwChannelID));
}

void CVoiceAccessParser::OnAskInfo(const stChannelIDCmd& cmd, CRecordReader&)
{
    if (ForCurrent(cmd.qwChannelID))
        SendRequest(m_pNetIO, stChannelIDCmd(protocol::VOICE_INFO_CMD, protocol::VOICE_INFO_PARA_ASK_GUILD, cmd.qwChannelID));
}

void CVoiceAccessParser::OnMembersCleared(const stChannelIDCmd& cmd, CRecordReader&)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return;
    // Raised before the list is emptied, so that receivers can still read the members who are
    // about to go.
    RaiseAccessWords(VOICEACCESSEVT_MEMBERS_CLEARED);
    // Fetched anew, because a receiver of the event may have removed the model in the meantime.
    pModel = CMainVoiceChannel::GetSingleton();
    if (pModel)
        pModel->ClearAllMembers();
}

void CVoiceAccessParser::OnRestored(const stChannelIDCmd& cmd, CRecordReader&)
{
    if (ForCurrent(cmd.qwChannelID))
        RaiseAccessWords(VOICEACCESSEVT_RESTORED);
}

void CVoiceAccessParser::OnEngineValue(const stEngineValueCmd& cmd, CRecordReader&)
{
    if (!ForCurrent(cmd.qwChannelID)) {
        VoiceLogF(L"收到与当前频道不匹配的语音服务器IP和端口\n");
        return;
    }
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    if (!pVoice)
        return;
    // The value is stored before the event, so a receiver that asks the voice manager does not
    // find the old one.
    pVoice->SetServerEngineValue(cmd.dwValue);
    RaiseAccessWords(VOICEACCESSEVT_ENGINE_VALUE);
}

// Each record of a batch goes through the voice parser as a record of its
// own, and only as the sub-command the batch names: the whole batch is
// checked against the record's length first.
template <uint8_t para>
void CVoiceAccessParser::OnBatch(const stAccessListCmd& cmd, CRecordReader& in)
{
    // Each batch registered in s_rows has its row in kBatchRows, so the lookup does not come back
    // null. A new OnBatch entry needs a row there too, or this line dereferences null.
    const stBatchRow& row = *FindBatchRow(para);
    if (!ForCurrent(cmd.qwChannelID))
        return;
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (row.bNeedsMainChar && !pMainChar)
        return;
    // The first pass only measures. Three member-left records of 51 bytes need 153; with 150
    // there, 48 remain after two, the third does not fit and the batch is rejected before its
    // first record is applied.
    const size_t nStart = in.Position();
    for (uint16_t i = 0; i < cmd.wCount; ++i) {
        const size_t nSize = BatchRecordSize(row, in);
        if (!nSize) {
            in.Reject("records");
            return;
        }
        in.Skip(nSize);
    }
    // The measuring pass left the reader behind the last record, so it goes back to the first for
    // the pass that applies them.
    in.Seek(nStart);
    // Zero occurs only for the rows that do without a main character, and these have no user
    // offset, so it is never compared with a record's user.
    const uint32_t dwMe = pMainChar ? pMainChar->m_id : 0;
    for (uint16_t i = 0; i < cmd.wCount; ++i) {
        const uint8_t* pRecord = in.Current();
        const size_t nSize = BatchRecordSize(row, in);
        // Skipped before the tests below, so that each continue already leaves the reader at the
        // next record. The size cannot be 0, as the first pass measured the same bytes.
        in.Skip(nSize);
        if (pRecord[0] != protocol::VOICE_CMD || pRecord[1] != row.byVoicePara)
            continue;
        // The four bytes at the offset lie inside the record in each row that has one; the
        // tightest is queue-joined, where they end at 20 of 22.
        if (row.nUserAt && ReadU32At(pRecord + row.nUserAt) == dwMe)
            continue;
        m_voice.ParaseCommand(reinterpret_cast<const stNullUserCmd*>(pRecord), static_cast<unsigned>(nSize));
    }
}
