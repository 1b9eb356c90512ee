#pragma once
// What a user sees rather than what a window draws: the order of the
// top-level windows and the screen's own pixels, with whatever lies on top.
#include "Support/PixelBuffer.h"

#include <windows.h>

// True when both are top-level windows and hUpper comes before hLower in
// the window order (nearer the user).
bool IsAboveInWindowOrder(HWND hUpper, HWND hLower);

// The screen inside rc (screen coordinates) as it is shown now.
CPixelBuffer CaptureScreen(const RECT& rc);
