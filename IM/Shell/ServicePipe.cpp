#include "IM/Shell/ServicePipe.h"

#include "WySystem/ScopedHandle.h"

namespace {
const DWORD kBusyWaitMs = 20000;
} // namespace

void SendInstanceGUIDToService(const GUID& guid, const wchar_t* pszPipe)
{
    CFileHandle pipe;
    for (;;) {
        pipe.Reset(::CreateFileW(pszPipe, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        if (pipe.IsValid())
            break;
        if (::GetLastError() != ERROR_PIPE_BUSY || !::WaitNamedPipeW(pszPipe, kBusyWaitMs))
            return;
    }
    DWORD dwMode = PIPE_READMODE_MESSAGE;
    ::SetNamedPipeHandleState(pipe.Get(), &dwMode, nullptr, nullptr);
    DWORD dwWritten = 0;
    ::WriteFile(pipe.Get(), &guid, sizeof(guid), &dwWritten, nullptr);
}
