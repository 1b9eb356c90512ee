/*
 * Path questions are answered by splitting the path into drive, folder, name and extension,
 * joining the wanted parts, and copying them cut to the caller's buffer. The program folder is
 * worked out once and kept in a static string. UpdateFile stands apart and replaces one file with
 * another on disk.
 */
#include "WySystem/FileHelper.h"

#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

std::wstring CFileHelper::s_strModuleDir;

namespace {
// Text that is too long is cut to nLength - 1 characters without a report; with a length of 0
// nothing is written.
void CopyBounded(wchar_t* pszOut, size_t nLength, const std::wstring& text)
{
    if (nLength == 0)
        return;
    size_t n = text.copy(pszOut, nLength - 1);
    pszOut[n] = L'\0';
}

struct SplitPath {
    explicit SplitPath(const wchar_t* pszPath)
    {
        _wsplitpath(pszPath, szDrive, szDir, szName, szExt);
    }
    wchar_t szDrive[_MAX_DRIVE];
    wchar_t szDir[_MAX_DIR];
    wchar_t szName[_MAX_FNAME];
    wchar_t szExt[_MAX_EXT];
};
} // namespace

const std::wstring& CFileHelper::GetModuleDir()
{
    // An empty result is not taken as cached, so the next call asks the system again.
    if (s_strModuleDir.empty()) {
        wchar_t szPath[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, szPath, MAX_PATH);
        SplitPath parts(szPath);
        // The folder part keeps its last backslash: "C:\App\bin\x.exe" gives "C:" and "\App\bin\".
        s_strModuleDir = std::wstring(parts.szDrive) + parts.szDir;
    }
    return s_strModuleDir;
}

void CFileHelper::GetModuleDir(wchar_t* pszOut, size_t nLength)
{
    CopyBounded(pszOut, nLength, GetModuleDir());
}

void CFileHelper::GetDirFromFileName(const wchar_t* pszPath, wchar_t* pszOut, size_t nLength)
{
    SplitPath parts(pszPath);
    CopyBounded(pszOut, nLength, std::wstring(parts.szDrive) + parts.szDir);
}

void CFileHelper::GetFileNameFromPath(const wchar_t* pszPath, wchar_t* pszOut, size_t nLength)
{
    SplitPath parts(pszPath);
    CopyBounded(pszOut, nLength, std::wstring(parts.szName) + parts.szExt);
}

void CFileHelper::GetExtFromFileName(const wchar_t* pszPath, wchar_t* pszOut, size_t nLength)
{
    SplitPath parts(pszPath);
    CopyBounded(pszOut, nLength, parts.szExt);
}

// Values are rounded, not cut: 1536 gives "2K", 1572864 gives "1.5M", and 1048575, still below the
// M limit, gives "1024K".
void CFileHelper::ConvertBinToString(uint32_t nBytes, wchar_t* pszOut, size_t nLength)
{
    wchar_t sz[64];
    if (nBytes < 1024u)
        _snwprintf(sz, 64, L"%dB", static_cast<int>(nBytes));
    else if (nBytes < 1048576u)
        _snwprintf(sz, 64, L"%0.0lfK", nBytes / 1024.0);
    else if (nBytes < 1073741824u)
        _snwprintf(sz, 64, L"%0.1lfM", nBytes / 1048576.0);
    else
        _snwprintf(sz, 64, L"%0.2lfG", nBytes / 1073741824.0);
    // _snwprintf writes no terminator when the text fills the buffer.
    sz[63] = L'\0';
    CopyBounded(pszOut, nLength, sz);
}

int CFileHelper::UpdateFile(const wchar_t* pszSource, const wchar_t* pszDest)
{
    DWORD srcAttr = GetFileAttributesW(pszSource);
    if (srcAttr == INVALID_FILE_ATTRIBUTES || (srcAttr & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    DWORD dstAttr = GetFileAttributesW(pszDest);
    if (dstAttr != INVALID_FILE_ATTRIBUTES && !(dstAttr & FILE_ATTRIBUTE_DIRECTORY)) {
        DWORD writable = dstAttr & ~FILE_ATTRIBUTE_READONLY;
        // If read-only was the one attribute set, the mask leaves 0, and FILE_ATTRIBUTE_NORMAL
        // stands for "no attributes".
        SetFileAttributesW(pszDest, writable ? writable : FILE_ATTRIBUTE_NORMAL);
        // MOVEFILE_COPY_ALLOWED lets the move cross volumes, where it becomes a copy and a delete.
        return MoveFileExW(pszSource, pszDest, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) ? 1 : 0;
    }
    // Reached when the destination is missing or a folder; without the replace flag an existing
    // folder makes the move fail.
    return MoveFileExW(pszSource, pszDest, MOVEFILE_COPY_ALLOWED) ? 1 : 0;
}
