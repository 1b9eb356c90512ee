// The demo server's answers to the channel window's member tree: a member's
// tip (his guild by 13/149, his level by 5/44), a manager putting a member
// into the queue (13/163), deleting a room (13/21), a room's text
// permission (13/146), sending a member up to the parent room with a
// reason (13/53), entering the reception room (13/218) and refusing a
// member's voice (13/127, the refuser's own matter: taken).
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/RelationCmd.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceMemberCmd.h"

#include <algorithm>
#include <cstring>

namespace {
// TextPermissionOf falls back on this for a room whose permission nobody has set in this run, so
// such a room needs no entry in m_textPermissions.
const uint8_t kEveryoneMayWrite = protocol::SUB_CHANNEL_DEFAULT_TEXT_PERMISSION;
// SetTextPermission keeps these two low bits and drops the rest of the asked byte: an asked 6
// (binary 110) is kept as 2.
const uint8_t kTextPermissionBits = 0x03;
const uint8_t kRoomDeleted = protocol::SUB_CHANNEL_RESULT_DONE;
} // namespace

// True means the record was dealt with, even if only by a log line; false means it is none of
// these requests. The first two bytes are read without a length check, so the caller must pass a
// record that holds them.
bool CDemoServer::OnMemberTree(uint32_t dwUser, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    stUserInfoRequestCmd level;
    if (cmd == protocol::RELATION_CMD && para == protocol::RELATION_PARA_ASK_CHANNEL_LEVEL_BADGES && ReadAs(record, level))
        return AnswerMemberLevel(dwUser, level.dwUserID), true;
    if (cmd != protocol::VOICE_CMD)
        return false;
    stMemberTipsRequestCmd tips;
    stSubChannelIDCmd room;
    stRefuseVoiceCmd refuse;
    // Requests read here with ReadAs fall through to the final false when they cannot be read.
    // QueueByManager, SetTextPermission and KickToParent get the raw record and read it
    // themselves, so an unreadable one is logged there and still counts as handled.
    if (para == protocol::VOICE_PARA_ASK_MEMBER_TIPS && ReadAs(record, tips))
        AnswerMemberGuild(dwUser, tips.dwUserID);
    else if (para == protocol::VOICE_PARA_ADD_TO_MIC_QUEUE)
        QueueByManager(dwUser, record);
    else if (para == protocol::VOICE_PARA_DELETE_SUB_CHANNEL_ASK && ReadAs(record, room))
        DeleteSubChannel(dwUser, room);
    else if (para == protocol::VOICE_PARA_TEXT_PERMISSION)
        SetTextPermission(dwUser, record);
    else if (para == protocol::VOICE_PARA_KICK_WITH_REASON)
        KickToParent(dwUser, record);
    else if (para == protocol::VOICE_PARA_ENTER_RECEPTION && ReadAs(record, room))
        EnterReception(dwUser, room);
    else if (para == protocol::VOICE_PARA_REFUSE_VOICE && ReadAs(record, refuse)) {
        // Nothing is stored or passed on for a refusal; the seat only decides whether a line is
        // logged.
        if (!IsSeatedIn(dwUser, refuse.qwChannelID))
            Log(Name(dwUser) + " refused a voice in a channel he is not in: ignored");
    } else
        return false;
    return true;
}

// 13/150: the member's resident guild, else the first of his guilds; none
// (channel 0) when he has no guild.
void CDemoServer::AnswerMemberGuild(uint32_t dwUser, uint32_t dwMember)
{
    // The asker's own seat names the channel in which the member must sit. The end test comes
    // first because seat->second may not be read without a seat.
    const auto seat = m_seats.find(dwUser);
    if (seat == m_seats.end() || !IsSeatedIn(dwMember, seat->second.qwChannelID))
        return Log(Name(dwUser) + " asked the guild of " + std::to_string(dwMember) + ", who sits in no channel with him: ignored");
    stMemberChannelCmd answer;
    answer.cmd = protocol::VOICE_CMD;
    answer.para = protocol::VOICE_PARA_MEMBER_CHANNEL;
    answer.dwUserID = dwMember;
    answer.qwChannelID = ResidentGuildOf(dwMember);
    const std::vector<stGuildListEntry> guilds = GuildsOf(dwMember);
    if (answer.qwChannelID == 0 && !guilds.empty())
        answer.qwChannelID = guilds.front().qwChannelID;
    // The name is filled in only when the channel is found. Otherwise the answer still goes out,
    // with the ID alone.
    if (const stDemoChannel* pGuild = FindChannel(answer.qwChannelID))
        appCopyText(answer.szChannelName, ChannelName(*pGuild).c_str(), sizeof(answer.szChannelName));
    Deliver(dwUser, Bytes(answer), dwMember);
}

// 5/45: the level his base information carries.
void CDemoServer::AnswerMemberLevel(uint32_t dwUser, uint32_t dwMember)
{
    // Unlike the guild, the level needs no shared channel: an account is enough.
    if (!m_world.Find(dwMember))
        return Log(Name(dwUser) + " asked the level of " + std::to_string(dwMember) + ", who has no account");
    stReturnChannelMemberTipsUserCmd answer;
    answer.cmd = protocol::RELATION_CMD;
    answer.para = protocol::RELATION_PARA_CHANNEL_LEVEL_BADGES;
    answer.dwUserID = dwMember;
    answer.wLevel = ProfileOf(dwMember).base.person.wLevel;
    Deliver(dwUser, Bytes(answer), dwMember);
}

// A manager sitting in the room queues a member sitting there too, even
// while the queue is closed to those who ask themselves: 13/164 to the
// room.
void CDemoServer::QueueByManager(uint32_t dwUser, const std::string& record)
{
    stAddToMicQueueCmd add;
    // The result is kept rather than tested at once, because the seat list below is needed by the
    // lambda as well. An unreadable record is turned away by the first test of the condition,
    // before any queue is touched.
    const bool bRead = ReadAs(record, add);
    const std::vector<uint32_t> seated = SeatedInRoom(add.qwChannelID, add.wSubChannelID);
    const auto sits = [&](uint32_t dwID) { return std::find(seated.begin(), seated.end(), dwID) != seated.end(); };
    if (!bRead || !ManagesRoom(dwUser, add.qwChannelID, add.wSubChannelID) || !sits(dwUser))
        return Log(Name(dwUser) + " may not queue anyone in that room");
    std::vector<uint32_t>& queue = m_micQueues[{add.qwChannelID, add.wSubChannelID}];
    // A user stands in a queue at most once. RemoveFromMicQueue relies on this, since it erases
    // only the first match.
    if (!sits(add.dwUserID) || std::find(queue.begin(), queue.end(), add.dwUserID) != queue.end())
        return Log(Name(dwUser) + " queued " + std::to_string(add.dwUserID) + ", who is queued already or not in the room: ignored");
    queue.push_back(add.dwUserID);
    stMicQueueUserCmd added;
    added.cmd = protocol::VOICE_CMD;
    added.para = protocol::VOICE_PARA_MIC_QUEUE_ADDED;
    added.qwChannelID = add.qwChannelID;
    added.dwActorID = dwUser;
    added.wSubChannelID = add.wSubChannelID;
    added.dwUserID = add.dwUserID;
    // Counted from 1, as the size after the push: the third in the queue is told as 3. The
    // position in the record of someone leaving counts from 0 instead.
    added.wPosition = static_cast<uint16_t>(queue.size());
    for (uint32_t dwTo : seated)
        Deliver(dwTo, Bytes(added), add.dwUserID);
    // A size of 1 means the newcomer is the head and no turn is running yet. With others before
    // him the head's turn must go on undisturbed, so nothing is started.
    if (queue.size() == 1)
        StartMicTurn(add.qwChannelID, add.wSubChannelID);
}

// A general manager deletes a room and the rooms below it for the run;
// those sitting there go to the hall. Everyone in the channel gets 13/22.
void CDemoServer::DeleteSubChannel(uint32_t dwUser, const stSubChannelIDCmd& ask)
{
    const stDemoChannel* pChannel = ManagedBy(dwUser, ask.qwChannelID, true);
    // Room 0 is the hall and cannot be deleted, since the people of the deleted rooms are moved
    // there.
    if (!pChannel || ask.wSubChannelID == 0 || SubChannelLevel(*pChannel, ask.wSubChannelID) == 0)
        return Log(Name(dwUser) + " may not delete sub-channel " + std::to_string(ask.wSubChannelID));
    // Collects the whole subtree level by level. The list grows while it is walked, so it is read
    // by index: push_back may move the elements and would break an iterator. With rooms 6 and 7
    // under 5, and 8 under 6, deleting 5 gives 5, 6, 7, 8.
    std::vector<uint16_t> gone = {ask.wSubChannelID};
    for (size_t i = 0; i < gone.size(); ++i)
        for (const stDemoSubChannel& sub : SubChannelsOf(*pChannel))
            if (sub.wParentID == gone[i])
                gone.push_back(sub.wID);
    for (uint16_t wRoom : gone) {
        // SeatedInRoom hands back its own list, so MoveSeat may change the seats while this loop
        // runs.
        for (uint32_t dwSeated : SeatedInRoom(pChannel->qwID, wRoom))
            MoveSeat(pChannel->qwID, dwSeated, 0);
        // The queue and its turn are dropped together: a turn without a queue would leave
        // MicTurnLeft counting for a head who is gone.
        m_micQueues.erase({pChannel->qwID, wRoom});
        m_micTurns.erase({pChannel->qwID, wRoom});
        m_deletedRooms.insert({pChannel->qwID, wRoom});
    }
    // The reception room may be the asked room or one below it, hence the search through the whole
    // list. A stale entry would let EnterReception go on accepting a deleted room.
    const auto reception = m_receptions.find(pChannel->qwID);
    if (reception != m_receptions.end() && std::find(gone.begin(), gone.end(), reception->second) != gone.end())
        m_receptions.erase(reception);
    Log(Name(dwUser) + " deleted sub-channel " + std::to_string(ask.wSubChannelID) + " of voice channel " + std::to_string(pChannel->qwID));
    stSubChannelResultCmd deleted;
    deleted.cmd = protocol::VOICE_CMD;
    deleted.para = protocol::VOICE_PARA_DELETE_SUB_CHANNEL;
    deleted.qwChannelID = pChannel->qwID;
    // Only the room that was asked for is named in the record, not the rooms deleted along with
    // it.
    deleted.wSubChannelID = ask.wSubChannelID;
    deleted.byResult = kRoomDeleted;
    ToChannel(dwUser, pChannel->qwID, Bytes(deleted), dwUser);
}

// Uses find instead of the index operator, so that asking about a room never creates an entry for
// it.
uint8_t CDemoServer::TextPermissionOf(uint64_t qwChannelID, uint16_t wRoom) const
{
    const auto kept = m_textPermissions.find({qwChannelID, wRoom});
    return kept == m_textPermissions.end() ? kEveryoneMayWrite : kept->second;
}

// Builds the hall's settings from two sources: the base settings kept for the channel if there are
// some, else the channel's own data. Password flag, name, text permission, mic time and net line
// are set the same way in both cases.
std::string CDemoServer::HallSettingsRecord(const stDemoChannel& channel, uint32_t dwActor) const
{
    stChannelSettingsCmd told;
    told.cmd = protocol::VOICE_CMD;
    told.para = protocol::VOICE_PARA_CHANNEL_SETTINGS;
    told.qwChannelID = channel.qwID;
    told.dwActorID = dwActor;
    // A karaoke hall stays one, as its entry showed it.
    told.byVoiceFlag = channel.bKaraoke ? 1 : 0;
    // The call is given the record to fill and returns null when no settings are kept. Voice mode
    // and subtype are then copied here from what it returns.
    if (const stChannelBaseSettings* pKept = CopyKeptBaseSettings(channel.qwID, told)) {
        told.byVoiceMode = pKept->byVoiceMode;
        told.dwSubType = pKept->dwSubType;
    } else {
        told.wMemberLimit = channel.wMemberLimit;
        told.wTextInterval = channel.wTextInterval;
        told.byChannelType = channel.byType;
        told.dwSubType = channel.dwMainGame;
        // Without kept settings the mode follows the flag set before: 1 for a karaoke hall, 0 for
        // others.
        told.byVoiceMode = told.byVoiceFlag;
    }
    // Only whether there is a password is told here, as 1 or 0, not its text.
    told.byPassword = channel.password.empty() ? 0 : 1;
    appCopyText(told.szName, ChannelName(channel).c_str(), sizeof(told.szName));
    told.byTextPermission = TextPermissionOf(channel.qwID, 0);
    told.dwMicTime = kMicTime;
    told.byNetLine = NetLineOf(channel.qwID);
    return Bytes(told);
}

// A manager of the room sets who may write there: kept for the run and
// told to the channel as the room's settings (13/57 for the hall, else
// 13/58).
void CDemoServer::SetTextPermission(uint32_t dwUser, const std::string& record)
{
    stTextPermissionCmd ask(0, 0, 0, 0);
    if (!ReadAs(record, ask) || !ManagesRoom(dwUser, ask.qwChannelID, ask.wSubChannelID))
        return Log(Name(dwUser) + " may not set who writes in that room");
    // The pointer is dereferenced at once, so ManagesRoom must hold true only for channels that
    // FindChannel can find.
    const stDemoChannel& channel = *FindChannel(ask.qwChannelID);
    // Must be stored before the records are built: both the hall's and the room's read the
    // permission back through TextPermissionOf and would otherwise tell the old one.
    m_textPermissions[{channel.qwID, ask.wSubChannelID}] = ask.byPermission & kTextPermissionBits;
    Log(Name(dwUser) + " set who writes in room " + std::to_string(ask.wSubChannelID) + " of voice channel " + std::to_string(channel.qwID));
    if (ask.wSubChannelID == 0)
        return ToChannel(dwUser, channel.qwID, HallSettingsRecord(channel, dwUser), dwUser);
    stSubChannelSettingsCmd told;
    told.cmd = protocol::VOICE_CMD;
    told.para = protocol::VOICE_PARA_SUB_CHANNEL_SETTINGS;
    told.qwChannelID = channel.qwID;
    told.dwActorID = dwUser;
    // Member limit and text interval are those of the whole channel; the password flag, the name
    // and the permission belong to the room.
    told.wMemberLimit = channel.wMemberLimit;
    told.wSubChannelID = ask.wSubChannelID;
    told.wTextInterval = channel.wTextInterval;
    told.byPassword = RoomPassword(channel.qwID, ask.wSubChannelID).empty() ? 0 : 1;
    for (const stDemoSubChannel& sub : SubChannelsOf(channel))
        if (sub.wID == ask.wSubChannelID)
            appCopyText(told.szName, sub.name.c_str(), sizeof(told.szName));
    told.byTextPermission = TextPermissionOf(channel.qwID, ask.wSubChannelID);
    told.dwMicTime = kMicTime;
    ToChannel(dwUser, channel.qwID, Bytes(told), dwUser);
}

// Someone who may act on the member sends him from his room to its parent
// with the reason: 13/54 with the reason to everyone in the channel.
void CDemoServer::KickToParent(uint32_t dwUser, const std::string& record)
{
    stKickWithReasonCmd kick;
    // An unreadable record gives a null channel, which the check below refuses together with an
    // unknown one.
    const stDemoChannel* pChannel = ReadAs(record, kick) ? FindChannel(kick.qwChannelID) : nullptr;
    const auto seat = m_seats.find(kick.dwUserID);
    // The member must still sit in the very room the record names, so a request that arrives after
    // he has moved on does nothing. The hall is excluded because it has no parent to send him to.
    const bool bInRoom = seat != m_seats.end() && seat->second.qwChannelID == kick.qwChannelID &&
                         seat->second.wSubChannelID == kick.wSubChannelID && kick.wSubChannelID != 0;
    if (!pChannel || !bInRoom || !MayActOn(*pChannel, dwUser, kick.dwUserID))
        return Log(Name(dwUser) + " may not send " + std::to_string(kick.dwUserID) + " out of his room");
    // Stays 0, the hall, if the room is not found in the channel's list.
    uint16_t wParent = 0;
    for (const stDemoSubChannel& sub : SubChannelsOf(*pChannel))
        if (sub.wID == kick.wSubChannelID)
            wParent = sub.wParentID;
    MoveSeat(pChannel->qwID, kick.dwUserID, wParent);
    stKickedToParentCmd told;
    told.cmd = protocol::VOICE_CMD;
    told.para = protocol::VOICE_PARA_SENT_TO_HALL;
    told.qwChannelID = pChannel->qwID;
    told.dwActorID = dwUser;
    told.dwUserID = kick.dwUserID;
    // The length is bounded because the field may come without a closing zero; at most its size
    // less one byte is taken.
    const std::string reason(kick.szReason, strnlen(kick.szReason, sizeof(kick.szReason) - 1));
    Log(Name(dwUser) + " sent " + Name(kick.dwUserID) + " out of room " + std::to_string(kick.wSubChannelID));
    // The reason follows the fixed part with its own closing zero, so the record is only as long
    // as the text needs.
    ToChannel(dwUser, pChannel->qwID, Bytes(told) + reason + '\0', kick.dwUserID);
}

// The reception room takes everyone in the channel, its password or not.
void CDemoServer::EnterReception(uint32_t dwUser, const stSubChannelIDCmd& ask)
{
    const auto reception = m_receptions.find(ask.qwChannelID);
    if (reception == m_receptions.end() || reception->second != ask.wSubChannelID)
        return Log(Name(dwUser) + " asked to enter a reception room that is none: ignored");
    // The request is rewritten as an ordinary entry into the sub-channel, so that EnterSubChannel
    // does the move. The room's own password is handed over beside it, because the asker has sent
    // none.
    const stEnterSubChannelCmd enter(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTER_SUB_CHANNEL, ask.qwChannelID, ask.wSubChannelID);
    const std::string password = RoomPassword(ask.qwChannelID, ask.wSubChannelID);
    EnterSubChannel(dwUser, Bytes(enter), &password);
}
