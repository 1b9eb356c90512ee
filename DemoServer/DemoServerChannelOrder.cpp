// The demo server's sub-channel order, kept for the run, and the announcements the channel
// list export asks for.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMLib/Protocol/ChannelRoles.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceInfoCmd.h"

#include <algorithm>
#include <cstring>

namespace {
// Handles two requests about a channel's rooms: reading a room's announcement for an export, and
// saving the order of the rooms. The announcement comes from m_comments and goes to the asker
// alone. A new order is stored room by room in m_roomOrders, and the request itself, with its
// result byte set, is sent back to the sender and on to the others in the channel.
const uint8_t kRefused = 0, kSaved = 1;
} // namespace

bool CDemoServer::OnChannelOrder(uint32_t dwUser, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    if (cmd == protocol::VOICE_INFO_CMD && para == protocol::VOICE_INFO_PARA_ANNOUNCEMENT) {
        stExportAnnouncementCmd ask;
        if (!ReadAs(record, ask) || !FindChannel(ask.qwChannelID))
            return true;
        const auto comment = m_comments.find({ask.qwChannelID, ask.wSubChannelID});
        // A room without a comment is answered with an empty text rather than not at all.
        const std::string text = comment == m_comments.end() ? std::string() : comment->second;
        stExportAnnouncementCmd answer = ask;
        answer.dwTimestamp = 0;
        // The length counts the closing zero byte, so a text of 5 bytes gives 6.
        answer.wLen = static_cast<uint16_t>(text.size() + 1);
        Deliver(dwUser, Bytes(answer) + text + '\0', dwUser);
        return true;
    }
    stOrderSavedCmd ask;
    if (cmd != protocol::VOICE_CMD || para != protocol::VOICE_PARA_ORDER_SAVED || !ReadAs(record, ask))
        return false;
    const stDemoChannel* pChannel = FindChannel(ask.qwChannelID);
    const uint8_t byPower = pChannel ? PowerIn(*pChannel, dwUser) : 0;
    std::string answer = record;
    // The answer starts as a copy of the request, so its rows go out as they came. The four bytes
    // after the command and its parameter are cleared.
    answer.replace(2, 4, std::string(4, '\0'));
    if (!IsSeatedIn(dwUser, ask.qwChannelID) || !protocol::IsGeneralManager(byPower)) {
        Log(Name(dwUser) + " may not order the sub-channels of voice channel " + std::to_string(ask.qwChannelID));
        // A refusal carries no rows. The result is the last byte of the fixed head.
        answer = answer.substr(0, sizeof(stOrderSavedCmd));
        answer[sizeof(stOrderSavedCmd) - 1] = static_cast<char>(kRefused);
        return Deliver(dwUser, answer, dwUser), true;
    }
    Log(Name(dwUser) + " ordered the sub-channels of voice channel " + std::to_string(ask.qwChannelID));
    // Kept for the run: a later entry lists the rooms in this order.
    const size_t nRows = sizeof(stOrderSavedCmd) + sizeof(uint32_t);
    uint32_t dwCount = 0;
    if (record.size() >= nRows)
        memcpy(&dwCount, record.data() + sizeof(stOrderSavedCmd), sizeof(dwCount));
    // The stated count is capped by the whole entries the record has room for: a count of 10 with
    // bytes for 3 stores 3. The size is tested first because the subtraction would wrap for a
    // shorter record.
    const size_t nEntries = record.size() >= nRows ? std::min<size_t>(dwCount, (record.size() - nRows) / sizeof(stOrderEntry)) : 0;
    for (size_t i = 0; i < nEntries; ++i) {
        stOrderEntry entry;
        memcpy(&entry, record.data() + nRows + i * sizeof(entry), sizeof(entry));
        // Rooms the request does not name keep the order they had.
        m_roomOrders[{ask.qwChannelID, entry.wSubChannelID}] = entry.wOrder;
    }
    answer[sizeof(stOrderSavedCmd) - 1] = static_cast<char>(kSaved);
    Deliver(dwUser, answer, dwUser);
    for (uint32_t dwTo : OthersIn(ask.qwChannelID, dwUser))
        Deliver(dwTo, answer, dwUser);
    return true;
}
