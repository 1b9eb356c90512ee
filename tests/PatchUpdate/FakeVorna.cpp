// Stands in for the client program: appends its command line to
// "vorna-args.txt" beside itself. With "-stay" it keeps running until it
// is ended, a minute at most.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR lpCmdLine, int)
{
    wchar_t szPath[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    std::wstring path(szPath);
    path = path.substr(0, path.find_last_of(L'\\') + 1) + L"vorna-args.txt";
    std::wstring args(lpCmdLine);
    int n = ::WideCharToMultiByte(CP_UTF8, 0, args.c_str(), static_cast<int>(args.size()), nullptr, 0, nullptr, nullptr);
    std::string line(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, args.c_str(), static_cast<int>(args.size()), &line[0], n, nullptr, nullptr);
    line += "\n";
    HANDLE hFile = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (hFile != INVALID_HANDLE_VALUE) {
        DWORD dwWritten = 0;
        ::WriteFile(hFile, line.data(), static_cast<DWORD>(line.size()), &dwWritten, nullptr);
        ::CloseHandle(hFile);
    }
    if (args.find(L"-stay") != std::wstring::npos)
        ::Sleep(60000);
    return 0;
}
