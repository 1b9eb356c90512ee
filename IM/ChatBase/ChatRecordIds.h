#pragma once
// Dialog templates and control ids of the chat-records viewer and the
// dialogs it opens.
#define IDD_DEL_MORE_CHAT_RECORD 519

#define IDC_DEL_MORE_COMBO 1059
#define IDC_DEL_MORE_PROMPT 1683
#define IDC_DEL_MORE_ALL 1882
#define IDC_DEL_MORE_OLDER 1883
#define IDC_DEL_MORE_SUFFIX 1884

#define IDD_WEB_CHAT_RECORD 454
#define IDC_RECORD_DISPLAY 455
#define IDC_RECORD_CALENDAR 1058
#define IDC_RECORD_PAGE_FIRST 1236
#define IDC_RECORD_PAGE_LAST 1239
#define IDC_RECORD_PAGE_COUNT 1240
#define IDC_RECORD_PAGE_PREFIX 1299
#define IDC_RECORD_PAGE_NEXT 1365
#define IDC_RECORD_PAGE_PREVIOUS 1366
#define IDC_RECORD_PAGE_EDIT 1685
#define IDC_RECORD_DATE 1687

// The viewer's context-menu commands.
#define ID_RECORD_SAVE_PICTURE 1032
#define ID_RECORD_ADD_FACE 1033
#define ID_RECORD_COPY 1034
#define ID_RECORD_DELETE_SELECTED 2024
#define ID_RECORD_DELETE_MORE 2025

// Pictures of the viewer: the page buttons in the skin, four each (normal,
// hover, pressed, disabled), the calendar button's states and its icon.
#define IDB_RECORD_PAGE_LAST 342
#define IDB_RECORD_PAGE_NEXT 346
#define IDB_RECORD_PAGE_PREVIOUS 350
#define IDB_RECORD_PAGE_FIRST 354
#define IDB_RECORD_CALENDAR_NORMAL 368
#define IDB_RECORD_CALENDAR_HOVER 369
#define IDB_RECORD_CALENDAR_PRESSED 370
#define IDI_RECORD_CALENDAR 723
