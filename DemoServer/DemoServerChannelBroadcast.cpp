// The demo server's channel broadcasts: asking to open the board, the text
// broadcast, the voice broadcast's begin and end, and the channel's rank.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/VoiceDisciplineCmd.h"
#include "IMLib/Protocol/VoiceMemberCmd.h"

#include <algorithm>

namespace {
// These byAnswer values go back to a user who asks to open the board: 0 when ManagedBy finds him a
// manager of the channel, 2 otherwise.
const uint8_t kBoardAllowed = 0, kBoardNoRight = 2;
const uint8_t kVoiceBoardBegun = 1, kVoiceBoardEnded = 2, kVoiceBoardRefused = 3;
const uint32_t kPopularityRank = 1;
} // namespace

// Collects the visible users of a channel whom a broadcast to wRoom reaches. Room 0 stands for the
// whole channel; any other room reaches its own seats and those of its direct children, no deeper.
// With room 7 under 5 and room 9 under 7, a broadcast to 5 reaches 5 and 7 but not 9.
std::vector<uint32_t> CDemoServer::SeatedAtOrBelow(const stDemoChannel& channel, uint16_t wRoom) const
{
    std::vector<uint32_t> out;
    // Fetched once before the loop, because the lambda searches this list for seats outside wRoom.
    const std::vector<stDemoSubChannel> rooms = SubChannelsOf(channel);
    const auto below = [&](uint16_t wSeat) {
        if (wRoom == 0 || wSeat == wRoom)
            return true;
        const auto seatRoom = std::find_if(rooms.begin(), rooms.end(), [&](const stDemoSubChannel& sub) { return sub.wID == wSeat; });
        // A seat whose room is not in the channel's list has no known parent, so it is left out
        // unless one of the two tests above took it.
        return seatRoom != rooms.end() && seatRoom->wParentID == wRoom;
    };
    // Seats of all channels share one map keyed by user, hence the channel test; invisible users
    // are skipped even when they sit in wRoom itself.
    for (const auto& seat : m_seats)
        if (seat.second.qwChannelID == channel.qwID && !seat.second.bInvisible && below(seat.second.wSubChannelID))
            out.push_back(seat.first);
    return out;
}

// Returns true once a record has been dealt with, which includes texts that are dropped and
// requests that are refused. False means the command is not one of these or its record could not
// be read, and nothing has been sent.
bool CDemoServer::OnChannelBroadcast(uint32_t dwUser, const std::string& record)
{
    if (static_cast<uint8_t>(record[0]) != protocol::VOICE_CMD)
        return false;
    const uint8_t para = static_cast<uint8_t>(record[1]);
    stSubChannelIDCmd room;
    ChannelBoardTextCmd text;
    stAskRanksCmd ranks(0);
    if (para == protocol::VOICE_PARA_BROADCAST && ReadAs(record, room)) {
        stOpenBoardCmd answer;
        // Copies the request's head and room into the answer through the shared base. That also
        // brings over the request's para, so the answer's own para must be set after this line.
        static_cast<stSubChannelIDCmd&>(answer) = room;
        answer.para = protocol::VOICE_PARA_OPEN_BOARD;
        answer.byAnswer = ManagedBy(dwUser, room.qwChannelID) ? kBoardAllowed : kBoardNoRight;
        Deliver(dwUser, Bytes(answer), dwUser);
    } else if (para == protocol::VOICE_PARA_BOARD_TEXT && ReadAs(record, text)) {
        // The order of the tests matters: the last byte is looked at only after the length is
        // known to be nonzero and inside the record. wLength counts the closing NUL, so "hello"
        // travels as 6 and the byte at sizeof(text) + 5 must be zero.
        if (!ManagesRoom(dwUser, text.qwChannelID, text.wSubChannelID) || text.wLength == 0 || text.wLength > protocol::kBoardTextBytes ||
            record.size() < sizeof(text) + text.wLength || record[sizeof(text) + text.wLength - 1] != '\0') {
            Log(Name(dwUser) + " may not broadcast that text: dropped");
            return true;
        }
        Log(Name(dwUser) + " broadcast a text in voice channel " + std::to_string(text.qwChannelID));
        // Takes exactly wLength bytes, so padding behind the text is not passed on.
        const std::string body = record.substr(sizeof(text), text.wLength);
        // The sender is set from dwUser, replacing whatever ID the record carried.
        text.dwUserID = dwUser;
        for (uint32_t dwTo : SeatedAtOrBelow(*FindChannel(text.qwChannelID), text.wSubChannelID)) {
            // The sender gets no copy of his own text, unlike the voice broadcast below, which
            // does notify its actor.
            if (dwTo == dwUser)
                continue;
            // Each copy names the room its reader sits in: his window shows
            // only what reaches his own room.
            text.wSubChannelID = m_seats[dwTo].wSubChannelID;
            Deliver(dwTo, Bytes(text) + body, dwUser);
        }
    } else if ((para == protocol::VOICE_PARA_BEGIN_VOICE_BOARD || para == protocol::VOICE_PARA_END_VOICE_BOARD) && ReadAs(record, room)) {
        stVoiceBoardNoticeCmd notice;
        notice.cmd = protocol::VOICE_CMD;
        notice.para = protocol::VOICE_PARA_VOICE_BOARD;
        notice.qwChannelID = room.qwChannelID;
        notice.dwActorID = dwUser;
        // When the world has no such user, the name field keeps its initial content and the notice
        // still goes out.
        if (const stDemoUser* pUser = m_world.Find(dwUser))
            appCopyText(notice.szActorName, pUser->nickName.c_str(), sizeof(notice.szActorName));
        // A refusal goes to the asker alone. It names the room he sits in, or 0 when he is not
        // seated in this channel; testing IsSeatedIn first keeps the operator[] lookup from adding
        // a seat for him.
        if (!ManagesRoom(dwUser, room.qwChannelID, room.wSubChannelID)) {
            notice.byState = kVoiceBoardRefused;
            notice.wSubChannelID = IsSeatedIn(dwUser, room.qwChannelID) ? m_seats[dwUser].wSubChannelID : 0;
            return Deliver(dwUser, Bytes(notice), dwUser), true;
        }
        notice.byState = para == protocol::VOICE_PARA_BEGIN_VOICE_BOARD ? kVoiceBoardBegun : kVoiceBoardEnded;
        std::vector<uint32_t> reached = SeatedAtOrBelow(*FindChannel(room.qwChannelID), room.wSubChannelID);
        // The actor must hear of his own broadcast too. SeatedAtOrBelow leaves him out when he is
        // invisible or sits outside the addressed room, so he is put in front here, and the test
        // keeps him from being told twice.
        if (std::find(reached.begin(), reached.end(), dwUser) == reached.end())
            reached.insert(reached.begin(), dwUser);
        for (uint32_t dwTo : reached) {
            // As with the text, the notice is rewritten for each receiver to name his own room,
            // not the room the broadcast was addressed to.
            notice.wSubChannelID = m_seats[dwTo].wSubChannelID;
            Deliver(dwTo, Bytes(notice), dwUser);
        }
    } else if (para == protocol::VOICE_PARA_ASK_RANKS && ReadAs(record, ranks)) {
        stRankCmd answer;
        answer.cmd = protocol::VOICE_CMD;
        answer.para = protocol::VOICE_PARA_RANKS;
        answer.qwChannelID = ranks.qwChannelID;
        answer.dwKind = kPopularityRank;
        // The rank is the channel's place, counted from 1, in the list ChannelsOf(0) returns. If
        // that list is 30, 10, 20, channel 10 gets 1 + 1 = 2; a channel missing from the list gets
        // 0.
        const std::vector<uint64_t> hot = ChannelsOf(0);
        const auto place = std::find(hot.begin(), hot.end(), ranks.qwChannelID);
        answer.dwValue = place == hot.end() ? 0 : static_cast<uint32_t>(place - hot.begin() + 1);
        Deliver(dwUser, Bytes(answer), dwUser);
    } else {
        return false;
    }
    return true;
}
