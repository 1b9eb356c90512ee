#pragma once
// Another program holding a global hot key (IM_HotKeyHolderChild.exe beside
// the test program), for the windows that report a taken key.
#include "Support/GuardWait.h"

#include <windows.h>

#include <string>

// Starts another program holding a hot key; it lets go when the object goes.
class CHotKeyHolder {
public:
    CHotKeyHolder(UINT nModifiers, UINT nKey)
    {
        m_hHeld = ::CreateEventW(nullptr, TRUE, FALSE, L"VornaTestHotKeyHeld");
        m_hRelease = ::CreateEventW(nullptr, TRUE, FALSE, L"VornaTestHotKeyRelease");
        wchar_t szPath[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
        std::wstring exe = szPath;
        exe = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"IM_HotKeyHolderChild.exe";
        std::wstring line = L"\"" + exe + L"\" " + std::to_wstring(nModifiers) + L" " + std::to_wstring(nKey) + L" " +
                           std::to_wstring(::GetCurrentProcessId());
        STARTUPINFOW si = {sizeof(si)};
        if (::CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_process)) {
            ::CloseHandle(m_process.hThread);
            HANDLE handles[] = {m_hHeld, m_process.hProcess};
            m_bHeld = ::WaitForMultipleObjects(2, handles, FALSE, kGuardWaitMs) == WAIT_OBJECT_0;
        }
    }
    ~CHotKeyHolder()
    {
        ::SetEvent(m_hRelease);
        if (m_process.hProcess) {
            ::WaitForSingleObject(m_process.hProcess, kGuardWaitMs);
            ::CloseHandle(m_process.hProcess);
        }
        ::CloseHandle(m_hHeld);
        ::CloseHandle(m_hRelease);
    }
    bool IsHeld() const { return m_bHeld; }

private:
    HANDLE m_hHeld;
    HANDLE m_hRelease;
    PROCESS_INFORMATION m_process = {};
    bool m_bHeld = false;
};
