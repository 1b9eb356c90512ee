#pragma once
#include <cstdint>

// The own client options. Each record is kept whole as one value of
// users\<id>\MainChar.ini, so its layout and size are fixed. Texts are 8-bit
// in the system code page; flags are 0 or 1; numbers little-endian.
#pragma pack(push, 1)

struct stSysBaseSetInfo {
    uint8_t byAutoStart;
    uint8_t byTopMost;
    uint8_t byAutoPopChat;
    uint8_t byNoPopInFullScreen;
    uint8_t byNoOnlineNotice;
    uint8_t byAutoHideDocked;
    uint8_t byIgnoreShake;
    uint8_t byAutoPlayGlimmer;
    uint8_t byAutoOpenVideo;
    uint8_t byCloseExits;      // 0 hides the main window to the tray
    uint8_t byNoAskOnClose;
    uint8_t byTabContacts;     // 0 the classic stacked view
};
static_assert(sizeof(stSysBaseSetInfo) == 12, "SysBaseSetInfo");

struct stSysBaseSetInfoExtra {
    uint8_t byRefuseStrangerChannelInvite;
    uint8_t byNoAskOnChatClose;  // Esc closes a chat with typed text unasked
    uint8_t reserved[14];
};
static_assert(sizeof(stSysBaseSetInfoExtra) == 16, "SysBaseSetInfoExtra");

// Hot keys are (modifier flags << 16) | virtual key; 0 means none.
struct stSysHotKeySetInfo {
    uint32_t dwSendKey;        // 0 Ctrl+Enter, anything else Enter
    uint32_t dwNextMessageKey;
    uint32_t dwCaptureKey;
    uint32_t dwBossKey;
};
static_assert(sizeof(stSysHotKeySetInfo) == 16, "SysHotKeySetInfo");

enum { SOUND_PATH_COUNT = 7, SOUND_PATH_SIZE = 261 };

struct stSysVoiceSetInfo {
    uint8_t byFriendMsg;
    uint8_t byFlockMsg;
    uint8_t bySystemMsg;
    uint8_t byFriendOnline;
    uint8_t byVideoRequest;
    uint8_t byCurtain;
    // friend message, flock message, system message, friend online, video
    // request, video waiting for acceptance, curtain change
    char szSoundPath[SOUND_PATH_COUNT][SOUND_PATH_SIZE];
};
static_assert(sizeof(stSysVoiceSetInfo) == 1833, "SysVoiceSetInfo");

struct stSysVoiceSetInfoExtra {
    uint8_t byAllSoundsOff;
    uint8_t reserved[535];
};
static_assert(sizeof(stSysVoiceSetInfoExtra) == 536, "SysVoiceSetInfoExtra");

struct stSysOnlineStateSetInfo {
    uint8_t bySwitchWhenIdle;
    uint8_t bySwitchInFullScreen;
    uint8_t pad[2];
    uint32_t dwIdleMinutes;
    uint16_t wIdleState;
    uint16_t wFullScreenState;
};
static_assert(sizeof(stSysOnlineStateSetInfo) == 12, "SysOnlineStateSetInfo");

enum { REPLY_TEXT_COUNT = 10, REPLY_TEXT_SIZE = 101 };

struct stSysAutoReplySetInfo {
    uint32_t dwAutoReplyInUse;  // 0 none, n the n-th text
    uint32_t dwAutoReplyState;
    uint32_t dwUnused;
    uint32_t dwAutoReplyCount;
    char szAutoReply[REPLY_TEXT_COUNT][REPLY_TEXT_SIZE];
    uint8_t pad[2];
    uint32_t dwQuickReplyChosen;
    uint32_t dwQuickReplyCount;
    char szQuickReply[REPLY_TEXT_COUNT][REPLY_TEXT_SIZE];
    uint8_t pad2[2];
};
static_assert(sizeof(stSysAutoReplySetInfo) == 2048, "SysAutoReplySetInfo");

struct stSysAgencySetInfo {
    uint8_t byUseBrowserSettings;
    uint8_t pad[3];
    uint32_t dwProxyType;
    char szServer[18];
    uint8_t pad2[2];
    uint32_t dwPort;
    char szUser[21];
    char szPassword[21];
    char szDomain[21];
    uint8_t spare;
};
static_assert(sizeof(stSysAgencySetInfo) == 96, "SysAgencySetInfo");

struct stSysTransFileSetInfo {
    char szReceiveFolder[260];
    uint32_t dwSecurityLevel;  // 1 low: accept every file; 2 medium: rename risky files; 3 high: accept none
};
static_assert(sizeof(stSysTransFileSetInfo) == 264, "SysTransFileSetInfo");

struct stSysCatchScreenSetInfo {
    uint32_t dwSeconds;
    uint32_t dwWidth;
    uint32_t dwHeight;
    uint32_t dwFrames;
    uint32_t dwIntervalMs;
    uint32_t dwPlaybackMs;
};
static_assert(sizeof(stSysCatchScreenSetInfo) == 24, "SysCatchScreenSetInfo");

struct stSysColorizeSetInfo {
    uint32_t dwShift[3];
    uint8_t byFlag;
    uint8_t byValue;
    uint8_t pad[2];
    float fValue;
    uint32_t dwValue1;
    uint32_t dwValue2;
};
static_assert(sizeof(stSysColorizeSetInfo) == 28, "SysColorizeSetInfo");

struct stVoiceChannelSysSet {
    uint32_t dwHotKey[3];
    uint32_t dwSpeakKey;       // virtual key
    uint32_t dwOptionBits;     // 8 key held, 0x80 mouse button held, else by level
};
static_assert(sizeof(stVoiceChannelSysSet) == 20, "VoiceChannelSysSet");
// The bit of dwOptionBits that keeps the microphone boost on.
const uint32_t kVoiceOptionMicBoost = 0x40;

struct stVoiceChannelSysSetExtra {
    uint8_t byMouseButton;
    uint8_t byVoiceLevel;
    uint8_t byMouseMode;
    uint8_t pad;
    uint32_t dwValue;
    uint8_t reserved[16];
};
static_assert(sizeof(stVoiceChannelSysSetExtra) == 24, "VoiceChannelSysSetExtra");

struct stDelayUpdateSysSet {
    uint8_t byPostpone;
    uint8_t pad;
    uint16_t wDays;
    uint32_t dwChoiceTime;     // server time in seconds
    uint8_t reserved[8];
};
static_assert(sizeof(stDelayUpdateSysSet) == 16, "DelayUpdateSysSet");

#pragma pack(pop)

// Every option record of the logged-on user, in file order.
struct stSysSet {
    stSysBaseSetInfo baseSet;
    stSysBaseSetInfoExtra baseSetExtra;
    stSysHotKeySetInfo hotKeySet;
    stSysVoiceSetInfo voiceSet;
    stSysVoiceSetInfoExtra voiceSetExtra;
    stSysOnlineStateSetInfo onlineStateSet;
    stSysAutoReplySetInfo autoReplySet;
    stSysAgencySetInfo agencySet;
    stSysTransFileSetInfo transFileSet;
    stSysCatchScreenSetInfo catchScreenSet;
    int32_t hideCurrentWnd;
    stSysColorizeSetInfo colorizeSet;
    stVoiceChannelSysSet voiceChannelSet;
    stVoiceChannelSysSetExtra voiceChannelSetExtra;
    stDelayUpdateSysSet delayUpdateSet;
};
