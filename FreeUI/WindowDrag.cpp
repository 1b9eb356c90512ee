#include "FreeUI/WindowDrag.h"

void DragWindowWithPointer(HWND hWnd)
{
    // The move loop follows the real button, so the real one is asked, not
    // the controls' input: a button held only for a test would start a
    // loop that nothing ends.
    if (!hWnd || ::IsZoomed(hWnd) || !(::GetAsyncKeyState(VK_LBUTTON) & 0x8000))
        return;
    ::SendMessageW(hWnd, WM_NCLBUTTONDOWN, HTCAPTION, static_cast<LPARAM>(::GetMessagePos()));
}
