// The demo server's answers to the main window's tabs: the user's own web
// games of the games tab (3/42 kept as he last sent it, answered to his
// 3/41), the head size of the trees (3/14, carried by his next logon's
// 3/1) and the voice tab's entered channels, one or all of them deleted
// (28/3, echoed once done).
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"
#include "IMLib/Protocol/VoicePanelCmd.h"

#include <algorithm>

namespace {
// 3/41, a bare header: the user's web games asked for.
const uint8_t kAskWebGames = 41;
} // namespace

bool CDemoServer::OnMainTabs(uint32_t dwUser, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    stWebGameListMainCharCmd games;
    stHeadSizeMainCharCmd size;
    stDeleteHistoryChannelCmd history(0, false);
    if (cmd == protocol::MAINCHAR_CMD && para == kAskWebGames) {
        const std::string& kept = m_webGames[dwUser];
        stWebGameListMainCharCmd list;
        list.wCount = static_cast<uint16_t>(kept.size() / sizeof(stWebGameEntry));
        Deliver(dwUser, Bytes(list) + kept, dwUser);
    } else if (cmd == protocol::MAINCHAR_CMD && para == protocol::MAINCHAR_PARA_GAME_LIST && ReadAs(record, games)) {
        const size_t nBytes = static_cast<size_t>(games.wCount) * sizeof(stWebGameEntry);
        if (games.wCount > stWebGameListMainCharCmd::kMaxUserWebGames || record.size() < sizeof(games) + nBytes)
            return Log(Name(dwUser) + " sent web games beyond their count or their limit: dropped"), true;
        m_webGames[dwUser] = record.substr(sizeof(games), nBytes);
        Log(Name(dwUser) + " keeps " + std::to_string(games.wCount) + " web games");
    } else if (cmd == protocol::MAINCHAR_CMD && para == protocol::MAINCHAR_PARA_HEAD_SIZE && ReadAs(record, size)) {
        m_smallHeads[dwUser] = size.bySmallHeads ? 1 : 0;
    } else if (cmd == protocol::CHANNEL_INFO_CMD && para == protocol::CHANNEL_DIRECTORY_PARA_HISTORY_DELETE && ReadAs(record, history)) {
        std::vector<uint64_t>& entered = m_history[dwUser];
        if (history.byClearAll)
            entered.clear();
        else
            entered.erase(std::remove(entered.begin(), entered.end(), history.qwChannelID), entered.end());
        stRecentChangedCmd changed;
        changed.cmd = protocol::CHANNEL_INFO_CMD;
        changed.para = protocol::CHANNEL_DIRECTORY_PARA_HISTORY_DELETE;
        changed.qwChannelID = history.qwChannelID;
        changed.byClearAll = history.byClearAll;
        changed.byChanged = 1;
        Deliver(dwUser, Bytes(changed), dwUser);
    } else {
        return false;
    }
    return true;
}
