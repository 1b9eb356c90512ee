#pragma once
// Category 3: the logged-on user's own data, two changes of a contact, the
// server's replies to own-data requests, and the own records the client
// sends. Texts are 8-bit in the system code page and need not end inside
// their fields.
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/PersonFields.h"
#include "IMLib/Protocol/RecordList.h"

// The records of category 3 the client receives, one line each
// (IMLib/Protocol/RecordList.h). The bare heads are read further on, by
// the bus and the windows.
#define MAINCHAR_RECORDS(X) \
    X(1, MAIN_DATA, stUserMainDataMainCharCmd, 272, RECORD_RECEIVED, "main data") \
    X(2, STATE_CHANGE, stChangeStateMainCharCmd, 8, RECORD_BOTH, "state change") \
    X(3, MOOD, stUserMoodMainCharCmd, 111, RECORD_BOTH, "mood") \
    X(4, SEARCH_RESULT, stNullUserCmd, 6, RECORD_RECEIVED, "search result") \
    X(12, SETTINGS, stUserSettingsMainCharCmd, 17, RECORD_BOTH, "settings") \
    X(13, SET_HEAD_RESULT, stNullUserCmd, 6, RECORD_BOTH, "head image set") \
    X(16, NOTEBOOK, stNotebookMainCharCmd, 8, RECORD_BOTH, "notebook") \
    X(17, NOTEBOOK_SAVED, stNullUserCmd, 6, RECORD_RECEIVED, "notebook saved") \
    X(18, NICKNAME, stUserNickNameMainCharCmd, 43, RECORD_BOTH, "nickname") \
    X(20, USERDEF_HEAD_REPLY, stNullUserCmd, 6, RECORD_BOTH, "head image uploaded") \
    X(21, USERDEF_HEAD_DELETED, stNullUserCmd, 6, RECORD_BOTH, "head image deleted") \
    X(22, USERDEF_HEADS, stUserDefHeadsMainCharCmd, 10, RECORD_RECEIVED, "head images") \
    X(31, INFO_SAVED, stNullUserCmd, 6, RECORD_BOTH, "information saved") \
    X(35, LEVEL, stLevelMainCharCmd, 16, RECORD_RECEIVED, "level") \
    X(37, CONDITION_SEARCH, stNullUserCmd, 6, RECORD_RECEIVED, "condition search") \
    X(39, RESIDENT_GUILD, stNullUserCmd, 6, RECORD_BOTH, "resident guild") \
    X(40, BASE_INFO, stUserBaseInfoMainCharCmd, 674, RECORD_BOTH, "base information") \
    X(42, GAME_LIST, stNullUserCmd, 6, RECORD_RECEIVED, "game list") \
    X(43, GUILD, stUserGuildMainCharCmd, 14, RECORD_RECEIVED, "guild") \
    X(44, DETAIL_INFO, stUserDetailInfoMainCharCmd, 614, RECORD_BOTH, "detail information") \
    X(49, FRIEND_SEARCH, stNullUserCmd, 6, RECORD_RECEIVED, "friend search")

namespace protocol {
const uint8_t MAINCHAR_CMD = 3;
#define MAINCHAR_PARA_CONSTANT(para, NAME, ...) const uint8_t MAINCHAR_PARA_##NAME = para;
MAINCHAR_RECORDS(MAINCHAR_PARA_CONSTANT)
#undef MAINCHAR_PARA_CONSTANT
// Sent only.
const uint8_t MAINCHAR_PARA_SEARCH_USER = 5;
const uint8_t MAINCHAR_PARA_SEARCH_ONLINE = 6;
const uint8_t MAINCHAR_PARA_HEAD_SIZE = 14;
const uint8_t MAINCHAR_PARA_USERDEF_HEAD_REQUEST = 19;
const uint8_t MAINCHAR_PARA_CHANNEL_CARD = 27;
const uint8_t MAINCHAR_PARA_KEEP_ONLINE = 34;
const uint8_t MAINCHAR_PARA_CONDITION_FIND = 36;
const uint8_t MAINCHAR_PARA_UNIVERSITY_FIND = 46;
const uint8_t MAINCHAR_PARA_HIGHSCHOOL_FIND = 47;
const uint8_t MAINCHAR_PARA_GAME_FIND = 51;
} // namespace protocol

#pragma pack(push, 1)

// 3/1: the own main data, sent once after logon.
struct stUserMainDataMainCharCmd : stNullUserCmd {
    stUserMainDataMainCharCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_MAIN_DATA) {}
    uint32_t dwUserID = 0;
    char szName[33] = {};
    char szNickName[33] = {};
    char szMood[101] = {};
    uint32_t dwHeadNumber = 0;  // below 1 is taken as 1
    uint8_t byShowTyping = 0;
    uint8_t byUnused1 = 0;
    uint8_t byUnused2 = 0;
    uint8_t byShowLocation = 0;
    uint8_t byShowGame = 0;
    uint8_t byCameraVisible = 0;
    uint8_t byDisplayMode = 0;
    uint8_t byHeadType = 0;
    char szUserDefHead[65] = {};
    uint16_t wLevel = 0;
    uint32_t dwPoints = 0;
    uint16_t wOnlineTime = 0;   // tenths of the online-day count
    uint16_t wDaysToNextLevel = 0;
    uint8_t byBetaMedal = 0;
    uint32_t dwBadgeFlags = 0;
    uint8_t bySex = 0;
    uint16_t wNameColorFlags = 0;
};

// 3/2: the own presence state the client sends.
struct stChangeStateMainCharCmd : stNullUserCmd {
    stChangeStateMainCharCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_STATE_CHANGE) {}
    uint16_t wState = 0;
};

// 3/3: a contact's new mood text.
struct stUserMoodMainCharCmd : stNullUserCmd {
    stUserMoodMainCharCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_MOOD) {}
    uint32_t dwUserID = 0;
    char szMood[101] = {};
};

// 3/12: the own privacy settings; the client sends the same layout.
struct stUserSettingsMainCharCmd : stNullUserCmd {
    stUserSettingsMainCharCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_SETTINGS) {}
    uint8_t byShowTyping = 0;
    uint8_t byReserved1 = 1;
    uint8_t byReserved2 = 1;
    uint8_t byShowLocation = 0;
    uint8_t byShowGame = 0;
    uint8_t byCameraVisible = 0;
    uint32_t dwAddFriendRule = 0;  // 1 anyone, 2 verification, 3 nobody; the low byte counts
    uint8_t byGuildVisible = 0;
};

// 3/16: the notebook text; wLength bytes follow.
struct stNotebookMainCharCmd : stNullUserCmd {
    stNotebookMainCharCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_NOTEBOOK) {}
    uint16_t wLength = 0;
};

// 3/13 from the client: the own head image, a system head by index or a
// user-defined head by its file name.
struct stSetHeadMainCharCmd : stNullUserCmd {
    stSetHeadMainCharCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_SET_HEAD_RESULT) {}
    uint32_t dwHeadIndex = 0;
    uint8_t byHeadKind = 0;  // 0 system, 1 user-defined
    char szFileName[65] = {};
};
static_assert(sizeof(stSetHeadMainCharCmd) == 76, "3/13 is 76 bytes");

// 3/18: a contact's new nickname.
struct stUserNickNameMainCharCmd : stNullUserCmd {
    stUserNickNameMainCharCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_NICKNAME) {}
    uint32_t dwUserID = 0;
    char szNickName[33] = {};
};

// 3/19: asks the server for a user's head file; a name of 65 bytes fills
// its field without an end.
struct stSetUserDefHeadUserCmd : stNullUserCmd {
    stSetUserDefHeadUserCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_USERDEF_HEAD_REQUEST) {}
    uint32_t dwUserID = 0;
    char szFileName[65] = {};
};
static_assert(sizeof(stSetUserDefHeadUserCmd) == 75, "3/19 is 75 bytes");

// 3/20 from the client: a new own head, a JPEG packed with zlib; dwLength
// bytes of it follow the record. The name is the ".zip" name the server
// keeps it under. The server's answer has the same layout with the type
// (1 upload, 2 download) and the kind (2 failed, 3 full, else done) set;
// the client sends both 0.
struct stUploadUserDefHeadUserCmd : stNullUserCmd {
    stUploadUserDefHeadUserCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_USERDEF_HEAD_REPLY) {}
    uint8_t byType = 0;
    uint8_t byKind = 0;
    uint32_t dwUserID = 0;
    char szFileName[65] = {};
    uint32_t dwLength = 0;
};
static_assert(sizeof(stUploadUserDefHeadUserCmd) == 81, "3/20 head is 81 bytes");

// 3/21 from the client: deletes one of the own heads on the server.
struct stDelUserDefHeadUserCmd : stNullUserCmd {
    stDelUserDefHeadUserCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_USERDEF_HEAD_DELETED) {}
    uint8_t byReserved = 0;
    char szFileName[65] = {};
};
static_assert(sizeof(stDelUserDefHeadUserCmd) == 72, "3/21 is 72 bytes");

// 3/22: the own user-defined head images; dwSize bytes of NUL-terminated
// file names follow, one after another.
struct stUserDefHeadsMainCharCmd : stNullUserCmd {
    stUserDefHeadsMainCharCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_USERDEF_HEADS) {}
    uint32_t dwSize = 0;
};

// 3/27: the own voice-channel card the client sends; both id words are zero
// outside any channel.
struct stChannelCardMainCharCmd : stNullUserCmd {
    stChannelCardMainCharCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_CHANNEL_CARD) {}
    uint32_t dwChannelLow = 0;
    uint32_t dwChannelHigh = 0;
    char szNickName[33] = {};
    uint8_t byReserved[101] = {};
};
static_assert(sizeof(stChannelCardMainCharCmd) == 148, "3/27 is 148 bytes");

// 3/31: the own voice-channel information the server keeps: the channel
// nickname (empty: the account name), a value and the resident guild.
struct stChannelUserInfoMainCharCmd : stNullUserCmd {
    stChannelUserInfoMainCharCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_INFO_SAVED) {}
    char szNickName[33] = {};
    uint16_t wValue = 0;
    uint64_t qwResidentGuild = 0;
};
static_assert(sizeof(stChannelUserInfoMainCharCmd) == 49, "3/31 is 49 bytes");

// 3/39: the answer to 3/38; result 1 names the new resident guild.
struct stResidentGuildResultCmd : stNullUserCmd {
    stResidentGuildResultCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_RESIDENT_GUILD) {}
    uint8_t byResult = 0;
    uint64_t qwChannelID = 0;
};
static_assert(sizeof(stResidentGuildResultCmd) == 15, "3/39 is 15 bytes");

// 3/35: level and points.
struct stLevelMainCharCmd : stNullUserCmd {
    stLevelMainCharCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_LEVEL) {}
    uint16_t wLevel = 0;
    uint32_t dwPoints = 0;
    uint16_t wOnlineTime = 0;
    uint16_t wDaysToNextLevel = 0;
};

// 3/40: the own base information; the client sends the same layout with
// the badge flags zero.
struct stUserBaseInfoMainCharCmd : stNullUserCmd {
    stUserBaseInfoMainCharCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_BASE_INFO) {}
    uint32_t dwUserID = 0;
    stPersonBaseFields person;
    uint8_t byReserved[66] = {};
    uint32_t dwBadgeFlags = 0;
};

// 3/43: the own guild.
struct stUserGuildMainCharCmd : stNullUserCmd {
    stUserGuildMainCharCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_GUILD) {}
    uint64_t qwGuildID = 0;
};

// 3/44: the own detail information; the client sends the same layout.
struct stUserDetailInfoMainCharCmd : stNullUserCmd {
    stUserDetailInfoMainCharCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_DETAIL_INFO) {}
    uint8_t byDisclosure = 0;
    stPersonContactFields contact;
    stPersonBackgroundFields background;
};

// 3/14: the head size the trees show, 1 small, 0 big.
struct stHeadSizeMainCharCmd : stNullUserCmd {
    stHeadSizeMainCharCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_HEAD_SIZE) {}
    uint8_t bySmallHeads = 0;
};
static_assert(sizeof(stHeadSizeMainCharCmd) == 7, "3/14 is 7 bytes");

// 3/34: the client is still there, every ten minutes.
struct stKeepOnlineMainCharCmd : stNullUserCmd {
    stKeepOnlineMainCharCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_KEEP_ONLINE) {}
};
static_assert(sizeof(stKeepOnlineMainCharCmd) == 6, "3/34 is 6 bytes");

// 3/42, both ways: the user's own web games. u16 count, then that many
// entries (at most kMaxUserWebGames).
struct stWebGameEntry {
    char szName[33] = {};
    char szLink[256] = {};
};
static_assert(sizeof(stWebGameEntry) == 289, "a 3/42 entry is 289 bytes");

struct stWebGameListMainCharCmd : stNullUserCmd {
    static const uint16_t kMaxUserWebGames = 5;
    stWebGameListMainCharCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_GAME_LIST) {}
    uint16_t wCount = 0;
};
static_assert(sizeof(stWebGameListMainCharCmd) == 8, "3/42 without entries is 8 bytes");

// 3/5: find users by account (0 = any) and/or nickname (empty = any); the
// page counter asks for one more batch of the same search.
struct stSearchUserUserCmd : stNullUserCmd {
    stSearchUserUserCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_SEARCH_USER) {}
    uint32_t dwUserID = 0;
    char szNickName[33] = {};
    uint32_t dwPage = 0;
};
static_assert(sizeof(stSearchUserUserCmd) == 47, "3/5 is 47 bytes");

// 3/6: who is logged on, from the server's cursor on (0 from the start).
struct stSearchOnlineUserUserCmd : stNullUserCmd {
    stSearchOnlineUserUserCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_SEARCH_ONLINE) {}
    uint32_t dwCursor = 0;
};
static_assert(sizeof(stSearchOnlineUserUserCmd) == 10, "3/6 is 10 bytes");

// One found user, in the replies to both finds and to the condition search.
struct stSearchUserInfo {
    uint32_t dwUserID = 0;
    uint32_t dwHeadNumber = 0;  // 1 to 62 are the small system heads
    char szNickName[33] = {};
    char szProvince[65] = {};
    uint8_t bySex = 0;          // a code of the sex list
    uint8_t byAge = 0;
    uint8_t byOnline = 0;
};
static_assert(sizeof(stSearchUserInfo) == 109, "a found user is 109 bytes");

// 3/4: a batch of found users; wCount entries follow.
struct stSearchResultListUserCmd : stNullUserCmd {
    stSearchResultListUserCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_SEARCH_RESULT) {}
    uint16_t wCursor = 0;
    uint16_t wCount = 0;
};
static_assert(sizeof(stSearchResultListUserCmd) == 10, "3/4 has a 10-byte head");

// 3/36: find users by place, age band, sex and presence. Empty texts match
// any place; the age band is the index of the band list (0 any); sex 0 male,
// 1 female, 2 any; the page counter asks for one more batch.
struct stAdvancedSearchUserCmd : stNullUserCmd {
    stAdvancedSearchUserCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_CONDITION_FIND) {}
    char szProvince[65] = {};
    char szCity[65] = {};
    uint32_t dwAgeBand = 0;
    uint8_t bySex = 0;
    uint32_t dwPage = 0;
    uint8_t byOnlineOnly = 1;
};
static_assert(sizeof(stAdvancedSearchUserCmd) == 146, "3/36 is 146 bytes");

// 3/46 (university) and 3/47 (high school): classmates of a school. A name
// that fills its field carries no terminator.
struct stJiaoyouFindSchoolUserCmd : stNullUserCmd {
    explicit stJiaoyouFindSchoolUserCmd(uint8_t byPara = protocol::MAINCHAR_PARA_UNIVERSITY_FIND)
        : stNullUserCmd(protocol::MAINCHAR_CMD, byPara) {}
    char szSchool[33] = {};
    uint16_t wPage = 0;
};
static_assert(sizeof(stJiaoyouFindSchoolUserCmd) == 41, "3/46 and 3/47 are 41 bytes");

// 3/51: players of a game.
struct stJiaoyouFindGameUserCmd : stNullUserCmd {
    stJiaoyouFindGameUserCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_GAME_FIND) {}
    char szGame[41] = {};
    uint16_t wPage = 0;
};
static_assert(sizeof(stJiaoyouFindGameUserCmd) == 49, "3/51 is 49 bytes");

// 3/37 and 3/49, the answers to the condition and making-friends finds, are
// laid out as 3/4 with the answer's page counter in place of the cursor.

#pragma pack(pop)

#define MAINCHAR_RECORD_LAYOUT(...) RECORD_LIST_LAYOUT(protocol::MAINCHAR_CMD, __VA_ARGS__)
MAINCHAR_RECORDS(MAINCHAR_RECORD_LAYOUT)
#undef MAINCHAR_RECORD_LAYOUT

namespace protocol {
constexpr stRecordEntry kMainCharRecords[] = {MAINCHAR_RECORDS(RECORD_LIST_ENTRY)};
} // namespace protocol
