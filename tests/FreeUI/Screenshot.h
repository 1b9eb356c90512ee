#pragma once
// Pictures of windows for people to look at: taken from the window's own
// DC, kept as PNG files in the build folder's screenshots folder.
#include <windows.h>

#include <string>

// A 32-bit copy of the window as it is on the screen; the caller deletes it.
HBITMAP CaptureWindow(HWND hWnd);
// Saves as <build>\screenshots\<name>.png; answers the path, empty on failure.
std::wstring SaveScreenshot(HBITMAP hBitmap, const std::wstring& name);
