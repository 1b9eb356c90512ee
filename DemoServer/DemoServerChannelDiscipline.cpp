// The demo server's discipline in its voice channels: the rooms' message
// limits and rule flags, freezing a member, the black list, and
// push-to-talk forced on a member or a room.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/ChannelSettingsCmd.h"
#include "IMLib/Protocol/VoiceAccessCmd.h"
#include "IMLib/Protocol/VoiceDisciplineCmd.h"
#include "IMLib/Protocol/VoiceMemberCmd.h"
#include "IMLib/Protocol/VoicePanelCmd.h"

#include <ctime>

namespace {
const uint8_t kLimitsSet = 0, kLimitsRefused = 1;  // 13/224
const uint8_t kFreezeRefused = 0;                   // 13/203's flag
const uint8_t kListed = 0, kListFull = 1, kMemberLeft = 3;  // 13/166
const uint8_t kEnterIDFrozen = 10;                  // 25/4

// Seconds since 1970 in 32 bits, the form in which freeze ends and black list times are kept.
uint32_t Now()
{
    return static_cast<uint32_t>(std::time(nullptr));
}
} // namespace

// Routes a record to its handler by command and para. True says only that the kind was recognised:
// the handlers themselves drop malformed records and answer or log refusals.
bool CDemoServer::OnChannelDiscipline(uint32_t dwUser, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    if (cmd == protocol::VOICE_INFO_CMD && para == protocol::VOICE_INFO_PARA_EXTRA_INFO_SET)
        return SetRuleFlags(dwUser, record), true;
    if (cmd == protocol::VOICE_INFO_CMD && para == protocol::VOICE_INFO_PARA_EXTRA_INFO_LIST)
        return SendRuleFlags(dwUser, record), true;
    if (cmd != protocol::VOICE_CMD)
        return false;
    if (para == protocol::VOICE_PARA_TEXT_CHAT_LIMIT)
        SetTextLimits(dwUser, record);
    else if (para == protocol::VOICE_PARA_LOCK_ID_AND_MAC)
        Freeze(dwUser, record);
    else if (para == protocol::VOICE_PARA_ADD_TO_BLACK_LIST)
        BlackList(dwUser, record);
    else if (para == protocol::VOICE_PARA_PUSH_TO_TALK_ONE || para == protocol::VOICE_PARA_PUSH_TO_TALK_EVERYBODY)
        ForcePushToTalk(dwUser, record);
    else
        return false;
    return true;
}

// Sets the message limits of one room. The answer is filled from the request before the rights are
// checked, so a refusal echoes the wanted values to the asker, while a success goes to the
// channel.
void CDemoServer::SetTextLimits(uint32_t dwUser, const std::string& record)
{
    TextChatLimitCmd ask;
    if (!ReadAs(record, ask))
        return;
    stFaceLengthLimitsCmd answer;
    answer.cmd = protocol::VOICE_CMD;
    answer.para = protocol::VOICE_PARA_FACE_LENGTH_LIMITS;
    answer.qwChannelID = ask.qwChannelID;
    answer.dwSubChannelID = ask.dwSubChannelID;
    answer.dwActorID = dwUser;
    answer.wFaceLimit = ask.wFaceLimit;
    answer.byLengthFlag = ask.byLengthFlag;
    answer.wLengthLimit = ask.wLengthLimit;
    if (!ManagesRoom(dwUser, ask.qwChannelID, ask.dwSubChannelID)) {
        Log(Name(dwUser) + " may not set the message limits of voice channel " + std::to_string(ask.qwChannelID));
        answer.byResult = kLimitsRefused;
        return Deliver(dwUser, Bytes(answer), dwUser);
    }
    // Limits and rule flags of a room share one entry, created on first use. bLimits and bFlags
    // tell which half has been set, so setting one does not make the other look set.
    stRoomRules& rules = m_roomRules[{ask.qwChannelID, static_cast<uint16_t>(ask.dwSubChannelID)}];
    rules.bLimits = true;
    rules.wFaceLimit = ask.wFaceLimit;
    rules.byLengthFlag = ask.byLengthFlag;
    rules.wLengthLimit = ask.wLengthLimit;
    Log(Name(dwUser) + " limited the messages of room " + std::to_string(ask.dwSubChannelID) + " to " + std::to_string(ask.wLengthLimit) +
        " characters");
    answer.byResult = kLimitsSet;
    ToChannel(dwUser, ask.qwChannelID, Bytes(answer), dwUser);
}

// Reads back what SetTextLimits kept. When the room has no limits the three outputs are left
// untouched, so the caller must fill in its defaults before the call.
void CDemoServer::KeptLimits(uint64_t qwChannelID, uint16_t wRoom, uint16_t& wFaceLimit, uint16_t& wLengthLimit,
                             uint8_t& byLengthFlag) const
{
    const auto kept = m_roomRules.find({qwChannelID, wRoom});
    // An entry may exist merely because SetRuleFlags made it, hence the second test.
    if (kept == m_roomRules.end() || !kept->second.bLimits)
        return;
    wFaceLimit = kept->second.wFaceLimit;
    wLengthLimit = kept->second.wLengthLimit;
    byLengthFlag = kept->second.byLengthFlag;
}

// Works like SetTextLimits, but for the flag word: the whole value replaces the old one and no
// bits are merged, so a caller has to send all the flags he wants kept.
void CDemoServer::SetRuleFlags(uint32_t dwUser, const std::string& record)
{
    ChannelRuleFlagsCmd ask;
    if (!ReadAs(record, ask))
        return;
    stExtraInfoSetCmd answer;
    answer.cmd = protocol::VOICE_INFO_CMD;
    answer.para = protocol::VOICE_INFO_PARA_EXTRA_INFO_SET;
    answer.qwChannelID = ask.qwChannelID;
    answer.dwSubChannelID = ask.dwSubChannelID;
    answer.dwManager = dwUser;
    answer.dwValue = ask.dwFlags;
    if (!ManagesRoom(dwUser, ask.qwChannelID, ask.dwSubChannelID)) {
        Log(Name(dwUser) + " may not set the rule flags of voice channel " + std::to_string(ask.qwChannelID));
        // A refusal carries the wanted flags and leaves bySuccess at its initial value; only the
        // path below sets it to 1.
        return Deliver(dwUser, Bytes(answer), dwUser);
    }
    stRoomRules& rules = m_roomRules[{ask.qwChannelID, static_cast<uint16_t>(ask.dwSubChannelID)}];
    rules.bFlags = true;
    rules.dwFlags = ask.dwFlags;
    answer.bySuccess = 1;
    ToChannel(dwUser, ask.qwChannelID, Bytes(answer), dwUser);
}

// Lists the flags of every room of the channel that had them set. Someone not sitting in the
// channel gets no answer at all.
void CDemoServer::SendRuleFlags(uint32_t dwUser, const std::string& record)
{
    stChannelIDCmd ask;
    // An unreadable record ends as a null channel, so the one test below covers it together with
    // an unknown channel.
    const stDemoChannel* pChannel = ReadAs(record, ask) ? FindChannel(ask.qwChannelID) : nullptr;
    if (!pChannel || !IsSeatedIn(dwUser, ask.qwChannelID))
        return;
    stExtraInfoListCmd list(ask.qwChannelID);
    std::string entries;
    for (const auto& rules : m_roomRules) {
        // Rooms with limits but no flags are passed over, so that wCount matches the number of
        // entries appended.
        if (rules.first.first != ask.qwChannelID || !rules.second.bFlags)
            continue;
        stExtraInfoEntry entry;
        entry.wSubChannelID = rules.first.second;
        entry.dwValue = rules.second.dwFlags;
        Append(entries, entry);
        ++list.wCount;
    }
    // The head can be turned into bytes only now, because the loop was still counting wCount. With
    // no flags set, a list with no entries is sent.
    Deliver(dwUser, Bytes(list) + entries, dwUser);
    // The last request of an entry: the head of a guild now fetches his
    // grant to the guild's page.
    if (pChannel->bGuild && pChannel->dwOwner == dwUser)
        Deliver(dwUser, Bytes(stChannelIDCmd(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_ASK_INFO, ask.qwChannelID)), dwUser);
}

// Removes a member for Freeze and BlackList. The notice goes out while he still has his seat;
// leaving first would take him out of the channel before it is announced.
void CDemoServer::PutOut(const stDemoChannel& channel, uint32_t dwActor, uint32_t dwUser)
{
    stMemberRemovedCmd locked;
    locked.cmd = protocol::VOICE_CMD;
    locked.para = protocol::VOICE_PARA_MEMBER_LOCKED;
    locked.qwChannelID = channel.qwID;
    locked.dwActorID = dwActor;
    locked.dwUserID = dwUser;
    ToChannel(dwActor, channel.qwID, Bytes(locked), dwUser);
    LeaveChannel(dwUser);
}

// Keeps a member out of the channel for a number of seconds and puts him out at once. Success has
// no answer of its own: the notice from PutOut tells of it. A refusal returns the request with its
// flag cleared.
void CDemoServer::Freeze(uint32_t dwUser, const std::string& record)
{
    LockIDAndMacCmd ask;
    if (!ReadAs(record, ask))
        return;
    const stDemoChannel* pChannel = ManagedBy(dwUser, ask.qwChannelID, true);
    // The null test comes first because MayActOn needs the channel. Zero seconds is refused as
    // well, since such a freeze would end the moment it began.
    if (!pChannel || !IsSeatedIn(ask.dwUserID, ask.qwChannelID) || !MayActOn(*pChannel, dwUser, ask.dwUserID) || ask.dwSeconds == 0) {
        Log(Name(dwUser) + " may not freeze " + std::to_string(ask.dwUserID));
        ask.byFlag = kFreezeRefused;
        return Deliver(dwUser, Bytes(ask), ask.dwUserID);
    }
    // Stores who froze him and when it ends, and a new freeze replaces an earlier one. Frozen at
    // 1000 for 60 seconds, he is kept out until 1060.
    m_frozenUntil[{ask.qwChannelID, ask.dwUserID}] = {dwUser, Now() + ask.dwSeconds};
    // RefusedEntry ignores a freeze while the user is in m_unfrozen, so a mark left from an
    // earlier release has to go or the new freeze would have no effect.
    m_unfrozen[ask.qwChannelID].erase(ask.dwUserID);
    Log(Name(dwUser) + " froze " + Name(ask.dwUserID) + " in voice channel " + std::to_string(ask.qwChannelID) + " for " +
        std::to_string(ask.dwSeconds) + " s");
    PutOut(*pChannel, dwUser, ask.dwUserID);
}

// Puts a seated member on the channel's black list and removes him. The asker is told when the
// member has left or the list is full; lacking rights are only logged.
void CDemoServer::BlackList(uint32_t dwUser, const std::string& record)
{
    AddToBlackListCmd ask;
    if (!ReadAs(record, ask))
        return;
    const stDemoChannel* pChannel = ManagedBy(dwUser, ask.qwChannelID, true);
    stBlackListResultCmd answer;
    answer.cmd = protocol::VOICE_CMD;
    answer.para = protocol::VOICE_PARA_BLACK_LIST_RESULT;
    answer.qwChannelID = ask.qwChannelID;
    answer.dwUserID = ask.dwUserID;
    // Tested before the rights over the member, so a manager hears that the member has gone.
    // Someone who does not manage the channel falls through to the silent refusal below.
    if (pChannel && !IsSeatedIn(ask.dwUserID, ask.qwChannelID)) {
        answer.byResult = kMemberLeft;
        return Deliver(dwUser, Bytes(answer), ask.dwUserID);
    }
    if (!pChannel || !MayActOn(*pChannel, dwUser, ask.dwUserID)) {
        Log(Name(dwUser) + " may not put " + std::to_string(ask.dwUserID) + " on the black list");
        return;
    }
    // The size is checked before adding, so the list stops growing once it holds kBlackListCap
    // entries.
    if (BlackListOf(*pChannel).size() >= kBlackListCap) {
        Log("the black list of voice channel " + std::to_string(ask.qwChannelID) + " is full");
        answer.byResult = kListFull;
        return Deliver(dwUser, Bytes(answer), ask.dwUserID);
    }
    m_blackListed[{ask.qwChannelID, ask.dwUserID}] = {dwUser, Now()};
    // Clears an earlier release for the same reason as in Freeze: RefusedEntry lets a user in
    // while he is in m_unblocked.
    m_unblocked[ask.qwChannelID].erase(ask.dwUserID);
    Log(Name(dwUser) + " put " + Name(ask.dwUserID) + " on the black list of voice channel " + std::to_string(ask.qwChannelID));
    answer.byResult = kListed;
    Deliver(dwUser, Bytes(answer), ask.dwUserID);
    PutOut(*pChannel, dwUser, ask.dwUserID);
}

// Decides whether a freeze or the black list bars a user from entering. True means he is barred
// and has already been sent the reason, so the caller must not answer again. An unknown channel
// gives false and is left to the caller.
bool CDemoServer::RefusedEntry(uint32_t dwUser, uint64_t qwChannelID)
{
    const stDemoChannel* pChannel = FindChannel(qwChannelID);
    if (!pChannel)
        return false;
    const auto frozen = m_frozenUntil.find({qwChannelID, dwUser});
    // The end is exclusive: with an end of 1060 he is refused at 1059 and let in at 1060. An
    // expired freeze stays in the map but no longer counts. A user both frozen and listed is told
    // of the freeze only.
    if (frozen != m_frozenUntil.end() && frozen->second.second > Now() && !m_unfrozen[qwChannelID].count(dwUser)) {
        Log(Name(dwUser) + " is frozen in voice channel " + std::to_string(qwChannelID));
        stEnterReplyCmd reply;
        reply.qwChannelID = qwChannelID;
        reply.byResult = kEnterIDFrozen;
        return Deliver(dwUser, Bytes(reply), dwUser), true;
    }
    const auto listed = m_blackListed.find({qwChannelID, dwUser});
    if (listed == m_blackListed.end() || m_unblocked[qwChannelID].count(dwUser))
        return false;
    Log(Name(dwUser) + " is on the black list of voice channel " + std::to_string(qwChannelID));
    const stChannelIDCmd head(protocol::VOICE_CMD, protocol::VOICE_PARA_BLACK_LIST_REFUSES, qwChannelID);
    // The refusal carries his black list entry, built from who listed him and when.
    Deliver(dwUser, Bytes(head) + Bytes(BlackListEntry(*pChannel, dwUser, listed->second.first, listed->second.second)), dwUser);
    return true;
}

// Forces push-to-talk on one member or on a whole room. Both requests are read into the longer
// struct; for a room only the shorter part is copied and the rest keeps the zeros given at
// construction.
void CDemoServer::ForcePushToTalk(uint32_t dwUser, const std::string& record)
{
    const bool bOne = static_cast<uint8_t>(record[1]) == protocol::VOICE_PARA_PUSH_TO_TALK_ONE;
    stPushToTalkOneCmd ask(0, 0, 0, 0);
    if (record.size() < (bOne ? sizeof(stPushToTalkOneCmd) : sizeof(stPushToTalkAllCmd)))
        return;
    memcpy(&ask, record.data(), bOne ? sizeof(stPushToTalkOneCmd) : sizeof(stPushToTalkAllCmd));
    const stDemoChannel* pChannel = ManagedBy(dwUser, ask.qwChannelID);
    // A room request needs only a managed channel. For one member he must also sit in exactly the
    // named room and be someone the asker may act on. IsSeatedIn runs first, so m_seats[...] finds
    // an existing seat.
    const bool bTarget = pChannel && (!bOne || (IsSeatedIn(ask.dwUserID, ask.qwChannelID) &&
                                                m_seats[ask.dwUserID].wSubChannelID == ask.wSubChannelID &&
                                                MayActOn(*pChannel, dwUser, ask.dwUserID)));
    // The channel pointer is used here only when bTarget holds, which implies it is not null.
    if (!bTarget || SubChannelLevel(*pChannel, ask.wSubChannelID) == 0) {
        Log(Name(dwUser) + " may not force push-to-talk in room " + std::to_string(ask.wSubChannelID));
        return;
    }
    stPushToTalkNoticeCmd notice;
    notice.cmd = protocol::VOICE_CMD;
    notice.para = bOne ? protocol::VOICE_PARA_PUSH_TO_TALK_ME : protocol::VOICE_PARA_PUSH_TO_TALK_ALL;
    notice.qwChannelID = ask.qwChannelID;
    notice.dwSubChannelID = ask.wSubChannelID;
    notice.dwActorID = dwUser;
    if (const stDemoUser* pUser = m_world.Find(dwUser))
        appCopyText(notice.szActorName, pUser->nickName.c_str(), sizeof(notice.szActorName));
    notice.dwUserID = bOne ? ask.dwUserID : 0;
    // The notice for a whole room is the same record cut to the shorter size, so the fields past
    // that point are not sent.
    const std::string out = Bytes(notice).substr(0, bOne ? sizeof(notice) : sizeof(stPushToTalkAllCmd));
    // Everyone in the room gets the notice, also when it concerns one member; dwUserID tells them
    // whom it means.
    for (uint32_t dwTo : SeatedInRoom(ask.qwChannelID, ask.wSubChannelID))
        Deliver(dwTo, out, bOne ? ask.dwUserID : dwUser);
}
