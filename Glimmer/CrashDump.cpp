/*
 * Writes a minidump from inside the crashing process: the filter passes the exception to
 * WriteCrashDump, which looks up the dump function at run time and only then makes the file. The
 * library and the file are held by wrappers that close them on each way out.
 */
#include "CrashDump.h"

#include "WySystem/LibraryLoader.h"
#include "WySystem/ScopedHandle.h"

#include <dbghelp.h>

namespace {
typedef BOOL(WINAPI* PFN_MiniDumpWriteDump)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                           PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);
} // namespace

bool WriteCrashDump(EXCEPTION_POINTERS* pException)
{
    // A library of that name beside the program or in the current folder
    // would run inside a crashing process: only the system's will do.
    CModuleHandle dbghelp(appLoadSystemLibrary(L"dbghelp.dll"));
    auto pfnWriteDump = dbghelp.Get() ? reinterpret_cast<PFN_MiniDumpWriteDump>(reinterpret_cast<void*>(
                                            ::GetProcAddress(dbghelp.Get(), "MiniDumpWriteDump")))
                                      : nullptr;
    // Tested before CREATE_ALWAYS empties the file, so an earlier dump survives when the function
    // cannot be had.
    if (!pfnWriteDump)
        return false;
    CFileHandle file(::CreateFileW(kCrashDumpName, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid())
        return false;
    MINIDUMP_EXCEPTION_INFORMATION exception = {};
    // Right for the filter, which Windows runs on the thread that raised the exception.
    exception.ThreadId = ::GetCurrentThreadId();
    exception.ExceptionPointers = pException;
    // The exception pointers are addresses in this same process.
    exception.ClientPointers = FALSE;
    return pfnWriteDump(::GetCurrentProcess(), ::GetCurrentProcessId(), file.Get(), MiniDumpNormal,
                        pException ? &exception : nullptr, nullptr, nullptr) != FALSE;
}

LONG WINAPI GlimmerCrashFilter(EXCEPTION_POINTERS* pException)
{
    // The result changes nothing: the process ends with or without a dump.
    WriteCrashDump(pException);
    return EXCEPTION_EXECUTE_HANDLER;
}
