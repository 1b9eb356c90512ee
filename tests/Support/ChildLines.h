#pragma once
// A child process whose standard output this process reads line by line,
// as the tests read the report lines of the small programs they start.
// Every wait pumps the calling thread's messages (a COM server the child
// calls may live on it) and is bounded.
#include "Support/MessagePump.h"
#include "WySystem/ScopedHandle.h"

#include <windows.h>

#include <string>

class CChildLines {
public:
    CChildLines() = default;
    // Ends the child if it still runs.
    ~CChildLines();
    CChildLines(const CChildLines&) = delete;
    CChildLines& operator=(const CChildLines&) = delete;

    // Starts the command line; the child inherits only its output pipe.
    bool Start(std::wstring command);
    HANDLE Process() const { return m_process.Get(); }
    DWORD ThreadID() const { return m_dwThreadID; }
    // The next line, without its line end; false when the child ended or
    // nothing came within the wait.
    bool ReadLine(std::string& line, DWORD nWaitMs = kPumpWaitMs);
    bool WaitForExit(DWORD* pdwExitCode, DWORD nWaitMs = kPumpWaitMs);

private:
    CKernelHandle m_process;
    CKernelHandle m_read;
    DWORD m_dwThreadID = 0;
    std::string m_pending;
};
