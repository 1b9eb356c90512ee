/*
 * Routes the key, cursor and timer calls through one replaceable object, g_pInput, which starts
 * out as the system's. The key and cursor helpers below go through FreeUIInput, so a replacement
 * changes their answers too.
 */
#include "FreeUI/FreeUIInput.h"

#include <initializer_list>

namespace {
class CSystemInput : public IFreeUIInput {
public:
    SHORT GetAsyncKeyState(int nVirtKey) override { return ::GetAsyncKeyState(nVirtKey); }
    BOOL GetCursorPos(LPPOINT lpPoint) override { return ::GetCursorPos(lpPoint); }
    UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT nElapse) override { return ::SetTimer(hWnd, nIDEvent, nElapse, nullptr); }
    BOOL KillTimer(HWND hWnd, UINT_PTR nIDEvent) override { return ::KillTimer(hWnd, nIDEvent); }
};

CSystemInput g_systemInput;
IFreeUIInput* g_pInput = &g_systemInput;
} // namespace

bool IFreeUIInput::IsInputDesktopUsable()
{
    HDESK hDesktop = ::OpenDesktopW(L"Default", 0, FALSE, DESKTOP_SWITCHDESKTOP);
    if (!hDesktop)
        return true;
    const bool bUsable = ::SwitchDesktop(hDesktop) != FALSE;
    ::CloseDesktop(hDesktop);
    return bUsable;
}

IFreeUIInput& FreeUIInput()
{
    return *g_pInput;
}

void FreeUISetInput(IFreeUIInput* pInput)
{
    // The pointer is kept but not owned, so the object must live until another call replaces it.
    g_pInput = pInput ? pInput : &g_systemInput;
}

bool FreeUIKeyDown(int nVirtKey)
{
    // The high bit means the key is down now; the rest is masked off.
    return (FreeUIInput().GetAsyncKeyState(nVirtKey) & 0x8000) != 0;
}

POINT FreeUICursorInClient(HWND hWnd)
{
    POINT pt = {0, 0};
    FreeUIInput().GetCursorPos(&pt);
    ::ScreenToClient(hWnd, &pt);
    return pt;
}

bool FreeUIFocusByKeyboard()
{
    // Alt+Tab also holds Tab down, so Alt is ruled out first.
    if (FreeUIKeyDown(VK_MENU))
        return false;
    for (int nKey : {VK_TAB, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) {
        if (FreeUIKeyDown(nKey))
            return true;
    }
    return false;
}
