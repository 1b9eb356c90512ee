// The demo server's game voice channels, those a game opens for its
// players through the client: the state asked (16/34, answered 16/35), a
// channel made for the run (16/36, answered 16/37 as one of the maker's
// channels) and joined by the game's players (16/40, 16/41: 16/39, then
// the channel as an entry brings it; a channel nobody made is not joined).
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/GameVoiceCmd.h"

#include <cstring>

namespace {
// Serves a user's game voice requests against the channels kept in m_gameChannels. Creating one
// appends it there and tells the maker its id, but does not seat him in it. Joining looks the id
// up, answers with the verdict and only then hands over to EnterChannel. A record with another
// parameter, or one that cannot be read, returns false.
const uint8_t kAskState = 34, kCreate = 36, kJoinWithValues = 40, kJoin = 41;
const uint8_t kVoiceReady = 1;       // 16/35
const uint8_t kAmongMyChannels = 4;  // 16/37
const uint8_t kNotJoined = 0;        // 16/39
} // namespace

bool CDemoServer::OnGameVoice(uint32_t dwUser, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    if (cmd != protocol::GAME_VOICE_CMD)
        return false;
    stCreateGameChannelCmd create;
    stChannelIDCmd join;
    if (para == kAskState) {
        stGameVoiceStateCmd state;
        state.cmd = protocol::GAME_VOICE_CMD;
        state.para = protocol::GAME_VOICE_PARA_CHANNEL_STATE;
        state.byState = kVoiceReady;
        Deliver(dwUser, Bytes(state), dwUser);
    } else if (para == kCreate && ReadAs(record, create)) {
        const std::string name = FieldText(create.szName);
        if (name.empty())
            return Log(Name(dwUser) + " asked for a game channel without a name: dropped"), true;
        stDemoChannel channel;
        // The id follows from the list's size: the first channel gets the floor plus 1, the third
        // the floor plus 3. Ids stay unique only while nothing is removed from m_gameChannels;
        // after a removal the next id could repeat a living channel's.
        channel.qwID = protocol::kGameVoiceChannelFloor + 1 + m_gameChannels.size();
        channel.name = name;
        channel.dwOwner = dwUser;
        channel.roles.push_back({dwUser, 1});
        channel.password = FieldText(create.szPassword);
        m_gameChannels.push_back(channel);
        // Has to come after the password is copied into the channel above, as it clears the
        // request's field.
        SecureZeroMemory(create.szPassword, sizeof(create.szPassword));
        Log(Name(dwUser) + " made game channel " + std::to_string(channel.qwID));
        stGameChannelCreatedCmd made;
        made.cmd = protocol::GAME_VOICE_CMD;
        made.para = protocol::GAME_VOICE_PARA_CHANNEL_CREATED;
        made.qwChannelID = channel.qwID;
        appCopyText(made.szName, name.c_str(), sizeof(made.szName));
        made.byKind = kAmongMyChannels;
        Deliver(dwUser, Bytes(made), dwUser);
    } else if ((para == kJoin || para == kJoinWithValues) && ReadAs(record, join)) {
        // The floor itself is never given out, hence the strict comparison. It also keeps ids of
        // ordinary channels out of this path, whatever FindChannel would return for them.
        const bool bKnown = join.qwChannelID > protocol::kGameVoiceChannelFloor && FindChannel(join.qwChannelID);
        stGameChannelJoinedCmd joined;
        joined.cmd = protocol::GAME_VOICE_CMD;
        joined.para = protocol::GAME_VOICE_PARA_CHANNEL_JOINED;
        joined.qwChannelID = join.qwChannelID;
        joined.byEnter = bKnown ? protocol::GAME_CHANNEL_ENTER : kNotJoined;
        // Sent before EnterChannel, so that the client has the verdict before the records of the
        // entry reach it.
        Deliver(dwUser, Bytes(joined), dwUser);
        if (!bKnown)
            return Log(Name(dwUser) + " may not join game channel " + std::to_string(join.qwChannelID)), true;
        EnterChannel(dwUser, join.qwChannelID, false);
    } else {
        return false;
    }
    return true;
}
