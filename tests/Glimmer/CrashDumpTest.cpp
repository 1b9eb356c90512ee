// The player's crash dump: a minidump in the current folder, written from
// the exception of the calling thread.
#include "CrashDump.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

namespace {
class CCurrentFolder {
public:
    explicit CCurrentFolder(const std::wstring& folder)
    {
        ::GetCurrentDirectoryW(MAX_PATH, m_szBefore);
        ::SetCurrentDirectoryW(folder.c_str());
    }
    ~CCurrentFolder() { ::SetCurrentDirectoryW(m_szBefore); }

private:
    wchar_t m_szBefore[MAX_PATH] = {};
};

// An exception as the filter receives it: raised, and caught by a handler
// that hands its record and context on.
struct stCaught {
    EXCEPTION_RECORD record;
    CONTEXT context;
};
stCaught g_caught;

LONG WINAPI KeepException(EXCEPTION_POINTERS* pInfo)
{
    if (pInfo->ExceptionRecord->ExceptionCode != 0xE0474C4D)
        return EXCEPTION_CONTINUE_SEARCH;
    g_caught.record = *pInfo->ExceptionRecord;
    g_caught.context = *pInfo->ContextRecord;
    return EXCEPTION_CONTINUE_EXECUTION;
}

TEST(CrashDump, WritesAMinidumpOfTheCaughtException)
{
    PVOID pHandler = ::AddVectoredExceptionHandler(1, KeepException);
    ::RaiseException(0xE0474C4D, 0, 0, nullptr);
    ::RemoveVectoredExceptionHandler(pHandler);
    ASSERT_EQ(0xE0474C4Du, g_caught.record.ExceptionCode);

    CTempDir temp;
    CCurrentFolder current(temp.Path());
    WriteWholeFile(temp.File(kCrashDumpName), "an older dump, longer than the signature");
    EXCEPTION_POINTERS pointers = {&g_caught.record, &g_caught.context};
    ASSERT_TRUE(WriteCrashDump(&pointers));
    const std::string dump = ReadWholeFile(temp.File(kCrashDumpName));
    ASSERT_GT(dump.size(), 32u);
    EXPECT_EQ("MDMP", dump.substr(0, 4));
    EXPECT_EQ(EXCEPTION_EXECUTE_HANDLER, GlimmerCrashFilter(&pointers));
}
} // namespace
