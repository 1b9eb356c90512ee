#pragma once
// Templates and controls of the games tab's dialogs.
#define IDD_ADD_NET_GAME 463
#define IDD_LOCATE_MMO 464
#define IDD_EXECUTE_GAME_FAILED 465

#define IDC_GAME_NAME_EDIT 1029
#define IDC_GAME_PATH_EDIT 1695
#define IDC_GAME_LINK_EDIT 1695
#define IDC_GAME_BROWSE 1696
#define IDC_GAME_SITE_LINK 1697

#define IDD_NET_GAME_PANEL 461
