// The demo server's microphone modes of its voice channels' rooms.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMLib/Protocol/ChannelRoles.h"
#include "IMLib/Protocol/VoiceCmd.h"

namespace {
// Handles one request, to change the microphone mode of the room the sender sits in. One answer
// record is filled from the request and then given a result: a refusal goes back to the sender
// alone, while a change is kept in m_roomModes and told to the others in the same room too.
const uint8_t kFailed = 0, kChanged = 1, kNoRight = 3;
const uint8_t kFreeMode = 1, kQueueMode = 3;
} // namespace

// Returns false if the record is not a readable mode change, and true once it has been answered,
// even by a refusal.
bool CDemoServer::OnChannelMode(uint32_t dwUser, const std::string& record)
{
    stChangeChannelModeCmd ask;
    if (static_cast<uint8_t>(record[0]) != protocol::VOICE_CMD || static_cast<uint8_t>(record[1]) != protocol::VOICE_PARA_CHANGE_MIC_MODE ||
        !ReadAs(record, ask))
        return false;
    stMicModeCmd answer;
    answer.cmd = protocol::VOICE_CMD;
    answer.para = protocol::VOICE_PARA_MIC_MODE;
    answer.qwChannelID = ask.qwChannelID;
    answer.dwActorID = dwUser;
    answer.wSubChannelID = ask.wSubChannelID;
    answer.byMode = ask.byMode;
    const stDemoChannel* pChannel = FindChannel(ask.qwChannelID);
    const auto seat = m_seats.find(dwUser);
    const bool bSeated = pChannel && seat != m_seats.end() && seat->second.qwChannelID == ask.qwChannelID &&
                         seat->second.wSubChannelID == ask.wSubChannelID;
    // The 0 for an unknown channel grants nothing, because bSeated is false then and refuses the
    // request first.
    const uint8_t byPower = pChannel ? PowerIn(*pChannel, dwUser) : 0;
    if (!bSeated || !protocol::IsGeneralManager(byPower)) {
        Log(Name(dwUser) + " may not change the mode of room " + std::to_string(ask.wSubChannelID));
        answer.byResult = kNoRight;
        return Deliver(dwUser, Bytes(answer), dwUser), true;
    }
    // Only modes 1 to 3 are accepted: 0 and 4 both end here, and the room keeps its mode.
    if (ask.byMode < kFreeMode || ask.byMode > kQueueMode) {
        answer.byResult = kFailed;
        return Deliver(dwUser, Bytes(answer), dwUser), true;
    }
    Log(Name(dwUser) + " set room " + std::to_string(ask.wSubChannelID) + " of voice channel " + std::to_string(ask.qwChannelID) +
        " to mode " + std::to_string(ask.byMode));
    answer.byResult = kChanged;
    m_roomModes[{ask.qwChannelID, ask.wSubChannelID}] = ask.byMode;
    Deliver(dwUser, Bytes(answer), dwUser);
    for (uint32_t dwTo : OthersIn(ask.qwChannelID, dwUser)) {
        const auto other = m_seats.find(dwTo);
        // OthersIn goes by channel, so those sitting in its other rooms are filtered out here.
        if (other != m_seats.end() && other->second.wSubChannelID == ask.wSubChannelID)
            Deliver(dwTo, Bytes(answer), dwUser);
    }
    return true;
}
