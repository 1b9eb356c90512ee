#pragma once
// The dialog templates and control ids of the voice channel windows.
#define IDD_VOICE_CHANNEL_CHAT_MAIN 329

#define IDC_CHANNEL_TITLE 1058
#define IDC_CHANNEL_EXIT 1310
#define IDC_CHANNEL_MENU 1217
#define IDC_CHANNEL_VIEW 1221
#define IDC_CHANNEL_KARAOKE 1566
