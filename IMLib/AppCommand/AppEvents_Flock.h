#pragma once
// The sub-ids of category 8 of the command bus: flocks. The client library
// raises them by these names. "The record" is the received record with its
// length, an stAppEventRecord in WPARAM (AppEventRecord.h), read through the
// bounded reader.

enum enFlockEvent : unsigned {
    FLOCKEVT_CREATE_RESULT = 0,         // WPARAM the result code
    FLOCKEVT_MAIN_DATA = 1,             // WPARAM the record
    FLOCKEVT_JOIN_RULE = 2,             // WPARAM the record
    FLOCKEVT_MEMBER_REMOVED = 3,        // WPARAM the record; raised while the member is held
    FLOCKEVT_FLOCK_DATA = 4,            // WPARAM the record
    FLOCKEVT_SEARCH_RESULT = 5,         // WPARAM the record
    FLOCKEVT_RIGHTS_APPLY = 6,          // WPARAM the flock
    FLOCKEVT_RECEIVE_MODE = 7,          // WPARAM the flock, LPARAM the mode
    FLOCKEVT_MEMBER_LEFT = 8,           // WPARAM the flock, LPARAM the member; raised while held
    FLOCKEVT_MEMBER_CHANGED = 9,        // WPARAM the flock, LPARAM the member
    FLOCKEVT_MEMBERS_ADDED = 10,        // WPARAM the record
    FLOCKEVT_TRANSFERRED = 11,          // WPARAM the flock, LPARAM the new creator
    FLOCKEVT_MEMBER_DEMOTED = 12,       // WPARAM the flock, LPARAM the member
    FLOCKEVT_RIGHTS_CHANGED = 13,       // WPARAM the record
    FLOCKEVT_FLOCK_ADDED = 14,          // WPARAM the flock, LPARAM its stFlockData
    FLOCKEVT_DISMISSED = 15,            // WPARAM the flock; raised while the flock is held
    FLOCKEVT_OWN_DISMISSAL = 16,        // WPARAM the flock; raised while the flock is held
    FLOCKEVT_MEMBER_STATES = 17,        // WPARAM the flock, LPARAM the reply's key
    FLOCKEVT_MEMBER_LIST = 18,          // WPARAM the flock, LPARAM the reply's key
    FLOCKEVT_INFO_NOTICE = 19,          // WPARAM the flock
    FLOCKEVT_MESSAGE_NEW = 20,          // WPARAM the flock, LPARAM the message number
    FLOCKEVT_PICTURE_COUNT = 21,        // WPARAM the record
    FLOCKEVT_MEMBER_PRESENCE = 22,      // WPARAM a user id
    FLOCKEVT_MEMBER_ID_CHANGED = 23,    // WPARAM the flock
    FLOCKEVT_SORTED_SEARCH_RESULT = 24, // WPARAM the record
    FLOCKEVT_MAGIC_FACE = 25,           // WPARAM the record, LPARAM the message number
    FLOCKEVT_OWN_CARD = 26,             // WPARAM the flock
    FLOCKEVT_MEMBER_CARD = 27,          // WPARAM the flock, LPARAM the member
    FLOCKEVT_MEMBER_MENU = 28,          // WPARAM the record
    FLOCKEVT_PICTURES_ALLOWED = 29,     // WPARAM the record
};
