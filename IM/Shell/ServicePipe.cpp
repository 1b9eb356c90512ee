#include "IM/Shell/ServicePipe.h"

#include "WySystem/ScopedHandle.h"

namespace {
const DWORD kBusyWaitMs = 20000;
const int kBusyWaits = 3;
} // namespace

void SendInstanceGUIDToService(const GUID& guid, const wchar_t* pszPipe)
{
    CFileHandle pipe;
    // Whoever holds the pipe's name may learn who the client is, never act
    // as him; and a pipe that stays busy is given up after a few waits.
    for (int nWait = 0;; ++nWait) {
        pipe.Reset(::CreateFileW(pszPipe, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
        if (pipe.IsValid())
            break;
        if (::GetLastError() != ERROR_PIPE_BUSY || nWait == kBusyWaits || !::WaitNamedPipeW(pszPipe, kBusyWaitMs))
            return;
    }
    DWORD dwMode = PIPE_READMODE_MESSAGE;
    ::SetNamedPipeHandleState(pipe.Get(), &dwMode, nullptr, nullptr);
    DWORD dwWritten = 0;
    ::WriteFile(pipe.Get(), &guid, sizeof(guid), &dwWritten, nullptr);
}
