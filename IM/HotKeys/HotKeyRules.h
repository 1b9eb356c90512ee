#pragma once
// Which key combinations may become the client's global hot keys, and their
// registration on a window. Modifiers are in the hot-key box's convention
// (HOTKEYF_SHIFT 1, HOTKEYF_CONTROL 2, HOTKEYF_ALT 4, HOTKEYF_EXT 8); a
// stored hot key is (modifiers << 16) | virtual key, 0 for none.
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <string>

// Global hot-key ids on the main window.
enum {
    HOTKEY_ID_VIEW_MESSAGE = 4114,
    HOTKEY_ID_BOSS = 4115,
    HOTKEY_ID_CATCH_SCREEN = 4116,
};

// The sentence that refuses the combination; empty when it may be
// registered.
std::wstring HotKeyRefusal(WORD wKey, WORD wModifiers);
// Shows the refusal in the message box owned by pOwner and answers false;
// true when the combination may be registered.
bool CheckHotKey(WORD wKey, CWnd* pOwner, WORD wModifiers);
// The system's MOD_ flags. The extended-key flag only tells where the key
// sits on the keyboard; it is no modifier the user holds, so it is dropped.
UINT HotKeyModifiersToSystem(WORD wModifiers);
// Unregisters nID on the window, then registers the combination; false when
// another program holds it.
bool SetHotKey(WORD wModifiers, HWND hWnd, int nID, WORD wKey);
inline bool SetHotKeyValue(HWND hWnd, int nID, uint32_t dwValue)
{
    return SetHotKey(static_cast<WORD>(dwValue >> 16), hWnd, nID, static_cast<WORD>(dwValue & 0xFFFF));
}
