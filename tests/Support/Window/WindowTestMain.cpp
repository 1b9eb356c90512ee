// Window test programs start here. Each test runs with a message box
// answerer that nobody scripted, so a box the test did not expect fails it
// at once instead of waiting for a click that never comes. A crash or an
// abort ends the program with a failing code at once, naming the test: left
// to Wine's debugger, the process may be ended with code 0 and the run would
// pass. A bad access in the program's own code ends it too, before Wine's
// dispatch of timer messages can swallow it.
#include "Support/Window/MessageBoxAnswerer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {
// What a crashed test program ends with; never a code that passes.
const UINT kCrashExitCode = 3;

// Names the running test with what ended it, then ends the program.
void EndNamingTheTest(const char* pszWhat)
{
    const ::testing::TestInfo* pTest = ::testing::UnitTest::GetInstance()->current_test_info();
    fprintf(stderr, "%s in %s.%s\n", pszWhat, pTest ? pTest->test_suite_name() : "(no test)", pTest ? pTest->name() : "");
    fflush(stdout);
    fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), kCrashExitCode);
}

LONG WINAPI EndOnCrash(EXCEPTION_POINTERS* pInfo)
{
    char szWhat[64];
    snprintf(szWhat, sizeof(szWhat), "crashed (exception 0x%08lx at %p)", pInfo->ExceptionRecord->ExceptionCode,
             pInfo->ExceptionRecord->ExceptionAddress);
    EndNamingTheTest(szWhat);
    return EXCEPTION_EXECUTE_HANDLER;
}

// abort() would end the program with its message on a console nobody reads.
void EndOnAbort(int)
{
    EndNamingTheTest("aborted");
}

// Our code handles no bad access itself; Wine's own libraries do, and those
// are left to it.
bool InOwnCode(const void* pAddress)
{
    HMODULE hModule = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(pAddress), &hModule))
        return true;
    return hModule == ::GetModuleHandleW(nullptr);
}

LONG WINAPI EndOnOwnBadAccess(EXCEPTION_POINTERS* pInfo)
{
    const EXCEPTION_RECORD& record = *pInfo->ExceptionRecord;
    if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION || !InOwnCode(record.ExceptionAddress))
        return EXCEPTION_CONTINUE_SEARCH;
    return EndOnCrash(pInfo);
}

class CStrayBoxGuard : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { m_pAnswerer = std::make_unique<CMessageBoxAnswerer>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { m_pAnswerer.reset(); }

    std::unique_ptr<CMessageBoxAnswerer> m_pAnswerer;
};
} // namespace

int main(int argc, char** argv)
{
    signal(SIGABRT, EndOnAbort);
    // A window lane's display outlives its programs: the pointer starts
    // where a new display puts it, in the middle, not where the program
    // before left it over some control.
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2);
    ::SetUnhandledExceptionFilter(EndOnCrash);
    ::AddVectoredExceptionHandler(1, EndOnOwnBadAccess);
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CStrayBoxGuard);
    return RUN_ALL_TESTS();
}
