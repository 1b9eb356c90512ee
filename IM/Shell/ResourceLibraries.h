#pragma once
// The resource-only libraries the client loads by name from its folder: the
// general images (Pixbank), the small heads (Cameo), the big heads
// (Headpack), the faces (Smileset) and the dialog images (Panelset), and,
// after logon, the current skin's library (Veneer).
#include <windows.h>

#include <string>

struct stResourceLibraries {
    HMODULE hHeadpack = nullptr;
    HMODULE hSmileset = nullptr;
};

// Loads the five in that order into g_AppResources and heads; the first one
// that fails is named in a box ("Smileset.dll加载失败") and ends the loading,
// with the libraries before it still loaded.
bool LoadResourceLibraries(const std::wstring& programFolder, stResourceLibraries& heads);
// Frees the five, then the skin library.
void FreeResourceLibraries(stResourceLibraries& heads);

// Frees the library in the slot, then loads "Veneer.dll" from the current
// skin folder; tells the user and answers false when it cannot.
bool LoadSkinLibrary(HMODULE& hSlot);
