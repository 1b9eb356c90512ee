#pragma once
// Runs cases of this test program as a child started from a folder of its
// own, which holds a copy of the program and of the libraries it imports at
// start that lie beside it, and nothing else unless the caller puts it
// there. The binding tests use it to see what a program does when a
// library beside it is missing or of another version.
#include <windows.h>

#include <functional>
#include <string>

std::wstring ModulePath(HMODULE hModule);
// The folder of a path, ending in a backslash.
std::wstring FolderOf(const std::wstring& path);

struct stOwnFolderChild {
    // The gtest filter of the child's cases.
    std::wstring filter;
    // One variable set for the child only, telling its cases what to expect.
    std::wstring variable;
    std::wstring value;
    // Puts further files into the child's folder before it starts.
    std::function<void(const std::wstring& folder)> prepare;
    // Empty: the child's own folder.
    std::wstring workingFolder;
};

// The child's exit code; ~0 when it did not start or did not end.
DWORD RunOwnFolderChild(const stOwnFolderChild& run);
