#pragma once
// The sub-ids of category 7 of the command bus: discussion groups. The
// client library raises them by these names.

enum enDiscussGroupEvent : unsigned {
    DISCUSSEVT_ADD_GROUP = 0,           // WPARAM the group, LPARAM its name or 0
    DISCUSSEVT_OPEN_CHAT = 1,           // WPARAM the group
    DISCUSSEVT_UPDATE_GROUP = 2,        // WPARAM the group, LPARAM its name or 0
    DISCUSSEVT_MESSAGE_NEW = 3,         // WPARAM the group, LPARAM the message number
    DISCUSSEVT_DEL_USER = 4,            // WPARAM the member, LPARAM the group
    DISCUSSEVT_ADD_USER = 5,            // WPARAM the group, LPARAM the joined ids
    DISCUSSEVT_UPDATE_USER_INFO = 6,    // WPARAM a user id
    DISCUSSEVT_UPDATE_PUBLIC_INFO = 7,  // WPARAM the group
    DISCUSSEVT_DISSOLVED = 8,           // WPARAM the group
    DISCUSSEVT_CREATE_LIMIT = 9,
};
