// Where a friend sits: the channel of his seat, or of his residence.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"
#include "IMLib/Protocol/RelationRequestCmd.h"

// A seat settles the answer: an invisible user gives 0 and is not looked up further, or his
// residence would be shown in its place. Without a seat the first channel listing him as a
// resident counts.
uint64_t CDemoServer::VisibleChannelOf(uint32_t dwUser) const
{
    const auto seat = m_seats.find(dwUser);
    if (seat != m_seats.end())
        return seat->second.bInvisible ? 0 : seat->second.qwChannelID;
    for (const stDemoChannel& channel : m_world.Channels()) {
        for (const stDemoResident& resident : channel.residents) {
            if (resident.dwUser == dwUser)
                return channel.qwID;
        }
    }
    return 0;
}

void CDemoServer::AnswerChannelRequest(stConnection& conn, uint32_t dwUserID)
{
    stFriendChannelRelationUserCmd reply;
    reply.cmd = protocol::RELATION_CMD;
    reply.para = protocol::RELATION_PARA_CURRENT_CHANNEL;
    reply.dwTimestamp = 0;
    reply.dwUserID = dwUserID;
    const uint64_t qwChannelID = VisibleChannelOf(dwUserID);
    // The 64-bit id travels in two halves: 0x0000000500000007 gives low 7 and high 5.
    reply.dwChannelLow = static_cast<uint32_t>(qwChannelID);
    reply.dwChannelHigh = static_cast<uint32_t>(qwChannelID >> 32);
    std::string record = Bytes(reply);
    // The name follows the fixed part only for a channel that is found; id 0 goes out without one.
    if (const stDemoChannel* pChannel = qwChannelID ? FindChannel(qwChannelID) : nullptr)
        record += pChannel->name;
    Send(conn, record);
}
