#pragma once
// The empty windowed program left open while a bench measures an idle
// window beside it: the cost of waiting for messages under this Wine, read
// from the Linux side over the same seconds.
#include "Bench.h"
#include "LinuxProcess.h"

#include "Support/GuardWait.h"

#include <memory>
#include <string>

namespace bench {

// The empty windowed program kept open in a corner of the screen, away
// from the client's windows.
class CIdleBaseline {
public:
    CIdleBaseline()
    {
        m_hProcess = StartProgram(m_program, L"stay");
        if (!m_hProcess)
            return;
        WaitUntil([&] { return (m_hWnd = ::FindWindowW(L"EmptyProgram", nullptr)) != nullptr; });
        ::SetWindowPos(m_hWnd, HWND_BOTTOM, ::GetSystemMetrics(SM_CXSCREEN) - 200, ::GetSystemMetrics(SM_CYSCREEN) - 200, 0, 0,
                       SWP_NOSIZE | SWP_NOACTIVATE);
        m_pLinux = std::make_unique<CLinuxProcess>(m_program);
    }
    ~CIdleBaseline()
    {
        if (!m_hProcess)
            return;
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        if (::WaitForSingleObject(m_hProcess, kGuardWaitMs) != WAIT_OBJECT_0)
            ::TerminateProcess(m_hProcess, 1);
        ::CloseHandle(m_hProcess);
    }
    CIdleBaseline(const CIdleBaseline&) = delete;
    CIdleBaseline& operator=(const CIdleBaseline&) = delete;

    bool Found() const { return m_hWnd && m_pLinux && m_pLinux->Found(); }
    HWND Window() const { return m_hWnd; }
    const CLinuxProcess& Linux() const { return *m_pLinux; }

private:
    const std::wstring m_program = ProgramFolder() + L"BenchEmptyProgram.exe";
    HANDLE m_hProcess = nullptr;
    HWND m_hWnd = nullptr;
    std::unique_ptr<CLinuxProcess> m_pLinux;
};

} // namespace bench
