#pragma once
// The folder that holds the installation's settings and data files
// ("imsetup.ini", "config.ini", "data\..."): the program folder, unless a
// test points the settings at a folder of its own.
#include <string>

// Ends in a backslash.
const std::wstring& GetConfigFolder();
// An empty folder goes back to the program folder.
void SetConfigFolder(const std::wstring& strFolder);
// The folder joined with a name relative to it, such as L"data\\AutoLogin.dat".
std::wstring GetConfigPath(const wchar_t* pszRelative);
