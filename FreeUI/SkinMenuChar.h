#pragma once
// Mnemonics of the skinned pop-up menus: their entries are owner-drawn, so
// the system cannot match a typed letter to an entry's "&" itself. The
// owner's WM_MENUCHAR hands the letter here.
#include "Platform/Afx/Afx.h"

// True when the text is exactly "&": no mnemonic follows it.
bool IsAmpersandString(const CString& text);

// The entry of pMenu whose upper-cased text holds the typed character
// right after an "&": its command is posted to pWnd and the menu closes
// (MAKELRESULT(0, MNC_CLOSE)). Without such an entry 0, the default
// handling.
LRESULT OnSkinMenuChar(CWnd* pWnd, UINT nChar, CMenu* pMenu);
