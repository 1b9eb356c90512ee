// Crashes in a child client: its crash section, its minidump and the bug
// report 7/12 that reaches the test server only when the notice's "发送"
// is pressed; also without the debugging library.
#include "IM/Shell/DumpError.h"
#include "IM/Shell/DumpErrorDlg.h"
#include "IM/Shell/ShellIds.h"
#include "IMLib/Protocol/MonitorCmd.h"
#include "Voice/DolbyVoiceEngine.h"

#include "FakeServer/FakeServer.h"
#include "HistoryDBTestSupport.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"

#include "WySystem/FileHelper.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Only a guard against a child that hangs, well inside the test's own
// time-out: the child ends by itself once its report is out.
const DWORD kChildWaitMs = 600000;

// One bug report record taken apart. A default one, with zeros and empty strings, stands for a
// record that was too short or never came, so the expectations on it fail instead of reading bytes
// that are not there.
struct stReport {
    uint32_t dwMagic = 0;
    uint32_t dwUserID = 0;
    std::string account;
    uint16_t wLength = 0;
    std::string text;
};

// Reads the fields at fixed offsets: the magic at 6 to 9, the user id at 43 to 46, the account at
// 47 to 79, the length at 80 and 81, the text from there on. That makes 82 bytes before the text,
// the number the two BugReportRecord tests count with.
stReport ParseReport(const std::string& record)
{
    stReport report;
    // The copies below do not check the size themselves; a record shorter than the fixed part must
    // leave here.
    if (record.size() < protocol::kBugReportFixed)
        return report;
    memcpy(&report.dwMagic, record.data() + 6, 4);
    memcpy(&report.dwUserID, record.data() + 43, 4);
    // The account field is 33 bytes wide whatever the name's length; going through c_str() ends
    // the name at its first NUL and drops the padding.
    report.account = record.substr(47, 33).c_str();
    memcpy(&report.wLength, record.data() + 80, 2);
    // The text runs to the record's end and not to wLength, so that a test can compare the two.
    report.text = record.substr(protocol::kBugReportFixed);
    return report;
}

// The log's CR LF line ends read as LF.
std::string Lines(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c != '\r')
            out += c;
    }
    return out;
}

// The WYD files of the temporary folder.
std::vector<std::wstring> DumpFiles()
{
    wchar_t szTemp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, szTemp);
    // FindFirstFileW has already filled fd with the first match, hence the loop that tests at its
    // end. No match leaves the list empty. The temporary path ends in a backslash, so the file
    // name is joined to it directly.
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((std::wstring(szTemp) + L"WYD*.tmp").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return files;
    do {
        files.push_back(std::wstring(szTemp) + fd.cFileName);
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
    return files;
}

// Each test scripts the server first, then runs a child to its end and looks at what the child
// left: its exit code, the record at the server, the dump in the temporary folder or the history
// in m_folder.
class CrashReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A dump left by an earlier run would be counted with the child's own, and the send test
        // wants exactly one.
        for (const std::wstring& file : DumpFiles())
            ::DeleteFileW(file.c_str());
        // The engine's log lies in the program's log folder, whatever the
        // working folder.
        ::CreateDirectoryW((CFileHelper::GetModuleDir() + L"log").c_str(), nullptr);
        // The last line is what the send test looks for in the report, after Lines has turned its
        // CR LF into LF.
        WriteWholeFile(VoiceEngineLogPath(), "engine line one\r\nengine line two\r\n");
        // Loading the symbols of a whole process takes seconds under Wine.
        m_server.SetStepTimeout(kChildWaitMs);
        // The server has to listen before a child starts, as the child gets its port on the
        // command line and leaves with 5 if it cannot connect.
        ASSERT_TRUE(m_server.Start());
    }
    void TearDown() override
    {
        for (const std::wstring& file : DumpFiles())
            ::DeleteFileW(file.c_str());
        ::DeleteFileW(VoiceEngineLogPath().c_str());
    }

    // Runs the child to its end; its exit code.
    DWORD RunChild(const wchar_t* pszButton, const wchar_t* pszDbgHelp, size_t nLogBytes)
    {
        const std::wstring program = CFileHelper::GetModuleDir() + L"IM_CrashChild.exe";
        // The program's path is quoted because it may hold spaces. With it the child sees five
        // arguments; at any other count it leaves with 2.
        std::wstring line = L"\"" + program + L"\" " + std::to_wstring(m_server.GetPort()) + L" " + pszButton + L" " +
                            pszDbgHelp + L" " + std::to_wstring(nLogBytes);
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        // CreateProcessW may write into the command line, so it gets the string's own buffer and
        // not a constant. The working folder is m_folder, where the child creates
        // crash-history.db.
        if (!::CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, m_folder.Path().c_str(),
                              &si, &pi))
            return 1000;
        ::CloseHandle(pi.hThread);
        // 1000 means the child never started, 1001 that it outlived the wait and was ended here.
        // The child's wmain returns 2 to 7 and never 0, so the 0 the tests expect can only come
        // from the crash path.
        DWORD dwExit = 1001;
        if (::WaitForSingleObject(pi.hProcess, kChildWaitMs) == WAIT_OBJECT_0)
            ::GetExitCodeProcess(pi.hProcess, &dwExit);
        else
            ::TerminateProcess(pi.hProcess, 1002);
        ::CloseHandle(pi.hProcess);
        return dwExit;
    }

    // Waits until the server has gone through its script, then wants exactly one record. With none
    // it hands back an empty report, so the caller's checks fail one by one without touching an
    // empty list.
    stReport ReceivedReport()
    {
        EXPECT_TRUE(m_server.WaitDone(kChildWaitMs)) << m_server.GetError();
        const std::vector<std::string> received = m_server.Received();
        EXPECT_EQ(1u, received.size());
        return received.empty() ? stReport() : ParseReport(received.back());
    }

    // Needs to be fresh for each child: CREATE TABLE probe fails on a database that already has
    // the table, and the child then leaves with 7.
    CTempDir m_folder;
    CFakeServer m_server;
};
} // namespace

TEST(BugReportRecord, ASeventyThousandByteLogIsCutToTheLongestText)
{
    const std::string log(70000, 'L');
    // Filled with X so that a byte BuildReport leaves unwritten, such as the closing NUL, shows up
    // in the comparisons.
    std::vector<char> buffer(protocol::kBugReportBuffer, 'X');
    const size_t nLength = wyErrorDump::BuildReport(log, 77, "account-of-exactly-thirty-three-bytes", buffer.data());
    // 82 + 65453 is 65535, the largest number 16 bits hold. The check is fatal because the next
    // line reads nLength bytes from the buffer.
    ASSERT_EQ(82u + 65453u, nLength);
    const stReport report = ParseReport(std::string(buffer.data(), nLength));
    EXPECT_EQ(20090121u, report.dwMagic);
    EXPECT_EQ(77u, report.dwUserID);
    // The name given has 37 characters; 32 of them and a NUL fill the field of 33 bytes.
    EXPECT_EQ("account-of-exactly-thirty-three-", report.account);
    EXPECT_EQ(65453, report.wLength);
    // The NUL counts as part of the text: 65452 letters and one NUL make 65453.
    EXPECT_EQ(std::string(65452, 'L') + '\0', report.text);
    EXPECT_EQ(7, buffer[0]);
    EXPECT_EQ(12, buffer[1]);
}

TEST(BugReportRecord, AShortTextKeepsItsLengthAndNul)
{
    std::vector<char> buffer(protocol::kBugReportBuffer);
    const size_t nLength = wyErrorDump::BuildReport("abc", 1, nullptr, buffer.data());
    // 82 fixed bytes, three letters and the NUL make 86. The null account is accepted and changes
    // nothing in the length.
    ASSERT_EQ(86u, nLength);
    EXPECT_EQ(std::string("abc\0", 4), std::string(buffer.data() + 82, 4));
    EXPECT_EQ(4, static_cast<unsigned char>(buffer[80]));
}

namespace {
// The notice as it shows: its picture and its edits once drawn, then
// closed with "取消".
class CShownNotice : public CDumpErrorDlg {
public:
    using CDumpErrorDlg::CDumpErrorDlg;

    BOOL OnInitDialog() override
    {
        CDumpErrorDlg::OnInitDialog();
        ::SetTimer(m_hWnd, kShotTimer, 50, nullptr);
        return TRUE;
    }
    // Only the shot timer is handled here. Until two pictures agree the timer keeps ticking; then
    // it is stopped, so the notice is read and closed once.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message != WM_TIMER || wParam != kShotTimer)
            return CDumpErrorDlg::OnWndMsg(message, wParam, lParam, pResult);
        // The description edit's caret blinks: the picture is taken without it.
        ::HideCaret(GetDlgItem(IDC_DUMP_DESCRIPTION)->GetSafeHwnd());
        // Two ticks in a row with the same picture: the notice has drawn itself.
        if (!m_capture.Settle(m_hWnd))
            return TRUE;
        ::KillTimer(m_hWnd, kShotTimer);
        m_shot = m_capture.Shot();
        // The edit is read before EndDialog, because the window is gone when DoModal returns; the
        // test reads the copies in the members.
        CString text;
        GetDlgItem(IDC_DUMP_REPORT)->GetWindowText(text);
        m_report = static_cast<LPCWSTR>(text);
        m_bReadOnly = (GetDlgItem(IDC_DUMP_REPORT)->GetStyle() & ES_READONLY) != 0;
        EndDialog(IDCANCEL);
        return TRUE;
    }

    static const UINT_PTR kShotTimer = 1;
    CSettledCapture m_capture;
    CPixelBuffer m_shot;
    std::wstring m_report;
    bool m_bReadOnly = false;
};
} // namespace

TEST(CrashNotice, ShowsTheWholeReportBeforeAnythingIsSent)
{
    CShownNotice notice("Exception Code\t0xc0000005\r\nLoaded Modules\r\n");
    EXPECT_EQ(IDCANCEL, notice.DoModal());
    EXPECT_EQ(L"Exception Code\t0xc0000005\r\nLoaded Modules\r\n", notice.m_report);
    EXPECT_TRUE(notice.m_bReadOnly);
    EXPECT_TRUE(MatchesReference(notice.m_shot, L"CrashNotice"));
}

TEST(CrashDump, TheFileIsNamedOnceInTheTemporaryFolder)
{
    const std::wstring first = CrashDumpFile();
    wchar_t szTemp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, szTemp);
    // Compares the folder and the three letters after it, without regard to case, as Windows paths
    // allow.
    ASSERT_EQ(0, _wcsnicmp(first.c_str(), (std::wstring(szTemp) + L"WYD").c_str(), wcslen(szTemp) + 3));
    EXPECT_EQ(first, CrashDumpFile());
    ::DeleteFileW(first.c_str());
}

TEST_F(CrashReport, SendWritesTheSectionsTheDumpAndTheReport)
{
    // The script must stand before the child runs, since the report is sent while RunChild still
    // waits.
    m_server.Expect(protocol::MONITOR_CMD, protocol::MONITOR_PARA_BUG_REPORT);
    EXPECT_EQ(0u, RunChild(L"send", L"dbghelp", 0));
    const stReport report = ReceivedReport();
    EXPECT_EQ(4242u, report.dwUserID);
    EXPECT_EQ("crashtester", report.account);
    EXPECT_EQ(report.text.size(), report.wLength);
    // The child writes through a null pointer, which gives the access violation code and the
    // address of zeros.
    for (const char* pszPart : {"Exception Code\t0xc0000005", "Address attemp to access 0x0000000000000000", "rip=0x",
                                "Exception Call Stack:", "Exception Stack Depth:", "AddrPC AddrReturn",
                                "\nLoaded Modules\n", "IM_CrashChild.exe", "Dolby log file:", "engine line two\n"})
        EXPECT_NE(std::string::npos, Lines(report.text).find(pszPart)) << pszPart;
    const std::vector<std::wstring> dumps = DumpFiles();
    // Fatal, because the next line opens the first file of the list.
    ASSERT_EQ(1u, dumps.size());
    EXPECT_LT(0u, ReadWholeFile(dumps[0]).size());
}

TEST_F(CrashReport, ALongLogIsCutToTheLongestText)
{
    m_server.Expect(protocol::MONITOR_CMD, protocol::MONITOR_PARA_BUG_REPORT);
    // The child counts 922 bytes a line, so 70000 takes 76 lines. Each has at least 901 bytes,
    // 68476 together, which is already more than the 65453 that fit.
    EXPECT_EQ(0u, RunChild(L"send", L"dbghelp", 70000));
    const stReport report = ReceivedReport();
    EXPECT_EQ(65453, report.wLength);
    ASSERT_EQ(65453u, report.text.size());
    EXPECT_EQ('\0', report.text.back());
}

TEST_F(CrashReport, WithoutTheDebuggingLibraryTheReportStillGoesOut)
{
    m_server.Expect(protocol::MONITOR_CMD, protocol::MONITOR_PARA_BUG_REPORT);
    // The child names a library that does not exist. The stack section must then be missing, while
    // the modules and the engine's log still follow the two failure lines.
    EXPECT_EQ(0u, RunChild(L"send", L"nodbghelp", 0));
    const stReport report = ReceivedReport();
    for (const char* pszPart : {"=== LoadLibrary dbghelp.dll Failed!", "InitDbgHelpLib Fail\n", "\nLoaded Modules\n",
                                "Dolby log file:"})
        EXPECT_NE(std::string::npos, Lines(report.text).find(pszPart)) << pszPart;
    EXPECT_EQ(std::string::npos, report.text.find("Exception Call Stack:"));
}

TEST_F(CrashReport, CancelSendsNothing)
{
    // The server waits for the connection to close and for no command, so a report sent in spite
    // of "取消" shows in Received.
    m_server.ExpectClosed();
    EXPECT_EQ(0u, RunChild(L"cancel", L"dbghelp", 0));
    EXPECT_TRUE(m_server.WaitDone()) << m_server.GetError();
    EXPECT_TRUE(m_server.Received().empty());
}

TEST_F(CrashReport, TheHistoryIsCommittedBeforeTheReport)
{
    m_server.ExpectClosed();
    EXPECT_EQ(0u, RunChild(L"cancel", L"dbghelp", 0));
    // Opened after the child has ended: a row whose transaction was never committed would not be
    // counted. The child cancels, so the commit does not depend on sending.
    CBareDB file(Utf8(m_folder.Path() + L"crash-history.db"));
    EXPECT_EQ(1, file.Number("SELECT COUNT(*) FROM probe;")) << "the row the open transaction held";
}
