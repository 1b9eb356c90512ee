#pragma once
// The sub-ids of categories 10 to 14 of the command bus, the events of the
// secondary voice parsers. "The record" is the received record with its
// length, an stAppEventRecord in WPARAM (AppEventRecord.h); model objects
// named beside a sub-id are borrowed for the call.

// Category 10, the channels' powers (27).
enum enVoicePowerEvent : unsigned {
    VOICEPOWEREVT_VIP_LIST = 0,           // 27/2, the record
};

// Category 11, the ordinary voice notices (28).
enum enVoiceNormalEvent : unsigned {
    VOICENORMALEVT_RESIDENT_GUILD = 0,    // 28/1, the record
    VOICENORMALEVT_RECENT_CHANGED = 1,    // 28/3, the record
    VOICENORMALEVT_DICE_ROLL = 2,         // 28/4, the record
    VOICENORMALEVT_DICE_LAUNCHED = 3,     // 28/6, the record
    VOICENORMALEVT_DICE_ACTIVITY = 4,     // 28/7, the record
    VOICENORMALEVT_DICE_ENABLED = 5,      // 28/8, the record
    VOICENORMALEVT_MIC_QUEUE_TIMED = 6,   // 28/20, the record, LPARAM the SubChannel
};

// Category 12, the channels' additional information (26).
enum enVoiceInfoEvent : unsigned {
    VOICEINFOEVT_EXPORT_LINE = 0,         // 26/1, the record, LPARAM the SubChannel
    VOICEINFOEVT_GUILD_MANAGER = 1,       // 26/3, the record
    VOICEINFOEVT_EXTRA_INFO_LIST = 2,     // 26/7, no words
    VOICEINFOEVT_EXTRA_INFO_SET = 3,      // 26/5, the record, LPARAM the former value
    VOICEINFOEVT_CHANNEL_POINTS = 4,      // 26/8, the record
};

// Category 13, entering a channel (25).
enum enVoiceAccessEvent : unsigned {
    VOICEACCESSEVT_ENTER_RETURN = 0,      // 25/4, the record, LPARAM its length
    VOICEACCESSEVT_ENTER_DONE = 1,        // 25/5, WPARAM the model, LPARAM the channel's VoiceChannelInfo
    VOICEACCESSEVT_MEMBERS = 2,           // 25/8, no words
    VOICEACCESSEVT_ENTER_READY = 3,       // 25/9, the record
    VOICEACCESSEVT_MEMBERS_CLEARED = 4,   // 25/11, no words
    VOICEACCESSEVT_RESTORED = 5,          // 25/12, no words
    VOICEACCESSEVT_ENGINE_VALUE = 6,      // 25/14, no words
};

// Category 14, the guild channels (29).
enum enVoiceGuildEvent : unsigned {
    VOICEGUILDEVT_ORDER = 0,              // 29/5, the record
};
