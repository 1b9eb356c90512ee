#pragma once
// The menu-mnemonic handler of the channel windows' pop-up menus (their
// WM_MENUCHAR): a typed character picks the enabled item whose text holds
// it, upper-cased, right after "&"; the item's command is posted to the
// window and the menu closes. UI thread only.
#include <windows.h>

// The command of the first enabled item marked with the character; -1
// when none is.
int MatchMenuMnemonic(HMENU hMenu, wchar_t chTyped);
// The WM_MENUCHAR answer: MNC_CLOSE after a match, 0 (the default
// handling) otherwise.
LRESULT OnSkinMenuChar(wchar_t chTyped, HMENU hMenu, HWND hWnd);
