#pragma once
// The sub-ids of category 9 of the command bus, the events games hear. The
// client library and the COM server raise them by these names and the game
// category handles them by the same names; records named beside a sub-id
// come as stAppEventRecord in WPARAM (layouts in Protocol/GameEventCmd.h).

enum enGameEvent : unsigned {
    GAMEEVT_IGNORED_1 = 1,
    GAMEEVT_IGNORED_8 = 8,
    GAMEEVT_GAME_CHANNEL_STATE = 50,      // 16/35
    GAMEEVT_GAME_CHANNEL_CREATED = 51,    // 16/37
    GAMEEVT_GAME_CHANNEL_JOINED = 52,     // 16/39
    GAMEEVT_CHANNEL_LEFT = 55,            // no record: the model's channel
    GAMEEVT_CHANNEL_LIST = 56,            // 13/160
    GAMEEVT_CHANNEL_INFO_LIST0 = 57,      // 13/65; 58 and 59 for lists 1 and 2
    GAMEEVT_CHANNEL_INFO_LIST1 = 58,      // 13/69
    GAMEEVT_CHANNEL_INFO_LIST2 = 59,      // 13/67
    GAMEEVT_MEMBER_JOINED = 61,           // 13/34
    GAMEEVT_MEMBER_CHANGED = 62,          // 13/40
    GAMEEVT_MEMBER_MOVED = 63,            // 13/38
    GAMEEVT_MIC_SETTING = 64,             // 13/52
    GAMEEVT_MIC_SETTING_OF_SUB = 65,      // 13/54
    GAMEEVT_MIC_SETTING_RESET = 66,       // 13/209
    GAMEEVT_MEMBER_VALUES = 67,           // 13/92
    GAMEEVT_MEMBER_DETAILS = 68,          // 13/94
    GAMEEVT_MEMBER_POWER = 69,            // 13/80, 23/18
    GAMEEVT_MEMBER_FLAG = 70,             // 13/123
    GAMEEVT_OWN_DATA = 71,                // 3/1
    GAMEEVT_SUB_MEMBER_PAIR = 72,         // 13/121
    GAMEEVT_OFFLINE = 73,                 // no record
    GAMEEVT_SUB_MEMBER_LEFT = 74,         // 13/50
    GAMEEVT_SUB_MEMBER_FLAGS = 75,        // 13/48
    GAMEEVT_CHANNEL_STATE = 76,           // 13/17, 23/14, 28/14
    GAMEEVT_CHANNEL_EXIT = 78,            // 13/25
    GAMEEVT_CHANNEL_JOIN_RESULT = 79,     // 13/57
    GAMEEVT_IGNORED_80 = 80,
    GAMEEVT_CHANNEL_LEAVE_RESULT = 81,    // 13/72
    GAMEEVT_CHANNEL_RECORD = 82,          // a channel-information record
    GAMEEVT_MEMBER_VALUE_PAIR = 83,       // 13/38, 13/204
    GAMEEVT_CHANNEL_INFO_CHANGED = 84,    // 13/78, 25/5
    GAMEEVT_MEMBER_TEXT_ADDED = 85,       // 13/201
    GAMEEVT_MEMBER_TEXT_REMOVED = 86,     // 13/202
    GAMEEVT_MEMBER_VALUE = 87,            // 13/111
    GAMEEVT_CHANNEL_CLOSED = 88,          // 13/219
    GAMEEVT_DIRECTORY = 89,               // 13/180
    GAMEEVT_DIRECTORY_PAIRS = 90,         // 13/182
    GAMEEVT_DIRECTORY_CHANNEL = 91,       // 13/197
    GAMEEVT_MEMBER = 93,                  // WPARAM a user id
    GAMEEVT_CHANNEL_FLAGS = 94,           // 13/199
    GAMEEVT_STEREO_MIX = 95,              // 13/172, LPARAM on
    GAMEEVT_CHANNEL_BYTE = 96,            // 13/198
    GAMEEVT_MIC_QUEUE_LIST = 97,          // 13/88
    GAMEEVT_MIC_QUEUE = 98,               // WPARAM microphone time, LPARAM sub-channel id
    GAMEEVT_MIC_QUEUE_JOINED = 99,        // 13/85
    GAMEEVT_MIC_QUEUE_USER_JOINED = 100,  // 13/164
    GAMEEVT_MIC_QUEUE_LEFT = 101,         // 13/86
    GAMEEVT_MIC_CONTROL = 102,            // 13/89
    GAMEEVT_MIC_TIME_ADDED = 103,         // 13/132
    GAMEEVT_MIC_QUEUE_MOVED = 104,        // 13/134
    GAMEEVT_MIC_QUEUE_CLEARED = 105,      // 13/135
    GAMEEVT_MIC_QUEUE_REMOVED = 106,      // 13/137
    GAMEEVT_SUB_CHANNEL = 107,            // WPARAM a sub-channel id
    GAMEEVT_SUB_CHANNEL_MIC = 108,        // WPARAM a SubChannel, LPARAM a value
    GAMEEVT_CHAT_TEXT = 109,              // 13/63, 25/19
    GAMEEVT_SPEAKER = 110,                // 13/83
    GAMEEVT_SUB_CHANNEL_TREE = 111,       // no record: the model's tree
    GAMEEVT_SUB_CHANNEL_ENTER = 112,      // 13/37
    GAMEEVT_SUB_CHANNEL_LEAVE = 113,      // 13/20
    GAMEEVT_SUB_CHANNEL_CHANGE = 114,     // 13/22, LPARAM a value
    GAMEEVT_CHANNEL_ENTERED = 150,        // 25/5
    GAMEEVT_SUB_CHANNEL_MEMBERS = 152,    // 25/8
    GAMEEVT_CHANNEL_ENTRIES = 153,        // 25/13
    GAMEEVT_CHANNEL_KEPT = 154,           // 25/9
};
