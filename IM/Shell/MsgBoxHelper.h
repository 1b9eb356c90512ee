#pragma once
#include "Platform/Afx/Afx.h"

// Flashes the window's taskbar button 4 times at 400 ms with the
// FlashWindowEx flags given (the program passes 14: until the window comes
// to the foreground); answers FlashWindowEx's result.
BOOL FlashWindowTimes(CWnd* pWnd, DWORD dwFlags);

// Whether the window is visible; false for a null object.
BOOL IsWndVisible(CWnd* pWnd);
