// The demo server's roles, kicks and bans in its voice channels, and who
// may manage one.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMLib/Protocol/ChannelRoles.h"
#include "IMLib/Protocol/VoiceDisciplineCmd.h"
#include "IMLib/Protocol/VoiceMemberCmd.h"

namespace {
// Decides who has which power in a channel and carries out role changes, kicks and member states.
// Powers are numbers where a smaller one is stronger, and 8 means no role. Changes go into
// m_runPowers, which PowerIn and RolesIn put before the channel's own roles, so the channel itself
// is never altered. OnChannelRoles asks MayActOn before each action, then tells the channel
// through ToChannel. ManagedBy and ManagesRoom offer similar checks for a user's own channel and
// its rooms.
const uint8_t kMemberPower = 6, kVisitorPower = 8;
// The weakest power that still manages a room.
const uint8_t kRoomManagerPower = 4;
const uint8_t kRefused = 0;
} // namespace

// A power changed in the run wins over the channel's own role, even when it is the visitor's,
// which is how a removed role stays removed. Someone with neither is a visitor.
uint8_t CDemoServer::PowerIn(const stDemoChannel& channel, uint32_t dwUser) const
{
    const auto changed = m_runPowers.find({channel.qwID, dwUser});
    if (changed != m_runPowers.end())
        return changed->second;
    for (const stDemoRole& role : channel.roles) {
        if (role.dwUser == dwUser)
            return role.byPower;
    }
    return kVisitorPower;
}

// Lists each role holder once: the channel's own roles the run left alone, then the powers the run
// gave. A member changed to 8 is skipped by the first loop for being changed and by the second for
// being a visitor.
std::vector<stDemoRole> CDemoServer::RolesIn(const stDemoChannel& channel) const
{
    std::vector<stDemoRole> roles;
    for (const stDemoRole& role : channel.roles) {
        if (!m_runPowers.count({channel.qwID, role.dwUser}))
            roles.push_back(role);
    }
    for (const auto& changed : m_runPowers) {
        if (changed.first.first == channel.qwID && changed.second != kVisitorPower)
            roles.push_back({changed.first.second, changed.second});
    }
    return roles;
}

// Residents count as present without having a seat in m_seats.
bool CDemoServer::IsPresent(const stDemoChannel& channel, uint32_t dwUser) const
{
    const auto seat = m_seats.find(dwUser);
    if (seat != m_seats.end() && seat->second.qwChannelID == channel.qwID)
        return true;
    for (const stDemoResident& resident : channel.residents) {
        if (resident.dwUser == dwUser)
            return true;
    }
    return false;
}

// The actor must sit in the channel as a general manager, and the target must be someone else who
// is present and strictly weaker. Two users of equal power cannot act on each other.
bool CDemoServer::MayActOn(const stDemoChannel& channel, uint32_t dwActor, uint32_t dwTarget) const
{
    const auto seat = m_seats.find(dwActor);
    const uint8_t byActor = PowerIn(channel, dwActor);
    return seat != m_seats.end() && seat->second.qwChannelID == channel.qwID && protocol::IsGeneralManager(byActor) &&
           dwTarget != dwActor && IsPresent(channel, dwTarget) && PowerIn(channel, dwTarget) > byActor;
}

// Returns false for other commands and also for a record too short for its own, since each branch
// needs ReadAs to succeed. Refused requests return true.
bool CDemoServer::OnChannelRoles(uint32_t dwUser, const std::string& record)
{
    if (static_cast<uint8_t>(record[0]) != protocol::VOICE_CMD)
        return false;
    const uint8_t para = static_cast<uint8_t>(record[1]);
    stGivePowerCmd give;
    stRemovePowerCmd remove;
    stKickMemberCmd kick;
    KickOutByTimeCmd kickByTime;
    stSetMemberStateCmd state;
    if (para == protocol::VOICE_PARA_GIVE_POWER && ReadAs(record, give)) {
        const stDemoChannel* pChannel = FindChannel(give.qwChannelID);
        stPowerGivenCmd answer;
        answer.cmd = protocol::VOICE_CMD;
        answer.para = protocol::VOICE_PARA_POWER_GIVEN;
        answer.qwChannelID = give.qwChannelID;
        answer.dwActorID = dwUser;
        answer.dwUserID = give.dwUserID;
        answer.byPower = give.byPower;
        answer.wSubChannelID = give.wSubChannelID;
        // The power given must be weaker than the actor's own and stronger than a visitor's, so an
        // actor of power 3 could give 4 to 7 at most. The channel is tested first because the
        // other checks dereference it.
        if (!pChannel || !MayActOn(*pChannel, dwUser, give.dwUserID) || give.byPower <= PowerIn(*pChannel, dwUser) ||
            give.byPower >= kVisitorPower) {
            Log(Name(dwUser) + " may not give " + std::to_string(give.dwUserID) + " power " + std::to_string(give.byPower));
            answer.byResult = kRefused;
            // A refusal goes to the actor alone, while a change goes to the whole channel.
            return Deliver(dwUser, Bytes(answer), give.dwUserID), true;
        }
        m_runPowers[{give.qwChannelID, give.dwUserID}] = give.byPower;
        Log(Name(dwUser) + " gave " + std::to_string(give.dwUserID) + " power " + std::to_string(give.byPower) + " in voice channel " +
            std::to_string(give.qwChannelID));
        answer.byResult = protocol::POWER_RESULT_DONE;
        ToChannel(dwUser, give.qwChannelID, Bytes(answer), give.dwUserID);
    } else if (para == protocol::VOICE_PARA_REMOVE_POWER && ReadAs(record, remove)) {
        const stDemoChannel* pChannel = FindChannel(remove.qwChannelID);
        stPowerRemovedCmd answer;
        answer.cmd = protocol::VOICE_CMD;
        answer.para = protocol::VOICE_PARA_POWER_REMOVED;
        answer.qwChannelID = remove.qwChannelID;
        answer.dwActorID = dwUser;
        answer.dwUserID = remove.dwUserID;
        answer.wSubChannelID = remove.wSubChannelID;
        // A visitor has no role to take, so he is refused as well.
        if (!pChannel || !MayActOn(*pChannel, dwUser, remove.dwUserID) || PowerIn(*pChannel, remove.dwUserID) == kVisitorPower) {
            Log(Name(dwUser) + " may not take the role of " + std::to_string(remove.dwUserID));
            answer.byResult = kRefused;
            return Deliver(dwUser, Bytes(answer), remove.dwUserID), true;
        }
        // Read before the write below, which changes what PowerIn returns.
        const uint8_t byOld = PowerIn(*pChannel, remove.dwUserID);
        // A role is taken in two steps: a manager of power 4 first becomes a member with 6, and a
        // second removal makes him a visitor with 8. A guest with 7 becomes a visitor at once.
        m_runPowers[{remove.qwChannelID, remove.dwUserID}] = byOld < kMemberPower ? kMemberPower : kVisitorPower;
        Log(Name(dwUser) + " took the role of " + std::to_string(remove.dwUserID) + " in voice channel " + std::to_string(remove.qwChannelID));
        answer.byResult = protocol::POWER_RESULT_DONE;
        ToChannel(dwUser, remove.qwChannelID, Bytes(answer), remove.dwUserID);
    } else if (para == protocol::VOICE_PARA_KICK_MEMBER && ReadAs(record, kick)) {
        const stDemoChannel* pChannel = FindChannel(kick.qwChannelID);
        const auto seat = m_seats.find(kick.dwUserID);
        const bool bSeated = seat != m_seats.end() && seat->second.qwChannelID == kick.qwChannelID;
        // MayActOn also accepts residents, who have no seat to be put out of, so the seat is
        // checked separately.
        if (!pChannel || !bSeated || !MayActOn(*pChannel, dwUser, kick.dwUserID)) {
            Log(Name(dwUser) + " may not kick " + std::to_string(kick.dwUserID));
            return true;
        }
        stMemberKickedCmd kicked;
        kicked.cmd = protocol::VOICE_CMD;
        kicked.para = protocol::VOICE_PARA_MEMBER_KICKED;
        kicked.qwChannelID = kick.qwChannelID;
        kicked.dwActorID = dwUser;
        kicked.dwUserID = kick.dwUserID;
        kicked.wKind = kick.wSubChannelID;
        Log(Name(dwUser) + " kicked " + Name(kick.dwUserID) + " out of voice channel " + std::to_string(kick.qwChannelID));
        ToChannel(dwUser, kick.qwChannelID, Bytes(kicked), kick.dwUserID);
        // The channel is told first, while the target still has his seat. A room number other than
        // 0 is only passed on in the notice, and he stays in the channel.
        if (kick.wSubChannelID == 0)
            LeaveChannel(kick.dwUserID);
    } else if (para == protocol::VOICE_PARA_KICK_OUT_BY_TIME && ReadAs(record, kickByTime)) {
        const stDemoChannel* pChannel = FindChannel(kickByTime.qwChannelID);
        const auto seat = m_seats.find(kickByTime.dwUserID);
        const bool bSeated = seat != m_seats.end() && seat->second.qwChannelID == kickByTime.qwChannelID;
        if (!pChannel || !bSeated || !MayActOn(*pChannel, dwUser, kickByTime.dwUserID)) {
            Log(Name(dwUser) + " may not kick " + std::to_string(kickByTime.dwUserID) + " for a time");
            return true;
        }
        stKickedOutCmd kicked;
        kicked.cmd = protocol::VOICE_CMD;
        kicked.para = protocol::VOICE_PARA_KICKED_OUT;
        kicked.qwChannelID = kickByTime.qwChannelID;
        kicked.dwActorID = dwUser;
        kicked.dwUserID = kickByTime.dwUserID;
        kicked.dwBanSeconds = kickByTime.dwSeconds;
        Log(Name(dwUser) + " kicked " + Name(kickByTime.dwUserID) + " out of voice channel " + std::to_string(kickByTime.qwChannelID) +
            " for " + std::to_string(kickByTime.dwSeconds) + " s");
        ToChannel(dwUser, kickByTime.qwChannelID, Bytes(kicked), kickByTime.dwUserID);
        // Unlike the plain kick, this one ends the target's stay in the channel whatever the
        // request says.
        LeaveChannel(kickByTime.dwUserID);
    } else if (para == protocol::VOICE_PARA_SET_MEMBER_STATE && ReadAs(record, state)) {
        const stDemoChannel* pChannel = FindChannel(state.qwChannelID);
        // No seat is asked of the target here, so the state of a resident can be changed too.
        if (!pChannel || !MayActOn(*pChannel, dwUser, state.dwUserID)) {
            Log(Name(dwUser) + " may not change the state of " + std::to_string(state.dwUserID));
            return true;
        }
        // The request is passed on as the notice, so the actor is set to the real sender whatever
        // it carried.
        state.dwActorID = dwUser;
        ToChannel(dwUser, state.qwChannelID, Bytes(state), state.dwUserID);
    } else {
        return false;
    }
    return true;
}

// Returns the channel if the user sits in it with enough power, otherwise null. With bGeneral the
// limit is the general manager's power, without it 4, which lets room managers in.
const stDemoChannel* CDemoServer::ManagedBy(uint32_t dwUser, uint64_t qwChannelID, bool bGeneral) const
{
    const stDemoChannel* pChannel = FindChannel(qwChannelID);
    if (!pChannel || !IsSeatedIn(dwUser, qwChannelID))
        return nullptr;
    const uint8_t byPower = PowerIn(*pChannel, dwUser);
    return byPower <= (bGeneral ? POWER_GENERAL_MANAGER : kRoomManagerPower) ? pChannel : nullptr;
}

bool CDemoServer::ManagesRoom(uint32_t dwUser, uint64_t qwChannelID, uint32_t dwRoom) const
{
    const stDemoChannel* pChannel = ManagedBy(dwUser, qwChannelID);
    // The range is checked before the number is narrowed, as 65537 would otherwise pass for room
    // 1. A room whose level is 0 is refused.
    return pChannel && dwRoom <= 0xFFFF && SubChannelLevel(*pChannel, static_cast<uint16_t>(dwRoom)) != 0;
}

// The actor gets the record first, then the others in the channel. dwAbout is handed to each
// delivery unchanged.
void CDemoServer::ToChannel(uint32_t dwActor, uint64_t qwChannelID, const std::string& record, uint32_t dwAbout)
{
    Deliver(dwActor, record, dwAbout);
    for (uint32_t dwTo : OthersIn(qwChannelID, dwActor))
        Deliver(dwTo, record, dwAbout);
}

bool CDemoServer::OnChannelAdministration(uint32_t dwUser, const std::string& record)
{
    // The handlers are tried in this order and the first to return true ends the search, so each
    // must return false for records that are not its own.
    return OnChannelBroadcast(dwUser, record) || OnChannelDiscipline(dwUser, record) || OnRoomControls(dwUser, record) ||
           OnChannelInvitation(dwUser, record) || OnGameChannels(dwUser, record) || OnMicQueueControl(dwUser, record);
}
