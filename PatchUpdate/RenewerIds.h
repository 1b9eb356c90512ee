#pragma once
// Resource ids of Renewer, shared by its resource script and its code.
#define IDR_MAINFRAME 128
#define IDD_UPDATEIM_DIALOG 158
#define IDD_CLOSE_DIALOG 159
#define IDB_UPDATE_SIDE 160

#define IDC_UPDATE_RESTART 1001
#define IDC_UPDATE_PROGRESS 1004
#define IDC_UPDATE_STATE 1005
#define IDC_UPDATE_LINK 1006
#define IDC_UPDATE_HISTORY 1007
#define IDC_CLOSE_FORCE 1001

// The program's title, also the caption of the link's error box.
#define IDS_RENEWER_TITLE 57344

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
