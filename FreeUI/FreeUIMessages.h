#pragma once
// Messages and notification codes the library's controls send their owners.
#include <windows.h>

#define WM_FREEUI_VALUECHANGED (WM_USER + 1000)
#define WM_FREEUI_PICTURELBUTTONDOWN (WM_USER + 50)
#define WM_FREEUI_PICTURERBUTTONDOWN (WM_USER + 51)
// Posted by a link static: lParam is the id of the clicked link item.
#define WM_FREEUI_LINKCLICKED (WM_USER + 200)
#define WM_FREEUI_TABCHANGING (WM_USER + 1351)
#define WM_FREEUI_TABRECLICK (WM_USER + 1352)
// Posted by a font combo box to itself: fill the list of faces.
#define WM_FREEUI_FILLFONTS (WM_USER + 123)
#define WM_FREEUI_HEADERDIVIDER (WM_USER + 1401)
#define WM_FREEUI_CALENDARCHANGED (WM_USER + 1510)
#define WM_FREEUI_CALENDARDAYCLICK (WM_USER + 1511)

// WM_NOTIFY codes: the mouse entered or left a control with hover notices on.
#define FREEUI_NM_MOUSEENTER 2524
#define FREEUI_NM_MOUSELEAVE 2525
#define FREEUI_LVN_CHECKCHANGED (-123)
