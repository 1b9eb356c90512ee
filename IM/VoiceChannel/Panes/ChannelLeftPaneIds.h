#pragma once
// The templates, menus, strings and control ids of the channel window's
// left pane: its mode bar, manager list, find bar and member tree.
#define IDD_CHANNEL_MODE_BAR 446
#define IDD_CHANNEL_FIND_BAR 447
#define IDR_CHANNEL_MANAGER_MENU 359
#define IDR_CHANNEL_MODE_MENU 360

// The mode menu.
#define ID_CHANNEL_MODE_FREE 33204
#define ID_CHANNEL_MODE_CHAIR 33205
#define ID_CHANNEL_MODE_QUEUE 33206

// The manager list's menu; its other commands are the member menu's.
#define ID_MANAGER_LOCATE 33197
#define ID_MANAGER_ADD_FRIEND 33200

// The lines of a mode: as found on entering, and as a manager set it.
#define IDS_CHANNEL_MODE_QUEUE_FOUND 150
#define IDS_CHANNEL_MODE_QUEUE_SET 151
#define IDS_CHANNEL_MODE_FREE_FOUND 152
#define IDS_CHANNEL_MODE_FREE_SET 153
#define IDS_CHANNEL_MODE_CHAIR_FOUND 154
#define IDS_CHANNEL_MODE_CHAIR_SET 155

#define IDC_LEFT_SPLITTER 1032
#define IDC_CHANNEL_MANAGER_LIST 1184
#define IDC_CHANNEL_MEMBER_TREE 1539
#define IDC_LATEST_SPEAKER_LIST 1668

// The find bar.
#define IDC_FIND_BAR_FIND 1002
#define IDC_FIND_BAR_MY_POS 1058
#define IDC_FIND_BAR_EXPAND 1216
