#pragma once
// Where the programs take their libraries from. Each program limits the
// library search of its process at start, so that no library lying in the
// working folder, beside a document or along PATH is ever taken for one of
// its own; and every library loaded at run time is loaded by its full path:
// ours from the program folder (or a folder of it, such as "plugin\"), the
// system's from the system folder.
#include "WySystem/WySystemDef.h"

#include <windows.h>

#include <string>

// Narrows the search of the process to the program's folder and the system
// folder (SetDefaultDllDirectories). On a system without that call the
// working folder is at least taken out of it. The first call of a program's
// start-up; false when neither could be done.
WYSYSTEM_API bool appLimitLibrarySearch();

// Loads the library at an absolute path; the libraries it imports are
// looked for beside it first. Null, without a try, for a relative path.
WYSYSTEM_API HMODULE appLoadLibraryAt(const std::wstring& path);
// A bare file name (appIsBareFileName) from the folder, which ends in a
// backslash; null for any other name.
WYSYSTEM_API HMODULE appLoadLibraryFrom(const std::wstring& folder, const wchar_t* pszName);
// A library of ours, from the folder of the program's executable.
WYSYSTEM_API HMODULE appLoadProgramLibrary(const wchar_t* pszName);
// A library of the system, from the system folder only.
WYSYSTEM_API HMODULE appLoadSystemLibrary(const wchar_t* pszName);
