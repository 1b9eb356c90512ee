#pragma once
// The face library Smileset.dll, which start-up loads from the program
// folder for the life of the process; null before that.
#include <windows.h>

inline HMODULE GetFaceLibrary()
{
    return ::GetModuleHandleW(L"Smileset.dll");
}
