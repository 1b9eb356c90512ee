#pragma once
// The player's resource and command ids.
#define IDS_APP_TITLE 103
#define IDI_GLIMMER 107
#define IDI_SMALL 108
// The window class name and the accelerator table share their id.
#define IDC_GLIMMER 109
#define IDR_PLAYER_MENU 129
#define IDM_EXIT 32778
