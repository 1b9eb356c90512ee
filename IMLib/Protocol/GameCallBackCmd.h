/*
 * Pairs the numbers of the callback types with the byte layouts that carry them, from logon and
 * quit through channel and member changes to microphone queues, chat text and the sub-channel
 * tree. A reader takes the first four bytes as the type and picks the layout from it; length alone
 * cannot tell records apart, since 33 and 44 are both 20 bytes and 39 and 42 share one layout.
 * Where a record has a variable tail, the last field of its head gives the count or length of what
 * follows. The size checks stop the build when a head or an entry changes size, but they do not
 * notice two fields trading places.
 */
#pragma once
// The callback records games receive: a 32-bit callback type first, then
// the layout of that type, packed and little-endian. A game gets the bytes
// of one record with its length; records with entries end in entries of the
// layout named beside them. Texts are 8-bit, cut to their field and ended by
// a zero; fields a layout does not fill stay 0. The st...Fields parts are
// shared with the voice replies that carry them in the same order.
#include <cstdint>

// The callback types; some types share one layout.
enum enVornaCallBackType : uint32_t {
    // The numbers are written out because a game compares against them and the run has gaps: 2 to
    // 10, 12 to 15, 26 and 41 have no constant. Renumbering one would make a game read the record
    // with another layout. The uint32_t base gives the constants the same width as dwType.
    VCB_LOGON = 1,
    VCB_CLIENT_QUIT = 11,
    VCB_CHANNEL_CLOSED = 16,
    VCB_OFFLINE = 17,
    VCB_GAME_CHANNEL_STATE = 18,
    VCB_GAME_CHANNEL_CREATED = 19,
    VCB_GAME_CHANNEL_JOINED = 20,
    VCB_CURRENT_CHANNEL = 21,
    VCB_MEMBER_LIST = 22,
    VCB_CHANNEL_ENTERED = 23,
    VCB_CHANNEL_LIST = 24,
    VCB_CHANNEL_INFO = 25,
    VCB_MEMBER_JOINED = 27,
    VCB_MEMBER_CHANGED = 28,
    VCB_MEMBER_MOVED = 29,
    VCB_MIC_SETTING = 30,
    VCB_MEMBER_VALUES = 31,
    VCB_MEMBER_DETAILS = 32,
    VCB_MEMBER_POWER = 33,
    VCB_MEMBER_FLAG = 34,
    VCB_SUB_MEMBER_PAIR = 35,
    VCB_OWN_DATA = 36,
    VCB_SUB_MEMBER_PAIR_LEFT = 37,
    VCB_SUB_MEMBER_PAIR_FLAGS = 38,
    VCB_CHANNEL_STATE = 39,
    VCB_CHANNEL_EXIT = 40,
    VCB_CHANNEL_JOIN_RESULT = 42,
    VCB_CHANNEL_LEAVE_RESULT = 43,
    VCB_MEMBER_VALUE_PAIR = 44,
    VCB_CHANNEL_INFO_CHANGED = 45,
    VCB_MEMBER_TEXT = 46,
    VCB_MEMBER_VALUE = 47,
    VCB_CHANNEL_ENTRIES = 48,
    VCB_DIRECTORY = 49,
    VCB_DIRECTORY_PAIRS = 50,
    VCB_DIRECTORY_CHANNEL = 51,
    VCB_CHANNEL_KEPT = 52,
    VCB_MEMBER = 53,
    VCB_CHANNEL_FLAGS = 54,
    VCB_STEREO_MIX = 55,
    VCB_CHANNEL_BYTE = 56,
    VCB_MIC_QUEUE_LIST = 57,
    VCB_MIC_QUEUE_JOINED = 58,
    VCB_MIC_QUEUE_LEFT = 59,
    VCB_MIC_CONTROL = 60,
    VCB_MIC_TIME_ADDED = 61,
    VCB_MIC_QUEUE_MOVED = 62,
    VCB_MIC_QUEUE_CLEARED = 63,
    VCB_MIC_QUEUE = 64,
    VCB_MIC_QUEUE_REMOVED = 65,
    VCB_SUB_CHANNEL = 66,
    VCB_SUB_CHANNEL_MIC = 67,
    VCB_CHAT_TEXT = 68,
    VCB_SUB_CHANNEL_TREE = 69,
    VCB_SUB_CHANNEL_ENTER = 70,
    VCB_SUB_CHANNEL_LEAVE = 71,
    VCB_SUB_CHANNEL_CHANGE = 72,
};

#pragma pack(push, 1)

// The common start of the records that derive from it. dwType begins as 0, which is no callback
// type, so whoever fills a derived record must set the type itself; this also lets one layout
// serve several types, such as 40, 43 and 56.
struct stVornaCallBackCmd {
    uint32_t dwType = 0;
};
static_assert(sizeof(stVornaCallBackCmd) == 4, "a callback record starts with its 4-byte type");

// What the game clients hear of a logon: kind 1 and the outcome.
struct stLogonCallBackCmd {
    // This record and the quit record carry their type from construction, unlike the layouts
    // derived from stVornaCallBackCmd, which start with type 0.
    uint32_t dwType = VCB_LOGON;
    uint8_t byResult = 0;
};
static_assert(sizeof(stLogonCallBackCmd) == 5, "the logon callback is 5 bytes");

// The game callback that tells games the client quits.
struct stQuitCallBack {
    uint32_t dwType = VCB_CLIENT_QUIT;
};
static_assert(sizeof(stQuitCallBack) == 4, "the quit callback is 4 bytes");

// Most records name the channel first; 16, 21, 45 and 52 name only the
// channel.
struct stChannelFields {
    uint64_t qwChannelID = 0;
};
// The order of the bases is the order of the bytes: type at 0, channel at 4. Swapping them would
// still give 12 bytes and pass the check below, yet a game would read part of the channel id as
// the type. The same holds for the other records built from a Fields part.
struct stVornaChannelCallBack : stVornaCallBackCmd, stChannelFields {};
static_assert(sizeof(stVornaChannelCallBack) == 12, "channel callback is 12 bytes");

// 17 is stVornaCallBackCmd alone.

struct stVornaStateCallBack : stVornaCallBackCmd {
    uint8_t byState = 0;
};
static_assert(sizeof(stVornaStateCallBack) == 5, "callback 18 is 5 bytes");

struct stVornaGameChannelCreatedCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwValue = 0;
    // Holds 40 characters and the zero; the 33-byte texts hold 32 and the zero.
    char szName[41] = {};
    uint8_t byFlags[5] = {};
};
static_assert(sizeof(stVornaGameChannelCreatedCallBack) == 62, "callback 19 is 62 bytes");

struct stVornaGameChannelJoinedCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    char szText[33] = {};
    // Sits at byte 45 whatever the length of the text, because szText takes up its full 33 bytes.
    uint8_t byResult = 0;
};
static_assert(sizeof(stVornaGameChannelJoinedCallBack) == 46, "callback 20 is 46 bytes");

// 22: the head, then wCount entries.
struct stVornaMemberListCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    // Gives the record's length: three members make 14 + 3 * 41 = 137 bytes, and none leaves the
    // 14-byte head alone. Being 16 bits wide, it can announce at most 65535 entries.
    uint16_t wCount = 0;
};
static_assert(sizeof(stVornaMemberListCallBack) == 14, "callback 22 is 14 bytes before its entries");

struct stVornaMemberListEntry {
    uint16_t wValue = 0;
    uint32_t dwUserID = 0;
    char szName[33] = {};
    // Bytes 2 and 1 of the four member bytes of the member list.
    uint8_t byFlag2 = 0;
    // Byte 1 comes after byte 2 here, so the pair has to be filled one by one; copying two bytes
    // in their source order would swap the flags.
    uint8_t byFlag1 = 0;
};
static_assert(sizeof(stVornaMemberListEntry) == 41, "a member entry of callback 22 is 41 bytes");

// One-byte fields between the wider ones leave many numbers off their natural alignment: dwValue
// starts at 67, dwOwnerValue at 80, dwLimit at 85 and dwExtra at 90. Only the 1-byte packing keeps
// these places, and a plain uint32_t pointer to such a field may be misaligned.
struct stVornaChannelEnteredCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwUserID = 0;
    char szName[41] = {};
    uint8_t bySetting[4] = {};
    uint16_t wSetting[2] = {};
    uint8_t byOption[2] = {};
    uint32_t dwValue[3] = {};
    uint8_t byMode = 0;
    uint32_t dwOwnerValue = 0;
    uint8_t byLevel = 0;
    uint32_t dwLimit = 0;
    uint8_t byLimitKind = 0;
    uint32_t dwExtra = 0;
    uint8_t byExtraKind = 0;
};
static_assert(sizeof(stVornaChannelEnteredCallBack) == 95, "callback 23 is 95 bytes");

// 24: the head, then dwCount channel ids.
struct stChannelListFields {
    uint8_t byKind = 0;
    // This count is 32 bits wide, as in 50, while 22, 32, 48, 49, 57 and 69 count in 16 bits. It
    // starts at byte 5, right after the kind.
    uint32_t dwCount = 0;
};
struct stVornaChannelListCallBack : stVornaCallBackCmd, stChannelListFields {};
static_assert(sizeof(stVornaChannelListCallBack) == 9, "callback 24 is 9 bytes before its ids");

// The kind comes before the channel, so the channel id is at byte 5 and not at 4 as in most
// records.
struct stVornaChannelInfoCallBack : stVornaCallBackCmd {
    uint8_t byKind = 0;
    uint64_t qwChannelID = 0;
    char szName[41] = {};
    uint32_t dwValue = 0;
};
static_assert(sizeof(stVornaChannelInfoCallBack) == 58, "callback 25 is 58 bytes");

// 28.
struct stVornaMemberTextCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwUserID = 0;
    // Up to the end of this name the layout equals that of 27, which then adds its power and flag
    // at bytes 49 and 50.
    char szName[33] = {};
};
static_assert(sizeof(stVornaMemberTextCallBack) == 49, "callback 28 is 49 bytes");

struct stVornaMemberJoinedCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwUserID = 0;
    char szName[33] = {};
    uint8_t byPower = 0;
    uint8_t byFlag = 0;
};
static_assert(sizeof(stVornaMemberJoinedCallBack) == 51, "callback 27 is 51 bytes");

// The sub-channel stands between channel and user, which puts the user id at 14; in 27 and 28 it
// is at 12.
struct stVornaMemberMovedCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint32_t dwUserID = 0;
    uint8_t byValue = 0;
};
static_assert(sizeof(stVornaMemberMovedCallBack) == 19, "callback 29 is 19 bytes");

struct stVornaMicSettingCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint16_t wSetting = 0;
    uint32_t dwValue = 0;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stVornaMicSettingCallBack) == 24, "callback 30 is 24 bytes");

struct stVornaMemberValuesCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwFirst = 0;
    uint32_t dwSecond = 0;
    uint16_t wValue = 0;
    // Keeps byFlag at byte 23. Together with the six reserved bytes at the end it is part of the
    // 30-byte length, so neither can be dropped.
    uint8_t byUnused = 0;
    uint8_t byFlag = 0;
    uint8_t byReserved[6] = {};
};
static_assert(sizeof(stVornaMemberValuesCallBack) == 30, "callback 31 is 30 bytes");

// 32: the head, then wCount entries.
struct stMemberDetailsFields {
    uint64_t qwChannelID = 0;
    uint32_t dwUserID = 0;
    uint16_t wFirst = 0;
    uint16_t wSecond = 0;
    uint8_t byFirst = 0;
    uint8_t bySecond = 0;
    uint32_t dwValue = 0;
    uint8_t byKind = 0;
    // Counts stVornaValueFlagEntry items: two of them make a record of 29 + 2 * 5 = 39 bytes.
    uint16_t wCount = 0;
};
struct stVornaMemberDetailsCallBack : stVornaCallBackCmd, stMemberDetailsFields {};
static_assert(sizeof(stVornaMemberDetailsCallBack) == 29, "callback 32 is 29 bytes before its entries");

struct stVornaValueFlagEntry {
    uint32_t dwValue = 0;
    uint8_t byFlag = 0;
};
static_assert(sizeof(stVornaValueFlagEntry) == 5, "an entry of callback 32 is 5 bytes");

// Here the user id comes first, at 12, and the sub-channel after it, at 16, the reverse of 29 and
// 53. Code that reads one of these layouts as another gets mixed-up ids without any error.
struct stMemberPowerFields {
    uint64_t qwChannelID = 0;
    uint32_t dwUserID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byPower = 0;
    uint8_t byFlag = 0;
};
struct stVornaMemberPowerCallBack : stVornaCallBackCmd, stMemberPowerFields {};
static_assert(sizeof(stVornaMemberPowerCallBack) == 20, "callback 33 is 20 bytes");

struct stMemberFlagFields {
    uint64_t qwChannelID = 0;
    uint32_t dwUserID = 0;
    uint8_t byFlag = 0;
};
struct stVornaMemberFlagCallBack : stVornaCallBackCmd, stMemberFlagFields {};
static_assert(sizeof(stVornaMemberFlagCallBack) == 17, "callback 34 is 17 bytes");

// 35 and 37.
struct stSubMemberPairFields {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint32_t dwFirst = 0;
    uint32_t dwSecond = 0;
    uint8_t byFlag = 0;
};
struct stVornaSubMemberPairCallBack : stVornaCallBackCmd, stSubMemberPairFields {};
static_assert(sizeof(stVornaSubMemberPairCallBack) == 23, "callbacks 35 and 37 are 23 bytes");

// The first 23 bytes match the layout of 35 and 37; the second flag is added at the end, at byte
// 23.
struct stVornaSubMemberPairFlagsCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint32_t dwFirst = 0;
    uint32_t dwSecond = 0;
    uint8_t byFlag = 0;
    uint8_t bySecondFlag = 0;
};
static_assert(sizeof(stVornaSubMemberPairFlagsCallBack) == 24, "callback 38 is 24 bytes");

// Names no channel: the user id follows the type directly at byte 4.
struct stVornaOwnDataCallBack : stVornaCallBackCmd {
    uint32_t dwUserID = 0;
    char szName[33] = {};
};
static_assert(sizeof(stVornaOwnDataCallBack) == 41, "callback 36 is 41 bytes");

// 39 and 42.
struct stVornaChannelStateCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwValue = 0;
    char szName[41] = {};
    // The three single bytes are at 57, 58 and 59. Everything before them lies as in 19, which has
    // five flag bytes in this place.
    uint8_t byFirst = 0;
    uint8_t bySecond = 0;
    uint8_t byKind = 0;
};
static_assert(sizeof(stVornaChannelStateCallBack) == 60, "callbacks 39 and 42 are 60 bytes");

// 40, 43 and 56.
struct stChannelByteFields {
    uint64_t qwChannelID = 0;
    uint8_t byValue = 0;
};
struct stVornaChannelByteCallBack : stVornaCallBackCmd, stChannelByteFields {};
static_assert(sizeof(stVornaChannelByteCallBack) == 13, "callbacks 40, 43 and 56 are 13 bytes");

struct stMemberValuePairFields {
    uint64_t qwChannelID = 0;
    uint32_t dwFirst = 0;
    uint32_t dwSecond = 0;
};
struct stVornaMemberValuePairCallBack : stVornaCallBackCmd, stMemberValuePairFields {};
static_assert(sizeof(stVornaMemberValuePairCallBack) == 20, "callback 44 is 20 bytes");

// Begins like 44, with the two values at 12 and 16, and adds a text at 20.
struct stVornaMemberTextPairCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwFirst = 0;
    uint32_t dwSecond = 0;
    char szText[33] = {};
};
static_assert(sizeof(stVornaMemberTextPairCallBack) == 53, "callback 46 is 53 bytes");

struct stMemberValueFields {
    uint64_t qwChannelID = 0;
    uint32_t dwValue = 0;
};
struct stVornaMemberValueCallBack : stVornaCallBackCmd, stMemberValueFields {};
static_assert(sizeof(stVornaMemberValueCallBack) == 16, "callback 47 is 16 bytes");

// 48: the head, then wCount entries.
struct stChannelEntriesFields {
    uint64_t qwChannelID = 0;
    uint8_t byKind = 0;
    // Starts at byte 13, behind the one-byte kind. Four entries make 15 + 4 * 9 = 51 bytes.
    uint16_t wCount = 0;
};
struct stVornaChannelEntriesCallBack : stVornaCallBackCmd, stChannelEntriesFields {};
static_assert(sizeof(stVornaChannelEntriesCallBack) == 15, "callback 48 is 15 bytes before its entries");

struct stVornaChannelEntry {
    uint32_t dwFirst = 0;
    uint32_t dwSecond = 0;
    uint8_t byFlag = 0;
};
static_assert(sizeof(stVornaChannelEntry) == 9, "an entry of callback 48 is 9 bytes");

// 49: the head, then wCount entries.
struct stVornaDirectoryCallBack : stVornaCallBackCmd {
    // Counts stVornaDirectoryEntry items; two make 6 + 2 * 37 = 80 bytes. Each name takes its full
    // 33 bytes, so entry n starts at 6 + 37 * n, counted from 0.
    uint16_t wCount = 0;
};
static_assert(sizeof(stVornaDirectoryCallBack) == 6, "callback 49 is 6 bytes before its entries");

struct stVornaDirectoryEntry {
    uint32_t dwID = 0;
    char szName[33] = {};
};
static_assert(sizeof(stVornaDirectoryEntry) == 37, "an entry of callback 49 is 37 bytes");

// 50: the head, then dwCount pairs.
struct stVornaDirectoryPairsCallBack : stVornaCallBackCmd {
    uint32_t dwDirectoryID = 0;
    // Counts stVornaValuePair items; five pairs make 12 + 5 * 8 = 52 bytes.
    uint32_t dwCount = 0;
};
static_assert(sizeof(stVornaDirectoryPairsCallBack) == 12, "callback 50 is 12 bytes before its pairs");

struct stVornaValuePair {
    uint32_t dwFirst = 0;
    uint32_t dwSecond = 0;
};
static_assert(sizeof(stVornaValuePair) == 8, "a pair is 8 bytes");

// The directory id takes the place at byte 4, which moves the channel id to 8.
struct stVornaDirectoryChannelCallBack : stVornaCallBackCmd {
    uint32_t dwDirectoryID = 0;
    uint64_t qwChannelID = 0;
    char szName[41] = {};
    uint32_t dwValue = 0;
};
static_assert(sizeof(stVornaDirectoryChannelCallBack) == 61, "callback 51 is 61 bytes");

// Carries what 27 does with the sub-channel put in before the user, so the user id, name and the
// two last bytes each sit two bytes later than there.
struct stVornaMemberCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint32_t dwUserID = 0;
    char szName[33] = {};
    uint8_t byPower = 0;
    uint8_t byExtra = 0;
};
static_assert(sizeof(stVornaMemberCallBack) == 53, "callback 53 is 53 bytes");

struct stVornaChannelFlagsCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint8_t byFirst = 0;
    uint8_t bySecond = 0;
    uint8_t byThird = 0;
};
static_assert(sizeof(stVornaChannelFlagsCallBack) == 15, "callback 54 is 15 bytes");

struct stVornaStereoMixCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byOn = 0;
    uint8_t byMixing = 0;
};
static_assert(sizeof(stVornaStereoMixCallBack) == 16, "callback 55 is 16 bytes");

// 57: the head, then wCount user ids.
struct stVornaMicQueueListCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byMicMode = 0;
    uint32_t dwMicTime = 0;
    // Starts at 19, after a mode byte at 14 and the mic time at 15. With an empty queue it is 0
    // and the record ends at the 21-byte head.
    uint16_t wCount = 0;
};
static_assert(sizeof(stVornaMicQueueListCallBack) == 21, "callback 57 is 21 bytes before its ids");

// 58, 59 and 65.
struct stMicQueueUserFields {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint32_t dwValue = 0;
    uint32_t dwUserID = 0;
};
struct stVornaMicQueueUserCallBack : stVornaCallBackCmd, stMicQueueUserFields {};
static_assert(sizeof(stVornaMicQueueUserCallBack) == 22, "callbacks 58, 59 and 65 are 22 bytes");

// 60 and 67.
struct stSubChannelValueFields {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byValue = 0;
    // Lies at byte 15, behind the one-byte value, while dwValue is at 14 in the microphone queue
    // records 58, 59 and 61 to 65.
    uint32_t dwValue = 0;
};
struct stVornaSubChannelValueCallBack : stVornaCallBackCmd, stSubChannelValueFields {};
static_assert(sizeof(stVornaSubChannelValueCallBack) == 19, "callbacks 60 and 67 are 19 bytes");

// 63 and 64.
struct stVornaMicQueueCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    // The record ends here; 58, 59 and 65 have the same first 18 bytes and then a user id.
    uint32_t dwValue = 0;
};
static_assert(sizeof(stVornaMicQueueCallBack) == 18, "callbacks 63 and 64 are 18 bytes");

// The seconds come before the user, so the user id is at 22 and not at 18 as in 58, 59, 62 and 65.
struct stVornaMicTimeAddedCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint32_t dwValue = 0;
    uint32_t dwSeconds = 0;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stVornaMicTimeAddedCallBack) == 26, "callback 61 is 26 bytes");

// Keeps the user id at 18 as in 58, then adds the old position at 22 and the new one at 26.
struct stVornaMicQueueMovedCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint32_t dwValue = 0;
    uint32_t dwUserID = 0;
    uint32_t dwOldPosition = 0;
    uint32_t dwNewPosition = 0;
};
static_assert(sizeof(stVornaMicQueueMovedCallBack) == 30, "callback 62 is 30 bytes");

// The settings follow each other without gaps and with mixed widths: single bytes at 14, 15 and
// 16, words at 17, 19 and 21, and a last byte at 23. Widening one of them shifts those behind it.
struct stVornaSubChannelCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t bySetting0 = 0;
    uint8_t bySettingBits = 0;
    uint8_t bySetting2 = 0;
    uint16_t wSetting3 = 0;
    uint16_t wSetting4 = 0;
    uint16_t wSetting5 = 0;
    uint8_t bySetting6 = 0;
};
static_assert(sizeof(stVornaSubChannelCallBack) == 24, "callback 66 is 24 bytes");

// 68: the head, then the body and its zero (wBodyLength bytes).
struct stVornaChatTextCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwTime = 0;
    uint32_t dwSenderID = 0;
    uint32_t dwColour = 0;
    // Includes the closing zero: a body of "hi" gives 3 and a whole record of 26 + 3 = 29 bytes.
    // At 16 bits it leaves room for at most 65534 bytes of text before the zero.
    uint16_t wBodyLength = 0;
};
static_assert(sizeof(stVornaChatTextCallBack) == 26, "callback 68 is 26 bytes before its body");

// 69: the head, then wCount entries.
struct stVornaSubChannelTreeCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint16_t wCount = 0;
};
static_assert(sizeof(stVornaSubChannelTreeCallBack) == 14, "callback 69 is 14 bytes before its entries");

// A fixed 56 bytes, so a tree of three entries makes 14 + 3 * 56 = 182 bytes. The parent id stands
// before the entry's own id, at 1 and 3, both 16 bits wide and easy to swap unnoticed.
struct stVornaSubChannelTreeEntry {
    uint8_t byChild = 0;
    uint16_t wParentID = 0;
    uint16_t wSubChannelID = 0;
    uint16_t wSettingWord = 0;
    uint32_t dwMicTime = 0;
    uint32_t dwMemberCount = 0;
    char szName[41] = {};
};
static_assert(sizeof(stVornaSubChannelTreeEntry) == 56, "an entry of callback 69 is 56 bytes");

// 70 and 71.
struct stVornaSubChannelResultCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byResult = 0;
};
static_assert(sizeof(stVornaSubChannelResultCallBack) == 15, "callbacks 70 and 71 are 15 bytes");

// The extra word at 12 pushes the sub-channel id to 14 and the result to 16; in 70 and 71 they are
// at 12 and 14.
struct stVornaSubChannelChangeCallBack : stVornaCallBackCmd {
    uint64_t qwChannelID = 0;
    uint16_t wValue = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byResult = 0;
};
static_assert(sizeof(stVornaSubChannelChangeCallBack) == 17, "callback 72 is 17 bytes");

#pragma pack(pop)
