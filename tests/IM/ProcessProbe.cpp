// Started by the process tests: writes its own path and its command line
// into "probe-started.txt" of its current folder, then ends.
#include <windows.h>

#include <string>

int wmain()
{
    wchar_t szModule[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szModule, MAX_PATH);
    const std::wstring record = std::wstring(szModule) + L"\n" + ::GetCommandLineW() + L"\n";
    HANDLE hFile = ::CreateFileW(L"probe-started.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return 1;
    DWORD dwWritten = 0;
    ::WriteFile(hFile, record.data(), static_cast<DWORD>(record.size() * sizeof(wchar_t)), &dwWritten, nullptr);
    ::CloseHandle(hFile);
    return 0;
}
