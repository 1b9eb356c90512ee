// The demo server's notices about a channel as a whole: the system notice
// its entrants read (13/174), the new number the operators gave it (13/185
// to those sitting in it, 13/183 to everyone else logged on, 13/186 to
// whoever enters it by the old one) and the network exit of those whose
// voice a change of its net line cut off (13/219).
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMLib/Protocol/VoiceAccessCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"

#include <algorithm>

namespace {
// The notice kind the channel window shows as a line of its message area.
const uint8_t kNoticeLine = 3;
} // namespace

void CDemoServer::SendSystemNotice(uint32_t dwUser, const stDemoChannel& channel)
{
    if (channel.systemNotice.empty())
        return;
    stSystemNoticeCmd notice;
    notice.cmd = protocol::VOICE_CMD;
    notice.para = protocol::VOICE_PARA_SYSTEM_NOTICE;
    notice.byKind = kNoticeLine;
    Deliver(dwUser, Bytes(notice) + channel.systemNotice + '\0', dwUser);
}

void CDemoServer::ApplyRenumbers(uint32_t dwOwner)
{
    for (const stDemoRenumber& renumber : m_world.Renumbers()) {
        const stDemoChannel* pChannel = FindChannel(renumber.qwFrom);
        if (!pChannel || pChannel->dwOwner != dwOwner)
            continue;
        stDemoChannel moved = *pChannel;
        moved.qwID = renumber.qwTo;
        stChannelIDChangedCmd changed;
        changed.cmd = protocol::VOICE_CMD;
        changed.qwChannelID = renumber.qwFrom;
        changed.qwNewChannelID = renumber.qwTo;
        for (const stDemoUser& user : m_world.Users()) {
            const bool bSitting = IsSeatedIn(user.dwID, renumber.qwFrom);
            changed.para = bSitting ? protocol::VOICE_PARA_MY_ID_CHANGED : protocol::VOICE_PARA_SOME_ID_CHANGED;
            Deliver(user.dwID, Bytes(changed), dwOwner);
            if (bSitting)
                LeaveChannel(user.dwID);
        }
        m_renumberedChannels.push_back(moved);
        m_formerIDs[renumber.qwFrom] = renumber.qwTo;
        Log("voice channel " + std::to_string(renumber.qwFrom) + " is now " + std::to_string(renumber.qwTo));
    }
}

bool CDemoServer::OnFormerChannelEntry(uint32_t dwUser, const std::string& record)
{
    stEnterChannelHiddenCmd hidden;
    stEnterChannelCmd enter;
    uint64_t qwChannelID = 0;
    if (static_cast<uint8_t>(record[0]) != protocol::VOICE_ACCESS_CMD)
        return false;
    if (static_cast<uint8_t>(record[1]) == protocol::VOICE_ACCESS_PARA_ENTER_MAYBE_HIDDEN && ReadAs(record, hidden))
        qwChannelID = hidden.qwChannelID;
    else if (static_cast<uint8_t>(record[1]) == protocol::VOICE_ACCESS_PARA_ENTER && ReadAs(record, enter))
        qwChannelID = enter.qwChannelID;
    const auto former = m_formerIDs.find(qwChannelID);
    if (former == m_formerIDs.end())
        return false;
    Log(Name(dwUser) + " is told voice channel " + std::to_string(qwChannelID) + " is now " + std::to_string(former->second));
    Deliver(dwUser, Bytes(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTERED_ID_CHANGED, former->second)), dwUser);
    return true;
}

uint8_t CDemoServer::NetLineOf(uint64_t qwChannelID) const
{
    const auto kept = m_netLines.find(qwChannelID);
    return kept == m_netLines.end() ? 0 : kept->second;
}

void CDemoServer::MoveNetLine(uint32_t dwActor, uint64_t qwChannelID, uint8_t byNetLine)
{
    if (byNetLine == NetLineOf(qwChannelID))
        return;
    m_netLines[qwChannelID] = byNetLine;
    Log(Name(dwActor) + " moved voice channel " + std::to_string(qwChannelID) + " to net line " + std::to_string(byNetLine));
    std::vector<uint32_t> cut;
    for (const auto& seat : m_seats) {
        if (seat.first != dwActor && seat.second.qwChannelID == qwChannelID)
            cut.push_back(seat.first);
    }
    for (uint32_t dwOther : cut) {
        Deliver(dwOther, Bytes(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_NETWORK_EXIT, qwChannelID)), dwActor);
        LeaveChannel(dwOther);
    }
}
