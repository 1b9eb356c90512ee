#pragma once
// The network notebook's template and controls.
#define IDD_NOTE_BOOK 261
#define IDC_NOTE_TEXT 1404
#define IDC_NOTE_SAVE 1405
#define IDC_NOTE_FRAME 1424
