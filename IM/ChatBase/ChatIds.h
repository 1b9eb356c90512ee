#pragma once
// Dialog templates and control ids of the chat views and bars.
#define IDD_FONT_BAR 177
#define IDD_CLOSE_CHAT_NOTIFY 375

#define IDC_FONT_FACE 1059
#define IDC_FONT_SIZE 1060
#define IDC_CLOSE_CHAT_NO_ASK 1108
#define IDC_CLOSE_CHAT_QUESTION 1109
#define IDC_FONT_BOLD 1372
#define IDC_FONT_ITALIC 1373
#define IDC_FONT_UNDERLINE 1374
#define IDC_FONT_COLOR 1375

// The chat window bases: the left pane's controls, the send-key and capture
// menus and the safety notice of a new record view.
#define IDS_CHAT_SAFETY_NOTICE 142
#define IDR_SEND_KEY_MENU 207
#define IDR_CHAT_CATCH_MENU 317
#define IDC_CHAT_SCROLL_END 1
#define IDC_CHAT_RECORD_VIEW 1026
#define IDC_CHAT_INPUT 1027
#define IDC_CHAT_SEND 1030
#define IDC_CHAT_CLOSE 1031
#define IDC_CHAT_SPLITTER 1032
#define IDC_CHAT_SWITCH_RIGHT 1033
#define IDC_CHAT_SEND_KEY 1300
#define IDC_CHAT_MID_TOOLBAR 32803
#define ID_CHAT_FONT 32786
#define ID_CHAT_FACE 32787
#define ID_SEND_CTRL_ENTER 32880
#define ID_SEND_ENTER 32881
#define ID_CHAT_CATCH_SCREEN 33144
#define ID_CHAT_CATCH_HIDE 33437
