// The demo server's answers to a user's own channel card and his guilds:
// the channel nickname he sets (3/27) is kept for the run and told back
// with his resident guild (3/31, also when the voice panel asks, 3/30);
// his guilds (13/147, answered by 13/148) are the channels of the accounts
// file that give him a role or a seat, less those he left in the run
// (13/151, confirmed by 13/152); any of them may become his resident guild
// (3/38, answered by 3/39). A guild tab's 28/1 about anyone is answered in
// its own layout with that user's channel nickname, his nickname while he
// has set none.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/GuildRequestCmd.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceMemberCmd.h"
#include "IMLib/Protocol/VoicePanelCmd.h"

#include <algorithm>
#include <cstring>

namespace {
// Works out which channels count as a user's guilds and keeps three things per user: his channel
// nickname, his resident guild and the guilds he left. OnGuilds changes these and the Send methods
// read them to build the replies. GuildsOf is the common ground: it derives the list afresh on
// each call, and both the list sent out and the choice of a resident guild go by it, so a guild
// that was left drops out of both at once.
const uint8_t kMemberPower = 6;
const uint8_t kVisitorPower = 8;
} // namespace

// Lists the channels of the accounts file first, then those created in the run; channels in
// m_gameChannels are not looked at here.
std::vector<stGuildListEntry> CDemoServer::GuildsOf(uint32_t dwUser) const
{
    // Pointers into the two channel lists, good only for this call; nothing here may add to either
    // list while they are in use.
    std::vector<const stDemoChannel*> channels;
    for (const stDemoChannel& channel : m_world.Channels())
        channels.push_back(&channel);
    for (const stDemoChannel& channel : m_createdChannels)
        channels.push_back(&channel);
    std::vector<stGuildListEntry> guilds;
    for (const stDemoChannel* pChannel : channels) {
        // Tested before role and seat, so having left outweighs both. The key pairs user and
        // channel, so one user's leaving hides the guild from nobody else.
        if (m_leftGuilds.count({dwUser, pChannel->qwID}))
            continue;
        uint8_t byRole = PowerIn(*pChannel, dwUser);
        const bool bResident = std::any_of(pChannel->residents.begin(), pChannel->residents.end(),
                                           [&](const stDemoResident& r) { return r.dwUser == dwUser; });
        if (byRole == kVisitorPower && !bResident)
            continue;
        // Only a visitor with a seat gets this far, and he is listed as a member: power 8 with a
        // seat becomes 6, while a power of 2 stays 2.
        if (byRole == kVisitorPower)
            byRole = kMemberPower;
        stGuildListEntry entry;
        entry.qwChannelID = pChannel->qwID;
        appCopyText(entry.szName, ChannelName(*pChannel).c_str());
        entry.byRole = byRole;
        guilds.push_back(entry);
    }
    return guilds;
}

// Returns 0 when he has chosen none. The stored id is not checked against GuildsOf here, so
// whoever ends a membership must also erase the entry.
uint64_t CDemoServer::ResidentGuildOf(uint32_t dwUser) const
{
    const auto found = m_residentGuilds.find(dwUser);
    return found == m_residentGuilds.end() ? 0 : found->second;
}

// Tells the user his own card. Without a stored nickname the field stays as constructed; the
// account's nickname is not put in its place, unlike in SendChannelNickName.
void CDemoServer::SendChannelUserInfo(uint32_t dwUser)
{
    stChannelUserInfoMainCharCmd info;
    const auto nick = m_channelNicks.find(dwUser);
    if (nick != m_channelNicks.end())
        appCopyText(info.szNickName, nick->second.c_str());
    info.qwResidentGuild = ResidentGuildOf(dwUser);
    Deliver(dwUser, Bytes(info), dwUser);
}

void CDemoServer::SendChannelNickName(uint32_t dwTo, uint32_t dwAbout)
{
    const stDemoUser* pUser = m_world.Find(dwAbout);
    if (!pUser) {
        Log(Name(dwTo) + " asked for the channel nickname of " + std::to_string(dwAbout) + ", who has no account");
        return;
    }
    stGuildCardCmd card;
    card.dwUserID = dwAbout;
    const auto nick = m_channelNicks.find(dwAbout);
    // A nickname stored as empty counts as none, so a user who clears his is shown to others under
    // his account's nickname again.
    appCopyText(card.szText, (nick != m_channelNicks.end() && !nick->second.empty() ? nick->second : pUser->nickName).c_str());
    Deliver(dwTo, Bytes(card), dwAbout);
}

// The count in the head and the entries after it come from one GuildsOf result, so they agree.
void CDemoServer::SendGuildList(uint32_t dwTo, uint32_t dwAbout)
{
    const std::vector<stGuildListEntry> guilds = GuildsOf(dwAbout);
    stGuildListHead head;
    head.dwUserID = dwAbout;
    head.qwResidentGuild = ResidentGuildOf(dwAbout);
    head.wCount = static_cast<uint16_t>(guilds.size());
    std::string reply = Bytes(head);
    for (const stGuildListEntry& entry : guilds)
        reply += Bytes(entry);
    Deliver(dwTo, reply, dwAbout);
}

// Each branch tests command and parameter before ReadAs, and a record that fails to read falls
// through to the final false. A refused request still returns true.
bool CDemoServer::OnGuilds(uint32_t dwUser, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    stChannelCardMainCharCmd card;
    stGuildOfUserCmd ask;
    stGuildCardCmd nickAsked;
    stResidentGuildCmd resident;
    stLeaveGuildCmd leave;
    if (cmd == protocol::MAINCHAR_CMD && para == protocol::MAINCHAR_PARA_CHANNEL_CARD && ReadAs(record, card)) {
        // The client may fill the whole array without a NUL; ending it here keeps the string
        // assignment below from reading past the field, at the cost of the last character.
        card.szNickName[sizeof(card.szNickName) - 1] = 0;
        m_channelNicks[dwUser] = card.szNickName;
        SendChannelUserInfo(dwUser);
        return true;
    }
    if (cmd == protocol::MAINCHAR_CMD && para == protocol::MAINCHAR_PARA_ASK_CHANNEL_USER_INFO) {
        SendChannelUserInfo(dwUser);
        return true;
    }
    if (cmd == protocol::GUILD_INFO_CMD && para == protocol::GUILD_INFO_PARA && ReadAs(record, ask)) {
        SendGuildList(dwUser, ask.dwUserID);
        return true;
    }
    if (cmd == protocol::GUILD_MEMBER_CMD && para == protocol::GUILD_MEMBER_PARA && ReadAs(record, nickAsked)) {
        SendChannelNickName(dwUser, nickAsked.dwUserID);
        return true;
    }
    if (cmd == protocol::MAINCHAR_CMD && para == protocol::MAINCHAR_PARA_SET_RESIDENT_GUILD && ReadAs(record, resident)) {
        const std::vector<stGuildListEntry> guilds = GuildsOf(dwUser);
        stResidentGuildResultCmd result;
        // Checked against GuildsOf, so a channel he left or merely visits cannot become his
        // resident guild. On refusal the stored choice stays and the result goes out as
        // constructed.
        const bool bMine = std::any_of(guilds.begin(), guilds.end(),
                                       [&](const stGuildListEntry& g) { return g.qwChannelID == resident.qwChannelID; });
        if (bMine) {
            m_residentGuilds[dwUser] = resident.qwChannelID;
            result.byResult = 1;
            result.qwChannelID = resident.qwChannelID;
        }
        Deliver(dwUser, Bytes(result), dwUser);
        return true;
    }
    if (cmd == protocol::GUILD_INFO_CMD && para == protocol::GUILD_LEAVE_PARA && ReadAs(record, leave)) {
        const stDemoChannel* pChannel = FindChannel(leave.qwChannelID);
        stMemberChannelEndedCmd ended;
        ended.cmd = protocol::VOICE_CMD;
        ended.para = protocol::VOICE_PARA_MEMBER_CHANNEL_ENDED;
        ended.qwChannelID = leave.qwChannelID;
        ended.dwUserID = dwUser;
        // The owner keeps his channel's guild.
        if (pChannel && PowerIn(*pChannel, dwUser) != 1) {
            // The channel's own roles and seats stay untouched; this entry alone hides the guild
            // from him. Leaving twice is harmless, as the second insert changes nothing.
            m_leftGuilds.insert({dwUser, leave.qwChannelID});
            // Without this, ResidentGuildOf would go on reporting a guild that is no longer in his
            // list.
            if (ResidentGuildOf(dwUser) == leave.qwChannelID)
                m_residentGuilds.erase(dwUser);
            ended.byFlag = 1;
        }
        // Answered in either case; byFlag is set to 1 only when the leaving took effect.
        Deliver(dwUser, Bytes(ended), dwUser);
        return true;
    }
    return false;
}
