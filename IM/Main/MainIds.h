#pragma once
// Resources and control ids of the main window, its panels and its pages.
#define IDD_IM_BASE 102
#define IDD_IM_MAIN 133
#define IDD_IM_FRIEND 144
#define IDD_FLOCK_TREE 263
#define IDD_FUNC_PANEL 299
#define IDD_FRIEND_TREE 476
#define IDD_LATEST_TREE 477

// The buddy list's controls.
#define IDC_IM_MIN 1003
#define IDC_IM_CLOSE 1004
#define IDC_IM_MAX 1005
#define IDC_IM_MAINMENU 1008
#define IDC_IM_MSGMGR 1009
#define IDC_IM_FIND 1018
#define IDC_IM_FACE 1020
#define IDC_IM_NICKNAME 1021
#define IDC_IM_STATE 1022
#define IDC_IM_SIGNATURE 1023
#define IDC_IM_NICKNAME_EDIT 1057
#define IDC_IM_PALETTE 1058
#define IDC_IM_CREATE_CHANNEL 1059
#define IDC_IM_NEWBIE_CARD 1215
#define IDC_IM_SIGNATURE_EDIT 1330
#define IDC_IM_NOTEBOOK 1413
#define IDC_IM_CUR_CHANNEL 1806

// The function panel's buttons.
#define IDC_FUNC_FRIENDS 1494
#define IDC_FUNC_VOICE 1215
#define IDC_FUNC_GAMES 1692

// The search bar of the contact panel and its pages.
#define IDC_SEARCH_EDIT 1622
#define IDC_SEARCH_LABEL 1623

// The contact panel's tab windows.
#define IDC_FRIEND_TABWND 166
#define IDC_FRIEND_FREETAB 472
