#pragma once
// Points the program folder, for the settings and data files and for the
// per-user folders alike, at a folder of the test's own that holds what an
// installation carries for a user session: the default skin's folder and
// the animated-face table.
#include "DataFixtures.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Config/ConfigFolder.h"

#include <windows.h>

#include <string>

inline void UseProgramFolder(std::wstring folder)
{
    if (folder.empty() || folder.back() != L'\\')
        folder += L'\\';
    for (const wchar_t* pszSub : {L"data", L"skin", L"skin\\defaultskin"})
        CreateDirectoryW((folder + pszSub).c_str(), nullptr);
    CopyFileW((GeneratedDataFolder() + L"data\\animationface.xml").c_str(), (folder + L"data\\animationface.xml").c_str(),
              FALSE);
    SetConfigFolder(folder);
    SetUserPathRoot(folder);
}

inline void LeaveProgramFolder()
{
    SetConfigFolder(L"");
    SetUserPathRoot(L"");
}
