#pragma once
// The program folder: the folder of Renewer's own executable, ending in a
// backslash. Every file Renewer reads or writes lies in it.
#include <string>

const std::wstring& GetProgramFolder();
// Points Renewer at another folder (tests); the log starts anew there.
// Called before any worker runs.
void SetProgramFolder(const std::wstring& folder);
// The program folder followed by a relative name.
std::wstring ProgramFile(const wchar_t* pszRelative);
