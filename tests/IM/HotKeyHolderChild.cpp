// Another program holding a global hot key: registers the combination given
// as system modifiers and virtual key, says so through an event, and keeps
// it until told to let go or until the test program that started it ends.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4)
        return 1;
    const UINT nModifiers = static_cast<UINT>(wcstoul(argv[1], nullptr, 10));
    const UINT nKey = static_cast<UINT>(wcstoul(argv[2], nullptr, 10));
    const DWORD dwParent = static_cast<DWORD>(wcstoul(argv[3], nullptr, 10));
    if (!::RegisterHotKey(nullptr, 1, nModifiers, nKey))
        return 2;
    HANDLE hHeld = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, L"VornaTestHotKeyHeld");
    HANDLE hRelease = ::OpenEventW(SYNCHRONIZE, FALSE, L"VornaTestHotKeyRelease");
    HANDLE hParent = ::OpenProcess(SYNCHRONIZE, FALSE, dwParent);
    if (!hHeld || !hRelease || !hParent)
        return 3;
    ::SetEvent(hHeld);
    HANDLE handles[] = {hRelease, hParent};
    ::WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    ::UnregisterHotKey(nullptr, 1);
    ::CloseHandle(hParent);
    ::CloseHandle(hHeld);
    ::CloseHandle(hRelease);
    return 0;
}
