#pragma once
// The shortcut "vorna.lnk" in the current user's Startup folder that starts
// the client with Windows. It is made through the shell link object, so the
// shell reads it as any other shortcut.
#include <string>

// The shortcut's full path; empty when the shell names no Startup folder.
std::wstring GetStartupShortcutPath();
// A shortcut to vorna.exe of the program folder (ending in a backslash or
// not), working in that folder. False when it could not be written.
bool CreateStartupShortcut(const std::wstring& programFolder);
// Removes the shortcut; one that is not there is no failure.
bool DeleteStartupShortcut();
