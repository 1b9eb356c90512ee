#pragma once
// The sub-ids of category 3 of the command bus: the user's contacts and
// their groups. The client library raises them and the contact panel
// handles them by these names.

enum enRelationEvent : unsigned {
    RELATIONEVT_ADDED_TO_GROUP = 0,   // WPARAM a user id, LPARAM the group id
    RELATIONEVT_ADD_SUCCESS = 1,
    RELATIONEVT_ADD_REPLY = 2,
    RELATIONEVT_COUNT_LIMIT = 3,
    RELATIONEVT_SEE_INFO = 8,
    RELATIONEVT_SEE_INFO_NO_ADD = 9,
    RELATIONEVT_STRANGER_INFO = 10,
    RELATIONEVT_FRIEND_ONLINE = 11,
    RELATIONEVT_REMARK = 12,
    RELATIONEVT_USER_REMOVED = 13,
    RELATIONEVT_FRIEND_CHANNEL = 15,
    RELATIONEVT_MEMBER_LEVEL = 16,
    RELATIONEVT_MEMBER_TIPS = 17,
    RELATIONEVT_GROUP_ORDER = 18,
    RELATIONEVT_GUILD_INFO = 19,
    RELATIONEVT_USER_LIST = 20,
};
