#pragma once
#include "WySystem/WySystemDef.h"

#include <cstddef>
#include <string>

// Program folder and path helpers. Every output buffer comes with its length
// in wide characters and is always terminated within it.
class WYSYSTEM_API CFileHelper {
public:
    // The folder of the running program, ending in a backslash.
    static void GetModuleDir(wchar_t* pszOut, size_t nLength);
    static const std::wstring& GetModuleDir();

    static void GetDirFromFileName(const wchar_t* pszPath, wchar_t* pszOut, size_t nLength);
    static void GetFileNameFromPath(const wchar_t* pszPath, wchar_t* pszOut, size_t nLength);
    // The extension with its dot; empty when there is none.
    static void GetExtFromFileName(const wchar_t* pszPath, wchar_t* pszOut, size_t nLength);

    // A byte count as 1023B, 1K, 1.0M or 1.00G.
    static void ConvertBinToString(uint32_t nBytes, wchar_t* pszOut, size_t nLength);

    // Moves pszSource over pszDest, clearing a read-only destination first.
    // 1 when moved; 0 when the source is missing, a folder, or the move fails.
    static int UpdateFile(const wchar_t* pszSource, const wchar_t* pszDest);

private:
    static std::wstring s_strModuleDir;
};
