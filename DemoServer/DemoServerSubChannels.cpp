// The demo server's answers about sub-channels: the owner or a general
// manager sitting in a channel creates one (23/16, answered 13/20 with the
// new id; the others in the channel learn of it by 13/23) below the hall
// or a first-level sub-channel, kept for the run with its announcement;
// 13/124 for a sub-channel is answered with 13/125 and its announcement;
// 13/56 passes as 13/58 to everyone in the channel and keeps the new name
// for the run.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/ChannelRoles.h"
#include "IMLib/Protocol/ChannelSettingsCmd.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMLib/Protocol/VoiceMemberCmd.h"

#include <algorithm>
#include <cstring>

namespace {
const uint8_t kNoRight = 3;
// A parent must be above kLastLevel in the tree, so a room may be created under level 1 or 2 but
// not under 3.
const uint8_t kHallLevel = 1, kLastLevel = 3;
const uint16_t kMaxCommentBytes = 1055;

// Stops at the first zero or at the end of the field, so a name that fills its field to the last
// byte is read whole and not beyond.
std::string FieldText(const char* pField, size_t nField)
{
    return std::string(pField, strnlen(pField, nField));
}
} // namespace

// Builds the rooms as they stand now: the channel's own, then those created in the run, less the
// deleted ones, with new names put in. The result is a copy, so a caller must ask again to see a
// later change, and editing it changes nothing that is kept.
std::vector<stDemoSubChannel> CDemoServer::SubChannelsOf(const stDemoChannel& channel) const
{
    std::vector<stDemoSubChannel> subs = channel.subChannels;
    const auto made = m_runSubChannels.find(channel.qwID);
    if (made != m_runSubChannels.end())
        subs.insert(subs.end(), made->second.begin(), made->second.end());
    // Done after both lists are joined, so a mark in m_deletedRooms hides a channel's own room as
    // well as one made in the run.
    subs.erase(std::remove_if(subs.begin(), subs.end(),
                              [&](const stDemoSubChannel& sub) { return m_deletedRooms.count({channel.qwID, sub.wID}) != 0; }),
               subs.end());
    for (stDemoSubChannel& sub : subs) {
        const auto renamed = m_runSubNames.find({channel.qwID, sub.wID});
        if (renamed != m_runSubNames.end())
            sub.name = renamed->second;
    }
    return subs;
}

// The hall is level 1, its sub-channels 2, theirs 3; 0 for no such room.
uint8_t CDemoServer::SubChannelLevel(const stDemoChannel& channel, uint16_t wSubChannelID) const
{
    // The end of the recursion: a valid chain of parents leads to room 0.
    if (wSubChannelID == 0)
        return kHallLevel;
    for (const stDemoSubChannel& sub : SubChannelsOf(channel)) {
        if (sub.wID != wSubChannelID)
            continue;
        // For room 7 under room 3 under the hall, 7 asks for 3 and 3 asks for 0, which is level 1;
        // so 3 is level 2 and 7 is level 3. A room whose parent is gone gets 0 and counts as
        // missing itself.
        const uint8_t byParent = SubChannelLevel(channel, sub.wParentID);
        return byParent ? static_cast<uint8_t>(byParent + 1) : 0;
    }
    return 0;
}

// A creation is claimed by its type alone, the other two only when they can be read. An
// information ask for room 0 is not taken here, since it concerns the hall.
bool CDemoServer::OnSubChannels(uint32_t dwUser, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    stSubChannelIDCmd ask;
    SubChannelBaseSetCmd base;
    if (cmd == protocol::VOICE2_CMD && para == protocol::VOICE2_PARA_CREATE_SUB_CHANNEL) {
        CreateSubChannel(dwUser, record);
    } else if (cmd == protocol::VOICE_CMD && para == protocol::VOICE_PARA_CHANNEL_INFO_ASK && ReadAs(record, ask) &&
               ask.wSubChannelID != 0) {
        AnswerSubChannelInfo(dwUser, ask);
    } else if (cmd == protocol::VOICE_CMD && para == protocol::VOICE_PARA_SUB_CHANNEL_BASE_SETTINGS && ReadAs(record, base)) {
        SetSubChannelBase(dwUser, base);
    } else {
        return false;
    }
    return true;
}

void CDemoServer::CreateSubChannel(uint32_t dwUser, const std::string& record)
{
    CreateSubChannelCmd create;
    if (!ReadAs(record, create))
        return;
    const stDemoChannel* pChannel = FindChannel(create.qwChannelID);
    stSubChannelResultCmd result;
    result.cmd = protocol::VOICE_CMD;
    result.para = protocol::VOICE_PARA_CREATE_SUB_CHANNEL;
    result.qwChannelID = create.qwChannelID;
    // Refusal is the preset answer; only the full path to the end changes it to done.
    result.byResult = kNoRight;
    const uint8_t byParentLevel = pChannel ? SubChannelLevel(*pChannel, create.wParentID) : 0;
    const std::string name = FieldText(create.szName, sizeof(create.szName));
    // Smaller power values rank higher, so anything above POWER_GENERAL_MANAGER is refused. The
    // level the client names must be one below its parent's: 2 under the hall, 3 under a level 2
    // room. The record must also really hold the wLen bytes its head promises, as they are cut out
    // further down.
    if (!pChannel || !IsSeatedIn(dwUser, pChannel->qwID) || PowerIn(*pChannel, dwUser) > POWER_GENERAL_MANAGER || name.empty() ||
        byParentLevel == 0 || byParentLevel >= kLastLevel || create.byLevel != byParentLevel + 1 || create.wLen > kMaxCommentBytes ||
        record.size() < sizeof(create) + create.wLen) {
        Log(Name(dwUser) + " may not create a sub-channel in voice channel " + std::to_string(create.qwChannelID));
        return Deliver(dwUser, Bytes(result), dwUser);
    }
    // The new id is one above the highest in use. SubChannelsOf leaves deleted rooms out, so with
    // rooms 1 and 2 left and 3 deleted, wLast starts at 2, the loop steps it to 3 and the new room
    // gets 4. Were 3 given again, its deletion mark would hide the new room at once.
    uint16_t wLast = 0;
    for (const stDemoSubChannel& sub : SubChannelsOf(*pChannel))
        wLast = std::max(wLast, sub.wID);
    stDemoSubChannel sub;
    // A deleted room's id stays taken.
    while (m_deletedRooms.count({pChannel->qwID, static_cast<uint16_t>(wLast + 1)}))
        ++wLast;
    sub.wID = static_cast<uint16_t>(wLast + 1);
    sub.wParentID = create.wParentID;
    sub.name = name;
    m_runSubChannels[pChannel->qwID].push_back(sub);
    const std::string text = record.substr(sizeof(create), create.wLen);
    // Kept without its terminating zero, which the answers add themselves. Without a zero in the
    // text, find returns npos and substr keeps it all.
    m_comments[{pChannel->qwID, sub.wID}] = text.substr(0, text.find('\0'));
    Log(Name(dwUser) + " created sub-channel " + std::to_string(sub.wID) + " of voice channel " + std::to_string(pChannel->qwID));
    result.wSubChannelID = sub.wID;
    result.byResult = protocol::SUB_CHANNEL_RESULT_DONE;
    Deliver(dwUser, Bytes(result), dwUser);
    stSubChannelCreatedCmd told;
    told.cmd = protocol::VOICE_CMD;
    told.para = protocol::VOICE_PARA_SUB_CHANNEL_CREATED;
    told.qwChannelID = pChannel->qwID;
    appCopyText(told.szName, name.c_str(), sizeof(told.szName));
    // The others' event line names the creator.
    told.dwReserved = dwUser;
    told.byPassword = create.byPassword;
    told.wParentID = sub.wParentID;
    told.wSubChannelID = sub.wID;
    // OthersIn leaves out the creator, who has his result already, and members who sit unseen.
    for (uint32_t dwOther : OthersIn(pChannel->qwID, dwUser))
        Deliver(dwOther, Bytes(told), dwUser);
}

// Only someone seated in the channel gets an answer; any other ask is logged and left without a
// reply.
void CDemoServer::AnswerSubChannelInfo(uint32_t dwUser, const stSubChannelIDCmd& ask)
{
    const stDemoChannel* pChannel = FindChannel(ask.qwChannelID);
    if (!pChannel || !IsSeatedIn(dwUser, ask.qwChannelID) || SubChannelLevel(*pChannel, ask.wSubChannelID) == 0)
        return Log(Name(dwUser) + " asked the information of sub-channel " + std::to_string(ask.wSubChannelID) + ": ignored");
    const auto comment = m_comments.find({ask.qwChannelID, ask.wSubChannelID});
    const std::string text = comment == m_comments.end() ? std::string() : comment->second;
    stChannelCommentAnswerHead answer;
    answer.cmd = protocol::VOICE_CMD;
    answer.para = protocol::VOICE_PARA_ANNOUNCEMENT;
    answer.qwChannelID = ask.qwChannelID;
    // The terminating zero is counted, so a room without an announcement is answered with length 1
    // and a single zero byte.
    answer.wLen = static_cast<uint16_t>(text.size() + 1);
    answer.wSubChannelID = ask.wSubChannelID;
    Deliver(dwUser, Bytes(answer) + text + '\0', dwUser);
}

// An empty result means that the room has no password. SetSubChannelBase stores no empty one, so
// the two cases do not mix there.
std::string CDemoServer::RoomPassword(uint64_t qwChannelID, uint16_t wRoom) const
{
    const auto kept = m_roomPasswords.find({qwChannelID, wRoom});
    return kept == m_roomPasswords.end() ? std::string() : kept->second;
}

// Of all the settings, only the name and the password are kept here; the limits, intervals and
// permissions are passed on to the members as they came.
void CDemoServer::SetSubChannelBase(uint32_t dwUser, const SubChannelBaseSetCmd& base)
{
    const stDemoChannel* pChannel = FindChannel(base.qwChannelID);
    const std::string name = FieldText(base.szName, sizeof(base.szName));
    // One test refuses both level 0, no such room, and level 1, the hall, whose name is not set
    // here.
    if (!pChannel || !IsSeatedIn(dwUser, base.qwChannelID) || PowerIn(*pChannel, dwUser) > POWER_GENERAL_MANAGER || name.empty() ||
        SubChannelLevel(*pChannel, base.wSubChannelID) <= kHallLevel)
        return Log(Name(dwUser) + " may not change the settings of sub-channel " + std::to_string(base.wSubChannelID));
    // The name is kept beside the room's own record, and SubChannelsOf puts it in whenever the
    // rooms are listed.
    m_runSubNames[{pChannel->qwID, base.wSubChannelID}] = name;
    // An unchanged password comes without its text: the kept one stays.
    const std::string password = FieldText(base.szPassword, sizeof(base.szPassword));
    // Flag 0 removes the password. Flag 1 replaces it only when it is marked as changed and has a
    // text; otherwise whatever was kept remains.
    if (base.byPassword == 0)
        m_roomPasswords.erase({pChannel->qwID, base.wSubChannelID});
    else if (base.byPasswordChanged && !password.empty())
        m_roomPasswords[{pChannel->qwID, base.wSubChannelID}] = password;
    Log(Name(dwUser) + " set sub-channel " + std::to_string(base.wSubChannelID) + " of voice channel " + std::to_string(pChannel->qwID));
    stSubChannelSettingsCmd told;
    told.cmd = protocol::VOICE_CMD;
    told.para = protocol::VOICE_PARA_SUB_CHANNEL_SETTINGS;
    told.qwChannelID = pChannel->qwID;
    told.dwActorID = dwUser;
    told.wMemberLimit = base.wMemberLimit;
    told.wSubChannelID = base.wSubChannelID;
    told.wTextInterval = base.wTextInterval;
    // Taken from what is kept now and not from the request: flag 1 without a text, for a room that
    // had no password, is told as 0.
    told.byPassword = RoomPassword(pChannel->qwID, base.wSubChannelID).empty() ? 0 : 1;
    appCopyText(told.szName, name.c_str(), sizeof(told.szName));
    told.byTextPermission = base.byTextPermission;
    told.dwMicTime = base.dwMicTime;
    told.byTicketSwitch = base.byTicketSwitch;
    // OthersIn leaves out the sender, so he is added by hand and gets the new settings once,
    // before the others.
    std::vector<uint32_t> everyone = OthersIn(pChannel->qwID, dwUser);
    everyone.insert(everyone.begin(), dwUser);
    for (uint32_t dwTo : everyone)
        Deliver(dwTo, Bytes(told), dwUser);
}
