#pragma once
// The dialog templates and control ids of a manager's discipline dialogs,
// the notices of the disciplined user, the broadcast window and the guild
// management page.
#define IDD_CHANNEL_KICK_MEMBER 365
#define IDD_CHANNEL_BOARD 380
#define IDD_CHANNEL_LOCK_CONFIRM 441
#define IDD_LOCKED_USER_RETURN 444
#define IDD_MEMBER_BE_KICKED 445
#define IDD_CHANNEL_LOCK_ID_MAC 456
#define IDD_KICK_OUT_CHANNEL 460
#define IDD_GUILD_MGR 513

#define IDC_LIMIT_EDIT 1687
#define IDC_KICK_PREFIX 1857
#define IDC_KICK_MINUTES 1858
#define IDC_KICK_SUFFIX 1811
#define IDC_LOCK_PROMPT 1690
#define IDC_LOCK_MINUTES 1856
#define IDC_CONFIRM_TEXT 1669
#define IDC_CONFIRM_LINK 1670
#define IDC_KICK_REASON_LABEL 1573
#define IDC_KICK_REASON 1574
#define IDC_KICKED_VIEW 1258

#define IDC_BOARD_HINT 1813
#define IDC_BOARD_TEXT_LABEL 1815
#define IDC_BOARD_TEXT 1404
#define IDC_BOARD_SEND 1058
#define IDC_BOARD_VOICE_LABEL 1816
#define IDC_BOARD_LEVEL 1589
#define IDC_BOARD_BEGIN 1059
#define IDC_BOARD_END 1215

#define IDC_GUILD_BROWSER 514
