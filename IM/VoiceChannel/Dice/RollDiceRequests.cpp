/*
 * Builds the dice requests as binary records and hands them to the network interface passed in.
 * Each request first takes a fresh snapshot of the user's identity from the channel model, and
 * gives up before building anything when there is none. Most are fixed-size records passed through
 * Send; the launch is a head followed by a variable number of prize entries, so it is put together
 * in a byte buffer. A true result means the record was handed over, not that the server has
 * answered.
 */
#include "IM/VoiceChannel/Dice/RollDiceRequests.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Net/WYNetworkIO.h"
#include "IMLib/Protocol/DiceCmd.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <cstring>

namespace {
// Who I am in the current channel, or nothing.
struct stDiceIdentity {
    uint64_t qwChannelID = 0;
    uint32_t dwUserID = 0;
    uint32_t dwSubChannelID = 0;
    // Borrowed from the member record, not copied, so the struct is meant for use within one send
    // and not for keeping.
    const char* pszNickName = nullptr;
};

bool CurrentIdentity(stDiceIdentity& me)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // A missing model also gives a null member, so the one test below covers both cases and the
    // model can be used after it.
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (!pMe)
        return false;
    me.qwChannelID = pModel->GetChannelID();
    me.dwUserID = pMe->dwUserID;
    me.dwSubChannelID = pMe->wSubChannelID;
    me.pszNickName = pMe->szNickName;
    return true;
}

// The size comes from the static type T, so pass the concrete record; through a base reference
// only the base part would be sent.
template <class T>
void Send(IWYNetworkIO& net, const T& cmd)
{
    net.NetSendCommand(&cmd, sizeof(cmd));
}

// Shared by the state query and the join, which use the same record and differ in byPara and in
// whether the channel id is filled in. The state query sends channel id 0.
bool SendActivityRecord(IWYNetworkIO& net, uint8_t byPara, uint32_t dwActivityID, bool bWithChannel)
{
    stDiceIdentity me;
    if (!CurrentIdentity(me))
        return false;
    stRollDiceActivityCmd cmd(byPara);
    cmd.dwActivityID = dwActivityID;
    cmd.qwChannelID = bWithChannel ? me.qwChannelID : 0;
    cmd.dwUserID = me.dwUserID;
    Send(net, cmd);
    return true;
}
} // namespace

bool SendRollDiceLaunchCheck(IWYNetworkIO& net)
{
    stDiceIdentity me;
    if (!CurrentIdentity(me))
        return false;
    stRollDiceLaunchCheckCmd cmd;
    cmd.qwChannelID = me.qwChannelID;
    cmd.dwSubChannelID = me.dwSubChannelID;
    Send(net, cmd);
    return true;
}

bool SendRollDiceLaunch(IWYNetworkIO& net, uint32_t dwTicket, const std::vector<stDicePrizeSetting>& prizes)
{
    stDiceIdentity me;
    if (prizes.empty() || !CurrentIdentity(me))
        return false;
    // This one clamped number sets the head's count, the buffer size and the loop, so the three
    // can't disagree. With seven prizes given and a limit of five, the head says 5 and five
    // entries follow.
    const size_t nKinds = prizes.size() < protocol::kDiceMaxPrizeKinds ? prizes.size() : protocol::kDiceMaxPrizeKinds;
    stRollDiceLaunchHead head;
    head.dwTicket = dwTicket;
    head.qwChannelID = me.qwChannelID;
    head.dwSubChannelID = me.dwSubChannelID;
    head.dwUserID = me.dwUserID;
    head.dwPrizeKinds = static_cast<uint32_t>(nKinds);
    appCopyText(head.szNickName, me.pszNickName, sizeof(head.szNickName));
    // The entries start right behind the head: entry 2 lies at sizeof(head) + 2 *
    // sizeof(stRollDicePrize). Copying whole structs with memcpy avoids writing through pointers
    // into the buffer that may not be aligned.
    std::vector<uint8_t> record(sizeof(head) + nKinds * sizeof(stRollDicePrize));
    memcpy(record.data(), &head, sizeof(head));
    for (size_t i = 0; i < nKinds; ++i) {
        stRollDicePrize entry;
        entry.dwPoints = prizes[i].dwPoints;
        entry.wCount = prizes[i].wCount;
        // The wide name is passed with the OEM code page, as is the nickname of a roll; the
        // nickname in the launch head is copied without a conversion.
        appFillAnsiField(entry.szName, sizeof(entry.szName), prizes[i].name, CP_OEMCP);
        memcpy(record.data() + sizeof(head) + i * sizeof(entry), &entry, sizeof(entry));
    }
    // The buffer begins with the head, so its address serves as the command's address; the length
    // has to be the whole record and not sizeof(head).
    net.NetSendCommand(reinterpret_cast<const stNullUserCmd*>(record.data()), static_cast<int>(record.size()));
    return true;
}

bool SendRollDiceStateQuery(IWYNetworkIO& net, uint32_t dwActivityID)
{
    return SendActivityRecord(net, protocol::DICE_PARA_STATE_QUERY, dwActivityID, false);
}

bool SendRollDiceJoin(IWYNetworkIO& net, uint32_t dwActivityID)
{
    return SendActivityRecord(net, protocol::DICE_PARA_JOIN, dwActivityID, true);
}

bool SendRollDiceRoll(IWYNetworkIO& net, uint32_t dwActivityID)
{
    stDiceIdentity me;
    if (!CurrentIdentity(me))
        return false;
    stRollDiceRollCmd cmd;
    cmd.dwActivityID = dwActivityID;
    cmd.qwChannelID = me.qwChannelID;
    cmd.dwUserID = me.dwUserID;
    // The model's nickname is narrow text, so it goes through wide text to reach the OEM code
    // page.
    appFillAnsiField(cmd.szNickName, sizeof(cmd.szNickName), appAnsiToWide(me.pszNickName), CP_OEMCP);
    Send(net, cmd);
    return true;
}

// Unlike the join and the roll, the stop also names the sub-channel.
bool SendRollDiceStop(IWYNetworkIO& net, uint32_t dwActivityID)
{
    stDiceIdentity me;
    if (!CurrentIdentity(me))
        return false;
    stRollDiceStopCmd cmd;
    cmd.dwActivityID = dwActivityID;
    cmd.qwChannelID = me.qwChannelID;
    cmd.dwSubChannelID = me.dwSubChannelID;
    cmd.dwUserID = me.dwUserID;
    Send(net, cmd);
    return true;
}

bool SendRollDiceHistoryQuery(IWYNetworkIO& net, enDiceHistoryKind nKind, uint32_t dwActivityID)
{
    stDiceIdentity me;
    if (!CurrentIdentity(me))
        return false;
    stRollDiceHistoryQueryCmd cmd;
    cmd.qwChannelID = me.qwChannelID;
    cmd.byKind = nKind;
    cmd.dwUserID = me.dwUserID;
    cmd.dwSubChannelID = me.dwSubChannelID;
    cmd.dwActivityID = nKind == DICE_HISTORY_WINNERS ? dwActivityID : 0;
    Send(net, cmd);
    return true;
}
