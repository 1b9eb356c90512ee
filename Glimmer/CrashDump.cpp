#include "CrashDump.h"

#include "WySystem/LibraryLoader.h"

#include <dbghelp.h>

namespace {
typedef BOOL(WINAPI* PFN_MiniDumpWriteDump)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                           PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);

class CLibrary {
public:
    explicit CLibrary(HMODULE h) : m_h(h) {}
    ~CLibrary()
    {
        if (m_h)
            ::FreeLibrary(m_h);
    }
    CLibrary(const CLibrary&) = delete;
    CLibrary& operator=(const CLibrary&) = delete;
    HMODULE Get() const { return m_h; }

private:
    HMODULE m_h;
};

class CDumpFile {
public:
    explicit CDumpFile(HANDLE h) : m_h(h) {}
    ~CDumpFile()
    {
        if (m_h != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_h);
    }
    CDumpFile(const CDumpFile&) = delete;
    CDumpFile& operator=(const CDumpFile&) = delete;
    HANDLE Get() const { return m_h; }

private:
    HANDLE m_h;
};
} // namespace

bool WriteCrashDump(EXCEPTION_POINTERS* pException)
{
    // A library of that name beside the program or in the current folder
    // would run inside a crashing process: only the system's will do.
    CLibrary dbghelp(appLoadSystemLibrary(L"dbghelp.dll"));
    auto pfnWriteDump = dbghelp.Get() ? reinterpret_cast<PFN_MiniDumpWriteDump>(reinterpret_cast<void*>(
                                            ::GetProcAddress(dbghelp.Get(), "MiniDumpWriteDump")))
                                      : nullptr;
    if (!pfnWriteDump)
        return false;
    CDumpFile file(::CreateFileW(kCrashDumpName, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE)
        return false;
    MINIDUMP_EXCEPTION_INFORMATION exception = {};
    exception.ThreadId = ::GetCurrentThreadId();
    exception.ExceptionPointers = pException;
    exception.ClientPointers = FALSE;
    return pfnWriteDump(::GetCurrentProcess(), ::GetCurrentProcessId(), file.Get(), MiniDumpNormal,
                        pException ? &exception : nullptr, nullptr, nullptr) != FALSE;
}

LONG WINAPI GlimmerCrashFilter(EXCEPTION_POINTERS* pException)
{
    WriteCrashDump(pException);
    return EXCEPTION_EXECUTE_HANDLER;
}
