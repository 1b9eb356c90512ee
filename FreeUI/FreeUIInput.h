#pragma once
// What the controls read of the keyboard, the mouse and the input desktop,
// and how they arm their window timers, in one place: the system's by
// default, a test's stand-in when one is set, so a test can hold keys and
// buttons down, place the cursor, lock the workstation and deliver
// WM_TIMER itself.
#include <windows.h>

class IFreeUIInput {
public:
    virtual SHORT GetAsyncKeyState(int nVirtKey) = 0;
    // Screen coordinates.
    virtual BOOL GetCursorPos(LPPOINT lpPoint) = 0;
    virtual UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT nElapse) = 0;
    virtual BOOL KillTimer(HWND hWnd, UINT_PTR nIDEvent) = 0;
    // The keyboard layout's name of a key (scan code in bits 16 and up,
    // bit 24 the extended key); the names differ from one system to another.
    virtual int GetKeyNameText(LONG lParam, LPWSTR lpString, int cchSize) { return ::GetKeyNameTextW(lParam, lpString, cchSize); }
    // Whether the input desktop takes keys now: it can be switched to, or
    // it cannot be opened at all. A locked workstation refuses the switch.
    virtual bool IsInputDesktopUsable();

protected:
    ~IFreeUIInput() = default;
};

// The input the controls use now.
IFreeUIInput& FreeUIInput();
// Null goes back to the system's.
void FreeUISetInput(IFreeUIInput* pInput);

// Whether the key is held down now.
bool FreeUIKeyDown(int nVirtKey);
// The cursor position in the window's client coordinates.
POINT FreeUICursorInClient(HWND hWnd);
// A focus that arrives while Tab or an arrow key is held and Alt is not
// came by the keyboard; only such a focus shows the dotted frame.
bool FreeUIFocusByKeyboard();
