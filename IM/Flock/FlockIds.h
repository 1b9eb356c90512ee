#pragma once
// Resource and command ids of the flock windows: the flock chat window and
// its panes, the member pane and its list's menus, and the flock notices.

#define IDD_FLOCK_CHAT_USER_LIST 517
#define IDD_FLOCK_ADD_SUCC 496
#define IDD_FLOCK_INFOR_NOTIFY 288
#define IDD_FLOCK_SYSMSG_NOTIFY 531

#define IDC_FLOCK_USER_LIST 1169
#define IDC_FLOCK_ADD_SUCC_LINK 1435
#define IDC_FLOCK_NOTIFY_TEXT 1107
#define IDC_FLOCK_SYSMSG_VIEW 1258

// The member list's menus: another member for a manager, the own row, another
// member for an ordinary member, the own row of the creator.
#define IDR_FLOCK_MANAGER_MENU 248
#define IDR_FLOCK_SELF_MENU 249
#define IDR_FLOCK_MEMBER_MENU 250
#define IDR_FLOCK_CREATOR_SELF_MENU 259

#define ID_FLOCK_START_CHAT 32988
#define ID_FLOCK_SEE_INFO 32989
#define ID_FLOCK_ADD_FRIEND 32990
#define ID_FLOCK_SHIELD_MEMBER 32991
#define ID_FLOCK_REMOVE_MEMBER 32993
#define ID_FLOCK_MODIFY_OWN_CARD 32994
#define ID_FLOCK_QUIT 32995
#define ID_FLOCK_SEE_OWN_INFO 33004
#define ID_FLOCK_DISMISS 33005
#define ID_FLOCK_TRANSFER 33006
#define ID_FLOCK_MODIFY_MEMBER_CARD 33429
#define ID_FLOCK_INVITE_TO_CHANNEL 33459

// Pixbank icons.
#define IDI_FLOCK_SEARCH 439
#define IDI_FLOCK_QUESTION 472
#define IDI_FLOCK_NOTICE 473
#define IDI_FLOCK_SHIELD_MARK 514

// The flock chat window and its panes.
#define IDD_FLOCK_CHAT_MAIN 201
#define IDD_FLOCK_CHAT_LEFT 202
#define IDD_FLOCK_CHAT_RIGHT 203
#define IDC_FLOCK_TITLE_LINK 1059
#define IDC_FLOCK_HEAD 1464
#define IDC_FLOCK_ID_LABEL 1488
#define IDC_FLOCK_TEXT_LINE 1651
#define IDC_FLOCK_TABS 1398
#define IDC_FLOCK_ANNOUNCEMENT 1
#define IDC_FLOCK_RECORDS 454
#define ID_FLOCK_RECV_MODE 32872
