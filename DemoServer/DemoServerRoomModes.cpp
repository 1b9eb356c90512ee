// The demo server's microphone modes of its rooms as it tells them: on
// entry (25/5, 25/6) and when a member asks for his room's (23/17, answered
// with 23/18 and the room's announcement). A manager's change (13/79) is
// the room's mode for the rest of the run.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMLib/Protocol/VoiceCmd.h"

uint8_t CDemoServer::RoomMicMode(const stDemoChannel& channel, uint16_t wRoom) const
{
    const auto changed = m_roomModes.find({channel.qwID, wRoom});
    if (changed != m_roomModes.end())
        return changed->second;
    if (wRoom == 0)
        return channel.bKaraoke ? kQueueMicMode : kFreeMicMode;
    for (const stDemoSubChannel& sub : SubChannelsOf(channel)) {
        if (sub.wID == wRoom)
            return sub.bMicQueue ? kQueueMicMode : kFreeMicMode;
    }
    return kFreeMicMode;
}

bool CDemoServer::OnRoomMode(uint32_t dwUser, const std::string& record)
{
    stSubChannelIDCmd ask;
    if (static_cast<uint8_t>(record[0]) != protocol::VOICE2_CMD ||
        static_cast<uint8_t>(record[1]) != protocol::VOICE2_PARA_ASK_SUB_CHANNEL || !ReadAs(record, ask))
        return false;
    const stDemoChannel* pChannel = FindChannel(ask.qwChannelID);
    if (!pChannel || !IsSeatedIn(dwUser, ask.qwChannelID) ||
        (ask.wSubChannelID != 0 && SubChannelLevel(*pChannel, ask.wSubChannelID) == 0)) {
        Log(Name(dwUser) + " asked the mode of room " + std::to_string(ask.wSubChannelID) + " of voice channel " +
            std::to_string(ask.qwChannelID) + ": ignored");
        return true;
    }
    const auto comment = m_comments.find({ask.qwChannelID, ask.wSubChannelID});
    const std::string text = comment == m_comments.end() ? std::string() : comment->second;
    stSubChannelModeCmd mode;
    mode.cmd = protocol::VOICE2_CMD;
    mode.para = protocol::VOICE2_PARA_SUB_CHANNEL_MODE;
    mode.qwChannelID = ask.qwChannelID;
    mode.wSubChannelID = ask.wSubChannelID;
    mode.byMicMode = RoomMicMode(*pChannel, ask.wSubChannelID);
    mode.dwMicTime = kMicTime;
    mode.byGrabMicAllowed = mode.byMicMode == kQueueMicMode ? 1 : 0;
    mode.wAnnouncementLen = static_cast<uint16_t>(text.size() + 1);
    Deliver(dwUser, Bytes(mode) + text + '\0', dwUser);
    return true;
}
