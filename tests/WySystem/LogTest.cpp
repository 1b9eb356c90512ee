/*
 * Checks the process log, the cache of failed assertions, the clean-up of old log files, logs
 * opened on a chosen path and the system information block. Tests that look at process log output
 * run their calls inside LoggedBy and compare the text it returns, while the explicit log tests
 * read their file back from disk. The assertion cache and the executable's start time are process
 * state that no test here resets, so expectations have to hold after whatever ran earlier in the
 * same process.
 */
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"
#include "WySystem/SystemInfo.h"

#include "Support/LogCapture.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>

namespace {
std::wstring LogPath()
{
    // The pointer form of dynamic_cast yields null for another log type, which callers then see as
    // an empty path.
    CFileLog* pLog = dynamic_cast<CFileLog*>(&Engine_GetFileLog());
    return pLog ? pLog->GetFileName() : std::wstring();
}

// Matches exactly 20 characters: 19 for the bracketed date and time and one for the blank after
// them.
const std::regex kStamp(R"(\[\d\d-\d\d-\d\d \d\d:\d\d:\d\d\] )");
} // namespace

TEST(ProcessLog, DefaultFileIsInTheLogFolderNamedByStartTime)
{
    std::wstring path = LogPath();
    ASSERT_FALSE(path.empty());
    // regex_match must cover the whole path, so the leading .* is what admits any parent folder.
    std::wregex pattern(LR"(.*\\log\\WySystem_LogTest_\d\d-\d\d-\d\d\.log)", std::regex::icase);
    EXPECT_TRUE(std::regex_match(path, pattern)) << appWideToAnsi(path);
}

TEST(ProcessLog, LineIsStampedAndCutAt1023Bytes)
{
    std::string text = LoggedBy([] { Release_WriteLogF("hello %d\n", 42); });
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\[\d\d-\d\d-\d\d \d\d:\d\d:\d\d\] hello 42\n)"))) << text;

    // The limit counts the formatted message without its stamp: 2000 bytes are cut to 1023, and 20
    // + 1023 gives the 1043 expected. No newline is added after the cut.
    std::string big(2000, 'a');
    text = LoggedBy([&] { Release_WriteLogF("%s", big.c_str()); });
    ASSERT_EQ(20u + 1023u, text.size());
    EXPECT_TRUE(std::regex_match(text.substr(0, 20), kStamp));
    EXPECT_EQ(std::string(1023, 'a'), text.substr(20));
}

TEST(ProcessLog, LinesOfTwoThreadsNeverMix)
{
    auto writer = [](char tag) {
        for (int i = 0; i < 300; ++i)
            Release_WriteLogF("%c%c%c line %d\n", tag, tag, tag, i);
    };
    // Both joins happen inside the captured call, so all 600 lines are written before the capture
    // ends.
    std::string text = LoggedBy([&] {
        std::thread a(writer, 'A'), b(writer, 'B');
        a.join();
        b.join();
    });
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    // The tag has to appear three times in a row, so a line spliced from both threads fails the
    // match.
    std::regex whole(R"(\[\d\d-\d\d-\d\d \d\d:\d\d:\d\d\] (AAA|BBB) line \d+)");
    while (std::getline(lines, line)) {
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
        ++count;
    }
    EXPECT_EQ(600, count);
}

TEST(AssertionCache, KeepsTheTenMostRecentInSlotOrder)
{
    // Twelve reports go into ten slots, so 11 and 12 replace 1 and 2 in place. The %s would be
    // expanded if the stored text were ever used as a format string.
    for (int i = 1; i <= 12; ++i) {
        std::string expr = "entry" + std::to_string(i) + " %s";
        appAssertReleaseReport(expr.c_str(), "void Fn(int)", "C:\\src\\a.cpp", 100 + i);
    }
    std::string dump = LoggedBy(DumpCachLog);
    const std::string prefix = appWideToAnsi(L"断言：");
    const std::string failed = appWideToAnsi(L" 失败！");
    std::vector<int> order;
    // The 5 skips "entry", and stoi stops at the blank before %s. Moving pos on by one keeps find
    // from returning the same hit again.
    for (size_t pos = 0; (pos = dump.find(prefix + "entry", pos)) != std::string::npos; ++pos)
        order.push_back(std::stoi(dump.substr(pos + prefix.size() + 5)));
    EXPECT_EQ((std::vector<int>{11, 12, 3, 4, 5, 6, 7, 8, 9, 10}), order);
    // The expression is stored verbatim, with signature, file and line.
    EXPECT_NE(std::string::npos, dump.find(prefix + "entry12 %s" + failed + "\nvoid Fn(int)\nC:\\src\\a.cpp:112\n"));
    EXPECT_NE(std::string::npos, dump.find("AssertFatal/Assert"));
}

TEST(AssertionCache, MacroRecordsFailedExpressionOnly)
{
    int value = 3;
    WY_ASSERT(value == 3);
    WY_ASSERT(value == 4);
    std::string dump = LoggedBy(DumpCachLog);
    EXPECT_NE(std::string::npos, dump.find("value == 4"));
    // The cache spans tests, so this text must not be a failed expression anywhere else in the
    // program.
    EXPECT_EQ(std::string::npos, dump.find("value == 3"));
    // TestBody is the method that gtest's TEST macro generates, so finding it shows that the
    // enclosing function was recorded.
    EXPECT_NE(std::string::npos, dump.find("TestBody"));
}

TEST(OldLogs, OnlyFilesOlderThanAnHourAreDeleted)
{
    CTempDir dir;
    CreateDirectoryW(dir.File(L"log").c_str(), nullptr);
    WriteWholeFile(dir.File(L"log\\recent.log"), "x");
    WriteWholeFile(dir.File(L"log\\old.log"), "x");
    WriteWholeFile(dir.File(L"log\\old.txt"), "x");
    // 59 and 61 minutes lie on either side of the one-hour limit. The old .txt file shows that age
    // alone is not enough for deletion.
    SetFileAgeSeconds(dir.File(L"log\\recent.log"), 59 * 60);
    SetFileAgeSeconds(dir.File(L"log\\old.log"), 61 * 60);
    SetFileAgeSeconds(dir.File(L"log\\old.txt"), 61 * 60);

    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    // ClearLogFiles takes no path and works from the current directory. That setting belongs to
    // the whole process, so it is put back before the checks can end the test.
    SetCurrentDirectoryW(dir.Path().c_str());
    ClearLogFiles();
    SetCurrentDirectoryW(cwd);

    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(dir.File(L"log\\recent.log").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(dir.File(L"log\\old.log").c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(dir.File(L"log\\old.txt").c_str()));
}

TEST(ExplicitLog, AppendAndTruncateModes)
{
    CTempDir dir;
    std::wstring path = dir.File(L"a.log");
    {
        CFileLog log(path.c_str(), true);
        log << "one " << "two\n";
    }
    {
        // With false the file keeps "one two" and grows; with true, as in the last block, merely
        // opening it empties it.
        CFileLog log(path.c_str(), false);
        log.writeString("three\n");
        log.close();
        log.writeString("after close\n");
    }
    // Each \n reaches the disk as \r\n, and the text written after close() is dropped.
    EXPECT_EQ("one two\r\nthree\r\n", ReadWholeFile(path));
    {
        CFileLog log(path.c_str(), true);
    }
    EXPECT_EQ("", ReadWholeFile(path));
    CFileLog missing(dir.File(L"no\\such\\folder.log").c_str(), true);
    missing.writeString("ignored");  // an unopened file is a quiet no-op
}

TEST(SystemInfoLog, WritesTheBlocksAndStartTime)
{
    // The start time is empty until the block is written, so no earlier test in the process may
    // write it.
    EXPECT_STREQ("", GetExeStartTime());
    std::string text = LoggedBy(WriteLogSystemInfo);
    EXPECT_NE(std::string::npos, text.find("Exe:\t\t"));
    EXPECT_NE(std::string::npos, text.find("\nCPUID:\n" + std::string(50, '-') + "\nv_name:\t\t"));
    EXPECT_NE(std::string::npos, text.find("checks:\t\t0000000f\n\n"));
    EXPECT_NE(std::string::npos, text.find("ProcessorArchitecture\t\tPROCESSOR_ARCHITECTURE_AMD64\n"));
    EXPECT_NE(std::string::npos, text.find("OS Version:\t\tWindows NT Build "));
    EXPECT_NE(std::string::npos, text.find("physical memory:\ttotal "));
    EXPECT_TRUE(std::regex_match(std::string(GetExeStartTime()), std::regex(R"(\[\d\d/\d\d/\d\d  \d\d:\d\d:\d\d\] )")));
}

TEST(SystemInfoLog, CpuModelTable)
{
    struct Case { const char* vendor; int family, model; const char* name; };
    const Case kCases[] = {
        {"GenuineIntel", 4, 1, "INTEL 486DX"}, {"GenuineIntel", 6, 5, "INTEL Pentium-II"},
        {"GenuineIntel", 6, 10, "INTEL Pentium-III"}, {"GenuineIntel", 6, 9, "Unknown"},
        {"AuthenticAMD", 5, 12, "AMD K6-3"}, {"AuthenticAMD", 6, 99, "AMD ATHLON"},
        {"CyrixInstead", 1, 2, "Cyrix"}, {"", 0, 0, "Unknown"},
    };
    for (const Case& c : kCases)
        EXPECT_STREQ(c.name, CpuModelName(c.vendor, c.family, c.model)) << c.vendor << " " << c.family << "/" << c.model;
}

TEST(SystemInfoLog, VersionFormatting)
{
    VS_FIXEDFILEINFO info = {};
    // MAKELONG takes the low word first: (7, 2) reads as 2.7 and (1, 345) as 345.1.
    info.dwFileVersionMS = MAKELONG(7, 2);
    info.dwFileVersionLS = MAKELONG(1, 345);
    Version32 v;
    v.Fill(info);
    char sz[32];
    v.Format(sz, sizeof(sz));
    EXPECT_STREQ("2.7.345.1", sz);
    VS_FIXEDFILEINFO none;
    EXPECT_FALSE(GetAppVersionInfo(&none));  // test programs carry no version resource
}
