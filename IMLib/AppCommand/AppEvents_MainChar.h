#pragma once
// The sub-ids of category 2 of the command bus: events about the logged-on
// user and about single contacts whose own data changed. The client library
// raises them and the main window handles them by these names.

enum enMainCharEvent : unsigned {
    MAINCHAREVT_STATE_CHANGE = 0,         // WPARAM the new state, LPARAM the old
    MAINCHAREVT_USER_SEARCH = 1,
    MAINCHAREVT_HEAD_CHANGE = 2,
    MAINCHAREVT_USERDEF_HEAD = 3,
    MAINCHAREVT_USERDEF_HEAD_DELETED = 4,
    MAINCHAREVT_OWN_DATA = 5,             // WPARAM which part of the own data
    MAINCHAREVT_USER_STATE = 6,           // WPARAM a user id
    MAINCHAREVT_NOTE_TEXT = 7,
    MAINCHAREVT_NOTE_SAVED = 8,
    MAINCHAREVT_CHANNEL_USER_INFO = 9,
    MAINCHAREVT_HEAD_QUEUE = 10,
    MAINCHAREVT_HEAD_DROP = 11,
    MAINCHAREVT_CONDITION_SEARCH = 12,
    MAINCHAREVT_USER_NAME = 13,           // WPARAM a user id
    MAINCHAREVT_USER_SIGN = 14,           // WPARAM a user id
    MAINCHAREVT_USER_INFO = 15,           // WPARAM a user id
    MAINCHAREVT_RESIDENT_GUILD = 16,
    MAINCHAREVT_LEVEL_INFO = 17,
    MAINCHAREVT_WEB_GAMES = 18,
    MAINCHAREVT_GROUPS_CHANGED = 19,
    MAINCHAREVT_FRIEND_SEARCH = 20,
    MAINCHAREVT_USERS_STATE = 21,
};
