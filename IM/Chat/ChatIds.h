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
