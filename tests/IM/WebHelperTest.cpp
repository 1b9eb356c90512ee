/*
 * These tests drive OpenURL, StartProcess and GetPatchIndex and check what each hands to Windows,
 * writes to the log or returns to its caller. The URL tests put a recorder in place of the shell,
 * so a call leaves an entry in a shared list that is cleared before each test. The process tests
 * start a real probe program from a temporary folder and read back the record it leaves there. The
 * index test writes a small setup file per row and compares the number that comes back.
 */
#include "IM/Notice/WebHelper.h"

#include "tests/Support/GuardWait.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/ScopedSeam.h"
#include "tests/Support/TempDir.h"
#include "WySystem/FileHelper.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
struct stShellCall {
    std::wstring verb;
    std::wstring file;
    bool bParameters;
    int nShow;
};
std::vector<stShellCall> g_calls;
INT_PTR g_nShellResult = 42;

// Takes the shell's place and returns whatever g_nShellResult holds. ShellExecute reports success
// with a value above 32, so the default of 42 counts as opened.
HINSTANCE WINAPI RecordShellExecute(HWND, LPCWSTR pszVerb, LPCWSTR pszFile, LPCWSTR pszParameters, LPCWSTR, INT nShow)
{
    // A null string is stored as empty, because a std::wstring can't be built from a null pointer.
    // Parameters are kept only as present or absent.
    g_calls.push_back({pszVerb ? pszVerb : L"", pszFile ? pszFile : L"", pszParameters != nullptr, nShow});
    return reinterpret_cast<HINSTANCE>(g_nShellResult);
}

class OpenURLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_nShellResult = 42;
    }

    CScopedSeam<PFN_SHELLEXECUTEW> m_shell{SetShellExecuteForOpenURL, RecordShellExecute};
};
} // namespace

TEST_F(OpenURLTest, AWebAddressGoesToTheShellAsOneArgument)
{
    // The escaped bytes, the query and the fragment must all reach the shell unchanged, as one
    // file argument with no parameters.
    const wchar_t* kURL = L"https://www.vorna.example/news?id=7&t=%E4%B8%AD#top";
    EXPECT_TRUE(OpenURL(kURL));
    ASSERT_EQ(1u, g_calls.size());
    EXPECT_EQ(L"open", g_calls[0].verb);
    EXPECT_EQ(kURL, g_calls[0].file);
    EXPECT_FALSE(g_calls[0].bParameters);
    EXPECT_EQ(SW_SHOWNORMAL, g_calls[0].nShow);
}

TEST_F(OpenURLTest, EverythingButAWebAddressIsRefusedBeforeTheShell)
{
    struct Case {
        const char* name;
        const wchar_t* url;
    };
    // 17 characters of prefix plus 2100 make 2117. The string must outlive the table below, which
    // keeps only a pointer to its text.
    const std::wstring tooLong = L"http://a.example/" + std::wstring(2100, L'a');
    // In the ideographic space row the literal is split after \x3000, since the b that follows is
    // a hex digit and would otherwise become part of the escape.
    const Case kCases[] = {
        {"null", nullptr},
        {"empty", L""},
        {"file scheme", L"file:///C:/Windows/System32/calc.exe"},
        {"file with host", L"file://server/share/x.exe"},
        {"UNC path", L"\\\\server\\share\\setup.exe"},
        {"drive path", L"C:\\Windows\\notepad.exe"},
        {"bare program", L"calc.exe"},
        {"javascript", L"javascript:alert(1)"},
        {"vbscript", L"vbscript:msgbox(1)"},
        {"data", L"data:text/html,<script>x</script>"},
        {"other scheme", L"ftp://files.example/a"},
        {"own link scheme", L"vorna://join_channel:id=1"},
        {"ms protocol", L"ms-settings:privacy"},
        {"no host", L"http:///etc/passwd"},
        {"scheme only", L"https://"},
        {"host with backslash", L"http://a.example\\..\\x"},
        {"UNC behind scheme", L"http:\\\\server\\share"},
        {"blank inside", L"http://a.example/a b"},
        {"quote breaks argument", L"http://a.example/\" -silent"},
        {"line break", L"http://a.example/a\r\nb"},
        {"ideographic space", L"http://a.example/a\x3000" L"b"},
        {"bad percent", L"http://a.example/%zz"},
        {"truncated percent", L"http://a.example/%4"},
        {"port too big", L"http://a.example:70000/"},
        {"port not numeric", L"http://a.example:80a/"},
        {"user info", L"http://user@evil.example/"},
        {"leading dot host", L"http://.example/"},
        {"angle brackets", L"http://a.example/<x>"},
        {"too long", tooLong.c_str()},
    };
    for (const Case& c : kCases) {
        EXPECT_FALSE(OpenURL(c.url)) << c.name;
    }
    // Checked once after the loop: a single row that got through to the shell would leave an entry
    // here.
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(OpenURLTest, WellFormedAddressesAreAccepted)
{
    const wchar_t* kAccepted[] = {
        L"http://vorna.example",
        L"HTTPS://Vorna.Example:8443/path/page.html",
        L"http://192.168.0.1:80/a?b=c",
        L"http://游戏.example/首页",
        L"https://a.example/a(b)~c_d-e.f!$&'*+,;=:@",
    };
    // Asks IsWebAddress directly, so accepting an address is tested apart from opening it.
    for (const wchar_t* pszURL : kAccepted)
        EXPECT_TRUE(IsWebAddress(pszURL)) << testing::PrintToString(std::wstring(pszURL));
}

TEST_F(OpenURLTest, AShellFailureIsLoggedWithItsCodeAndNothingElseIsTried)
{
    // SE_ERR_NOASSOC is 31, which is not above 32 and so means failure. The same number must
    // appear in the log text below.
    g_nShellResult = SE_ERR_NOASSOC;
    // Starts as true so that the false expected below can only come from the call.
    bool bOpened = true;
    const std::string logged = LoggedBy([&] { bOpened = OpenURL(L"http://nothing-handles.example/"); });
    EXPECT_FALSE(bOpened);
    ASSERT_EQ(1u, g_calls.size()) << "no browser program is tried after the shell";
    EXPECT_NE(std::string::npos, logged.find("OpenURL ERROR ErrorCode = 31"));
}

TEST_F(OpenURLTest, ARefusedAddressIsNotWrittenToTheLog)
{
    const std::string logged = LoggedBy([] { OpenURL(L"javascript:secret-text"); });
    EXPECT_EQ(std::string::npos, logged.find("secret-text"));
    EXPECT_NE(std::string::npos, logged.find("OpenURL refused"));
}

namespace {
// Polls until the probe's record is complete, because the probe runs as a separate process and may
// still be writing.
std::wstring ReadProbeRecord(const std::wstring& path)
{
    std::wstring text;
    const bool bWhole = WaitUntil([&] {
        const std::string bytes = ReadWholeFile(path);
        // An odd byte count means a UTF-16 unit is only half written, so the read is tried again.
        if (bytes.empty() || bytes.size() % 2 != 0)
            return false;
        text.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
        // A complete record is two lines, each ended by a newline: the program's path, then its
        // command line.
        return std::count(text.begin(), text.end(), L'\n') == 2;
    });
    return bWhole ? text : L"<never started>";
}
} // namespace

TEST(StartProcessTest, AFolderWithBlanksStartsTheNamedProgram)
{
    CTempDir dir;
    const std::wstring probe = CFileHelper::GetModuleDir() + L"IM_ProcessProbe.exe";
    // The blank in the folder name is the point of the test: an unquoted line could be cut at
    // "my", which is why a decoy my.exe is placed beside the folder.
    const std::wstring folder = dir.File(L"my folder\\");
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(::CopyFileW(probe.c_str(), (folder + L"renewer.exe").c_str(), FALSE));
    // What an unquoted line without a program name would start.
    ASSERT_TRUE(::CopyFileW(probe.c_str(), dir.File(L"my.exe").c_str(), FALSE));

    ASSERT_TRUE(StartProcess(folder + L"renewer.exe", {L"-pIM", L"-runIM"}, folder));

    const std::wstring record = ReadProbeRecord(folder + L"probe-started.txt");
    const std::wstring expectedLine = L"\"" + folder + L"renewer.exe\" -pIM -runIM";
    // Compares the first line without regard to case, as Windows paths may differ in case and
    // still name the same file.
    EXPECT_EQ(0, ::_wcsicmp((folder + L"renewer.exe").c_str(), record.substr(0, record.find(L'\n')).c_str()))
        << testing::PrintToString(record);
    // The newlines on both sides make this a match of the whole second line, so extra or missing
    // arguments fail.
    EXPECT_NE(std::wstring::npos, record.find(L"\n" + expectedLine + L"\n")) << testing::PrintToString(record);
}

TEST(StartProcessTest, AnOverLongLineIsRefusedAndAMissingProgramFails)
{
    CTempDir dir;
    const std::wstring probe = CFileHelper::GetModuleDir() + L"IM_ProcessProbe.exe";
    ASSERT_TRUE(::CopyFileW(probe.c_str(), dir.File(L"probe.exe").c_str(), FALSE));

    // The argument alone fills the limit, so the program name added to it takes the line over. The
    // probe does exist, so a missing file can't be the cause of the refusal.
    const std::wstring longArgument(kMaxProcessCommandLine, L'x');
    bool bStarted = true;
    const std::string logged = LoggedBy([&] { bStarted = StartProcess(dir.File(L"probe.exe"), {longArgument}, dir.Path()); });
    EXPECT_FALSE(bStarted);
    EXPECT_NE(std::string::npos, logged.find("StartProcess refused"));
    EXPECT_FALSE(StartProcess(dir.File(L"missing.exe"), {}, dir.Path()));
}

TEST(PatchIndexTest, TheSetupFileOverridesAndEveryIndexIsClamped)
{
    struct Case {
        const char* name;
        const char* setup;
        int nIndex;
        int nExpected;
    };
    // Results stay within 0 to 5. A 9 in the file becomes 5, but 100 leaves the caller's 3 in
    // place. Without a value in the file the caller's own number is clamped, so 8 gives 5 and -1
    // gives 0.
    const Case kCases[] = {
        {"9 clamps to 5", "[Server]\r\npatchIndex=9\r\n", 2, 5},
        {"-3 clamps to 0", "[Server]\r\npatchIndex=-3\r\n", 2, 0},
        {"in range replaces", "[Server]\r\npatchIndex=4\r\n", 1, 4},
        {"100 keeps", "[Server]\r\npatchIndex=100\r\n", 3, 3},
        {"missing key keeps", "[Server]\r\nPatchServer0=a\r\n", 3, 3},
        {"missing key clamps high", "", 8, 5},
        {"missing key clamps low", "", -1, 0},
    };
    for (const Case& c : kCases) {
        // A new folder per row keeps one row's setup file from reaching the next. For an empty
        // setup text no file is written at all.
        CTempDir dir;
        if (*c.setup)
            WriteWholeFile(dir.File(L"imsetup.ini"), c.setup);
        int nIndex = c.nIndex;
        GetPatchIndex(nIndex, dir.Path());
        EXPECT_EQ(c.nExpected, nIndex) << c.name;
    }
}
