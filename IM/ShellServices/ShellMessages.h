#pragma once
// The user messages of the hidden main frame that the shell defines. The
// network core defines WM_USER+100 and +101 (IMLib/Net/ClientSocket.h) and
// the peer-to-peer ones, WM_USER+500 and +509 to +522 (IMLib/P2P/P2PHost.h).
#include <windows.h>

enum : UINT {
    // Start and stop the tray's connecting animation; for the stop, wParam
    // 1 shows the offline icon when the user is offline.
    WM_MAINFRAME_TRAY_ANIMATE = WM_USER + 523,
    WM_MAINFRAME_TRAY_ANIMATE_STOP = WM_USER + 524,
    // The game that started the client closed; wParam 1 asks to end.
    WM_MAINFRAME_GAME_CLOSED = WM_USER + 525,
    // End the client; wParam is passed to the quit path.
    WM_MAINFRAME_QUIT = WM_USER + 526,
    // The tray icon's callback: wParam the icon id, lParam the mouse message.
    WM_TRAY_NOTIFY = WM_USER + 600,
    WM_MAINFRAME_LOGON_WAIT_CANCEL = WM_USER + 602,
    // An animated emoticon is ready: wParam the user or flock id, lParam
    // the message number or -1.
    WM_MAINFRAME_SHOW_GLIMMER = WM_USER + 604,
    WM_MAINFRAME_SHOW_FLOCK_GLIMMER = WM_USER + 605,
    // The version checks: a newer version exists (after logon); the menu
    // check's answer, wParam an enVersionCheck (1 newer, 0 up to date, -1 failed).
    WM_MAINFRAME_NEW_VERSION = WM_USER + 606,
    WM_MAINFRAME_CHECK_VERSION_DONE = WM_USER + 607,
    // A background version check's servers for the logon: lParam an
    // stPublishedServers made with new, which the frame takes and deletes.
    WM_MAINFRAME_PRODUCT_SERVERS = WM_USER + 608,
    // Leave the current channel before entering the wanted one.
    WM_MAINFRAME_LEAVE_CHANNEL = WM_USER + 610,
    // Head size of the trees: wParam 1 small, anything else big.
    WM_MAINFRAME_HEAD_SIZE = WM_USER + 611,
    // Channel icons are waiting to be fetched: the frame starts timer 1337
    // unless it runs.
    WM_MAINFRAME_HEAD_DOWNLOAD = WM_USER + 356,
    // Enter the wanted channel; wParam non-zero marks the channel window.
    WM_MAINFRAME_ENTER_CHANNEL = WM_USER + 613,
    // A channel link from outside the client: wParam the channel id. The
    // user in another channel is asked before he leaves it for this one.
    WM_MAINFRAME_JOIN_LINK = WM_USER + 614,
};

// The logon window's own message: show it and put the focus in it.
const UINT WM_LOGON_SHOW = WM_USER + 102;
