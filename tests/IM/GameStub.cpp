// A stand-in game program: it writes the folder it was started in to
// "started.txt" there and ends.
#include <windows.h>

#include <cstdio>

int wmain()
{
    wchar_t szFolder[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, szFolder);
    // Written under another name first, so the marker appears whole.
    FILE* pFile = _wfopen(L"started.tmp", L"wb");
    if (!pFile)
        return 1;
    fwrite(szFolder, sizeof(wchar_t), wcslen(szFolder), pFile);
    fclose(pFile);
    return ::MoveFileW(L"started.tmp", L"started.txt") ? 0 : 1;
}
