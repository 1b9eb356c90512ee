#pragma once
// Tells the tray icon when the pointer rests on it and when it leaves, by
// WM_MOUSEHOVER and WM_MOUSELEAVE posted to the icon's window. The tracker
// thread comes with the notice subsystem; until then the icon sees neither.
#include <windows.h>

class CTrayPos {
public:
    void StartTrack(HWND) {}
};
