/*
 * Runs a child process with its standard output on an anonymous pipe and hands that output back
 * line by line. Start fills the process and pipe handles the other calls work on, so it comes
 * first. ReadLine gathers raw bytes in m_pending and cuts lines from it, so whatever follows a
 * line end waits there for the next call.
 */
#include "Support/ChildLines.h"

CChildLines::~CChildLines()
{
    if (m_process.IsValid() && ::WaitForSingleObject(m_process.Get(), 0) != WAIT_OBJECT_0)
        ::TerminateProcess(m_process.Get(), 1);
}

bool CChildLines::Start(std::wstring command)
{
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE hRead = nullptr, hWrite = nullptr;
    if (!::CreatePipe(&hRead, &hWrite, &sa, 0))
        return false;
    m_read.Reset(hRead);
    CKernelHandle write(hWrite);
    ::SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write.Get();
    si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line it is given, so it gets the buffer of this
    // function's own copy.
    if (!::CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        return false;
    m_process.Reset(pi.hProcess);
    ::CloseHandle(pi.hThread);
    m_dwThreadID = pi.dwThreadId;
    return true;
}

bool CChildLines::ReadLine(std::string& line, DWORD nWaitMs)
{
    line.clear();
    bool bLine = false;
    PumpUntil(
        [&] {
            // Looked at before the pipe: what an ended child wrote is there.
            const bool bEnded = ::WaitForSingleObject(m_process.Get(), 0) == WAIT_OBJECT_0;
            DWORD nAvailable = 0;
            char sz[512];
            DWORD nRead = 0;
            // The peek comes first because ReadFile on an empty pipe would block and stop the
            // message pump. With 700 bytes waiting, one round takes 512 and the next 188.
            while (::PeekNamedPipe(m_read.Get(), nullptr, 0, nullptr, &nAvailable, nullptr) && nAvailable > 0 &&
                   ::ReadFile(m_read.Get(), sz, nAvailable < sizeof(sz) ? nAvailable : sizeof(sz), &nRead, nullptr) && nRead)
                m_pending.append(sz, nRead);
            const size_t nEnd = m_pending.find('\n');
            if (nEnd != std::string::npos) {
                line = m_pending.substr(0, nEnd);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                // Only the line handed out is removed: "a\r\nb\n" gives "a" now and keeps "b\n".
                m_pending.erase(0, nEnd + 1);
                bLine = true;
            }
            return bLine || bEnded;
        },
        nWaitMs);
    return bLine;
}

bool CChildLines::WaitForExit(DWORD* pdwExitCode, DWORD nWaitMs)
{
    const bool bEnded = PumpUntil([&] { return ::WaitForSingleObject(m_process.Get(), 0) == WAIT_OBJECT_0; }, nWaitMs);
    if (bEnded && pdwExitCode)
        ::GetExitCodeProcess(m_process.Get(), pdwExitCode);
    return bEnded;
}
