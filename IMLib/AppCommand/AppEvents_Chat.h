#pragma once
// The sub-ids of category 4 of the command bus: private chat and the
// notices of the system. The client library and the main frame raise them
// by these names. "The record" is the received record with its length, an
// stAppEventRecord in WPARAM (AppEventRecord.h), read through the bounded
// reader.

enum enChatEvent : unsigned {
    CHATEVT_REFRESH_NOTICES = 0,     // the notice queue grew
    CHATEVT_INPUT_NOTIFY = 1,        // WPARAM the sender, LPARAM the typing flag
    CHATEVT_MESSAGE_NEW = 2,         // WPARAM the sender, LPARAM the message number
    CHATEVT_RECV_GLIMMER = 3,        // WPARAM the sender, LPARAM the message number
    CHATEVT_SYSTEXT_304 = 4,         // WPARAM the record
    CHATEVT_SYSTEM_MESSAGE = 5,      // WPARAM the system message, shown at once
    CHATEVT_SHAKE_WINDOW = 6,        // WPARAM the sender
    CHATEVT_SYSTEXT_305 = 7,         // WPARAM the record
    CHATEVT_PRIVATE_RECEIVED = 8,    // WPARAM the sender
    CHATEVT_TEMP_MESSAGE_NEW = 9,    // WPARAM the record, LPARAM the message number
    CHATEVT_TEMP_RECEIVED = 10,      // WPARAM the record
    CHATEVT_NOTICE = 11,             // WPARAM the record
};
