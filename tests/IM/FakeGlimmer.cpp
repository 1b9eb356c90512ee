// Stands in for the emoticon player in the magic emoticon tests: appends
// its argument, as the client gave it, as one UTF-8 line to
// "glimmer-args.txt" beside itself, and ends.
#include <windows.h>

#include <string>

namespace {
// The command line after the program's own name, quoted or not.
std::wstring Argument()
{
    const wchar_t* p = GetCommandLineW();
    if (*p == L'"') {
        p = wcschr(p + 1, L'"');
        p = p ? p + 1 : L"";
    } else {
        while (*p && *p != L' ')
            ++p;
    }
    while (*p == L' ')
        ++p;
    return p;
}
} // namespace

int wmain()
{
    wchar_t szPath[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    std::wstring record(szPath);
    record = record.substr(0, record.rfind(L'\\') + 1) + L"glimmer-args.txt";
    const std::wstring argument = Argument() + L"\n";
    char szLine[4096] = {};
    const int nBytes = WideCharToMultiByte(CP_UTF8, 0, argument.c_str(), -1, szLine, sizeof(szLine), nullptr, nullptr);
    HANDLE hFile = CreateFileW(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return 1;
    DWORD nWritten = 0;
    WriteFile(hFile, szLine, nBytes > 0 ? static_cast<DWORD>(nBytes - 1) : 0, &nWritten, nullptr);
    CloseHandle(hFile);
    return 0;
}
