#pragma once
// Dialog templates, controls and commands of the temporary chat window and
// its panes; the voice menu is the private window's.
#define IDD_TEMP_CHAT 273
#define IDD_TEMP_CHAT_LEFT 274
#define IDD_TEMP_CHAT_RIGHT 275
#define IDC_TEMP_NAME_LINK 1058
#define IDC_TEMP_HEAD 1368
#define IDC_TEMP_STRIP 1651
#define IDC_TEMP_TOP_TOOLBAR 32785
#define IDC_TEMP_RECORD_PAGE 454
#define ID_TEMP_ADD_FRIEND 33070
