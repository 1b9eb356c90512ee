#pragma once
// Category 122 (0x7A), the dice activity of a sub-channel, with the launch
// check of category 28 that comes before it. Shared by the client and the
// test server: records are packed and little-endian, exactly as they travel.
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"

#include <cstddef>
#include <cstdint>

namespace protocol {
const uint8_t DICE_CMD = 0x7A;
const uint8_t DICE_PARA_LAUNCH = 0x01;
const uint8_t DICE_PARA_LAUNCH_OK = 0x02;
const uint8_t DICE_PARA_INVITE = 0x03;
const uint8_t DICE_PARA_STATE_QUERY = 0x04;
const uint8_t DICE_PARA_JOIN = 0x05;
const uint8_t DICE_PARA_ROLL_LIST = 0x06;
const uint8_t DICE_PARA_PRIZE_LIST = 0x07;
const uint8_t DICE_PARA_ROLL = 0x08;
const uint8_t DICE_PARA_RESULT = 0x09;
const uint8_t DICE_PARA_STOP = 0x0A;
const uint8_t DICE_PARA_HISTORY_QUERY = 0x0C;
const uint8_t DICE_PARA_HISTORY_LIST = 0x0D;
const uint8_t DICE_PARA_WINNER_LIST = 0x0E;
const uint8_t DICE_PARA_JOIN_OK = 0x0F;
const uint8_t DICE_PARA_END = 0x10;
const uint8_t DICE_PARA_ACK = 0x11;

// The launch check travels as 28/6, and its answer comes back the same way;
// the chat bar's dice range goes as 28/5.
const uint8_t DICE_CHECK_PARA = VOICE_NORMAL_PARA_DICE_LAUNCHED;
const uint8_t DICE_RANGE_PARA = 0x05;

const size_t kDiceNickBytes = 33;
const size_t kDicePrizeNameBytes = 41;
const uint32_t kDiceMaxPrizeKinds = 5;
} // namespace protocol

#pragma pack(push, 1)

// 122/17: tells the server that my client saw the dice activity's start.
struct stDiceAckCmd : stNullUserCmd {
    stDiceAckCmd() : stNullUserCmd(protocol::DICE_CMD, protocol::DICE_PARA_ACK) {}
    uint32_t dwActivityID = 0;
    uint32_t dwReserved1 = 0;
    uint32_t dwReserved2 = 0;
    uint32_t dwUserID = 0;
    uint32_t dwReserved3 = 0;
    char szText[32] = {};
    uint8_t byReserved = 0;
};
static_assert(sizeof(stDiceAckCmd) == 59, "122/17 is 59 bytes");

// One prize kind: the points that win it, how many there are, its name.
struct stRollDicePrize {
    uint32_t dwPoints = 0;
    uint16_t wCount = 0;
    char szName[protocol::kDicePrizeNameBytes] = {};
};
static_assert(sizeof(stRollDicePrize) == 47, "a prize entry is 47 bytes");

// 28/6: may an activity be launched in my sub-channel? The answer's byte 18
// is 1 when it may, with the launch ticket at 14.
struct stRollDiceLaunchCheckCmd : stNullUserCmd {
    stRollDiceLaunchCheckCmd() : stNullUserCmd(protocol::VOICE_NORMAL_CMD, protocol::DICE_CHECK_PARA) {}
    uint64_t qwChannelID = 0;
    uint32_t dwTicket = 0;
    uint8_t byAllowed = 0;
    uint32_t dwSubChannelID = 0;
    uint32_t dwReserved1 = 0;
    uint32_t dwReserved2 = 0;
};
static_assert(sizeof(stRollDiceLaunchCheckCmd) == 31, "28/6 is 31 bytes");

// 28/5: the value range of the chat bar's dice in my sub-channel.
struct stDiceRangeSetCmd : stNullUserCmd {
    stDiceRangeSetCmd() : stNullUserCmd(protocol::VOICE_NORMAL_CMD, protocol::DICE_RANGE_PARA) {}
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint32_t dwMin = 0;
    uint32_t dwMax = 0;
    uint8_t byReserved = 0;
};
static_assert(sizeof(stDiceRangeSetCmd) == 25, "28/5 is 25 bytes");

// 122/1 before its prize entries (dwPrizeKinds of them follow).
struct stRollDiceLaunchHead : stNullUserCmd {
    stRollDiceLaunchHead() : stNullUserCmd(protocol::DICE_CMD, protocol::DICE_PARA_LAUNCH) {}
    uint32_t dwTicket = 0;
    uint64_t qwChannelID = 0;
    uint32_t dwSubChannelID = 0;
    uint32_t dwUserID = 0;
    uint32_t dwPrizeKinds = 0;
    char szNickName[protocol::kDiceNickBytes] = {};
};
static_assert(sizeof(stRollDiceLaunchHead) == 63, "122/1 has 63 bytes before its prizes");

// 122/4 (state query, the 8 bytes at 10 zero) and 122/5 (join).
struct stRollDiceActivityCmd : stNullUserCmd {
    explicit stRollDiceActivityCmd(uint8_t byPara) : stNullUserCmd(protocol::DICE_CMD, byPara) {}
    uint32_t dwActivityID = 0;
    uint64_t qwChannelID = 0;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stRollDiceActivityCmd) == 22, "122/4 and 122/5 are 22 bytes");

// 122/8: my roll.
struct stRollDiceRollCmd : stNullUserCmd {
    stRollDiceRollCmd() : stNullUserCmd(protocol::DICE_CMD, protocol::DICE_PARA_ROLL) {}
    uint32_t dwActivityID = 0;
    uint64_t qwChannelID = 0;
    uint32_t dwUserID = 0;
    char szNickName[protocol::kDiceNickBytes] = {};
};
static_assert(sizeof(stRollDiceRollCmd) == 55, "122/8 is 55 bytes");

// 122/10: the initiator's stop; the answer carries the winners and byResult
// 1 when the activity ended.
struct stRollDiceStopCmd : stNullUserCmd {
    stRollDiceStopCmd() : stNullUserCmd(protocol::DICE_CMD, protocol::DICE_PARA_STOP) {}
    uint32_t dwActivityID = 0;
    uint64_t qwChannelID = 0;
    uint32_t dwSubChannelID = 0;
    uint32_t dwUserID = 0;
    uint32_t dwWinners = 0;
    uint8_t byReserved = 0;
    uint8_t byResult = 0;
};
static_assert(sizeof(stRollDiceStopCmd) == 32, "122/10 is 32 bytes");

// 122/12: kind 0 the past activities, kind 1 the winners of dwActivityID.
struct stRollDiceHistoryQueryCmd : stNullUserCmd {
    stRollDiceHistoryQueryCmd() : stNullUserCmd(protocol::DICE_CMD, protocol::DICE_PARA_HISTORY_QUERY) {}
    uint32_t dwReserved = 0;
    uint64_t qwChannelID = 0;
    uint8_t byKind = 0;
    uint32_t dwUserID = 0;
    uint32_t dwSubChannelID = 0;
    uint32_t dwActivityID = 0;
};
static_assert(sizeof(stRollDiceHistoryQueryCmd) == 31, "122/12 is 31 bytes");

// 122/2: my launch was accepted.
struct stRollDiceLaunchOkCmd : stNullUserCmd {
    uint32_t dwActivityID = 0;
    uint8_t reserved[12] = {};
    uint32_t dwInitiatorID = 0;
};
static_assert(sizeof(stRollDiceLaunchOkCmd) == 26, "122/2 reads 26 bytes");

// 122/3: an activity began in a sub-channel.
struct stRollDiceInviteCmd : stNullUserCmd {
    uint32_t dwActivityID = 0;
    uint64_t qwChannelID = 0;
    uint32_t dwSubChannelID = 0;
};
static_assert(sizeof(stRollDiceInviteCmd) == 22, "122/3 reads 22 bytes");

// 122/6 before its rolls (dwCount entries follow).
struct stRollDiceRollListHead : stNullUserCmd {
    uint32_t dwReserved = 0;
    uint64_t qwChannelID = 0;
    uint32_t dwReserved2 = 0;
    uint32_t dwSubChannelID = 0;
    uint32_t dwCount = 0;
};
static_assert(sizeof(stRollDiceRollListHead) == 30, "122/6 has 30 bytes before its rolls");

struct stRollDiceRollEntry {
    uint32_t dwTime = 0;
    uint32_t dwUserID = 0;
    char szPrize[protocol::kDicePrizeNameBytes] = {};
    char szNickName[protocol::kDiceNickBytes] = {};
};
static_assert(sizeof(stRollDiceRollEntry) == 82, "a roll entry is 82 bytes");

// 122/7 before its prizes (dwCount entries follow).
struct stRollDicePrizeListHead : stNullUserCmd {
    uint8_t reserved[12] = {};
    uint32_t dwUserID = 0;
    uint32_t dwSubChannelID = 0;
    uint32_t dwCount = 0;
};
static_assert(sizeof(stRollDicePrizeListHead) == 30, "122/7 has 30 bytes before its prizes");

// 122/9: the points of a roll and whether they won.
struct stRollDiceResultCmd : stNullUserCmd {
    uint8_t reserved[13] = {};
    uint8_t byWon = 0;
    uint32_t dwPoints = 0;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stRollDiceResultCmd) == 28, "122/9 reads 28 bytes");

// 122/13 before its activities (dwCount entries follow).
struct stRollDiceHistoryListHead : stNullUserCmd {
    uint32_t dwReserved = 0;
    uint64_t qwChannelID = 0;
    uint32_t dwCount = 0;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stRollDiceHistoryListHead) == 26, "122/13 has 26 bytes before its activities");

struct stRollDiceHistoryEntry {
    uint32_t dwLaunched = 0;
    uint32_t dwInitiatorID = 0;
    uint32_t dwWinners = 0;
    uint32_t dwActivityID = 0;
    char szNickName[protocol::kDiceNickBytes] = {};
};
static_assert(sizeof(stRollDiceHistoryEntry) == 49, "a history entry is 49 bytes");

// 122/14 before its winners (dwCount entries follow).
struct stRollDiceWinnerListHead : stNullUserCmd {
    uint8_t reserved[12] = {};
    uint32_t dwCount = 0;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stRollDiceWinnerListHead) == 26, "122/14 has 26 bytes before its winners");

struct stRollDiceWinnerEntry {
    uint32_t dwUserID = 0;
    char szNickName[protocol::kDiceNickBytes] = {};
    char szPrize[protocol::kDicePrizeNameBytes] = {};
};
static_assert(sizeof(stRollDiceWinnerEntry) == 78, "a winner entry is 78 bytes");

// 122/15: my join was accepted; with byRolled 1 my earlier roll.
struct stRollDiceJoinOkCmd : stNullUserCmd {
    uint32_t dwActivityID = 0;
    uint8_t reserved[8] = {};
    uint8_t byRolled = 0;
    uint8_t byWon = 0;
    uint8_t reserved2[4] = {};
    uint32_t dwPoints = 0;
};
static_assert(sizeof(stRollDiceJoinOkCmd) == 28, "122/15 reads 28 bytes");

// 122/16: the activity ended with this many winners.
struct stRollDiceEndCmd : stNullUserCmd {
    uint8_t reserved[12] = {};
    uint32_t dwWinners = 0;
};
static_assert(sizeof(stRollDiceEndCmd) == 22, "122/16 reads 22 bytes");

// 122/17: a manager launched an activity.
struct stRollDiceAnnounceCmd : stNullUserCmd {
    uint8_t reserved[16] = {};
    uint32_t dwInitiatorID = 0;
    char szNickName[protocol::kDiceNickBytes] = {};
};
static_assert(sizeof(stRollDiceAnnounceCmd) == 59, "122/17 reads 59 bytes");

#pragma pack(pop)
