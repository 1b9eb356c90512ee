// The parser of category 13 over the channel of the voice tests: records
// built from the protocol's own layouts go through the parser from memory
// that ends at a guard page, and a recording bus writes down the events
// with their words. One table of cases gives record in, model change and
// events out; every valid record of it is then cut at every length and
// lengthened by garbage. Last, three member records travel from the
// scripted server over a real connection through the client's dispatch.
#include "ChannelFixture.h"
#include "FakeServer/FakeServer.h"
#include "FakeSoundSystem.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Chat.h"
#include "IMLib/AppCommand/AppEvents_Game.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/AppCommand/AppEvents_VoiceSecondary.h"
#include "IMLib/GuardedBuffer.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Protocol/GameVoiceCmd.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMLib/Protocol/VoiceAccessRecords.h"
#include "IMLib/Protocol/VoiceAccessCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceGuildCmd.h"
#include "IMLib/Protocol/VoiceInfoCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"
#include "IMLib/Protocol/VoicePowerCmd.h"
#include "IMLib/Protocol/VoiceRecords.h"
#include "IMLib/RecordingBus.h"
#include "IMLib/TestNetIO.h"
#include "MainConnectionRig.h"
#include "ScriptedVoiceEngine.h"
#include "Support/LogCapture.h"
#include "Support/ShortRecords.h"
#include "Voice/Parser/VoiceAccessParser.h"
#include "Voice/Parser/VoiceParser.h"
#include "Voice/Parser/VoiceSecondaryParsers.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "Voice/VoiceDeviceMgr.h"
#include "Voice/VoiceManager.h"
#include "WySystem/StringConv.h"
#include "WySystem/TimeCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace channel_fixture;

namespace {

// ---- records ----

template <class T>
std::string Bytes(const T& record)
{
    // The copy takes the record's own memory as its wire form, so T has to be a flat layout with
    // no pointers in it. Parts of variable length, such as texts, ID lists and entries, are not
    // inside T; the builders below append them behind this string.
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

// A record of category 13 about the test channel.
template <class T>
T Voice(uint8_t para, uint64_t qwChannelID = kChannelID)
{
    T record;
    record.cmd = protocol::VOICE_CMD;
    record.para = para;
    record.qwChannelID = qwChannelID;
    return record;
}

// N is deduced from the array, so the copy cannot run past the field: "newcomer" copies 8 bytes
// and leaves the others as they were. No terminator is written, so the field ends correctly only
// because the bytes behind the text are already zero.
template <size_t N>
void Text(char (&field)[N], const char* pszText)
{
    // Fields start zeroed: a text of N bytes fills its field without an end.
    memcpy(field, pszText, std::min(strlen(pszText), N));
}

// A chat text: the 70-character font header (height 180) and a body.
std::string ChatText(const std::string& body, const char* pszHeight = " 180")
{
    // The header must come to exactly 70 characters: "SimSun" with 26 blanks makes 32, the height
    // 4, the middle piece 14 and the last blanks 20. VoiceArg cuts the same 70 off again to print
    // the body. A height passed in must therefore be four characters long, as " 100" is in the row
    // for a header out of range.
    std::string header = std::string("SimSun") + std::string(26, ' ') + pszHeight + "0       134  0" + std::string(20, ' ');
    return header + body;
}

// Without nClaimed the length field tells the true size of the text. One row passes hello.size() +
// 1, so the record claims a byte that is not there; reading it would run into the guard page, and
// the row expects no event at all.
std::string TextRecord(uint32_t dwSender, const std::string& text, size_t nClaimed = std::string::npos)
{
    stChannelTextCmd cmd = Voice<stChannelTextCmd>(protocol::VOICE_PARA_TEXT);
    cmd.dwTimestamp = 1000;
    cmd.dwSenderID = dwSender;
    cmd.wTextLen = static_cast<uint16_t>(nClaimed == std::string::npos ? text.size() : nClaimed);
    return Bytes(cmd) + text;
}

// The record names both ends but no nickname. For sender 6 and partner 500 the row expects
// "0/80(500,msg6:nick:hello)", so the name "nick" has to come from the member in the model.
std::string WhisperRecord(uint32_t dwSender, uint32_t dwPartner, const std::string& text)
{
    stWhisperCmd cmd = Voice<stWhisperCmd>(protocol::VOICE_PARA_WHISPER);
    cmd.dwSenderID = dwSender;
    cmd.dwPartnerID = dwPartner;
    cmd.wTextLen = static_cast<uint16_t>(text.size());
    return Bytes(cmd) + text;
}

// The hall state and the sub-channel state differ so that a row can tell which one was taken:
// sub-channel 10 gives "s3" for the member, the hall gives "s1". A wSub of 0 means the hall.
std::string EnteredRecord(uint32_t dwUser, uint16_t wSub, uint64_t qwChannelID = kChannelID)
{
    stMemberEnteredCmd cmd = Voice<stMemberEnteredCmd>(protocol::VOICE_PARA_MEMBER_ENTERED, qwChannelID);
    cmd.byPower = POWER_MEMBER;
    cmd.dwUserID = dwUser;
    Text(cmd.szNickName, "newcomer");
    cmd.byHallState = MEMBER_STATE_NORMAL;
    cmd.wSubChannelID = wSub;
    cmd.bySubChannelState = MEMBER_STATE_VOICE_FORBIDDEN;
    return Bytes(cmd);
}

// The state carried here is not the NORMAL that the member starts with. A row can thus tell an
// ignored record from an applied one: after a move into the sub-channel he is already in, the
// state must still be NORMAL.
std::string MovedRecord(uint32_t dwUser, uint16_t wSub)
{
    return Bytes(stMemberMovedCmd(kChannelID, dwUser, wSub, MEMBER_STATE_TEXT_FORBIDDEN));
}

std::string LeftRecord(uint32_t dwUser)
{
    stMemberLeftCmd cmd = Voice<stMemberLeftCmd>(protocol::VOICE_PARA_MEMBER_LEFT);
    cmd.dwUserID = dwUser;
    return Bytes(cmd);
}

// Two sub-commands share the same tail of entries behind different heads. wClaimed is kept apart
// from entries.size() so that a row can claim more than it sends: one entry with a claim of 2 must
// move nobody and raise nothing.
std::string StatesRecord(uint8_t para, const std::vector<stMemberStateEntry>& entries, uint16_t wClaimed)
{
    std::string tail;
    for (const stMemberStateEntry& entry : entries)
        tail += Bytes(entry);
    if (para == protocol::VOICE_PARA_MEMBER_STATES) {
        stMemberStatesCmd cmd = Voice<stMemberStatesCmd>(para);
        cmd.wCount = wClaimed;
        return Bytes(cmd) + tail;
    }
    // This head also names where the listed members go. It is fixed to kOther because the members
    // used in the rows start elsewhere, so a changed sub-channel proves the move.
    stDispatchSubChannelCmd cmd = Voice<stDispatchSubChannelCmd>(para);
    cmd.wSubChannelID = kOther;
    cmd.wCount = wClaimed;
    return Bytes(cmd) + tail;
}

// One layout serves several sub-commands: the rows use it for creating (20) and deleting (22) a
// sub-channel. The default result is the one that lets the model change; wSub decides whether the
// deleted room is also the reception sub-channel.
std::string SubResult(uint8_t para, uint16_t wSub, uint8_t byResult = protocol::SUB_CHANNEL_RESULT_DONE)
{
    stSubChannelResultCmd cmd = Voice<stSubChannelResultCmd>(para);
    cmd.wSubChannelID = wSub;
    cmd.byResult = byResult;
    return Bytes(cmd);
}

// byKind separates an ordinary transfer from one by staff. Both change the owner and raise 0/23,
// but the second also takes the channel from my own list and adds a system message, seen as
// "4/0(0,0)".
std::string TransferRecord(uint8_t byKind, uint32_t dwNewOwner)
{
    stTransferResultCmd cmd = Voice<stTransferResultCmd>(protocol::VOICE_PARA_TRANSFER_RESULT);
    cmd.byKind = byKind;
    cmd.dwNewOwner = dwNewOwner;
    return Bytes(cmd);
}

// The eight characters of the name count in the size of the system message that the row for 46
// checks. Changing the name changes that sum.
std::string BecameOwnerRecord()
{
    stBecameOwnerCmd cmd = Voice<stBecameOwnerCmd>(protocol::VOICE_PARA_BECAME_OWNER);
    Text(cmd.szName, "mine now");
    cmd.byResult = protocol::OWNER_RESULT_DONE;
    return Bytes(cmd);
}

// The name appears both in the hall and in the cached channel information, so the row can check
// the two copies. The limit, the microphone time and the voice mode are part of Snapshot() through
// Room().
std::string SettingsRecord()
{
    stChannelSettingsCmd cmd = Voice<stChannelSettingsCmd>(protocol::VOICE_PARA_CHANNEL_SETTINGS);
    cmd.wMemberLimit = 300;
    Text(cmd.szName, "renamed");
    cmd.dwMicTime = 120;
    cmd.byVoiceMode = 1;
    return Bytes(cmd);
}

std::string SubSettingsRecord(uint16_t wSub)
{
    stSubChannelSettingsCmd cmd = Voice<stSubChannelSettingsCmd>(protocol::VOICE_PARA_SUB_CHANNEL_SETTINGS);
    cmd.wSubChannelID = wSub;
    cmd.wMemberLimit = 40;
    Text(cmd.szName, "first again");
    return Bytes(cmd);
}

// The score in the model only goes up. With 500 stored, a record of 300 leaves 500 and one of 900
// replaces it; event 0/46 is raised in both cases, so the event alone does not tell a handler that
// the value changed.
std::string ScoreRecord(uint32_t dwScore)
{
    stScoreCmd cmd = Voice<stScoreCmd>(protocol::VOICE_PARA_SCORE);
    cmd.dwScore = dwScore;
    return Bytes(cmd);
}

// A value of 0 is not stored as 0: the rows expect 101 for the popularity kind and 1001 for the
// second kind. Other values go in as they are, so 42 stays 42.
std::string RankRecord(uint32_t dwKind, uint32_t dwValue)
{
    stRankCmd cmd = Voice<stRankCmd>(protocol::VOICE_PARA_RANKS);
    cmd.dwKind = dwKind;
    cmd.dwValue = dwValue;
    return Bytes(cmd);
}

std::string VoiceModeRecord()
{
    stVoiceModeCmd cmd = Voice<stVoiceModeCmd>(protocol::VOICE_PARA_VOICE_MODE);
    cmd.byVoiceMode = 1;
    cmd.byVoiceFlag = 1;
    return Bytes(cmd);
}

std::string ServerRecord(uint64_t qwChannelID = kChannelID)
{
    stVoiceServerCmd cmd = Voice<stVoiceServerCmd>(protocol::VOICE_PARA_VOICE_SERVER, qwChannelID);
    cmd.dwAddress = 0x01020304;
    cmd.wPort = 5000;
    cmd.byVoiceMode = 0;
    cmd.wPortCount = 2;
    return Bytes(cmd) + std::string("\x89\x13\x8A\x13", 4);   // 5001, 5002
}

// The nickname follows the record, and a single byte holds its length. "renamed" with a claim of 7
// is valid, with 8 it reaches one byte past the end and must leave the old name. Forty characters
// are valid too, but the parser keeps only 32 of them.
std::string MemberInfoRecord(uint32_t dwUser, const std::string& nick, size_t nClaimed)
{
    stMemberInfoCmd cmd = Voice<stMemberInfoCmd>(protocol::VOICE_PARA_MEMBER_INFO);
    cmd.dwUserID = dwUser;
    cmd.byNickLen = static_cast<uint8_t>(nClaimed);
    return Bytes(cmd) + nick;
}

// The flag is always 1 here. What the rows vary is the member: a known one gets bySpeaking set, a
// voice-forbidden one is left alone, and an unknown ID raises only the game event.
std::string SpeakingRecord(uint32_t dwUser)
{
    stSpeakingCmd cmd = Voice<stSpeakingCmd>(protocol::VOICE_PARA_SPEAKING);
    cmd.dwUserID = dwUser;
    cmd.bySpeaking = 1;
    return Bytes(cmd);
}

// This serves layouts that name a channel and one user and need nothing else set. Their other
// fields keep the constructor's values, which is why the row "game 121" expects the member's state
// to become 0.
template <class T>
std::string UserRecord(uint8_t para, uint32_t dwUser)
{
    T cmd = Voice<T>(para);
    cmd.dwUserID = dwUser;
    return Bytes(cmd);
}

// The result is the bare channel ID record of 14 bytes. It is complete for sub-commands that carry
// nothing more; where a layout is longer, the row appends bytes, as the one for 172 does with
// three zeros.
std::string Plain(uint8_t para)
{
    return Bytes(Voice<stChannelIDCmd>(para));
}


// ---- the microphone queue, the channel lists and the entry ----

template <class T>
T Record(uint8_t byCmd, uint8_t byPara)
{
    // Unlike Voice this sets only the two leading bytes and leaves the category open. Where the
    // layout has a channel ID the caller must set it, as the builders for categories 23, 25 and 28
    // do.
    T record;
    record.cmd = byCmd;
    record.para = byPara;
    return record;
}

// The elements are joined with nothing between them and no count in front, as the lists on the
// wire are; the count sits in the record's head and is set by the caller. T may be an ID or a
// whole entry, and an empty vector gives an empty string.
template <class T>
std::string Values(const std::vector<T>& values)
{
    std::string out;
    for (const T& value : values)
        out += std::string(reinterpret_cast<const char*>(&value), sizeof(T));
    return out;
}

// The position is counted from 1 and must be the queue's length plus 1 for the user to be
// appended. With one member queued, 2 appends, while 1 and 3 leave the queue alone and make the
// parser ask the server for the whole queue with 13/87.
std::string QueueJoinedRecord(uint32_t dwUser, uint16_t wPosition, uint16_t wSub = kFirst)
{
    stMicQueueJoinedCmd cmd = Voice<stMicQueueJoinedCmd>(protocol::VOICE_PARA_MIC_QUEUE_JOINED);
    cmd.wSubChannelID = wSub;
    cmd.dwUserID = dwUser;
    cmd.wPosition = wPosition;
    return Bytes(cmd);
}

// Sub-commands 164 and 86 share this layout but count differently. For 164 the position starts at
// 1, so 2 appends to a queue of one; for 86 it starts at 0, so the only queued member leaves at 0,
// and naming him at 1 asks for the queue anew.
std::string QueueUserRecord(uint8_t para, uint32_t dwUser, uint16_t wPosition)
{
    stMicQueueUserCmd cmd = Voice<stMicQueueUserCmd>(para);
    cmd.dwActorID = kSubManager;
    cmd.wSubChannelID = kFirst;
    cmd.dwUserID = dwUser;
    cmd.wPosition = wPosition;
    return Bytes(cmd);
}

// wClaimed is passed separately so that a row can send one ID and claim two. Such a list must be
// refused whole: the row expects the old queue to be still there.
std::string QueueListRecord(const std::vector<uint32_t>& ids, uint16_t wClaimed)
{
    stMicQueueListCmd cmd = Voice<stMicQueueListCmd>(protocol::VOICE_PARA_MIC_QUEUE_LIST);
    cmd.wSubChannelID = kFirst;
    cmd.wCount = wClaimed;
    return Bytes(cmd) + Values(ids);
}

// The result field says the mode was changed. The rows then check more than the mode, because a
// mode record also empties the queue and allows grabbing the microphone again.
std::string MicModeRecord(uint8_t byMode)
{
    stMicModeCmd cmd = Voice<stMicModeCmd>(protocol::VOICE_PARA_MIC_MODE);
    cmd.wSubChannelID = kFirst;
    cmd.byMode = byMode;
    cmd.byResult = protocol::MIC_MODE_RESULT_CHANGED;
    return Bytes(cmd);
}

// The holder is set even when byControlled is 0, and both rows expect his ID 6 as the second word
// of event 0/70. What differs between taking and releasing is how the turn's clock is restarted.
std::string ControlledMicRecord(uint8_t byControlled)
{
    stControlledMicCmd cmd = Voice<stControlledMicCmd>(protocol::VOICE_PARA_CONTROLLED_MIC);
    cmd.wSubChannelID = kFirst;
    cmd.byControlled = byControlled;
    cmd.dwHolder = kMember;
    return Bytes(cmd);
}

// The layout has no channel of its own, so only the two leading bytes are common. The count is 32
// bits wide, and one row claims 0xFFFFFFFF IDs while sending one; the parser has to refuse that
// from the record's length instead of trying to read the list.
std::string ChannelListRecord(uint8_t byKind, const std::vector<uint64_t>& ids, uint32_t dwClaimed)
{
    stChannelListCmd cmd = Record<stChannelListCmd>(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANNEL_LIST);
    cmd.byKind = byKind;
    cmd.dwCount = dwClaimed;
    return Bytes(cmd) + Values(ids);
}

// Sub-commands 65, 67 and 69 carry the same information for three different lists, so the caller
// picks the list with para. The rows feed them both for the cached channel and for channel 999,
// which the cache does not hold.
std::string ChannelInfoRecord(uint8_t para, uint64_t qwChannelID, const char* pszName)
{
    stChannelInfoCmd cmd = Voice<stChannelInfoCmd>(para, qwChannelID);
    Text(cmd.info.szName, pszName);
    cmd.info.dwMemberCount = 12;
    cmd.info.byIconKind = 1;
    cmd.info.wIconNumber = 4;
    Text(cmd.info.szIconName, "icon.zip");
    return Bytes(cmd);
}

// The result decides what follows the common events: one value makes the parser send 13/68 to
// fetch the favourites again, another takes the channel out of category 3 without sending
// anything.
std::string FavouriteResultRecord(uint8_t byResult)
{
    stFavouriteResultCmd cmd = Voice<stFavouriteResultCmd>(protocol::VOICE_PARA_FAVOURITE_RESULT);
    cmd.byResult = byResult;
    return Bytes(cmd);
}

// One group of the nested list in 13/139. An empty channels vector is valid and gives a group with
// a head and nothing behind it, as the second group of the three-group row has.
struct stGroupSpec {
    uint16_t wGameID;
    const char* pszName;
    std::vector<uint64_t> channels;
};

// 13/139; wExtraClaim more channels claimed by the last group than it holds.
std::string GameChannelsRecord(const std::vector<stGroupSpec>& groups, uint16_t wExtraClaim = 0)
{
    stGameChannelsCmd cmd = Voice<stGameChannelsCmd>(protocol::VOICE_PARA_GAME_CHANNELS);
    cmd.wGroupCount = static_cast<uint16_t>(groups.size());
    std::string out = Bytes(cmd);
    for (size_t i = 0; i < groups.size(); ++i) {
        stGameGroupHead head;
        head.wGameID = groups[i].wGameID;
        Text(head.szName, groups[i].pszName);
        // The value depends on the game ID, giving 71, 72 and 73 for games 1 to 3. A parser that
        // lost its place between the groups would store a wrong one.
        head.dwValue = 70 + groups[i].wGameID;
        // Only the last group gets the extra claim, so the groups before it are whole. With {100}
        // and {200} and an extra 1, the last head claims two channels and holds one; the row
        // expects that game 1 is not stored either, so the record has to be checked to its end
        // before anything is taken.
        head.wChannelCount = static_cast<uint16_t>(groups[i].channels.size() + (i + 1 == groups.size() ? wExtraClaim : 0));
        out += Bytes(head) + Values(groups[i].channels);
    }
    return out;
}

// Category 50 is new to the cache, while category 2 was added by the world with an empty name. The
// row expects the first to appear as "music" and the second to keep its empty name.
std::string HotChannelsRecord()
{
    stHotChannelsCmd cmd = Record<stHotChannelsCmd>(protocol::VOICE_CMD, protocol::VOICE_PARA_HOT_CHANNELS);
    cmd.wCount = 2;
    stHotCategoryEntry music, games;
    music.dwCategoryID = 50;
    Text(music.szName, "music");
    games.dwCategoryID = 2;
    Text(games.szName, "not renamed");
    return Bytes(cmd) + Bytes(music) + Bytes(games);
}

// The list belongs to category 50, which the row first adds to the cache. The parser raises its
// events after each channel, so two IDs give "[100]" and then "[100,200]".
std::string TaggedChannelsRecord(const std::vector<uint64_t>& ids)
{
    stTaggedChannelsCmd cmd = Record<stTaggedChannelsCmd>(protocol::VOICE_CMD, protocol::VOICE_PARA_TAGGED_CHANNELS);
    cmd.dwCategoryID = 50;
    cmd.wCount = static_cast<uint16_t>(ids.size());
    return Bytes(cmd) + Values(ids);
}

// The claimed count is written as four raw bytes between the record and the entries. Two entries
// follow in any case, so a claim of 2 is valid and 3 reaches one entry past the end, after which
// the first sub-channel must still have order 0.
std::string OrderSavedRecord(uint32_t dwClaimed)
{
    stOrderSavedCmd cmd = Voice<stOrderSavedCmd>(protocol::VOICE_PARA_ORDER_SAVED);
    cmd.byResult = protocol::ORDER_RESULT_SAVED;
    stOrderEntry first, other;
    first.wSubChannelID = kFirst;
    first.wOrder = 2;
    other.wSubChannelID = kOther;
    other.wOrder = 1;
    return Bytes(cmd) + Bytes(dwClaimed) + Bytes(first) + Bytes(other);
}

std::string InvitationRecord(uint32_t dwInviter, uint8_t byRelation, uint32_t dwFlockID = 0)
{
    stInvitationCmd cmd = Voice<stInvitationCmd>(protocol::VOICE_PARA_INVITATION, 777);
    cmd.dwInviterID = dwInviter;
    cmd.byRelation = byRelation;
    cmd.dwFlockID = dwFlockID;
    return Bytes(cmd);
}

// Category and sub-command come from the record's constructor here, as in BaseDataRecord. With the
// default result the parser empties the model and takes the new channel ID; with 0 it raises the
// same event and leaves the model alone.
std::string EnterReplyRecord(uint64_t qwChannelID, uint8_t byResult = protocol::ENTER_RESULT_ENTERED)
{
    stEnterReplyCmd cmd;
    cmd.qwChannelID = qwChannelID;
    cmd.byResult = byResult;
    return Bytes(cmd);
}

// The popularity rank is 0 because the parser changes it: the row expects 101, while rank 17 goes
// in unchanged. The voice flag is 1 but the voice mode 0, and with that pair a voice server record
// starts engine type 1. The announcement follows the record, so its length field must match what
// is appended.
std::string BaseDataRecord(uint64_t qwChannelID, const std::string& announcement = "welcome")
{
    stChannelBaseDataCmd cmd;
    cmd.qwChannelID = qwChannelID;
    cmd.dwOwner = kOwner;
    cmd.dwCreated = 1234;
    cmd.dwScore = 3000;
    cmd.dwPopularityRank = 0;
    cmd.dwRank = 17;
    cmd.wTextInterval = 3;
    cmd.wMemberLimit = 500;
    cmd.byMicMode = SubChannel::MIC_QUEUE;
    cmd.byTextPermission = 2;
    cmd.byNetLine = 1;
    cmd.byVoiceMode = 0;
    cmd.byVoiceFlag = 1;
    cmd.byGrabMicAllowed = 1;
    cmd.byIconKind = 1;
    cmd.wIconNumber = 9;
    cmd.wReceptionSubChannel = 30;
    cmd.dwMicTime = 240;
    cmd.wFaceLimit = 6;
    cmd.wLengthLimit = 30;
    cmd.byLengthFlag = 4;
    Text(cmd.szName, "hall");
    Text(cmd.szIconName, "hall.zip");
    cmd.wAnnouncementLen = static_cast<uint16_t>(announcement.size());
    return Bytes(cmd) + announcement;
}

// The three entries test the three outcomes. Sub-channel 30 has no parent ID and goes below the
// hall at level 2, 31 names 30 and gets level 3, and 32 names a parent 99 that does not exist and
// is dropped. The parent stands before its child in the list.
std::string SubChannelsRecord(uint64_t qwChannelID)
{
    stAccessListCmd cmd = Record<stAccessListCmd>(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_SUB_CHANNELS);
    cmd.qwChannelID = qwChannelID;
    cmd.wCount = 3;
    stSubChannelEntry top, below, orphan;
    top.wID = 30;
    top.wMemberLimit = 40;
    top.dwMicTime = 120;
    top.byMicMode = SubChannel::MIC_QUEUE;
    top.dwItemColour = 0xFF00;
    top.wOrder = 2;
    Text(top.szName, "top");
    below.wParentID = 30;
    below.wID = 31;
    Text(below.szName, "below");
    orphan.wParentID = 99;
    orphan.wID = 32;
    return Bytes(cmd) + Bytes(top) + Bytes(below) + Bytes(orphan);
}

// The state is always NORMAL; the rows vary the room, the power and the nickname. A room that is
// not in the model, such as 99, keeps the member out of the model.
stMemberEntry MemberEntry(uint32_t dwUser, uint16_t wSub, uint8_t byPower, const char* pszNick)
{
    stMemberEntry entry;
    entry.dwUserID = dwUser;
    entry.wSubChannelID = wSub;
    entry.byState = MEMBER_STATE_NORMAL;
    entry.byPower = byPower;
    Text(entry.szNickName, pszNick);
    return entry;
}

// The count is always the true one here. When one of the entries is my own, its nickname also
// becomes my nickname for the channel.
std::string MembersRecord(uint64_t qwChannelID, const std::vector<stMemberEntry>& entries)
{
    stAccessListCmd cmd = Record<stAccessListCmd>(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_MEMBERS);
    cmd.qwChannelID = qwChannelID;
    cmd.wCount = static_cast<uint16_t>(entries.size());
    return Bytes(cmd) + Values(entries);
}

// The entries name a user, a room and a power that must fit together. The row sends a sub-manager
// for the hall and a hall manager for a sub-channel, and neither may be stored; only the
// sub-manager of a sub-channel is.
std::string PowersRecord(uint64_t qwChannelID, const std::vector<stPowerEntry>& entries)
{
    stPowerListCmd cmd = Record<stPowerListCmd>(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_POWERS);
    cmd.qwChannelID = qwChannelID;
    cmd.wCount = static_cast<uint16_t>(entries.size());
    return Bytes(cmd) + Values(entries);
}

stPowerEntry PowerEntry(uint32_t dwUser, uint16_t wSub, uint8_t byPower)
{
    stPowerEntry entry;
    entry.dwUserID = dwUser;
    entry.wSubChannelID = wSub;
    entry.byPower = byPower;
    return entry;
}

// These category 25 records consist of the channel ID alone, and the sub-command carries the
// meaning. Passing another channel, such as 5, lets a row see which of the requests still go out.
std::string AccessRecord(uint8_t para, uint64_t qwChannelID = kChannelID)
{
    return Bytes(stChannelIDCmd(protocol::VOICE_ACCESS_CMD, para, qwChannelID));
}

// Whole records, each with its own category and sub-command, stand one behind the other with no
// lengths between them. The parser has to find the size of each by itself: texts tell it in their
// length field, and the leave records take 51 bytes each.
std::string BatchRecord(uint8_t para, const std::vector<std::string>& records)
{
    stAccessListCmd cmd = Record<stAccessListCmd>(protocol::VOICE_ACCESS_CMD, para);
    cmd.qwChannelID = kChannelID;
    cmd.wCount = static_cast<uint16_t>(records.size());
    std::string out = Bytes(cmd);
    for (const std::string& record : records)
        out += record;
    return out;
}

// A 13/40 as the batch 25/16 carries it: 51 bytes.
std::string BatchLeftRecord(uint32_t dwUser)
{
    // The zeros fill the leave record up to its place in the batch. The event then shows the inner
    // record as "13/40[51]", so the padding is part of what is handed on. The subtraction needs
    // the record to be no longer than 51 bytes.
    return LeftRecord(dwUser) + std::string(51 - sizeof(stMemberLeftCmd), '\0');
}

// The mode is compared with the one the room has. The row with MIC_FREE finds it unchanged and
// gets 0 as the event's second word, MIC_QUEUE gets 1. The four bytes of "news" must agree with
// the announcement length set above.
std::string SubChannelModeRecord(uint8_t byMode)
{
    stSubChannelModeCmd cmd = Record<stSubChannelModeCmd>(protocol::VOICE2_CMD, protocol::VOICE2_PARA_SUB_CHANNEL_MODE);
    cmd.qwChannelID = kChannelID;
    cmd.wSubChannelID = kFirst;
    cmd.byMicMode = byMode;
    cmd.dwMicTime = 90;
    cmd.wAnnouncementLen = 4;
    return Bytes(cmd) + "news";
}

// The second entry's value is left at 0. The row expects the parser to take 5 for the first
// sub-channel and to keep the default for the second, so a 0 here does not overwrite anything.
std::string ExtraInfoListRecord()
{
    stExtraInfoListCmd cmd(kChannelID);
    cmd.wCount = 2;
    stExtraInfoEntry first, zero;
    first.wSubChannelID = kFirst;
    first.dwValue = 5;
    zero.wSubChannelID = kOther;
    return Bytes(cmd) + Bytes(first) + Bytes(zero);
}

// The record brings the queue together with the length of a turn. The rows expect 45 seconds in
// the model and a turn starting at the present clock, whatever turn was running before.
std::string TimedQueueRecord(const std::vector<uint32_t>& ids)
{
    stTimedMicQueueCmd cmd = Record<stTimedMicQueueCmd>(protocol::VOICE_NORMAL_CMD, protocol::VOICE_NORMAL_PARA_MIC_QUEUE_TIMED);
    cmd.qwChannelID = kChannelID;
    cmd.wSubChannelID = kFirst;
    cmd.dwTurnLength = 45;
    cmd.wCount = static_cast<uint16_t>(ids.size());
    return Bytes(cmd) + Values(ids);
}

// The count stands in a small structure of its own between the record and the entries. Only the
// second of the known sub-channels is listed, with order 7.
std::string GuildOrderRecord()
{
    stGuildOrderCmd cmd = Record<stGuildOrderCmd>(protocol::VOICE_GUILD_CMD, protocol::VOICE_GUILD_PARA_ORDER);
    cmd.qwChannelID = kChannelID;
    cmd.byResult = protocol::GUILD_ORDER_SAVED;
    stGuildOrderCount count;
    count.wCount = 1;
    stGuildOrderEntry entry;
    entry.wSubChannelID = kOther;
    entry.wOrder = 7;
    return Bytes(cmd) + Bytes(count) + Bytes(entry);
}

std::string GameJoinedRecord(uint64_t qwChannelID)
{
    stGameChannelJoinedCmd cmd = Record<stGameChannelJoinedCmd>(protocol::GAME_VOICE_CMD, protocol::GAME_VOICE_PARA_CHANNEL_JOINED);
    cmd.qwChannelID = qwChannelID;
    cmd.byEnter = protocol::GAME_CHANNEL_ENTER;
    return Bytes(cmd);
}

// ---- the world ----

// The events whose WPARAM is a record with its length.
bool CarriesRecord(unsigned nCategory, unsigned nSubId)
{
    // Describe reads the WPARAM through a record reader unless the event is listed here, so an
    // event whose WPARAM is a number or a model pointer has to be in one of these sets. Forgetting
    // one would make the reader treat that word as the address of a record.
    static const std::set<unsigned> kVoiceWords = {VOICEEVT_P2P_TALK_REQUEST, VOICEEVT_P2P_TALK_ANSWER,
                                                   VOICEEVT_P2P_TALK_NOTIFY,  VOICEEVT_MEMBER_ENTERED,
                                                   VOICEEVT_CHAT_TEXT,        VOICEEVT_SEARCH_EMPTY,
                                                   VOICEEVT_TRANSFER_USER_OFFLINE, VOICEEVT_WHISPER};
    // These are apart from the words above because WordArg can say more about them than a number,
    // such as the room or the channel the pointer leads to. An event added here without a branch
    // in WordArg is printed as a bare address, which differs from run to run unless it is 0.
    static const std::set<unsigned> kVoicePointers = {VOICEEVT_OWN_CHANNEL_INFO, VOICEEVT_HISTORY_CHANNEL_INFO,
                                                      VOICEEVT_FAVOURITE_CHANNEL_INFO, VOICEEVT_MIC_QUEUE_LIST,
                                                      VOICEEVT_MEMBER_COUNT, VOICEEVT_GRAB_MIC,
                                                      VOICEEVT_CONTROLLED_MIC, VOICEEVT_MIC_TURN,
                                                      VOICEEVT_GAME_CHANNEL_INFO, VOICEEVT_LEAVE_CHANNEL};
    static const std::set<unsigned> kAccessWords = {VOICEACCESSEVT_ENTER_DONE, VOICEACCESSEVT_MEMBERS,
                                                    VOICEACCESSEVT_MEMBERS_CLEARED, VOICEACCESSEVT_RESTORED,
                                                    VOICEACCESSEVT_ENGINE_VALUE};
    if (nCategory == APPCMD_VOICE)
        return kVoiceWords.count(nSubId) == 0 && kVoicePointers.count(nSubId) == 0;
    if (nCategory == APPCMD_VOICEACCESS)
        return kAccessWords.count(nSubId) == 0;
    if (nCategory == APPCMD_VOICEINFO)
        return nSubId != VOICEINFOEVT_EXTRA_INFO_LIST;
    if (nCategory == APPCMD_GAME)
        return nSubId != GAMEEVT_SUB_CHANNEL && nSubId != GAMEEVT_CHANNEL_RECORD && nSubId != GAMEEVT_SUB_CHANNEL_MIC;
    // Categories with no list of exceptions pass a record with each event that reaches this point.
    // A new event of such a category that passes a plain word needs a branch above.
    return true;
}

// A null pointer prints as "0" and a room as its ID, so "s10" and "0" stay different in the
// expected strings. The pointer must really be a SubChannel, since the cast checks nothing; the
// callers choose by event number.
std::string RoomArg(const void* p)
{
    return p ? "s" + std::to_string(static_cast<const SubChannel*>(p)->wID) : "0";
}

// The prefix keeps a channel with an empty name, printed as "i:", apart from a null pointer,
// printed as "0". The rows need that to tell a channel the cache knows from one it does not, as
// 999 in the row for 67.
std::string InfoArg(const void* p)
{
    return p ? std::string("i:") + static_cast<const VoiceChannelInfo*>(p)->szName : "0";
}

// What a pointer WPARAM of an event that carries no record stands for.
std::string WordArg(unsigned nCategory, unsigned nSubId, WPARAM wParam)
{
    // The word is turned into a pointer before its kind is known, but nothing is read through it
    // until the event number has selected what it points to. Plain numbers fall through to the
    // last line.
    const void* p = reinterpret_cast<const void*>(wParam);
    if (nCategory == APPCMD_VOICE) {
        switch (nSubId) {
        case VOICEEVT_MIC_QUEUE_LIST:
        case VOICEEVT_GRAB_MIC:
        case VOICEEVT_CONTROLLED_MIC:
        case VOICEEVT_MIC_TURN:
            return RoomArg(p);
        case VOICEEVT_OWN_CHANNEL_INFO:
        case VOICEEVT_HISTORY_CHANNEL_INFO:
        case VOICEEVT_FAVOURITE_CHANNEL_INFO:
        case VOICEEVT_MEMBER_COUNT:
        case VOICEEVT_GAME_CHANNEL_INFO:
            return InfoArg(p);
        default:
            break;
        }
    }
    if (nCategory == APPCMD_GAME && nSubId == GAMEEVT_SUB_CHANNEL_MIC)
        return RoomArg(p);
    if (nCategory == APPCMD_GAME && nSubId == GAMEEVT_CHANNEL_RECORD)
        return InfoArg(p);
    // The model's address changes from run to run, so only the word "model" is printed; what the
    // entry put into the model is left to the row's own check.
    if (nCategory == APPCMD_VOICEACCESS && nSubId == VOICEACCESSEVT_ENTER_DONE)
        return p ? "model" : "0";
    // Events that pass an ID or a flag end here. The talk request, for example, gives "0/0(6,0)"
    // with the peer's ID as its first word.
    return std::to_string(static_cast<unsigned long long>(wParam));
}

std::string MemberArg(const void* p)
{
    return p ? "m" + std::to_string(static_cast<const ChannelMember*>(p)->dwUserID) : "0";
}

// What a pointer argument of the voice events stands for, read while the
// event runs.
std::string VoiceArg(unsigned nSubId, LPARAM lParam)
{
    // The meaning of the argument depends on the event alone, so each case has to match what the
    // parser passes for that number. An event not listed prints its argument as a signed number,
    // which suits flags and counts.
    const void* p = reinterpret_cast<const void*>(lParam);
    switch (nSubId) {
    case VOICEEVT_MEMBER_MOVE_BEGIN:
    case VOICEEVT_MEMBER_MOVE_END:
    case VOICEEVT_DISPATCH_MEMBER_BEGIN:
    case VOICEEVT_MEMBER_INFO:
    case VOICEEVT_MEMBER_SPEAKING:
    case VOICEEVT_MEMBER_GUILD_INFO:
    case VOICEEVT_TRANSFER_RESULT:
    case VOICEEVT_CHANNEL_TRANSFERRED:
        return MemberArg(p);
    case VOICEEVT_MIC_QUEUE_REQUEST:
    case VOICEEVT_MIC_QUEUE_LEFT_ME:
    case VOICEEVT_MIC_QUEUE_MOVED:
    case VOICEEVT_MIC_QUEUE_CLEAR_BEGIN:
    case VOICEEVT_MIC_QUEUE_CLEARED:
        return RoomArg(p);
    case VOICEEVT_MIC_TURN:
        return p ? "rec" : "0";
    case VOICEEVT_TAGGED_CHANNEL_INFO:
        return InfoArg(p);
    case VOICEEVT_CHANNEL_LIST_ITEMS:
    case VOICEEVT_TAGGED_CHANNEL_LIST: {
        // The text starts with the bracket, so a length above 1 means that an item is already
        // there and a comma is due. An empty list gives "[]".
        std::string out = "[";
        for (const VoiceChannelInfo* pInfo : *static_cast<const std::vector<VoiceChannelInfo*>*>(p))
            out += (out.size() > 1 ? "," : "") + std::to_string(pInfo->qwChannelID);
        return out + "]";
    }
    case VOICEEVT_SUB_CHANNEL_CREATED:
    case VOICEEVT_SUB_SETTINGS_CHANGED:
        if (!p)
            return "0";
        return "s" + std::to_string(static_cast<const SubChannel*>(p)->wID) + ":" + static_cast<const SubChannel*>(p)->szName;
    // The argument and the hall are printed together because event 28 is raised twice for one
    // record. The row expects "0@" first, with no information and the hall's empty name, and then
    // "i:renamed@renamed" once the copy is made.
    case VOICEEVT_CHANNEL_SETTINGS_CHANGED: {
        // The hall's name as the handler sees it: old before, new after.
        const std::string hall = CMainVoiceChannel::GetSingleton()->m_hall.szName;
        return (p ? std::string("i:") + static_cast<const VoiceChannelInfo*>(p)->szName : "0") + "@" + hall;
    }
    case VOICEEVT_MEMBER_STATES: {
        // Each member is printed with his state at the moment of the event. Users of the record
        // who are not in the model do not appear: the entries 7, 600 and 6 give "[m7=2,m6=4]".
        std::string out = "[";
        for (const ChannelMember* pMember : *static_cast<const std::vector<ChannelMember*>*>(p))
            out += (out.size() > 1 ? "," : "") + MemberArg(pMember) + "=" + std::to_string(pMember->byState);
        return out + "]";
    }
    case VOICEEVT_CHAT_TEXT:
    case VOICEEVT_WHISPER: {
        // The 70 characters of the font header are skipped so that the expected strings show only
        // the body. The text must be at least that long, or substr throws.
        const auto* pMsg = static_cast<const CChatMessageManager::stP2PChatMessage*>(p);
        return "msg" + std::to_string(pMsg->senderId) + ":" + pMsg->senderName + ":" + pMsg->text.substr(70);
    }
    default:
        return std::to_string(static_cast<long long>(lParam));
    }
}

class CVoiceParserWorld {
public:
    static const char kGarbage[];

    CVoiceParserWorld() : m_guard(0x1000)
    {
        // The clock is static and keeps its value from the world before, so each world sets it
        // back to 0. The fake source is installed before the time counter is created, so the
        // counter never runs on the real clock in between.
        s_dwClockMs = 0;
        CTimeCounter::SetClockSource(Clock);
        Singleton<CTimeCounter>::NewInstance();
        Singleton<CIMTimeManager>::NewInstance();
        CRelationManager::NewInstance();
        CSystemMessageManager::NewInstance();
        CIMInfoNotifyQueue::NewInstance();
        CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::NewInstance();
        // Categories 2, 3 and 4 are my channels, the favourites and the recent ones, and
        // Snapshot() counts them in that order. They start with empty names, which the row for 180
        // relies on.
        for (uint32_t dwCategory : {2u, 3u, 4u})
            pInfos->AddCategory(dwCategory, "");
        // This is the cached entry of the test channel. The rows that rename it, count its members
        // or take it out of my channels need it to be there before the record comes.
        pInfos->AddChannelToCategory(VoiceChannelInfo(0x17, 0x45, "cached"), CVoiceChannelInfoManager::CATEGORY_MINE);
        m_pApp = CClientApplication::NewInstance();
        m_pApp->SetCommandBus(&m_bus);
        // The voice manager is made after the singletons and after the bus is set, so they exist
        // for whatever it or a parser asks of them. It gets the scripted engines and the fake
        // sound system, so no row opens a device or a connection.
        m_pVoice.reset(new CVoiceManager(m_devices, m_engines));
        m_fixture.MainChar().m_id = kMe;
        strcpy(m_fixture.MainChar().m_nickName, "me");
        m_fixture.Model().m_dwOwner = kOwner;
        // Each of these categories gets a describer that knows its own number, because the
        // describer is told only the event within the category. Category 4 has none, so the system
        // message shows up in the bus's own form as "4/0(0,0)".
        for (unsigned nCategory : {0u, 9u, 10u, 11u, 12u, 13u, 14u})
            m_bus.Describe(nCategory, [nCategory](unsigned nSubId, WPARAM wParam, LPARAM lParam) {
                return Describe(nCategory, nSubId, wParam, lParam);
            });
    }
    ~CVoiceParserWorld()
    {
        // The teardown runs against the order of the constructor: the voice manager goes while the
        // singletons are still there, and the clock source is cleared after the time counter is
        // gone. The members, among them the bus and the devices, are destroyed only after this
        // body has run.
        m_pVoice.reset();
        CClientApplication::RemoveInstance();
        CVoiceChannelInfoManager::RemoveInstance();
        CIMInfoNotifyQueue::RemoveInstance();
        CSystemMessageManager::RemoveInstance();
        CRelationManager::RemoveInstance();
        Singleton<CIMTimeManager>::RemoveInstance();
        Singleton<CTimeCounter>::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
    }
    // A copy would remove the singletons a second time in its destructor, and its parsers would
    // still point to the first world's recording connection.
    CVoiceParserWorld(const CVoiceParserWorld&) = delete;
    CVoiceParserWorld& operator=(const CVoiceParserWorld&) = delete;

    bool Feed(const std::string& record)
    {
        // The copy ends right at the guard page, so a parser that reads one byte past the record
        // faults at once instead of finding stale bytes. Address and size are kept for Describe,
        // which uses them to recognise the record in an event; the next Feed overwrites both.
        s_pFed = m_guard.Place(record.data(), record.size());
        s_nFed = record.size();
        const stNullUserCmd* pCmd = reinterpret_cast<const stNullUserCmd*>(s_pFed);
        // The first byte picks the parser, as a dispatcher would. An empty record has no such byte
        // and goes to the parser of category 13, which is how the cut at length 0 is tested. The
        // result is the parser's own answer, which only one of the tests looks at.
        return ParserFor(record.empty() ? protocol::VOICE_CMD : static_cast<uint8_t>(record[0]))
            .ParaseCommand(pCmd, static_cast<unsigned>(record.size()));
    }
    // The events, then each record sent as ">cat/para[length]".
    std::string Events()
    {
        // Events come first and sent records after them, so the string does not show how the two
        // were mixed in time. Both lists are emptied by the call, and the next one returns only
        // what has happened since. Each sent record must have at least its two leading bytes.
        std::string out = m_bus.Joined();
        for (const std::string& sent : m_net.m_sent)
            out += (out.empty() ? ">" : " >") + std::to_string(static_cast<uint8_t>(sent[0])) + "/" +
                   std::to_string(static_cast<uint8_t>(sent[1])) + "[" + std::to_string(sent.size()) + "]";
        m_bus.m_events.clear();
        // The records are kept for Sent() before the list is cleared. Each call replaces them,
        // even with nothing, so Sent() has to be read before Events() is called again.
        m_lastSent.swap(m_net.m_sent);
        m_net.m_sent.clear();
        return out;
    }
    // What the last Events() saw sent.
    const std::vector<std::string>& Sent() const { return m_lastSent; }
    // The tests count in seconds and the clock source in milliseconds: 1150 becomes 1150000.
    static void SetClock(uint32_t dwSeconds) { s_dwClockMs = dwSeconds * 1000; }

    CInspectedChannel& Model() { return m_fixture.Model(); }
    CMainCharacter& Me() { return m_fixture.MainChar(); }
    CVoiceManager& VoiceManager() { return *m_pVoice; }
    CVoiceChannelInfoManager& Cache() { return *CVoiceChannelInfoManager::GetSingleton(); }
    // The pointer is null until the voice manager has made an engine. Rows use that to tell a
    // server record that was only remembered from one that led to a connection.
    CScriptedVoiceEngine* Engine() { return m_engines.m_pLast; }

    // Everything a record may change: the model, the own current channel,
    // the cache's own channels, the waiting server information and the
    // system messages.
    std::string Snapshot()
    {
        const CVoiceChannel& model = Model();
        std::string out = Room(model.m_hall);
        for (const auto& entry : model.GetSubChannelIndex())
            out += Room(*entry.second);
        for (const auto& entry : model.GetMemberIndex()) {
            const ChannelMember& m = *entry.second;
            out += Format("m%u@%u p%u s%u n%s k%u c%llu/%s;", m.dwUserID, m.wSubChannelID, m.byPower, m.byState, m.szNickName,
                          m.bySpeaking, static_cast<unsigned long long>(m.qwCurChannelID), m.szCurChannelName);
        }
        out += Format("own%u score%u rank%u pop%u rec%u icon%u/%u/%s type%u net%u;", model.m_dwOwner, model.m_dwScore,
                      model.m_dwRank, model.m_dwPopularityRank, model.m_wReceptionSubChannel, model.m_byIconKind,
                      model.m_dwIconNumber, model.m_szIconName, model.m_byChannelType, model.m_byNetLine);
        out += Format("me%llu %s;", static_cast<unsigned long long>(Me().m_curChannelID), Me().m_channelNickName);
        out += Format("turn%u/%u;", model.m_dwMicTurnStart, model.m_dwMicTurnLength);
        const CVoiceChannelInfoManager& cache = Cache();
        out += Format("mine%u fav%u recent%u games%u/%u cats%u;", static_cast<unsigned>(cache.GetCategoryCount(2)),
                      static_cast<unsigned>(cache.GetCategoryCount(3)), static_cast<unsigned>(cache.GetCategoryCount(4)),
                      cache.m_byGameListReady, static_cast<unsigned>(cache.FindGameGroup(1) != nullptr),
                      static_cast<unsigned>(cache.GetCategoryOrder().size()));
        // The waiting server information lives in the voice manager, not in the model, but it is
        // part of the state that a cut record must leave alone. The number of candidate ports is
        // enough here; the row for 78 checks the ports themselves.
        out += Format("pending%d %s %u;", m_pVoice->m_bServerInfoPending, m_pVoice->m_strPendingServerAddress.c_str(),
                      static_cast<unsigned>(m_pVoice->GetCandidatePorts().size()));
        out += Format("sys%u", static_cast<unsigned>(CSystemMessageManager::GetSingleton()->GetMessages().size()));
        return out;
    }

private:
    template <class... T>
    static std::string Format(const char* pszFormat, T... args)
    {
        // One piece holds at most 511 characters; a longer one is cut and still ended with a zero.
        // Lists of unknown length, such as powers and queues, are therefore added item by item in
        // the callers.
        char sz[512];
        snprintf(sz, sizeof(sz), pszFormat, args...);
        return sz;
    }
    static std::string Room(const SubChannel& r)
    {
        // The pieces are labelled by short letters so that a failed comparison shows which field
        // moved. A new field of a sub-channel that a record can change has to be added here, or a
        // cut record could alter it unnoticed.
        std::string out = Format("r%u<%u l%u %s pw%u lim%u int%u tp%u mt%u g%u c%u h%u col%u f%u/%u/%u vm%u/%u {", r.wID,
                                 r.wParentID, r.byLevel, r.szName, r.byPassword, r.wMemberLimit, r.wTextInterval, r.byTextPermission,
                                 r.dwMicTime, r.byGrabMicAllowed, r.byControlledMic, r.dwMicHolder, r.dwItemColour,
                                 r.wFaceLimit, r.byLengthFlag, r.wLengthLimit, r.byVoiceMode, r.byVoiceFlag);
        for (const auto& power : r.powers)
            out += Format("%u=%u,", power.first, power.second);
        out += Format("} m%u o%u x%u q[", r.byMicMode, r.wOrder, r.dwExtraInfo);
        for (uint32_t dwUserID : r.micQueue)
            out += Format("%u,", dwUserID);
        return out + Format("] a%s;", r.szAnnouncement);
    }
    static std::string Describe(unsigned nCategory, unsigned nSubId, WPARAM wParam, LPARAM lParam)
    {
        std::string w;
        if (CarriesRecord(nCategory, nSubId)) {
            // The record is compared by address, not by content. The very record that was fed
            // prints as "rec", with its length only when that differs, while one the parser built
            // or took out of a batch prints its own numbers, such as "13/38[21]" for the move that
            // a game channel adds to an entry.
            CRecordReader in = AppEventRecordReader(wParam);
            if (in.Current() == s_pFed)
                w = in.Size() == s_nFed ? "rec" : "rec[" + std::to_string(in.Size()) + "]";
            else
                w = std::to_string(in.Current()[0]) + "/" + std::to_string(in.Current()[1]) + "[" +
                    std::to_string(in.Size()) + "]";
        } else if (nCategory == APPCMD_VOICE && nSubId == VOICEEVT_MEMBER_ENTERED) {
            // This event passes the new member himself, and the text needs his room and state too:
            // "m600@10s3" is user 600 in sub-channel 10 with state 3. The pointer is read without
            // a test, so the event must not be raised with a null member.
            const ChannelMember* pMember = reinterpret_cast<const ChannelMember*>(wParam);
            w = MemberArg(pMember) + "@" + std::to_string(pMember->wSubChannelID) + "s" + std::to_string(pMember->byState);
        } else {
            w = WordArg(nCategory, nSubId, wParam);
        }
        // The second word is read by category first, because the same event number means different
        // things in different categories. Only the cases known to pass a pointer are followed;
        // anything else is printed as a number.
        std::string l;
        if (nCategory == APPCMD_VOICE)
            l = VoiceArg(nSubId, lParam);
        else if (nCategory == APPCMD_VOICEACCESS && nSubId == VOICEACCESSEVT_ENTER_DONE)
            l = InfoArg(reinterpret_cast<const void*>(lParam));
        else if ((nCategory == APPCMD_VOICENORMAL && nSubId == VOICENORMALEVT_MIC_QUEUE_TIMED) ||
                 (nCategory == APPCMD_VOICEINFO && nSubId == VOICEINFOEVT_EXPORT_LINE))
            l = RoomArg(reinterpret_cast<const void*>(lParam));
        else if (nSubId == GAMEEVT_MEMBER_FLAG)
            l = MemberArg(reinterpret_cast<const void*>(lParam));
        else
            l = std::to_string(static_cast<long long>(lParam));
        return w + "," + l;
    }

    static uint32_t Clock() { return s_dwClockMs; }
    CNetCommandParser& ParserFor(uint8_t byCategory)
    {
        // Each category has its own parser object, and those objects live as long as the world, so
        // whatever a parser remembers carries over from one Feed to the next. Category 13 is the
        // default, which also takes the empty record.
        switch (byCategory) {
        case protocol::GAME_VOICE_CMD: return m_game;
        case protocol::VOICE2_CMD: return m_voice2;
        case protocol::VOICE_ACCESS_CMD: return m_access;
        case protocol::VOICE_INFO_CMD: return m_info;
        case protocol::VOICE_POWER_CMD: return m_power;
        case protocol::VOICE_NORMAL_CMD: return m_normal;
        case protocol::VOICE_GUILD_CMD: return m_guild;
        default: return m_parser;
        }
    }

    // These are static because the describer and the clock source are functions without a world at
    // hand. The address points into the guarded buffer of the world that was fed last.
    static const uint8_t* s_pFed;
    static size_t s_nFed;
    static uint32_t s_dwClockMs;

    // The order of the members matters: the device manager takes the sound system in its
    // initialiser, and the two parsers below take the address of the recording connection. Each
    // must be declared after what it uses, and is then also destroyed before it.
    CFakeSoundSystem m_system;
    CVoiceDeviceMgr m_devices{m_system};
    CScriptedEngineFactory m_engines;
    CRecordingBus m_bus;
    CChannelFixture m_fixture;
    CClientApplication* m_pApp = nullptr;
    std::unique_ptr<CVoiceManager> m_pVoice;
    CGuardedBuffer m_guard;
    CRecordingNetIO m_net;
    std::vector<std::string> m_lastSent;
    // Only this parser and the one of category 25 are given the connection, so the records shown
    // with ">" come from these two.
    CVoiceParser m_parser{&m_net};
    CVoiceAccessParser m_access{&m_net};
    CGameVoiceParser m_game;
    CVoice2Parser m_voice2;
    CVoiceInfoParser m_info;
    CVoicePowerParser m_power;
    CVoiceNormalParser m_normal;
    CVoiceGuildParser m_guild;
};

// The text contains a zero byte, so its length has to come from sizeof; strlen would stop after
// three bytes. The array gets its size only from this definition, which therefore must stand
// before the test that takes sizeof of it.
const char CVoiceParserWorld::kGarbage[] = "\xA5\x5A\xFF\x00\x7F garbage \x01\x02";
const uint8_t* CVoiceParserWorld::s_pFed = nullptr;
size_t CVoiceParserWorld::s_nFed = 0;
uint32_t CVoiceParserWorld::s_dwClockMs = 0;

// Setup and check share this type. Either may be left empty in a row, and the tests ask for that
// before calling it.
typedef std::function<void(CVoiceParserWorld&)> Step;

void InGame(CVoiceParserWorld& world)
{
    // The rows named "game" use this. With the mark set, the same records are expected to raise
    // events of category 9 where they would otherwise raise those of category 0, while the model
    // changes as before.
    world.Model().m_dwGameChannel = 1;
}

// I am in the first sub-channel, whose queue holds one member.
void MeInFirst(CVoiceParserWorld& world)
{
    // The move comes before the queue is written, so the queue the row starts from is exactly this
    // one whatever the move does to it. Most positions in the queue rows are to be read against
    // its length of 1.
    world.Model().MoveMember(kMe, kFirst);
    world.Model().FindSubChannel(kFirst)->micQueue = {kMember};
}

std::vector<uint32_t> FirstQueue(CVoiceParserWorld& world)
{
    return world.Model().FindSubChannel(kFirst)->micQueue;
}

// Holding the microphone 150 s into a 300-second turn.
void HalfwayThroughTurn(CVoiceParserWorld& world)
{
    // At the set clock 1150 - 1000 = 150 seconds of the 300 are used up. The rows can thus tell
    // three results apart: 300 kept, 150 left over, and a start moved from 1000 to 1150.
    MeInFirst(world);
    world.Model().m_dwMicTurnStart = 1000;
    world.Model().m_dwMicTurnLength = 300;
    CVoiceParserWorld::SetClock(1150);
}

// One row: the world is set up, the record fed, the events compared and the
// model checked. A record the parser passes through whole raises its event
// even when cut.
struct stCase {
    const char* pszName;
    std::string record;
    // The events are written as category/event(first word,second word), parted by blanks, followed
    // by the sent records as ">category/sub-command[length]". An empty string means that nothing
    // was raised and nothing sent.
    const char* pszEvents;
    // The check runs after the events have been collected, so it may use Sent(). The last four
    // members can be left out of a row; they are then empty or false.
    Step check;
    Step setup;
    bool bPassedWhole;
    // A record whose count or length reaches past its end: no valid record
    // to cut or lengthen.
    bool bMalformed;
};

std::string ChatBody(const char* pszBody)
{
    return ChatText(pszBody);
}

std::vector<stCase> Cases()
{
    // The text is made once and shared by the rows that vary only the sender, the receiver or the
    // length. The records are copied into the rows, so nothing points back to it.
    const std::string hello = ChatBody("hello");
    return {
        {"34 for another channel", EnteredRecord(600, kFirst, kChannelID + 1), "",
         [](CVoiceParserWorld& w) { EXPECT_EQ(nullptr, w.Model().FindMember(600)); }},
        {"34 for a sub-channel not in the model", EnteredRecord(600, 99), "",
         [](CVoiceParserWorld& w) { EXPECT_EQ(nullptr, w.Model().FindMember(600)); }},
        {"34 into a sub-channel takes that room's state", EnteredRecord(600, kFirst), "0/8(m600@10s3,0)",
         [](CVoiceParserWorld& w) {
             const ChannelMember* pMember = w.Model().FindMember(600);
             ASSERT_NE(nullptr, pMember);
             EXPECT_EQ(kFirst, pMember->wSubChannelID);
             // The record carries NORMAL for the hall and VOICE_FORBIDDEN for the sub-channel, and
             // the room he enters decides. The next row sends him into the hall and expects state
             // 1 instead of 3.
             EXPECT_EQ(MEMBER_STATE_VOICE_FORBIDDEN, pMember->byState);
             EXPECT_STREQ("newcomer", pMember->szNickName);
         }},
        {"34 into the hall takes the hall's state", EnteredRecord(600, 0), "0/8(m600@0s1,0)"},
        {"38 into the sub-channel he is in", MovedRecord(kMember, kFirst), "",
         [](CVoiceParserWorld& w) { EXPECT_EQ(MEMBER_STATE_NORMAL, w.Model().FindMember(kMember)->byState); }},
        {"38 into another sub-channel", MovedRecord(kMember, kOther), "0/9(rec,m6) 0/83(rec,m6)",
         [](CVoiceParserWorld& w) {
             // By the end both the room and the state must be those of the record. Two events
             // carry the same member, one before the move and one after it, so handlers can take
             // him out of the old place and put him into the new one.
             EXPECT_EQ(kOther, w.Model().FindMember(kMember)->wSubChannelID);
             EXPECT_EQ(MEMBER_STATE_TEXT_FORBIDDEN, w.Model().FindMember(kMember)->byState);
         }},
        {"38 of a member not in the model", MovedRecord(600, kOther), ""},
        {"40 removes him between its two events", LeftRecord(kGuest), "0/11(rec,0) 0/86(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(nullptr, w.Model().FindMember(kGuest)); }},
        {"22 of the reception sub-channel clears it", SubResult(protocol::VOICE_PARA_DELETE_SUB_CHANNEL, kOther),
         "0/5(rec,20)", [](CVoiceParserWorld& w) { EXPECT_EQ(0, w.Model().m_wReceptionSubChannel); },
         [](CVoiceParserWorld& w) { w.Model().m_wReceptionSubChannel = kOther; }},
        {"22 of another sub-channel keeps the reception", SubResult(protocol::VOICE_PARA_DELETE_SUB_CHANNEL, kFirst),
         "0/5(rec,0)", [](CVoiceParserWorld& w) { EXPECT_EQ(kOther, w.Model().m_wReceptionSubChannel); },
         [](CVoiceParserWorld& w) { w.Model().m_wReceptionSubChannel = kOther; }},
        {"23 below a first-level sub-channel", [] {
             // The parent is a sub-channel directly below the hall, and the new room must come out
             // one level deeper. The member limit is not set here, so the 2000 checked below is a
             // default.
             stSubChannelCreatedCmd cmd = Voice<stSubChannelCreatedCmd>(protocol::VOICE_PARA_SUB_CHANNEL_CREATED);
             Text(cmd.szName, "fresh");
             cmd.wParentID = kOther;
             cmd.wSubChannelID = 21;
             return Bytes(cmd);
         }(),
         "0/10(rec,s21:fresh)", [](CVoiceParserWorld& w) {
             const SubChannel* pRecord = w.Model().FindSubChannel(21);
             ASSERT_NE(nullptr, pRecord);
             // The hall is level 1 and the rooms below it level 2, so a child of sub-channel 20 is
             // at level 3.
             EXPECT_EQ(3, pRecord->byLevel);
             EXPECT_EQ(2000, pRecord->wMemberLimit);
         }},
        {"63 from a member whose text I refuse", TextRecord(kHallManager, hello), "", nullptr,
         [](CVoiceParserWorld& w) { w.Model().AddRefusedContact(kHallManager, 1); }},
        {"63 from a text-forbidden member", TextRecord(kHallManager, hello), "", nullptr,
         [](CVoiceParserWorld& w) { w.Model().FindMember(kHallManager)->byState = MEMBER_STATE_TEXT_FORBIDDEN; }},
        {"63 from a member of another sub-channel", TextRecord(kMember, hello), ""},
        {"63 from a manager of my room is privileged", TextRecord(kHallManager, hello), "0/12(1,msg5:nick:hello)"},
        {"63 from a visitor is not", TextRecord(kSuperAdmin, hello), "0/12(0,msg101:nick:hello)"},
        {"63 with a header out of range", TextRecord(kOwner, ChatText("hello", " 100")), ""},
        {"63 whose length reaches past the record", TextRecord(kOwner, hello, hello.size() + 1), "", nullptr, nullptr, false,
         true},
        {"145 whisper", WhisperRecord(kMember, kMe, hello), "0/80(500,msg6:nick:hello)"},
        {"145 from a member whose text I refuse", WhisperRecord(kMember, kMe, hello), "", nullptr,
         [](CVoiceParserWorld& w) { w.Model().AddRefusedContact(kMember, 2); }},
        {"45 naming me changes nothing", TransferRecord(protocol::TRANSFER_DONE, kMe), ""},
        {"45 gives the channel", TransferRecord(protocol::TRANSFER_DONE, kGeneral), "0/23(rec,m1)",
         [](CVoiceParserWorld& w) {
             // A transfer touches four things that must agree: the owner's ID, the powers of the
             // new and the old owner, and the old owner's entry in the hall, which has to go. The
             // member in the event is the old owner, 1, not the new one.
             EXPECT_EQ(kGeneral, w.Model().m_dwOwner);
             EXPECT_EQ(POWER_OWNER, w.Model().FindMember(kGeneral)->byPower);
             EXPECT_EQ(POWER_VISITOR, w.Model().FindMember(kOwner)->byPower);
             EXPECT_EQ(0, w.Model().m_hall.GetPower(kOwner));
         }},
        {"45 by staff also leaves my channels and adds a message", TransferRecord(protocol::TRANSFER_BY_STAFF, kGeneral),
         "0/23(rec,m1) 4/0(0,0)", [](CVoiceParserWorld& w) {
             // The world put one channel into category 2, so a count of 0 proves that the record
             // took it out. The ordinary transfer in the row before raises no 4/0, so the message
             // comes from the staff kind alone.
             EXPECT_EQ(0u, CVoiceChannelInfoManager::GetSingleton()->GetCategoryCount(2));
             ASSERT_EQ(1u, CSystemMessageManager::GetSingleton()->GetMessages().size());
             const CSystemMessageManager::SystemMessage& msg = CSystemMessageManager::GetSingleton()->GetMessages().back();
             EXPECT_EQ(201, msg.type);
             EXPECT_EQ(9u, msg.GetDataCount());
         }},
        {"46 makes me the owner", BecameOwnerRecord(), "0/24(rec,m1) 4/0(0,0)",
         [](CVoiceParserWorld& w) {
             EXPECT_EQ(kMe, w.Model().m_dwOwner);
             EXPECT_EQ(POWER_OWNER, w.Model().FindMember(kMe)->byPower);
             EXPECT_EQ(POWER_VISITOR, w.Model().FindMember(kOwner)->byPower);
             // The last term is the length of "mine now" from BecameOwnerRecord; the first equals
             // the size of the message in the staff transfer above.
             EXPECT_EQ(9u + 4 + 8, CSystemMessageManager::GetSingleton()->GetMessages().back().GetDataCount());
         }},
        {"46 once more keeps me the owner", BecameOwnerRecord(), "0/24(rec,m500) 4/0(0,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(POWER_OWNER, w.Model().FindMember(kMe)->byPower); },
         [](CVoiceParserWorld& w) { w.Model().m_dwOwner = kMe; }},
        {"57 raises 28 before and after the copy", SettingsRecord(), "0/28(rec,0@) 0/28(rec,i:renamed@renamed)",
         [](CVoiceParserWorld& w) {
             // Both copies of the settings are checked, the hall in the model and the cached
             // channel information, since the record has to reach each of them.
             EXPECT_EQ(300, w.Model().m_hall.wMemberLimit);
             EXPECT_STREQ("renamed", CVoiceChannelInfoManager::GetSingleton()->FindChannelInfo(kChannelID)->szName);
         }},
        {"58 raises 29 before and after the copy", SubSettingsRecord(kFirst), "0/29(rec,0) 0/29(rec,s10:first again)"},
        {"58 of a sub-channel not in the model", SubSettingsRecord(99), "0/29(rec,0)"},
        {"100 keeps a higher score", ScoreRecord(300), "0/46(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(500u, w.Model().m_dwScore); },
         [](CVoiceParserWorld& w) { w.Model().m_dwScore = 500; }},
        {"100 takes a higher score", ScoreRecord(900), "0/46(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(900u, w.Model().m_dwScore); },
         [](CVoiceParserWorld& w) { w.Model().m_dwScore = 500; }},
        {"103 rank 0 of kind 1 is 101", RankRecord(protocol::RANK_POPULARITY, 0), "0/47(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(101u, w.Model().m_dwPopularityRank); },
         [](CVoiceParserWorld& w) { w.Model().m_dwPopularityRank = 7; }},
        {"103 rank 0 of kind 3 is 1001", RankRecord(protocol::RANK_SECOND, 0), "0/47(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(1001u, w.Model().m_dwRank); },
         [](CVoiceParserWorld& w) { w.Model().m_dwRank = 7; }},
        {"103 rank of kind 1", RankRecord(protocol::RANK_POPULARITY, 42), "0/47(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(42u, w.Model().m_dwPopularityRank); }},
        {"199 raises nothing on category 0", VoiceModeRecord(), "9/94(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(1, w.Model().m_hall.byVoiceMode); }},
        {"78 before the base data waits", ServerRecord(), "", [](CVoiceParserWorld& w) {
             // The base data has not come yet, so the record is only remembered: address and ports
             // are stored and no engine exists. The order of the ports counts, with 5000 from the
             // record itself before the two listed behind it.
             EXPECT_TRUE(w.VoiceManager().m_bServerInfoPending);
             EXPECT_EQ("1.2.3.4", w.VoiceManager().m_strPendingServerAddress);
             EXPECT_EQ((std::list<uint16_t>{5000, 5001, 5002}), w.VoiceManager().GetCandidatePorts());
             EXPECT_EQ(nullptr, w.Engine());
         }},
        {"78 after the base data connects", ServerRecord(), "0/100(rec,0)",
         [](CVoiceParserWorld& w) {
             // The setup marks the channel as entered, which is what the base data would have
             // done, and the same record now connects at once. The first candidate port is the one
             // in use, and the engine type is 1 because the hall has no karaoke settings.
             ASSERT_NE(nullptr, w.Engine());
             EXPECT_EQ(1, w.VoiceManager().GetEngineType());
             EXPECT_EQ("1.2.3.4", w.Engine()->m_address);
             EXPECT_EQ(5000, w.VoiceManager().GetCurrentPort());
             EXPECT_EQ(kMe, w.VoiceManager().m_dwCurrentID);
         },
         [](CVoiceParserWorld& w) { w.VoiceManager().m_bChannelEntered = true; }},
        {"78 for another channel", ServerRecord(kChannelID + 1), "",
         [](CVoiceParserWorld& w) { EXPECT_FALSE(w.VoiceManager().m_bServerInfoPending); }},
        {"94 moves the listed members", StatesRecord(protocol::VOICE_PARA_DISPATCH_SUB_CHANNEL, {{kMember, 2}, {600, 1}}, 2),
         "0/41(rec,0) 0/41(rec,1)", [](CVoiceParserWorld& w) {
             // The member goes to the sub-channel named in the record's head and takes state 2
             // from his entry. The second entry names user 600, who is not in the model, and must
             // not keep the first from being applied.
             EXPECT_EQ(kOther, w.Model().FindMember(kMember)->wSubChannelID);
             EXPECT_EQ(2, w.Model().FindMember(kMember)->byState);
         }},
        {"94 whose count reaches past the record moves nobody",
         StatesRecord(protocol::VOICE_PARA_DISPATCH_SUB_CHANNEL, {{kMember, 2}}, 2), "",
         [](CVoiceParserWorld& w) { EXPECT_EQ(kFirst, w.Model().FindMember(kMember)->wSubChannelID); }, nullptr, false, true},
        {"126 sets the known members' states",
         StatesRecord(protocol::VOICE_PARA_MEMBER_STATES, {{kGuest, 2}, {600, 3}, {kMember, 4}}, 3),
         "0/64(rec,[m7=2,m6=4])"},
        {"126 whose count reaches past the record", StatesRecord(protocol::VOICE_PARA_MEMBER_STATES, {{kGuest, 2}}, 2), "",
         [](CVoiceParserWorld& w) { EXPECT_EQ(MEMBER_STATE_NORMAL, w.Model().FindMember(kGuest)->byState); }, nullptr, false,
         true},
        {"97 renames a member", MemberInfoRecord(kGuest, "renamed", 7), "0/43(rec,m7)",
         [](CVoiceParserWorld& w) { EXPECT_STREQ("renamed", w.Model().FindMember(kGuest)->szNickName); }},
        {"97 cuts a nickname to 32 bytes", MemberInfoRecord(kGuest, std::string(40, 'n'), 40), "0/43(rec,m7)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(std::string(32, 'n'), w.Model().FindMember(kGuest)->szNickName); }},
        {"97 whose length reaches past the record", MemberInfoRecord(kGuest, "renamed", 8), "",
         [](CVoiceParserWorld& w) { EXPECT_STREQ("nick", w.Model().FindMember(kGuest)->szNickName); }, nullptr, false, true},
        {"123 of a voice-forbidden member", SpeakingRecord(kGuest), "", nullptr,
         [](CVoiceParserWorld& w) { w.Model().FindMember(kGuest)->byState = MEMBER_STATE_VOICE_FORBIDDEN; }},
        {"123 of a known member", SpeakingRecord(kGuest), "0/63(rec,m7)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(1, w.Model().FindMember(kGuest)->bySpeaking); }},
        {"123 of an unknown member goes to the games", SpeakingRecord(600), "9/70(rec,0)"},
        {"216 of another sub-channel keeps the reception", Bytes(Voice<stReceptionCmd>(protocol::VOICE_PARA_RECEPTION_CANCELLED)),
         "", nullptr, [](CVoiceParserWorld& w) { w.Model().m_wReceptionSubChannel = kOther; }},
        {"1 notes the request", [] {
             // The record names the caller, and the event passes his ID as a plain number, so
             // "0/0(6,0)" needs no pointer that outlives the call.
             stP2PTalkRequestCmd cmd;
             cmd.dwPeerID = kMember;
             cmd.dwConnectionID = 77;
             return Bytes(cmd);
         }(),
         "0/0(6,0)"},
        {"2 answering no request of ours", [] {
             // We have asked nobody, so an accepted answer must not open a session: there is no
             // event and no session for that user afterwards.
             stP2PTalkAnswerCmd cmd;
             cmd.dwRequesterID = kMember;
             cmd.byAnswer = protocol::P2P_TALK_ACCEPTED;
             return Bytes(cmd);
         }(),
         "", [](CVoiceParserWorld& w) { EXPECT_EQ(nullptr, w.VoiceManager().FindP2PVoiceSession(kMember)); }},
        {"17 goes to the games as well", Plain(protocol::VOICE_PARA_CREATE_MAIN_CHANNEL), "0/3(rec,14) 9/76(rec,0)", nullptr,
         nullptr, true},
        {"25 goes to the games as well", Bytes(Voice<stDeleteMainChannelResultCmd>(protocol::VOICE_PARA_DELETE_MAIN_CHANNEL)),
         "0/20(rec,0) 9/78(rec,0)"},
        // The microphone queue of my sub-channel.
        {"85 at the length plus 1 appends", QueueJoinedRecord(kService, 2), "0/36(rec,1)",
         [](CVoiceParserWorld& w) { EXPECT_EQ((std::vector<uint32_t>{kMember, kService}), FirstQueue(w)); }, MeInFirst},
        {"85 elsewhere only asks for the queue", QueueJoinedRecord(kService, 3), ">13/87[16]",
         [](CVoiceParserWorld& w) {
             // The queue holds one member, so only position 2 would fit. Position 3 shows that my
             // copy has fallen behind; the parser then leaves it alone and asks for the whole
             // queue, which comes back as 13/88.
             EXPECT_EQ(std::vector<uint32_t>{kMember}, FirstQueue(w));
             EXPECT_EQ(Bytes(stSubChannelIDCmd(13, 87, kChannelID, kFirst)), w.Sent().at(0));
         },
         MeInFirst},
        {"85 at the head position of a queue of one", QueueJoinedRecord(kService, 1), ">13/87[16]", nullptr, MeInFirst},
        {"85 of another sub-channel", QueueJoinedRecord(kService, 2, kOther), "",
         [](CVoiceParserWorld& w) { EXPECT_TRUE(w.Model().FindSubChannel(kOther)->micQueue.empty()); }, MeInFirst},
        {"164 at the length plus 1 appends", QueueUserRecord(protocol::VOICE_PARA_MIC_QUEUE_ADDED, kService, 2), "0/50(rec,1)",
         nullptr, MeInFirst},
        {"164 elsewhere only asks for the queue", QueueUserRecord(protocol::VOICE_PARA_MIC_QUEUE_ADDED, kService, 5),
         ">13/87[16]", nullptr, MeInFirst},
        {"86 naming a position he does not hold asks for the queue",
         QueueUserRecord(protocol::VOICE_PARA_MIC_QUEUE_LEFT, kMember, 1), ">13/87[16]",
         [](CVoiceParserWorld& w) { EXPECT_EQ(std::vector<uint32_t>{kMember}, FirstQueue(w)); }, MeInFirst},
        {"86 at his place counted from 0 removes him", QueueUserRecord(protocol::VOICE_PARA_MIC_QUEUE_LEFT, kMember, 0),
         "0/37(rec,0)", [](CVoiceParserWorld& w) { EXPECT_TRUE(FirstQueue(w).empty()); }, MeInFirst},
        {"83 queued at the end", [] {
             stMicQueueResultCmd cmd = Voice<stMicQueueResultCmd>(protocol::VOICE_PARA_MIC_QUEUE_RESULT);
             cmd.wSubChannelID = kFirst;
             cmd.wPosition = 2;
             cmd.byResult = protocol::MIC_QUEUE_RESULT_QUEUED;
             return Bytes(cmd);
         }(),
         "0/35(rec,s10)", [](CVoiceParserWorld& w) { EXPECT_EQ((std::vector<uint32_t>{kMember, kMe}), FirstQueue(w)); },
         MeInFirst},
        {"84 takes me out", [] {
             stSubChannelIDCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_LEFT_ME, kChannelID, kFirst);
             return Bytes(cmd);
         }(),
         "0/68(rec,s10)", [](CVoiceParserWorld& w) { EXPECT_EQ(std::vector<uint32_t>{kMember}, FirstQueue(w)); },
         [](CVoiceParserWorld& w) {
             MeInFirst(w);
             w.Model().FindSubChannel(kFirst)->micQueue.push_back(kMe);
         }},
        {"88 with a head names it in 13/142", QueueListRecord({kService, kMe}, 2), "0/38(s10,1) >13/142[24]",
         [](CVoiceParserWorld& w) {
             // The list replaces the old queue as a whole. The request that follows names the
             // first user of the new list, and the turn starts over at the present clock with its
             // length of 300 unchanged.
             EXPECT_EQ((std::vector<uint32_t>{kService, kMe}), FirstQueue(w));
             EXPECT_EQ(Bytes(stMicQueueHeadCmd(kChannelID, kFirst, kService)), w.Sent().at(0));
             EXPECT_EQ(300u, w.Model().m_dwMicTurnLength);
             EXPECT_EQ(1150u, w.Model().m_dwMicTurnStart);
         },
         HalfwayThroughTurn},
        {"88 empty sends nothing and restarts the clock", QueueListRecord({}, 0), "0/38(s10,0)",
         [](CVoiceParserWorld& w) {
             // An empty list has no head to name, so nothing is sent, but the start of the turn
             // still moves from 1000 to 1150.
             EXPECT_TRUE(FirstQueue(w).empty());
             EXPECT_EQ(1150u, w.Model().m_dwMicTurnStart);
         },
         HalfwayThroughTurn},
        {"88 whose count reaches past the record", QueueListRecord({kService}, 2), "",
         [](CVoiceParserWorld& w) { EXPECT_EQ(std::vector<uint32_t>{kMember}, FirstQueue(w)); }, MeInFirst, false, true},
        {"89 holding halfway through the turn keeps what is left", ControlledMicRecord(1), "0/70(s10,6)",
         [](CVoiceParserWorld& w) {
             // Taking the microphone under control keeps the rest of the turn: 300 - (1150 - 1000)
             // = 150 seconds, counted from the present clock. Without the new start, the time
             // already used would be taken off twice.
             EXPECT_EQ(150u, w.Model().m_dwMicTurnLength);
             EXPECT_EQ(1150u, w.Model().m_dwMicTurnStart);
             EXPECT_EQ(kMember, w.Model().FindSubChannel(kFirst)->dwMicHolder);
         },
         HalfwayThroughTurn},
        {"89 releasing restarts the clock", ControlledMicRecord(0), "0/70(s10,6)",
         [](CVoiceParserWorld& w) {
             // Releasing gives the full length again: 300 stays as it is and only the start moves
             // to the present clock.
             EXPECT_EQ(300u, w.Model().m_dwMicTurnLength);
             EXPECT_EQ(1150u, w.Model().m_dwMicTurnStart);
         },
         HalfwayThroughTurn},
        {"80 mode 2 empties and reopens the queue", MicModeRecord(SubChannel::MIC_MANAGERS), "0/32(rec,0)",
         [](CVoiceParserWorld& w) {
             const SubChannel& room = *w.Model().FindSubChannel(kFirst);
             EXPECT_TRUE(room.micQueue.empty());
             EXPECT_EQ(SubChannel::MIC_MANAGERS, room.byMicMode);
             EXPECT_EQ(1, room.byGrabMicAllowed);
             EXPECT_EQ(0, room.byControlledMic);
         },
         [](CVoiceParserWorld& w) {
             // Both flags start at the opposite of what the check expects; otherwise it would pass
             // even if the record never touched them.
             MeInFirst(w);
             w.Model().FindSubChannel(kFirst)->byGrabMicAllowed = 0;
             w.Model().FindSubChannel(kFirst)->byControlledMic = 1;
         }},
        {"80 mode 1 empties and reopens the queue", MicModeRecord(SubChannel::MIC_FREE), "0/32(rec,0)",
         [](CVoiceParserWorld& w) {
             EXPECT_TRUE(FirstQueue(w).empty());
             EXPECT_EQ(1, w.Model().FindSubChannel(kFirst)->byGrabMicAllowed);
         },
         [](CVoiceParserWorld& w) {
             MeInFirst(w);
             w.Model().FindSubChannel(kFirst)->byGrabMicAllowed = 0;
         }},
        {"134 moves a queued member", [] {
             stMicQueueMovedCmd cmd = Voice<stMicQueueMovedCmd>(protocol::VOICE_PARA_MIC_QUEUE_MOVED);
             cmd.wSubChannelID = kFirst;
             cmd.dwUserID = kMe;
             cmd.dwOldPosition = 2;
             cmd.dwNewPosition = 1;
             return Bytes(cmd);
         }(),
         "0/72(rec,s10)",
         [](CVoiceParserWorld& w) { EXPECT_EQ((std::vector<uint32_t>{kMember, kMe, kService}), FirstQueue(w)); },
         [](CVoiceParserWorld& w) {
             MeInFirst(w);
             w.Model().FindSubChannel(kFirst)->micQueue = {kMember, kService, kMe};
         }},
        {"135 clears between its two events", [] {
             // The room is passed in both events, first with the queue still filled and then with
             // it empty, so a handler can see whom the clearing concerns.
             stMicQueueClearedCmd cmd = Voice<stMicQueueClearedCmd>(protocol::VOICE_PARA_MIC_QUEUE_CLEARED);
             cmd.wSubChannelID = kFirst;
             return Bytes(cmd);
         }(),
         "0/73(rec,s10) 0/82(rec,s10)", [](CVoiceParserWorld& w) { EXPECT_TRUE(FirstQueue(w).empty()); }, MeInFirst},
        // Channel lists and information.
        {"160 fills my channels anew", ChannelListRecord(protocol::CHANNEL_LIST_MINE, {100, 200}, 2),
         "0/49(rec,0) 0/84(rec,[100,200]) 9/56(rec,0)", [](CVoiceParserWorld& w) {
             // The list is filled anew, not added to: the cached channel is gone and only 100 and
             // 200 are left, as the event's "[100,200]" also shows.
             EXPECT_EQ(2u, w.Cache().GetCategoryCount(2));
             EXPECT_FALSE(w.Cache().IsChannelInCategory(kChannelID, 2));
         }},
        {"160 of a kind beyond the three lists", ChannelListRecord(7, {100}, 1), "9/56(rec,0)"},
        {"160 whose count reaches past the record", ChannelListRecord(protocol::CHANNEL_LIST_MINE, {100, 200}, 3), "",
         [](CVoiceParserWorld& w) { EXPECT_EQ(1u, w.Cache().GetCategoryCount(2)); }, nullptr, false, true},
        {"160 whose 32-bit count is huge", ChannelListRecord(protocol::CHANNEL_LIST_MINE, {100}, 0xFFFFFFFFu), "", nullptr,
         nullptr, false, true},
        {"65 renames the cached channel and asks for its information",
         ChannelInfoRecord(protocol::VOICE_PARA_OWN_CHANNELS, kChannelID, "renamed"), "0/13(i:renamed,0) 9/57(rec,0) >13/110[14]",
         [](CVoiceParserWorld& w) {
             // The request for more information names the channel of the record. The row for
             // channel 999 sends the same kind of request although the cache does not know that
             // channel.
             EXPECT_EQ(Bytes(stChannelIDCmd(13, 110, kChannelID)), w.Sent().at(0));
             EXPECT_STREQ("icon.zip", w.Cache().FindChannelInfo(kChannelID)->szIconName);
         }},
        {"67 of a channel not cached", ChannelInfoRecord(protocol::VOICE_PARA_HISTORY_CHANNELS, 999, "x"),
         "0/14(0,1) 9/59(rec,0) >13/110[14]"},
        {"69 of a favourite", ChannelInfoRecord(protocol::VOICE_PARA_FAVOURITE_CHANNELS, kChannelID, "fav"),
         "0/15(i:fav,0) 9/58(rec,0) >13/110[14]"},
        {"111 counts a cached channel", [] {
             stMemberCountCmd cmd = Voice<stMemberCountCmd>(protocol::VOICE_PARA_MEMBER_COUNT);
             cmd.dwMemberCount = 33;
             return Bytes(cmd);
         }(),
         "0/67(i:cached,0) 9/87(rec,0)", [](CVoiceParserWorld& w) { EXPECT_EQ(33u, w.Cache().FindChannelInfo(kChannelID)->dwMemberCount); }},
        {"72 result 1 fetches the favourites again", FavouriteResultRecord(protocol::FAVOURITE_FETCH_AGAIN),
         "0/16(rec,15) 9/81(rec,0) >13/68[6]"},
        {"72 result 2 removes the favourite", FavouriteResultRecord(protocol::FAVOURITE_REMOVED), "0/16(rec,15) 9/81(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(0u, w.Cache().GetCategoryCount(3)); },
         [](CVoiceParserWorld& w) { w.Cache().AddChannelToCategory(VoiceChannelInfo(0x17, 0x45, "cached"), 3); }},
        {"139 with three nested groups", GameChannelsRecord({{1, "first game", {100, 101}}, {2, "second", {}}, {3, "third", {300}}}),
         "0/75(rec,0)", [](CVoiceParserWorld& w) {
             EXPECT_EQ(1, w.Cache().m_byGameListReady);
             // The middle group has no channels. If its empty list were read wrongly, the head of
             // the third group would be looked for in the wrong place and its value or count would
             // not match.
             const uint16_t kGames[] = {1, 2, 3};
             const size_t kCounts[] = {2, 0, 1};
             for (size_t i = 0; i < 3; ++i) {
                 const stChannelGroup* pGroup = w.Cache().FindGameGroup(kGames[i]);
                 ASSERT_NE(nullptr, pGroup);
                 EXPECT_EQ(kCounts[i], pGroup->channels.size());
                 EXPECT_EQ(70u + kGames[i], pGroup->dwValue);
             }
             EXPECT_STREQ("first game", w.Cache().FindGameGroup(1)->szName);
         }},
        {"139 whose last group reaches past the record", GameChannelsRecord({{1, "a", {100}}, {2, "b", {200}}}, 1), "",
         [](CVoiceParserWorld& w) { EXPECT_EQ(nullptr, w.Cache().FindGameGroup(1)); }, nullptr, false, true},
        {"180 adds the missing categories", HotChannelsRecord(), "0/170(rec,0) 9/89(rec,0)",
         [](CVoiceParserWorld& w) {
             ASSERT_NE(nullptr, w.Cache().FindCategory(50));
             // A category already in the cache keeps its name even though the record offers
             // another one for it.
             EXPECT_STREQ("music", w.Cache().FindCategory(50)->szName);
             EXPECT_STREQ("", w.Cache().FindCategory(2)->szName);
         }},
        {"182 raises after each channel", TaggedChannelsRecord({100, 200}),
         "0/120(rec,[100]) 9/90(rec,0) 0/120(rec,[100,200]) 9/90(rec,0)", nullptr,
         [](CVoiceParserWorld& w) { w.Cache().AddCategory(50, "music"); }},
        {"161 gives the known sub-channels their order", OrderSavedRecord(2), "0/90(rec,1)",
         [](CVoiceParserWorld& w) {
             // The two orders run against the order of the entries, so a parser that numbered the
             // rooms as they come would give 1 and 2 instead of 2 and 1.
             EXPECT_EQ(2, w.Model().FindSubChannel(kFirst)->wOrder);
             EXPECT_EQ(1, w.Model().FindSubChannel(kOther)->wOrder);
         }},
        {"161 whose count reaches past the record", OrderSavedRecord(3), "",
         [](CVoiceParserWorld& w) { EXPECT_EQ(0, w.Model().FindSubChannel(kFirst)->wOrder); }, nullptr, false, true},
        // Entering: category 25.
        {"25/4 entered empties the model", EnterReplyRecord(kChannelID + 5), "13/0(rec,15)",
         [](CVoiceParserWorld& w) {
             // The channel ID is replaced and the members are dropped before any data of the new
             // channel arrives. The row after it feeds the same record with result 0 and finds the
             // old channel still there.
             EXPECT_EQ(kChannelID + 5, w.Model().GetChannelID());
             EXPECT_EQ(0u, w.Model().GetTotalMemberCount());
             EXPECT_EQ(1, w.Model().m_byInChannel);
         }},
        {"25/4 refused keeps the model", EnterReplyRecord(kChannelID + 5, 0), "13/0(rec,15)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(kChannelID, w.Model().GetChannelID()); }},
        {"25/5 base data", BaseDataRecord(kChannelID), "0/14(i:hall,0) 9/82(i:hall,0) 13/1(model,i:hall)",
         [](CVoiceParserWorld& w) {
             const CVoiceChannel& model = w.Model();
             // The base data starts the channel over, so the members are gone until 25/8 brings
             // them. The record's popularity rank of 0 is stored as 101, the same rule that 13/103
             // follows.
             EXPECT_EQ(0u, model.GetTotalMemberCount());
             EXPECT_EQ(kOwner, model.m_dwOwner);
             EXPECT_EQ(101u, model.m_dwPopularityRank);
             EXPECT_EQ(17u, model.m_dwRank);
             EXPECT_EQ(500, model.m_hall.wMemberLimit);
             EXPECT_EQ(240u, model.m_hall.dwMicTime);
             EXPECT_EQ(30, model.m_wReceptionSubChannel);
             EXPECT_STREQ("welcome", model.m_hall.szAnnouncement);
             EXPECT_STREQ("hall.zip", model.m_szIconName);
             EXPECT_EQ(1, model.m_hall.byLevel);
             // Entering also puts the channel among the recent ones and marks it as entered for
             // the voice manager. That mark is what lets a voice server record connect without
             // waiting.
             EXPECT_TRUE(w.Cache().IsChannelInCategory(kChannelID, 4));
             EXPECT_TRUE(w.VoiceManager().m_bChannelEntered);
         }},
        {"25/5 cuts a long announcement to its field", BaseDataRecord(kChannelID, std::string(1200, 'a')),
         "0/14(i:hall,0) 9/82(i:hall,0) 13/1(model,i:hall)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(std::string(1054, 'a'), w.Model().m_hall.szAnnouncement); }},
        {"25/5 whose announcement reaches past the record", BaseDataRecord(kChannelID).substr(0, 180), "",
         [](CVoiceParserWorld& w) { EXPECT_EQ(13u, w.Model().GetTotalMemberCount()); }, nullptr, false, true},
        {"25/5 for another channel", BaseDataRecord(kChannelID + 1), ""},
        {"25/6 places sub-channels below their parents", SubChannelsRecord(kChannelID), "",
         [](CVoiceParserWorld& w) {
             // The child can be placed because its parent came first in the same record. The room
             // with the unknown parent 99 leaves no trace and does not stop the others.
             ASSERT_NE(nullptr, w.Model().FindSubChannel(31));
             EXPECT_EQ(2, w.Model().FindSubChannel(30)->byLevel);
             EXPECT_EQ(3, w.Model().FindSubChannel(31)->byLevel);
             EXPECT_EQ(0xFF00u, w.Model().FindSubChannel(30)->dwItemColour);
             EXPECT_EQ(nullptr, w.Model().FindSubChannel(32));
         }},
        {"25/8 places members and takes my channel nickname",
         MembersRecord(kChannelID, {MemberEntry(600, kFirst, POWER_MEMBER, "six"), MemberEntry(kMe, 0, POWER_VISITOR, "my nick"),
                                    MemberEntry(601, 99, POWER_MEMBER, "lost")}),
         "13/2(0,0)", [](CVoiceParserWorld& w) {
             EXPECT_STREQ("my nick", w.Me().m_channelNickName);
             ASSERT_NE(nullptr, w.Model().FindMember(600));
             // A member's level is that of his room: sub-channel 10 is at level 2. User 601 names
             // a room that does not exist and is left out, while the others of the same record
             // stay.
             EXPECT_EQ(2, w.Model().FindMember(600)->byLevel);
             EXPECT_EQ(nullptr, w.Model().FindMember(601));
         }},
        {"25/13 skips managers of the wrong rooms",
         PowersRecord(kChannelID, {PowerEntry(kMember, 0, POWER_SUB_MANAGER), PowerEntry(kGuest, kOther, POWER_HALL_MANAGER),
                                   PowerEntry(kVisitor, kOther, POWER_SUB_MANAGER)}),
         "", [](CVoiceParserWorld& w) {
             // Each power is valid only in its own kind of room: a sub-manager cannot be set on
             // the hall and a hall manager cannot be set on a sub-channel. The entry that fits is
             // stored although two wrong ones stand before it.
             EXPECT_EQ(0, w.Model().m_hall.GetPower(kMember));
             EXPECT_EQ(0, w.Model().FindSubChannel(kOther)->GetPower(kGuest));
             EXPECT_EQ(POWER_SUB_MANAGER, w.Model().FindSubChannel(kOther)->GetPower(kVisitor));
         }},
        {"25/9 in the hall asks for the dice and the information", AccessRecord(protocol::VOICE_ACCESS_PARA_COMPLETE),
         "13/3(rec,0) >28/8[18] >28/7[27] >26/7[16]"},
        {"25/9 in a sub-channel asks for it first", AccessRecord(protocol::VOICE_ACCESS_PARA_COMPLETE),
         "13/3(rec,0) >23/17[16] >28/8[18] >26/7[16]",
         [](CVoiceParserWorld& w) {
             // My sub-channel's own data is asked for first and the general questions follow. In
             // the hall there is no such room, so the row before expects 28/7 among the requests
             // and no 23/17.
             EXPECT_EQ(Bytes(stSubChannelIDCmd(23, 17, kChannelID, kFirst)), w.Sent().at(0));
         },
         MeInFirst},
        {"25/9 of another channel still asks for my sub-channel", AccessRecord(protocol::VOICE_ACCESS_PARA_COMPLETE, 5),
         ">23/17[16]", nullptr, MeInFirst},
        {"25/10 asks for the guild", AccessRecord(protocol::VOICE_ACCESS_PARA_ASK_INFO), ">26/4[14]"},
        {"25/11 clears the members after its event", AccessRecord(protocol::VOICE_ACCESS_PARA_MEMBERS_CLEARED), "13/4(0,0)",
         [](CVoiceParserWorld& w) {
             // Only the members go; the sub-channels stay in the model, because the server sends a
             // new list of members and not of rooms.
             EXPECT_EQ(0u, w.Model().GetTotalMemberCount());
             EXPECT_NE(nullptr, w.Model().FindSubChannel(kSecond));
         }},
        {"25/15 skips my own entry", BatchRecord(protocol::VOICE_ACCESS_PARA_BATCH_ENTERED, {EnteredRecord(600, kFirst), EnteredRecord(kMe, kOther)}),
         "0/8(m600@10s3,0)", [](CVoiceParserWorld& w) { EXPECT_EQ(0, w.Model().FindMember(kMe)->wSubChannelID); }},
        {"25/15 whose second record is cut", BatchRecord(protocol::VOICE_ACCESS_PARA_BATCH_ENTERED, {EnteredRecord(600, kFirst), EnteredRecord(601, kFirst).substr(0, 50)}),
         "", [](CVoiceParserWorld& w) { EXPECT_EQ(nullptr, w.Model().FindMember(600)); }, nullptr, false, true},
        {"25/15 passes only member records", BatchRecord(protocol::VOICE_ACCESS_PARA_BATCH_ENTERED, {[] {
             // A record that would end the stay in the channel is hidden in a batch for entries.
             // Were it passed on, the model would be emptied as in the row for game 219, and the
             // owner could no longer be found.
             std::string record = EnteredRecord(600, kFirst);
             record[1] = static_cast<char>(protocol::VOICE_PARA_NETWORK_EXIT);
             return record;
         }()}),
         "", [](CVoiceParserWorld& w) { EXPECT_NE(nullptr, w.Model().FindMember(kOwner)); }},
        {"25/16 skips my own entry", BatchRecord(protocol::VOICE_ACCESS_PARA_BATCH_LEFT, {BatchLeftRecord(kMe), BatchLeftRecord(kGuest)}),
         "0/11(13/40[51],0) 0/86(13/40[51],0)", [](CVoiceParserWorld& w) {
             // The batch names me first and a guest second. My entry must be passed over without
             // ending the loop, since the guest still has to leave.
             EXPECT_NE(nullptr, w.Model().FindMember(kMe));
             EXPECT_EQ(nullptr, w.Model().FindMember(kGuest));
         }},
        {"25/19 texts of their own lengths",
         BatchRecord(protocol::VOICE_ACCESS_PARA_BATCH_TEXT, {TextRecord(kHallManager, hello), TextRecord(kOwner, ChatBody("second one"))}),
         "0/12(1,msg5:nick:hello) 0/12(1,msg1:nick:second one)"},
        {"25/14 hands the engine value on", [] {
             stEngineValueCmd cmd = Record<stEngineValueCmd>(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_ENGINE_VALUE);
             cmd.qwChannelID = kChannelID;
             cmd.dwValue = 3;
             return Bytes(cmd);
         }(),
         "13/6(0,0)"},
        // The other categories.
        {"23/18 with the same mode", SubChannelModeRecord(SubChannel::MIC_FREE), "0/39(rec,0)",
         [](CVoiceParserWorld& w) {
             // The microphone time and the announcement are taken even though the mode is the same
             // as before; the mode only decides the event's second word.
             EXPECT_EQ(90u, w.Model().FindSubChannel(kFirst)->dwMicTime);
             EXPECT_STREQ("news", w.Model().FindSubChannel(kFirst)->szAnnouncement);
         }},
        {"23/18 with another mode", SubChannelModeRecord(SubChannel::MIC_QUEUE), "0/39(rec,1)"},
        {"game 23/18 of my sub-channel", SubChannelModeRecord(SubChannel::MIC_QUEUE), "9/69(13/80[22],0) 9/107(10,0)", nullptr,
         [](CVoiceParserWorld& w) {
             // The room has to be my own here. The game event then carries a record the parser
             // builds itself, 13/80 with 22 bytes, and the next one names the sub-channel by its
             // number 10.
             MeInFirst(w);
             InGame(w);
         }},
        {"26/7 keeps the values that are not 0", ExtraInfoListRecord(), "12/2(0,0)",
         [](CVoiceParserWorld& w) {
             EXPECT_EQ(5u, w.Model().FindSubChannel(kFirst)->dwExtraInfo);
             // EXPECT_EQ takes its arguments by reference; the braces make a temporary, so the
             // constant of the class itself needs no definition.
             EXPECT_EQ(uint32_t{SubChannel::kDefaultExtraInfo}, w.Model().FindSubChannel(kOther)->dwExtraInfo);
         }},
        {"28/20 replaces the queue with its turn", TimedQueueRecord({kService, kMember}), "11/6(rec,s10)",
         [](CVoiceParserWorld& w) {
             // Queue, turn length and start all come new with this record, so nothing is left of
             // the 300 seconds that began at 1000.
             EXPECT_EQ((std::vector<uint32_t>{kService, kMember}), FirstQueue(w));
             EXPECT_EQ(45u, w.Model().m_dwMicTurnLength);
             EXPECT_EQ(1150u, w.Model().m_dwMicTurnStart);
         },
         HalfwayThroughTurn},
        {"29/5 orders the known sub-channels", GuildOrderRecord(), "14/0(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(7, w.Model().FindSubChannel(kOther)->wOrder); }},
        {"16/39 of the channel I am in", GameJoinedRecord(kChannelID), "0/151(0,0) 9/52(rec,0)",
         [](CVoiceParserWorld& w) {
             // The model is now marked as a game channel and empty, so the members of the normal
             // channel are not mistaken for those of the game.
             EXPECT_TRUE(w.Model().IsGameChannel());
             EXPECT_EQ(0u, w.Model().GetTotalMemberCount());
         }},
        {"16/39 of another channel leaves mine", GameJoinedRecord(kChannelID + 300000000000ull), "0/151(1,0) 9/52(rec,0)"},
        // Game routing: every sub-command the game column names.
        {"game 20 adds the prepared sub-channel", SubResult(protocol::VOICE_PARA_CREATE_SUB_CHANNEL, 30), "9/113(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_NE(nullptr, w.Model().FindSubChannel(30)); }, InGame},
        {"game 22 removes the sub-channel", SubResult(protocol::VOICE_PARA_DELETE_SUB_CHANNEL, kSecond), "9/114(rec,10)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(nullptr, w.Model().FindSubChannel(kSecond)); }, InGame},
        {"game 34 in a sub-channel adds its move", EnteredRecord(600, kFirst), "9/61(rec,0) 9/63(13/38[21],0)", nullptr, InGame},
        {"game 37", [] {
             stMovedMeCmd cmd = Voice<stMovedMeCmd>(protocol::VOICE_PARA_MOVED_ME);
             cmd.wSubChannelID = kFirst;
             cmd.byResult = protocol::MOVE_RESULT_MOVED;
             cmd.dwMicHolder = kMember;
             return Bytes(cmd);
         }(),
         "9/112(rec,0)", [](CVoiceParserWorld& w) {
             EXPECT_EQ(kFirst, w.Model().FindMember(kMe)->wSubChannelID);
             EXPECT_EQ(kMember, w.Model().FindSubChannel(kFirst)->dwMicHolder);
         },
         InGame},
        {"game 38", MovedRecord(kMember, kFirst), "9/63(rec,0)", nullptr, InGame},
        {"game 40", LeftRecord(kGuest), "9/62(rec,0)", nullptr, InGame},
        {"game 48", [] {
             stPowerGivenCmd cmd = Voice<stPowerGivenCmd>(protocol::VOICE_PARA_POWER_GIVEN);
             cmd.dwUserID = kGuest;
             cmd.byPower = POWER_SUB_MANAGER;
             cmd.byResult = protocol::POWER_RESULT_DONE;
             cmd.wSubChannelID = kSecond;
             return Bytes(cmd);
         }(),
         "9/75(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(POWER_SUB_MANAGER, w.Model().FindSubChannel(kSecond)->GetPower(kGuest)); },
         InGame},
        {"game 50 lowers a manager to member", [] {
             // Removing a power does not make him a visitor: he stays a member of the channel.
             stPowerRemovedCmd cmd = Voice<stPowerRemovedCmd>(protocol::VOICE_PARA_POWER_REMOVED);
             cmd.dwUserID = kSecondManager;
             cmd.wSubChannelID = kSecond;
             cmd.byResult = protocol::POWER_RESULT_DONE;
             return Bytes(cmd);
         }(),
         "9/74(rec,0)", [](CVoiceParserWorld& w) { EXPECT_EQ(POWER_MEMBER, w.Model().FindMember(kSecondManager)->byPower); },
         InGame},
        {"game 52 of me leaves the channel", [] {
             // The check looks for the owner and not for me: that he is gone shows that the whole
             // model was emptied and not just one member removed.
             stMemberKickedCmd cmd = Voice<stMemberKickedCmd>(protocol::VOICE_PARA_MEMBER_KICKED);
             cmd.dwUserID = kMe;
             return Bytes(cmd);
         }(),
         "9/64(rec,0)", [](CVoiceParserWorld& w) { EXPECT_EQ(nullptr, w.Model().FindMember(kOwner)); }, InGame},
        {"game 54", Plain(protocol::VOICE_PARA_SENT_TO_HALL), "9/65(rec,0)", nullptr, InGame, true},
        {"game 57 in the hall", SettingsRecord(), "9/79(rec,0) 9/107(0,0)", nullptr, InGame},
        {"game 58 of my sub-channel", SubSettingsRecord(kFirst), "9/107(10,0)", nullptr,
         [](CVoiceParserWorld& w) {
             InGame(w);
             w.Model().MoveMember(kMe, kFirst);
         }},
        {"game 63", TextRecord(kOwner, hello), "9/109(rec,0)", nullptr, InGame},
        {"game 78", ServerRecord(), "9/84(rec,0)", nullptr,
         [](CVoiceParserWorld& w) {
             // The channel counts as entered, so the record is used at once instead of being kept
             // for the base data.
             InGame(w);
             w.VoiceManager().m_bChannelEntered = true;
         }},
        {"game 92", [] {
             // A single member is moved by his ID, with his state in the record itself instead of
             // in a list as in 94.
             stDispatchMemberCmd cmd = Voice<stDispatchMemberCmd>(protocol::VOICE_PARA_DISPATCH_MEMBER);
             cmd.dwUserID = kGuest;
             cmd.wSubChannelID = kOther;
             cmd.byState = MEMBER_STATE_NORMAL;
             return Bytes(cmd);
         }(),
         "9/67(rec,0)", [](CVoiceParserWorld& w) { EXPECT_EQ(kOther, w.Model().FindMember(kGuest)->wSubChannelID); }, InGame},
        {"game 94", StatesRecord(protocol::VOICE_PARA_DISPATCH_SUB_CHANNEL, {{kMember, 1}}, 1), "9/68(rec,0)", nullptr, InGame},
        {"game 121", UserRecord<stMemberStateCmd>(protocol::VOICE_PARA_MEMBER_STATE, kGuest), "9/72(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(0, w.Model().FindMember(kGuest)->byState); }, InGame},
        {"game 123", SpeakingRecord(kGuest), "9/70(rec,m7)", nullptr, InGame},
        {"game 172 mutes the stereo mix", Plain(protocol::VOICE_PARA_MUSIC_REPLY) + std::string(3, '\0'), "9/95(rec,1)", nullptr,
         InGame},
        {"game 198", Plain(protocol::VOICE_PARA_ENGINE_SWITCH_REFUSED), "9/96(rec,0)", nullptr, InGame},
        {"game 199", VoiceModeRecord(), "9/94(rec,0)", nullptr, InGame},
        {"game 200 in the hall", Bytes(Voice<stExtraSettingsCmd>(protocol::VOICE_PARA_EXTRA_SETTINGS)), "9/107(0,0)", nullptr,
         InGame},
        {"game 201", Plain(protocol::VOICE_PARA_PUSH_TO_TALK_ME), "9/85(rec,0)", nullptr, InGame, true},
        {"game 202", Plain(protocol::VOICE_PARA_PUSH_TO_TALK_ALL), "9/86(rec,0)", nullptr, InGame, true},
        {"game 204 revokes his powers", UserRecord<stMemberRemovedCmd>(protocol::VOICE_PARA_MEMBER_LOCKED, kGeneral),
         "9/83(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(0, w.Model().m_hall.GetPower(kGeneral)); }, InGame},
        {"game 209 of me leaves the channel", UserRecord<stMemberRemovedCmd>(protocol::VOICE_PARA_KICKED_OUT, kMe), "9/66(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(nullptr, w.Model().FindMember(kOwner)); }, InGame},
        {"game 219 leaves the channel", Plain(protocol::VOICE_PARA_NETWORK_EXIT), "9/88(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(nullptr, w.Model().FindMember(kOwner)); }, InGame},
        {"game 224 of my room", Bytes(Voice<stFaceLengthLimitsCmd>(protocol::VOICE_PARA_FACE_LENGTH_LIMITS)),
         "0/161(rec,0) 9/107(0,0)", nullptr, InGame},
    };
}

class VoiceParserCases : public ::testing::Test {};

} // namespace

TEST_F(VoiceParserCases, RecordInModelChangeAndEventsOut)
{
    for (const stCase& c : Cases()) {
        SCOPED_TRACE(c.pszName);
        // Each row gets a new world, so nothing a row leaves in the model, the cache or the
        // singletons can help or disturb the next one.
        CVoiceParserWorld world;
        if (c.setup)
            c.setup(world);
        world.Feed(c.record);
        // The events are collected before the check runs, because Sent() returns only what the
        // last call of Events() found.
        EXPECT_EQ(c.pszEvents, world.Events());
        if (c.check)
            c.check(world);
    }
}

// A record cut short changes nothing and, unless it is passed on whole,
// raises nothing; garbage behind a record is padding and changes nothing of
// what the record does.
TEST_F(VoiceParserCases, CutAndLengthenedRecords)
{
    for (const stCase& c : Cases()) {
        if (c.bMalformed)
            continue;
        SCOPED_TRACE(c.pszName);
        std::string valid;
        {
            CVoiceParserWorld world;
            if (c.setup)
                c.setup(world);
            world.Feed(c.record);
            world.Events();
            // This is the state after the whole record, against which the lengthened one is
            // compared at the end.
            valid = world.Snapshot();
        }
        CVoiceParserWorld world;
        if (c.setup)
            c.setup(world);
        const std::string before = world.Snapshot();
        // One world takes all the cuts, from the empty record to the one that lacks a single byte.
        // A change made by any cut stays visible from then on, and the message names the length at
        // which it first appeared.
        for (size_t n = 0; n < c.record.size(); ++n) {
            world.Feed(c.record.substr(0, n));
            EXPECT_EQ(before, world.Snapshot()) << "cut at " << n;
            const std::string events = world.Events();
            // Records passed on whole may raise their event even when cut, so only their effect on
            // the model is tested here. The events are drained in either case, so they do not pile
            // up for the next length.
            if (!c.bPassedWhole) {
                EXPECT_EQ("", events) << "cut at " << n;
            }
        }
        CVoiceParserWorld lengthened;
        if (c.setup)
            c.setup(lengthened);
        // The string is built with an explicit length because the garbage contains zero bytes. It
        // also holds the array's closing zero.
        lengthened.Feed(c.record + std::string(CVoiceParserWorld::kGarbage, sizeof(CVoiceParserWorld::kGarbage)));
        EXPECT_EQ(valid, lengthened.Snapshot());
    }
}

TEST_F(VoiceParserCases, OnlyTheTalkRecordsAnswerTrue)
{
    // The talk records are answered with true only when they are complete: one cut to 13 bytes
    // gives false. The last row has the category byte alone, so there is not even a sub-command to
    // look at.
    struct stRow {
        std::string record;
        bool bExpected;
    } rows[] = {
        {Bytes(stP2PTalkRequestCmd()), true},
        {Bytes(stP2PTalkAnswerCmd()), true},
        {Bytes(stP2PTalkEndCmd()), true},
        {Bytes(stP2PTalkRequestCmd()).substr(0, 13), false},
        {EnteredRecord(600, kFirst), false},
        {Plain(protocol::VOICE_PARA_SEARCH_ONE), false},
        {Plain(0), false},
        {Plain(4), false},
        {Plain(225), false},
        {Plain(255), false},
        {std::string("\x0D", 1), false},
    };
    CVoiceParserWorld world;
    for (const stRow& row : rows) {
        // The row with one byte has no sub-command, so 0 is shown for it. Mixed with the 0, the
        // byte becomes an int and is printed as a number.
        SCOPED_TRACE(row.record.size() > 1 ? static_cast<uint8_t>(row.record[1]) : 0);
        EXPECT_EQ(row.bExpected, world.Feed(row.record));
    }
}

TEST_F(VoiceParserCases, InlineRowsPassTheRecordWithTheirWords)
{
    // The first number is the sub-command in category 13, the second string the event it must lead
    // to. The two numberings are unrelated, 41 giving 27 and 42 giving 21, so the table has to
    // spell out each pair.
    struct stRow {
        uint8_t para;
        const char* pszEvents;
    } rows[] = {
        {41, "0/27(0,0)"},   {42, "0/21(rec,0)"},  {44, "0/22(rec,0)"},   {59, "0/99(rec,0)"},   {74, "0/17(0,0)"},
        {75, "0/18(rec,0)"}, {77, "0/19(rec,0)"},  {105, "0/48(rec,0)"},  {113, "0/66(rec,0)"},  {114, "0/57(rec,0)"},
        {117, "0/58(rec,0)"}, {125, "0/61(rec,0)"}, {144, "0/79(rec,14)"}, {148, "0/87(rec,14)"}, {162, "0/102(rec,0)"},
        {166, "0/91(rec,0)"}, {169, "0/92(rec,0)"}, {170, "0/93(rec,0)"},  {174, "0/103(rec,0)"}, {176, "0/104(rec,0)"},
        {183, "0/96(rec,0)"}, {185, "0/95(rec,0)"}, {186, "0/97(rec,0)"},  {190, "0/115(rec,0)"}, {191, "0/113(rec,0)"},
        {192, "0/114(rec,0)"}, {193, "0/112(rec,0)"}, {195, "0/116(rec,0)"}, {198, "0/122(rec,0)"}, {201, "0/105(rec,0)"},
        {202, "0/106(rec,0)"}, {203, "0/128(rec,0)"}, {207, "0/130(rec,0)"}, {208, "0/52(rec,0)"},  {212, "0/107(rec,14)"},
    };
    CVoiceParserWorld world;
    for (const stRow& row : rows) {
        SCOPED_TRACE(row.para);
        // Fourteen bytes with the test channel are enough for these sub-commands, because the
        // parser hands the record on without reading more from it.
        world.Feed(Plain(row.para));
        EXPECT_EQ(row.pszEvents, world.Events());
    }
    // At 13 bytes the channel ID is no longer whole, so it cannot be compared with the current
    // channel and the event must not be raised.
    world.Feed(Plain(protocol::VOICE_PARA_ENGINE_SWITCH_REFUSED).substr(0, 13));
    EXPECT_EQ("", world.Events()) << "198 is for the current channel only";
}

// Every received record of the list, one byte short of its listed layout,
// changes nothing and is refused once under its listed name; the records
// the bus reads are passed on whole and refused by nobody here.
TEST_F(VoiceParserCases, ListedRecordsOneByteShortAreRefusedByName)
{
    CVoiceParserWorld world;
    const std::string before = world.Snapshot();
    // The events are appended to the snapshot, so the result equals the state before only if
    // nothing was raised as well. The numbers at the end are the sub-commands passed on whole,
    // which are not refused here.
    ExpectShortRecordsRefused(
        protocol::VOICE_CMD, protocol::kVoiceRecords, before,
        [&](const std::string& record) {
            world.Feed(record);
            return world.Snapshot() + world.Events();
        },
        kChannelID,
        {17, 41, 42, 44, 54, 59, 74, 75, 77, 105, 113, 114, 117, 125, 144, 148, 162, 163, 166, 169, 170, 174, 176, 183, 185,
         186, 190, 191, 192, 193, 195, 198, 201, 202, 203, 207, 208, 212});
}

TEST_F(VoiceParserCases, ListedRecordsOfTheSmallerCategoriesOneByteShortAreRefusedByName)
{
    CVoiceParserWorld world;
    const std::string before = world.Snapshot();
    // One function serves all seven lists, because Feed picks the parser by the first byte of the
    // record. No exceptions are passed for these categories, so each received record of their
    // lists has to be refused.
    const auto feed = [&](const std::string& record) {
        world.Feed(record);
        return world.Snapshot() + world.Events();
    };
    ExpectShortRecordsRefused(protocol::VOICE2_CMD, protocol::kVoice2Records, before, feed, kChannelID);
    ExpectShortRecordsRefused(protocol::VOICE_INFO_CMD, protocol::kVoiceInfoRecords, before, feed, kChannelID);
    ExpectShortRecordsRefused(protocol::VOICE_ACCESS_CMD, protocol::kVoiceAccessRecords, before, feed, kChannelID);
    ExpectShortRecordsRefused(protocol::VOICE_POWER_CMD, protocol::kVoicePowerRecords, before, feed, kChannelID);
    ExpectShortRecordsRefused(protocol::VOICE_NORMAL_CMD, protocol::kVoiceNormalRecords, before, feed, kChannelID);
    ExpectShortRecordsRefused(protocol::VOICE_GUILD_CMD, protocol::kVoiceGuildRecords, before, feed, kChannelID);
    ExpectShortRecordsRefused(protocol::GAME_VOICE_CMD, protocol::kGameVoiceRecords, before, feed, kChannelID);
}

TEST_F(VoiceParserCases, VoiceServerBeforeTheBaseDataIsLogged)
{
    CVoiceParserWorld world;
    const std::string logged = LoggedBy([&] { world.Feed(ServerRecord()); });
    // The expected text is written as a wide literal and converted, so the comparison does not
    // depend on the encoding of the source file. It ends with the address and port as they are
    // logged, which also shows the order of the address bytes.
    const std::string expected = appWideToAnsi(L"过早收到引擎IP和端口信息：dwGroupID[") + std::to_string(kChannelID) + "], IP[1.2.3.4:5000]";
    EXPECT_NE(std::string::npos, logged.find(expected)) << logged;

    // The same record for another channel has its own message. It is not kept for later either,
    // which the row "78 for another channel" checks.
    const std::string other = LoggedBy([&] { world.Feed(ServerRecord(kChannelID + 1)); });
    EXPECT_NE(std::string::npos, other.find(appWideToAnsi(L"收到与当前频道不匹配的语音服务器IP和端口"))) << other;
}

TEST_F(VoiceParserCases, KaraokeServerAppliesTheOwnLevelAndVolume)
{
    CVoiceParserWorld world;
    world.VoiceManager().m_bChannelEntered = true;
    // Flag and mode together select engine type 2. The flag alone is not enough: the base data of
    // these tests sets flag 1 with mode 0 and gets type 1. The volume of 70 is my own setting and
    // has to reach the new engine.
    world.Model().m_hall.byVoiceFlag = 1;
    world.Model().m_hall.byVoiceMode = 1;
    world.Me().m_sysSet.voiceChannelSetExtra.dwValue = 70;
    world.Feed(ServerRecord());
    ASSERT_NE(nullptr, world.Engine());
    EXPECT_EQ(2, world.VoiceManager().GetEngineType());
    EXPECT_EQ(70, world.Engine()->m_nOutputVolume);
    EXPECT_EQ("0/100(rec,0)", world.Events());
}

// Who may invite me into a channel: one row per rule of admission.
TEST_F(VoiceParserCases, InvitationAdmission)
{
    // The IDs are apart from those of the channel's members, so the answer depends on the
    // relations set below and not on the model.
    const uint32_t kFriend = 900, kStranger = 901, kFlockMate = 902, kIgnored = 903, kBlack = 904, kChatting = 905;
    const uint32_t kFlock = 40;
    struct stRow {
        const char* pszName;
        std::string record;
        bool bFriendsOnly;
        int nMode;
        const char* pszEvents;
    } rows[] = {
        {"a friend", InvitationRecord(kFriend, protocol::INVITER_FRIEND), false, 1, "0/160(rec,0)"},
        {"a user nobody knows", InvitationRecord(12345, protocol::INVITER_FRIEND), false, 1, ""},
        {"a stranger while I take friends only", InvitationRecord(kStranger, protocol::INVITER_FRIEND), true, 1, ""},
        {"a stranger otherwise", InvitationRecord(kStranger, protocol::INVITER_FRIEND), false, 1, "0/160(rec,0)"},
        {"a friend I ignore", InvitationRecord(kIgnored, protocol::INVITER_FRIEND), false, 1, ""},
        {"a member of my flock", InvitationRecord(kFlockMate, protocol::INVITER_FLOCK_MEMBER, kFlock), false, 1, "0/160(rec,0)"},
        {"a member of another flock", InvitationRecord(kFlockMate, protocol::INVITER_FLOCK_MEMBER, kFlock + 1), false, 1, ""},
        {"a flock member on my black list", InvitationRecord(kBlack, protocol::INVITER_FLOCK_MEMBER, kFlock), false, 1, ""},
        {"a flock member I chat with", InvitationRecord(kChatting, protocol::INVITER_FLOCK_MEMBER, kFlock + 1), false, 1,
         "0/160(rec,0)"},
        {"a relation nobody defined", InvitationRecord(kFriend, 7), false, 1, ""},
        {"myself", InvitationRecord(kMe, 7), true, 1, "0/160(rec,0)"},
        {"anybody in the mini client", InvitationRecord(12345, protocol::INVITER_FRIEND), true, 2, "9/80(rec,0)"},
    };
    for (const stRow& row : rows) {
        SCOPED_TRACE(row.pszName);
        CVoiceParserWorld world;
        CRelationManager& relations = *CRelationManager::GetSingleton();
        // Group 1 holds friends, group 2 strangers and group 3 the black list. All relations are
        // set up for each row, although a row uses only one inviter, so the rows differ in nothing
        // but the record, the friends-only setting and the mode.
        relations.AddUserToFriendGroup(1, kFriend);
        relations.AddUserToFriendGroup(1, kIgnored)->m_blockInvite = 1;
        relations.AddUserToFriendGroup(2, kStranger);
        relations.AddUserToFriendGroup(3, kBlack);
        relations.AddFlock(kFlock, "flock");
        relations.AddUserToFlock(kFlock, kFlockMate, 0, "", false);
        relations.AddUserToFlock(kFlock, kBlack, 0, "", false);
        relations.AddUserToFriendGroup(2, kChatting);
        relations.AddUserToTempChat(kChatting, 0, 1);
        world.Me().m_byFriendsOnly = row.bFriendsOnly ? 1 : 0;
        CClientApplication::GetSingleton()->m_nMode = row.nMode;
        world.Feed(row.record);
        EXPECT_EQ(row.pszEvents, world.Events());
    }
}

TEST_F(VoiceParserCases, AdmittedFlockMembersGetATemporaryChat)
{
    CVoiceParserWorld world;
    CRelationManager& relations = *CRelationManager::GetSingleton();
    relations.AddFlock(40, "flock");
    relations.AddUserToFlock(40, 902, 0, "", false);
    relations.AddUserToFriendGroup(2, 905);
    relations.AddUserToTempChat(905, 0, 1);
    // The first inviter shares flock 40 with me and has no chat yet, so one is made for him. The
    // second already has one and comes through another flock, so his entry must be found again and
    // changed.
    world.Feed(InvitationRecord(902, protocol::INVITER_FLOCK_MEMBER, 40));
    world.Feed(InvitationRecord(905, protocol::INVITER_FLOCK_MEMBER, 41));
    const stTempChatInfo* pNew = relations.GetTempChatGroup().GetTempChat(902);
    ASSERT_NE(nullptr, pNew);
    EXPECT_EQ(40u, pNew->dwGroupID);
    const stTempChatInfo* pKept = relations.GetTempChatGroup().GetTempChat(905);
    ASSERT_NE(nullptr, pKept);
    // The existing chat takes over the flock of the invitation, 41, so the later conversation
    // belongs to where he wrote from.
    EXPECT_EQ(41u, pKept->dwGroupID);
    EXPECT_EQ(0, pKept->byChatType);
}

// Entering from the server's records in their order, into an empty model:
// the voice server named before the base data connects once the base data
// is there, and a game channel's base data raises no history event.
TEST_F(VoiceParserCases, EntryReplayFillsTheModelAndAsksWhatFollows)
{
    // The second ID lies just above the floor from which channel IDs belong to games, so the same
    // records run once for each kind.
    for (const uint64_t qwChannelID : {kChannelID, protocol::kGameVoiceChannelFloor + 1}) {
        SCOPED_TRACE(qwChannelID);
        CVoiceParserWorld world;
        // The fixture's model is already filled. Emptying it makes sure that whatever the checks
        // find at the end came from the records fed here.
        world.Model().Reset();
        const bool bGame = qwChannelID > protocol::kGameVoiceChannelFloor;
        world.Feed(EnterReplyRecord(qwChannelID));
        // The server record comes between the reply and the base data, so it has to wait. The
        // reply must come before it, since the record is taken only for the channel the model
        // holds.
        world.Feed(ServerRecord(qwChannelID));
        EXPECT_TRUE(world.VoiceManager().m_bServerInfoPending);
        world.Feed(BaseDataRecord(qwChannelID));
        // This takes the events of all three records at once. The game run must lack 0/14, while
        // both runs must show the connection.
        const std::string based = world.Events();
        EXPECT_EQ(!bGame, based.find("0/14(") != std::string::npos) << based;
        ASSERT_NE(nullptr, world.Engine()) << "the waiting server information connects";
        EXPECT_EQ("1.2.3.4", world.Engine()->m_address);
        EXPECT_FALSE(world.VoiceManager().m_bServerInfoPending);
        EXPECT_NE(std::string::npos, based.find("0/100(rec,0)")) << based;
        // The order of these three is needed: members are placed only into rooms that exist, and
        // the powers are set on rooms already in the tree.
        world.Feed(SubChannelsRecord(qwChannelID));
        world.Feed(MembersRecord(qwChannelID, {MemberEntry(kOwner, 0, POWER_OWNER, "owner"), MemberEntry(kMe, 30, POWER_MEMBER, "me here"),
                                               MemberEntry(600, 31, POWER_MEMBER, "deep")}));
        world.Feed(PowersRecord(qwChannelID, {PowerEntry(600, 30, POWER_SUB_MANAGER)}));
        // What the lists raised is of no interest here; the call only empties the record of events
        // so that the next one starts from nothing.
        world.Events();
        world.Feed(AccessRecord(protocol::VOICE_ACCESS_PARA_COMPLETE, qwChannelID));
        // The string is dropped, but the call is needed: it moves the records sent since the last
        // one to where Sent() finds them.
        world.Events();
        const std::vector<std::string> sent = world.Sent();
        ASSERT_EQ(3u, sent.size());
        EXPECT_EQ(Bytes(stSubChannelIDCmd(23, 17, qwChannelID, 30)), sent[0]);
        EXPECT_EQ(Bytes(stAskDiceCmd(qwChannelID)), sent[1]);
        EXPECT_EQ(Bytes(stExtraInfoListCmd(qwChannelID)), sent[2]);

        const CVoiceChannel& model = world.Model();
        EXPECT_EQ(3u, model.GetTotalMemberCount());
        EXPECT_EQ(3, model.FindMember(600)->byLevel);
        // The power was given in sub-channel 30, and 31 lies below it. The user is therefore found
        // there with the inherited kind of the power, which the record never named.
        EXPECT_EQ(POWER_INHERITED_SUB_MANAGER, model.FindSubChannel(31)->GetPower(600));
        EXPECT_STREQ("me here", world.Me().m_channelNickName);
        EXPECT_STREQ("hall", model.m_hall.szName);
    }
}

// The voice server's record after the base data connects at once; the
// engine follows the hall's karaoke settings.
TEST_F(VoiceParserCases, VoiceServerAfterTheBaseDataConnectsAtOnce)
{
    CVoiceParserWorld world;
    world.Model().Reset();
    world.Feed(EnterReplyRecord(kChannelID));
    world.Feed(BaseDataRecord(kChannelID));
    // The base data alone starts no engine, since no address is known yet. The record that follows
    // then connects without being kept.
    EXPECT_EQ(nullptr, world.Engine());
    world.Feed(ServerRecord());
    ASSERT_NE(nullptr, world.Engine());
    EXPECT_EQ(1, world.VoiceManager().GetEngineType());
}

// ---- over a real connection ----

TEST(VoiceParserDispatch, MemberRecordsFromTheServerReachTheModelAndTheBus)
{
    CMainConnectionRig rig;
    CChannelFixture fixture;
    CRecordingBus bus;
    rig.App().SetCommandBus(&bus);
    // The parsers are registered with the application's own manager and the connection is set to
    // deliver to them. Nothing is called directly in this test, so a sub-command that is not
    // registered would show as a missing event.
    RegisterVoiceParsers(rig.App().GetParserManager());
    rig.DispatchToParsers();
    {
        CFakeServer server;
        ASSERT_TRUE(server.Start());
        // The first two records are written before the same flush, so they can reach the client
        // together and have to be told apart there. The third is flushed by itself.
        server.Reply(EnteredRecord(600, kFirst)).Reply(MovedRecord(600, kOther)).Flush().Reply(LeftRecord(kGuest)).Flush(3);
        ASSERT_TRUE(rig.Connect(server.GetPort()));
        ASSERT_TRUE(server.WaitDone()) << server.GetError();
        // The records give five events: one for entering, two for the move and two for leaving.
        // The wait ends at the fifth, and if they do not come the message shows those that did.
        ASSERT_TRUE(PumpUntil([&] { return bus.m_events.size() >= 5; })) << bus.Joined();
    }
    const ChannelMember* pMember = fixture.Model().FindMember(600);
    ASSERT_NE(nullptr, pMember);
    EXPECT_EQ(kOther, pMember->wSubChannelID);
    EXPECT_EQ(nullptr, fixture.Model().FindMember(kGuest));
    ASSERT_EQ(5u, bus.m_events.size());
    // Only the start of each event is compared, because this bus has no describers and its words
    // are bare values that change from run to run.
    const char* kExpected[] = {"0/8(", "0/9(", "0/83(", "0/11(", "0/86("};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(0u, bus.m_events[i].find(kExpected[i])) << bus.m_events[i];
}
