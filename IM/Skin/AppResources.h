#pragma once
// The resource modules and window icons that the application object holds
// for the whole life of the process, as the client's windows reach them.
// The shell fills them at start-up and sets the skin module after logon;
// the windows only read them. UI thread only.
#include <windows.h>

struct stAppResources {
    // General images, icons and cursors.
    HMODULE hPixbank = nullptr;
    // Dialog images used before logon.
    HMODULE hPanelset = nullptr;
    // Small system head images: bitmap 698 + 4 x n for head n.
    HMODULE hCameo = nullptr;
    // The skin library of the current skin folder, loaded after logon.
    HMODULE hVeneer = nullptr;
    // The program's window icons (resources 267 and 265).
    HICON hBigIcon = nullptr;
    HICON hSmallIcon = nullptr;
};

extern stAppResources g_AppResources;
