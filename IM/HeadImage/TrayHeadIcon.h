#pragma once
// The 16 x 16 head of a person as a tray icon: his own head picture when he
// has one on disk, else his built-in head from the small head library.
#include <windows.h>

#include <cstdint>

class CCharBase;

// The folder that holds the person's downloaded head picture, ending in a
// backslash. Null (the default) takes the logged-on user's folder of his
// friends' heads.
HICON CreateTrayHeadIcon(const CCharBase& person, const wchar_t* pszHeadFolder = nullptr);
// The same head in the look of the person's presence, as the contact trees
// show it: grey offline or invisible, the busy or away mark in its
// bottom-right corner, as it is in the online states.
HICON CreatePresenceHeadIcon(const CCharBase& person, const wchar_t* pszHeadFolder = nullptr);

// The built-in head resource of the small head library for head number n;
// numbers outside 2 to 62 show head 1.
UINT TrayHeadResourceID(uint32_t dwHeadNumber);
