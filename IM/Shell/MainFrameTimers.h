#pragma once
// The timers of the hidden main frame, by id.
#include <windows.h>

enum : UINT_PTR {
    // One-shot, the double-click time + 10 ms after a left press on the
    // tray icon: the press was a single click.
    TIMER_TRAY_CLICK = 1,
    // 100 ms: the tray's connecting animation.
    TIMER_TRAY_ANIMATION = 101,
    // Set by the animation manager.
    TIMER_ANIMATION = 301,
    // 2 s from the first logon: head-image downloads.
    TIMER_HEAD_DOWNLOAD = 1333,
    // One-shot, 15 s after logon: friends' online notices are heard again.
    TIMER_NOTICES_SETTLED = 1335,
    // 10 min: the 3/34 keep-alive.
    TIMER_KEEP_ONLINE = 1336,
    // 500 ms while head images are requested.
    TIMER_HEAD_REQUEST = 1337,
    // 10 min: the outside messenger's now-playing text.
    TIMER_MESSENGER_TEXT = 1339,
    // 10 s from logon: the time manager's keep-alive.
    TIMER_TIME_KEEP_ALIVE = 1340,
    // 1 h while in a channel: channel reports.
    TIMER_CHANNEL_REPORT = 1341,
    // One-shot, 5 s after logon: the first now-playing text, then 1336 and 1339.
    TIMER_FIRST_MESSENGER_TEXT = 1342,
    TIMER_CHANNEL_REFRESH = 1343,
    // One-shot, set at start-up: what the logon window does not need. A
    // timer's message comes only once the windows have painted, so the
    // logon window is on the screen first.
    TIMER_FINISH_START = 1344,
};

const UINT kTrayAnimationMs = 100;
const UINT kHeadDownloadMs = 2000;
const UINT kNoticesSettledMs = 15000;
const UINT kKeepOnlineMs = 600000;
const UINT kHeadRequestMs = 500;
const UINT kMessengerTextMs = 600000;
const UINT kTimeKeepAliveMs = 10000;
const UINT kChannelReportMs = 3600000;
const UINT kFirstMessengerTextMs = 5000;
