// The demo server's game channels, listed under their games in the voice
// panel, and the guild management grant of a guild's head.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/VoiceInfoCmd.h"
#include "IMLib/Protocol/VoicePanelCmd.h"

#include <algorithm>
#include <random>

namespace {
// Answers three channel requests through one handler, which returns true once it has taken a
// record, even if it then refuses it. The list goes out as a fixed head followed by one group per
// game, each group being a small head with that game's channel ids straight after it. A question
// about one channel is checked against the same game table before the channel is looked up. The
// management grant relies on m_guildTokens, which keeps one token per user between requests.
const uint8_t kListFollows = 0;                   // 13/139
const uint8_t kGameChannelFound = 0, kNoGameChannel = 1;  // 13/141
const uint8_t kHeadPower = 1;                     // 26/3
} // namespace

bool CDemoServer::OnGameChannels(uint32_t dwUser, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    stGameChannelInfoAskCmd ask;
    stChannelIDCmd guild;
    if (cmd == protocol::VOICE_CMD && para == protocol::VOICE_PARA_ASK_GAME_CHANNELS) {
        stGameChannelsCmd list;
        list.cmd = protocol::VOICE_CMD;
        list.para = protocol::VOICE_PARA_GAME_CHANNELS;
        list.byResult = kListFollows;
        std::string groups;
        for (const stDemoGame& game : m_world.Games()) {
            stGameGroupHead head;
            head.wGameID = game.wID;
            appCopyText(head.szName, game.name.c_str(), sizeof(head.szName));
            head.wChannelCount = static_cast<uint16_t>(game.channels.size());
            Append(groups, head);
            for (uint64_t qwChannelID : game.channels)
                Append(groups, qwChannelID);
            // Counted while the groups are built apart: Bytes(list) is taken after the loop, so
            // the head carries the final count although it is sent before the groups.
            ++list.wGroupCount;
        }
        Deliver(dwUser, Bytes(list) + groups, dwUser);
    } else if (cmd == protocol::VOICE_CMD && para == protocol::VOICE_PARA_ASK_GAME_CHANNEL_INFO && ReadAs(record, ask)) {
        stGameChannelInfoCmd answer;
        answer.cmd = protocol::VOICE_CMD;
        answer.para = protocol::VOICE_PARA_GAME_CHANNEL_INFO;
        answer.qwChannelID = ask.qwChannelID;
        answer.dwValue = ask.dwGameID;
        const auto& games = m_world.Games();
        const auto game = std::find_if(games.begin(), games.end(), [&](const stDemoGame& g) {
            // Both must match: a real channel asked under another game's id is answered as not
            // found.
            return g.wID == ask.dwGameID && std::find(g.channels.begin(), g.channels.end(), ask.qwChannelID) != g.channels.end();
        });
        const stDemoChannel* pChannel = game == games.end() ? nullptr : FindChannel(ask.qwChannelID);
        answer.byResult = pChannel ? kGameChannelFound : kNoGameChannel;
        if (pChannel) {
            appCopyText(answer.info.szName, pChannel->name.c_str(), sizeof(answer.info.szName));
            answer.info.dwMemberCount = MemberCount(*pChannel);
            answer.info.wIconNumber = 1;
        }
        Deliver(dwUser, Bytes(answer), dwUser);
    } else if (cmd == protocol::VOICE_INFO_CMD && para == protocol::VOICE_INFO_PARA_ASK_GUILD && ReadAs(record, guild)) {
        const stDemoChannel* pChannel = FindChannel(guild.qwChannelID);
        // Being the owner is not enough: he must also be seated in the channel at this moment. A
        // refusal is only logged, and the client gets no answer.
        if (!pChannel || !pChannel->bGuild || pChannel->dwOwner != dwUser || !IsSeatedIn(dwUser, guild.qwChannelID))
            return Log(Name(dwUser) + " asked the management of voice channel " + std::to_string(guild.qwChannelID) + ": not his guild"), true;
        uint32_t& dwToken = m_guildTokens[dwUser];
        // A first request finds the zero entry operator[] has just made, so zero means no token
        // yet. Setting the lowest bit keeps a drawn token from being zero (0 becomes 1, 6 becomes
        // 7); later requests get the same token again.
        if (dwToken == 0)
            dwToken = std::random_device{}() | 1u;
        stGuildMgrGrantCmd grant;
        grant.cmd = protocol::VOICE_INFO_CMD;
        grant.para = protocol::VOICE_INFO_PARA_GUILD_MANAGER;
        grant.qwChannelID = guild.qwChannelID;
        grant.byPower = kHeadPower;
        grant.dwToken = dwToken;
        Log(Name(dwUser) + " may manage the guild of voice channel " + std::to_string(guild.qwChannelID));
        Deliver(dwUser, Bytes(grant), dwUser);
    } else {
        return false;
    }
    return true;
}
