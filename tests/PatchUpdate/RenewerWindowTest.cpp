// Renewer's windows under Xvfb, fetching from python's http.server of
// httpd.sh: whole updates (the program itself in a program folder of its
// own, and the update window inside this process), the running client,
// the picture of the window, and its two controls.
#include "PatchTestSupport.h"
#include "PatchUpdate/ClientProcess.h"
#include "PatchUpdate/LinkButton.h"
#include "PatchUpdate/PatchServer.h"
#include "PatchUpdate/RenewerIds.h"
#include "PatchUpdate/RenewerSettings.h"
#include "PatchUpdate/TextProgressCtrl.h"
#include "PatchUpdate/UpdateFileTable.h"
#include "PatchUpdate/UpdateIMDlg.h"
#include "PatchUpdate/WorkThread.h"
#include "Support/DeflateBomb.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/StringConv.h"
#include "WySystem/TimeCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {
// The tests find the windows by these exact captions; with another title a run is noticed only
// when its deadline passes.
const wchar_t kUpdateCaption[] = L"Vorna语音 下载更新";
const wchar_t kCloseCaption[] = L"Vorna语音 安装更新";
const DWORD kDeadlineMs = 60000;
const char kProductListPath[] = "/autopatchimsrvlist/productlist.xml";
const wchar_t kNotVerifiedText[] = L"无法验证此次更新，没有替换任何文件。";

// Put together at run time because the address in the middle comes from GetProductPage.
std::wstring FailureText()
{
    return L"下载失败,请确认您已经连接到Internet上,然后再启动Vorna语音,或到" + GetProductPage() + L"下载新的Vorna语音.";
}

std::wstring DlgText(HWND hDlg, int nID)
{
    // Zeroed first, so a missing control reads as empty; text past 1023 characters is cut.
    wchar_t szText[1024] = {};
    ::GetDlgItemTextW(hDlg, nID, szText, 1024);
    return szText;
}

bool WaitFor(const std::function<bool()>& done, DWORD dwDeadlineMs = kDeadlineMs)
{
    return PumpUntil(done, dwDeadlineMs);
}

// Finds a visible top-level window of the calling thread by its whole caption, or answers null.
// Windows of other threads and processes are not seen, so it has to run on the thread that shows
// the dialogs.
HWND FindThreadWindow(const wchar_t* pszCaption)
{
    struct Search {
        const wchar_t* pszCaption;
        HWND hFound;
    } search{pszCaption, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* pSearch = reinterpret_cast<Search*>(lParam);
            wchar_t szText[128] = {};
            ::GetWindowTextW(hWnd, szText, 128);
            if (!::IsWindowVisible(hWnd) || lstrcmpW(szText, pSearch->pszCaption) != 0)
                return TRUE;
            pSearch->hFound = hWnd;
            // FALSE ends the enumeration at the first match.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

// Posted rather than sent, so the handler runs from the dialog's own message loop and not inside
// the timer callback that clicked. It also works for the window of another process, as the
// whole-update test needs.
void Click(HWND hDlg, int nID)
{
    ::PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, nID)));
}

// Drives the modal update window of this thread from a thread timer: it
// answers every close dialog with one button and, once the update window's
// button is enabled, notes the state, runs onEnd and closes the window
// with Escape (nothing is restarted). A run past the deadline is closed.
class CRunDriver {
public:
    // The timer belongs to the thread and not to a window, so whichever modal loop is running on
    // this thread dispatches it. The driver therefore has to be created on the thread that calls
    // DoModal, and before that call. The deadline counts from here too.
    explicit CRunDriver(int nCloseAnswer = IDC_CLOSE_FORCE, std::function<void(HWND)> onEnd = nullptr)
        : m_nCloseAnswer(nCloseAnswer), m_onEnd(std::move(onEnd))
    {
        // A timer procedure gets no user pointer, so the driver is reached through this static;
        // only one can be alive at a time.
        s_pDriver = this;
        m_dwStart = ::GetTickCount();
        // With no window the id passed in is ignored, and the returned one is what KillTimer
        // needs.
        m_nTimer = ::SetTimer(nullptr, 0, 50, &CRunDriver::OnTimer);
    }
    ~CRunDriver()
    {
        ::KillTimer(nullptr, m_nTimer);
        s_pDriver = nullptr;
    }
    CRunDriver(const CRunDriver&) = delete;
    CRunDriver& operator=(const CRunDriver&) = delete;

    // What the test reads after the run: the close dialogs answered, the state text at the end,
    // and whether the deadline passed. After a timeout m_state stays empty.
    int m_nCloseDialogs = 0;
    std::wstring m_state;
    bool m_bTimedOut = false;

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        if (s_pDriver)
            s_pDriver->Tick();
    }
    // One step every 50 ms or so, in a fixed order: the deadline first, then a close dialog, then
    // the end of the run. It only looks and posts clicks, so the dialogs keep running their own
    // code between ticks.
    void Tick()
    {
        // The posted Escape may take a few ticks to close the window; until then nothing may be
        // noted or clicked again.
        if (m_bEnded)
            return;
        HWND hClose = FindThreadWindow(kCloseCaption);
        HWND hUpdate = FindThreadWindow(kUpdateCaption);
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms.
        if (::GetTickCount() - m_dwStart > kDeadlineMs) {
            m_bTimedOut = m_bEnded = true;
            // Both windows are cancelled, so that DoModal can return and the test can report the
            // timeout instead of hanging.
            if (hClose)
                Click(hClose, IDCANCEL);
            if (hUpdate)
                Click(hUpdate, IDCANCEL);
            return;
        }
        if (hClose) {
            // A dialog already answered can still be on screen at the next tick; without this
            // check it would be clicked and counted twice.
            if (hClose != m_hAnswered) {
                m_hAnswered = hClose;
                ++m_nCloseDialogs;
                Click(hClose, m_nCloseAnswer);
            }
            // While a close dialog is up the run has not ended, so the update window is left
            // alone.
            return;
        }
        // The enabled restart button marks the end of a run whether it succeeded or failed; the
        // state text tells which.
        if (!hUpdate || !::IsWindowEnabled(::GetDlgItem(hUpdate, IDC_UPDATE_RESTART)))
            return;
        // Set before m_onEnd, which may let messages through: a tick arriving then returns at once
        // instead of running it a second time.
        m_bEnded = true;
        // Read now, because the control is gone once the window closes.
        m_state = DlgText(hUpdate, IDC_UPDATE_STATE);
        if (m_onEnd)
            m_onEnd(hUpdate);
        Click(hUpdate, IDCANCEL);
    }

    static CRunDriver* s_pDriver;
    int m_nCloseAnswer;
    std::function<void(HWND)> m_onEnd;
    DWORD m_dwStart;
    UINT_PTR m_nTimer;
    // The close dialog clicked last, so that each dialog gets one answer.
    HWND m_hAnswered = nullptr;
    bool m_bEnded = false;
};
CRunDriver* CRunDriver::s_pDriver = nullptr;

// Answers "(none)" when the file, section or key is missing, which keeps that apart from a key
// with an empty value. The file has to be a full path, since Windows looks for a bare name in its
// own folder.
std::wstring ReadIni(const std::wstring& file, const wchar_t* pszSection, const wchar_t* pszKey)
{
    wchar_t szValue[128] = {};
    ::GetPrivateProfileStringW(pszSection, pszKey, L"(none)", szValue, 128, file.c_str());
    return szValue;
}

// Answers "(none)" when the value is missing, is not a string or does not fit in 31 characters.
std::wstring RegistryPatchIndex()
{
    wchar_t szValue[32] = {};
    // In bytes, not characters, as RegGetValueW expects.
    DWORD cb = sizeof(szValue);
    if (::RegGetValueW(HKEY_CURRENT_USER, L"SOFTWARE\\KestrinNet\\KestrinIM\\other", L"patchIndex", RRF_RT_REG_SZ, nullptr, szValue,
                       &cb) != ERROR_SUCCESS)
        return L"(none)";
    return szValue;
}

// The value lives in the user's registry and not in the test's folder, so it outlasts a test
// unless it is deleted.
void DeleteRegistryPatchIndex()
{
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\KestrinNet\\KestrinIM\\other", L"patchIndex");
}

// A built program of the build folder (the tests run in its bin folder).
std::wstring BuiltProgram(const wchar_t* pszName)
{
    // Goes by the current directory, so the tests have to be started in the bin folder. An empty
    // name gives that folder with a trailing backslash.
    wchar_t szDir[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, szDir);
    return std::wstring(szDir) + L"\\" + pszName;
}

// A child process that cannot outlive the test: the destructor ends it if it still runs and closes
// both handles. Declare it after the folder its program lies in, so that it is destroyed first;
// Windows does not delete the file of a running program.
struct CProcess {
    PROCESS_INFORMATION pi{};
    bool Start(const std::wstring& program, const std::wstring& args, const std::wstring& folder)
    {
        // CreateProcessW may write into the command line, so it gets a buffer of its own. The
        // quotes keep a path with blanks together as the first argument.
        std::wstring command = L"\"" + program + L"\" " + args;
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        return ::CreateProcessW(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi) != 0;
    }
    // A zero timeout only asks and does not wait; before a successful Start the answer is false.
    bool HasEnded() const { return pi.hProcess && ::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }
    ~CProcess()
    {
        if (!pi.hProcess)
            return;
        // TerminateProcess returns before the process is gone, which is why the wait below follows
        // it.
        if (!HasEnded())
            ::TerminateProcess(pi.hProcess, 1);
        ::WaitForSingleObject(pi.hProcess, 5000);
        ::CloseHandle(pi.hProcess);
        ::CloseHandle(pi.hThread);
    }
};

// List paths use backslashes and object paths slashes: "data\a.ini" under "/whole" is served as
// "/whole/data/a.ini.gzf".
void ServeFiles(const std::string& root, const std::vector<FListFile>& files)
{
    for (const FListFile& file : files) {
        std::string path = file.path;
        for (char& c : path) {
            if (c == '\\')
                c = '/';
        }
        Publish(root + "/" + path + ".gzf", RawDeflate(file.content));
    }
}

// One update inside this process, against the program folder of the
// fixture, with record 0 of the patch servers on the test server.
class UpdateRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HttpPort())
            GTEST_SKIP() << "needs the server of httpd.sh";
        // The singleton may already exist from an earlier test in this process, and is then kept.
        if (!CTimeCounter::GetSingleton())
            CTimeCounter::NewInstance();
        // Named after the running test, so one test never finds the files another has published.
        // Tests with several cases add the case's index.
        m_root = std::string("/") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    // The product list names version, its file list lists files, and the
    // file server serves served; both lists signed by the publisher the
    // program folder trusts.
    void Serve(CProgramFolderFixture& folder, const std::string& root, const std::string& version,
               const std::vector<FListFile>& listed, const std::vector<FListFile>& served)
    {
        // Written before Trust is given the same path, since writing the whole file afterwards
        // would drop anything stored there in between.
        folder.Write(L"imsetup.ini", "[Server]\r\nPatchServer0=127.0.0.1:" + std::to_string(HttpPort()) + "\r\n");
        TestPublisher().Trust(folder.File(L"imsetup.ini"));
        // The product list carries the SHA-256 of this exact file list text, so the text published
        // next has to be the same byte for byte.
        PublishProductList(kProductListPath, ProductListXml(version, "127.0.0.1", "127.0.0.1", HttpPort(), root, FListXml(listed)));
        PublishFList(root, FListXml(listed));
        ServeFiles(root, served);
    }

    // Runs one update to its end on this thread. DoModal returns only because the driver's timer
    // closes the window, so the driver has to exist already; the caller reads its fields
    // afterwards.
    void Run(CProgramFolderFixture& folder, CRunDriver& driver)
    {
        CPatchServerTable servers;
        // Addresses and index come from the fixture's own ini file, so the run asks only the test
        // server.
        servers.LoadAddresses(folder.File(L"imsetup.ini"));
        servers.ReadPatchIndex(folder.File(L"imsetup.ini"));
        UpdateFileTable table;
        CWorkThread worker(table, servers);
        CUpdateIMDlg dlg(worker, table);
        dlg.DoModal();
        EXPECT_FALSE(driver.m_bTimedOut);
    }

    std::string m_root;
};
} // namespace

// The one test that starts the real Renewer.exe as a process. It looks at the window from outside,
// clicks restart and then checks what is left in the program folder, the registry and the log.
TEST(RenewerProgram, AWholeUpdateReplacesFilesRecordsTheVersionAndRestartsTheClient)
{
    if (!HttpPort())
        GTEST_SKIP() << "needs the server of httpd.sh";
    CTempDir program;
    ASSERT_TRUE(::CopyFileW(BuiltProgram(L"Renewer.exe").c_str(), program.File(L"Renewer.exe").c_str(), FALSE));
    ASSERT_TRUE(::CopyFileW(BuiltProgram(L"FakeVorna.exe").c_str(), program.File(L"vorna.exe").c_str(), FALSE));
    // Kept to show at the end that the running program's own file has not changed.
    const std::string kRenewer = ReadWholeFile(program.File(L"Renewer.exe"));
    ::CreateDirectoryW(program.File(L"data").c_str(), nullptr);
    WriteWholeFile(program.File(L"data\\Product.ini"), "[KestrinIM]\r\nversion=1.0.9\r\n");
    WriteWholeFile(program.File(L"data\\a.ini"), "[old]");
    WriteWholeFile(program.File(L"b.txt"), "current");
    // The record at the index and the ones before record 3 answer nothing.
    std::string closed = "127.0.0.1:" + std::to_string(ClosedPort());
    // The search starts at record 1 and only record 3 has a live port, so the index recorded at
    // the end has to be 3.
    std::string setup = "[Server]\r\npatchIndex=1\r\n";
    for (int i = 0; i < kPatchServerCount; ++i)
        setup += "PatchServer" + std::to_string(i) + "=" + (i == 3 ? "127.0.0.1:" + std::to_string(HttpPort()) : closed) + "\r\n";
    WriteWholeFile(program.File(L"imsetup.ini"), setup);

    // One file for each path through the update: changed, already current, new in a folder that
    // does not exist yet, empty, and the updater itself. The last differs from Renewer.exe only in
    // case, which is the same file to Windows.
    const std::vector<FListFile> kFiles = {
        {"data\\a.ini", "[new]"}, {"b.txt", "current"}, {"sub\\new.dat", std::string(5000, 'n')},
        {"empty.txt", ""}, {"renewer.exe", "the next updater"}};
    TestPublisher().Trust(program.File(L"imsetup.ini"));
    // The file server's address answers nothing: the reserve address does.
    PublishProductList(kProductListPath, ProductListXml("1.2.0", "127.0.0.2", "127.0.0.1", HttpPort(), "/whole", FListXml(kFiles)));
    PublishFList("/whole", FListXml(kFiles));
    // b.txt is already current and empty.txt has no bytes, so neither is served; a run that ends
    // well did not need to fetch them.
    ServeFiles("/whole", {kFiles[0], kFiles[2], kFiles[4]});
    // Cleared beforehand, so that the index read at the end can only come from this run.
    DeleteRegistryPatchIndex();

    CProcess renewer;
    // The working directory is the bin folder and not the program's own, so the files checked
    // below are right only if Renewer goes by the place of its exe.
    ASSERT_TRUE(renewer.Start(program.File(L"Renewer.exe"), L"-pIM -runIM", BuiltProgram(L"")));
    HWND hWnd = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        // Visible once its start-up has run.
        hWnd = ::FindWindowW(L"#32770", kUpdateCaption);
        // FindWindowW searches the whole desktop; the process id makes sure that this is the
        // window of the Renewer started here.
        DWORD dwProcess = 0;
        ::GetWindowThreadProcessId(hWnd, &dwProcess);
        return hWnd && dwProcess == renewer.pi.dwProcessId && ::IsWindowVisible(hWnd);
    }));
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(hWnd, IDC_UPDATE_RESTART)) != FALSE; }));
    EXPECT_EQ(L"安装完成", DlgText(hWnd, IDC_UPDATE_STATE));
    EXPECT_EQ(L"Vorna 1.2.0\r\n1. Faster channel lists\r\n2. Fewer crashes\r\n", DlgText(hWnd, IDC_UPDATE_HISTORY));
    Click(hWnd, IDC_UPDATE_RESTART);
    ASSERT_TRUE(WaitFor([&] { return renewer.HasEnded(); }));
    // The client is a separate process and writes its arguments some time after it starts, so
    // Renewer's end alone is not enough to wait for.
    ASSERT_TRUE(WaitFor([&] { return !ReadWholeFile(program.File(L"vorna-args.txt")).empty(); }));

    EXPECT_EQ("-run\n", ReadWholeFile(program.File(L"vorna-args.txt")));
    EXPECT_EQ("[new]", ReadWholeFile(program.File(L"data\\a.ini")));
    EXPECT_EQ("current", ReadWholeFile(program.File(L"b.txt")));
    // Compared inside EXPECT_TRUE, so a failure does not print 5000 characters.
    EXPECT_TRUE(std::string(5000, 'n') == ReadWholeFile(program.File(L"sub\\new.dat")));
    // Checked for existence, because reading it would not tell an empty file from a missing one.
    EXPECT_TRUE(FileExists(program.File(L"empty.txt")));
    EXPECT_EQ(kRenewer, ReadWholeFile(program.File(L"Renewer.exe"))) << "the running updater is not replaced";
    // The new updater waits in temp, and CopyRenewer=1 is the note that it is there.
    EXPECT_EQ("the next updater", ReadWholeFile(program.File(L"temp\\renewer.exe")));
    EXPECT_EQ(L"1", ReadIni(program.File(L"config.ini"), L"Other", L"CopyRenewer"));
    // The client copies the held-back updater only when it matches this
    // list, which is kept as its publisher signed it.
    EXPECT_EQ(FListXml(kFiles), ReadWholeFile(program.File(L"temp\\flist.xml")));
    // Signing the same text again has to give the same bytes for this comparison to hold.
    EXPECT_EQ(TestPublisher().Sign(FListXml(kFiles)), ReadWholeFile(program.File(L"temp\\flist.xml.sig")));
    EXPECT_EQ(L"1.2.0", ReadIni(program.File(L"data\\Product.ini"), L"KestrinIM", L"version"));
    EXPECT_EQ(L"3", RegistryPatchIndex()) << "record 3 answered after the one at the index";
    std::string log = ReadWholeFile(program.File(L"Renewer.log"));
    EXPECT_NE(std::string::npos, log.find("Change to try reverse patch address. reverse patch ip is:127.0.0.1"));
    // The downloaded working copies of both lists are gone after the run.
    EXPECT_FALSE(FileExists(program.File(L"srvproductlist.xml")));
    EXPECT_FALSE(FileExists(program.File(L"srvflist.xml")));
    DeleteRegistryPatchIndex();
}

// Each row sets an installed version and files against what the lists say, then checks the closing
// text, the recorded version and the CopyRenewer note.
TEST_F(UpdateRunTest, TheEndOfARunFollowsWhatTheListsSay)
{
    struct Case {
        const char* name;
        // Null writes an empty Product.ini, so no version is installed.
        const char* installedVersion;
        std::string listVersion;
        std::vector<FListFile> installed;
        std::vector<FListFile> listed;
        std::vector<FListFile> served;
        std::wstring state;
        const wchar_t* recordedVersion;
        const wchar_t* copyRenewer;
    };
    const std::wstring kFailure = FailureText();
    // With every file current, the run ends as done but the version stays 1.0.0 although the list
    // says 1.2.0. A list version of 1.2.0 or 1.1.9 over an installed 1.2.0 ends in the failure
    // text, and so does an empty list. With only the updater's files, 1.2.0 is recorded and
    // CopyRenewer becomes 1.
    const Case kCases[] = {
        {"every file current", "1.0.0", "1.2.0", {{"a.ini", "same"}}, {{"a.ini", "same"}}, {}, L"安装完成", L"1.0.0", L"(none)"},
        {"version not newer", "1.2.0", "1.2.0", {{"a.ini", "old"}}, {{"a.ini", "new"}}, {{"a.ini", "new"}}, kFailure, L"1.2.0", L"(none)"},
        {"older version", "1.2.0", "1.1.9", {{"a.ini", "old"}}, {{"a.ini", "new"}}, {{"a.ini", "new"}}, kFailure, L"1.2.0", L"(none)"},
        {"empty list", nullptr, "1.2.0", {}, {}, {}, kFailure, L"(none)", L"(none)"},
        {"only the updater's files", nullptr, "1.2.0", {{"renewer.exe", "running"}},
         {{"renewer.exe", "next"}, {"Renewerdll.dll", "next dll"}}, {{"renewer.exe", "next"}, {"Renewerdll.dll", "next dll"}},
         L"安装完成", L"1.2.0", L"1"},
    };
    int i = 0;
    for (const Case& c : kCases) {
        CProgramFolderFixture folder;
        folder.Write(L"data\\Product.ini", c.installedVersion ? std::string("[KestrinIM]\r\nversion=") + c.installedVersion + "\r\n" : "");
        for (const FListFile& file : c.installed)
            folder.Write(appAnsiToWide(file.path), file.content);
        // Every case gets a root of its own, so files served for an earlier row cannot satisfy a
        // later one.
        Serve(folder, m_root + std::to_string(i++), c.listVersion, c.listed, c.served);
        // Created after the serving, so that its deadline covers the run alone.
        CRunDriver driver;
        Run(folder, driver);
        EXPECT_EQ(c.state, driver.m_state) << c.name;
        EXPECT_EQ(c.recordedVersion, ReadIni(folder.File(L"data\\Product.ini"), L"KestrinIM", L"version")) << c.name;
        EXPECT_EQ(c.copyRenewer, ReadIni(folder.File(L"config.ini"), L"Other", L"CopyRenewer")) << c.name;
        // No row replaces an installed file: "old" stays although "new" is served, and renewer.exe
        // still reads "running".
        for (const FListFile& file : c.installed)
            EXPECT_EQ(file.content, ReadWholeFile(folder.File(appAnsiToWide(file.path)))) << c.name << " left " << file.path;
    }
}

// Each case spoils one link of the chain from product list to file list to file. All have to end
// the same way: the old file, the old version, no updater held back and a single entry in the log.
TEST_F(UpdateRunTest, AnUpdateThatDoesNotVerifyReplacesNothing)
{
    const std::vector<FListFile> kListed = {{"a.ini", "new"}, {"renewer.exe", "next updater"}};
    const std::string kSigned = FListXml(kListed);
    // A key pair of its own that no program folder is told to trust.
    const CUpdateSigningKey stranger;
    struct Case {
        const char* name;
        // Serves what a man in the middle would, in the case's folder.
        std::function<void(const std::string& root)> serve;
    };
    const Case kCases[] = {
        {"a digest changed after signing",
         [&](const std::string& root) {
             // List and files agree with each other here, so only the signature, made over
             // kSigned, shows the change.
             const std::vector<FListFile> evil = {{"a.ini", "evil"}, {"renewer.exe", "evil updater"}};
             Publish(root + "/flist.xml.gzf", RawDeflate(FListXml(evil)));
             Publish(root + "/flist.xml.sig", TestPublisher().Sign(kSigned));
             ServeFiles(root, evil);
         }},
        {"an entry added after signing",
         [&](const std::string& root) {
             std::string list = kSigned;
             // The signed entries stay as they were and one is put in before the closing tag; the
             // signature covers the whole text, so this has to fail as well.
             list.insert(list.find("</files>"), "  <file path=\"evil.exe\" size=\"4\" md5=\"" + Md5Hex("evil") + "\" />\n");
             Publish(root + "/flist.xml.gzf", RawDeflate(list));
             Publish(root + "/flist.xml.sig", TestPublisher().Sign(kSigned));
             ServeFiles(root, kListed);
             ServeFiles(root, {{"evil.exe", "evil"}});
         }},
        {"no signature",
         [&](const std::string& root) {
             Publish(root + "/flist.xml.gzf", RawDeflate(kSigned));
             ServeFiles(root, kListed);
         }},
        {"another key's signature",
         [&](const std::string& root) {
             // The list is the right one and matches the product list's SHA-256; only the signer
             // is wrong.
             PublishFList(root, kSigned, stranger);
             ServeFiles(root, kListed);
         }},
        {"a product list whose signature is empty",
         [&](const std::string& root) {
             PublishFList(root, kSigned);
             ServeFiles(root, kListed);
             // Replaces the good signature published just before. The next case's Serve publishes
             // a full one again.
             Publish(std::string(kProductListPath) + ".sig", "");
         }},
        {"an older release's signed file list",
         [&](const std::string& root) {
             // The publisher's signature on this list is genuine. What gives it away is the
             // product list, which names the SHA-256 of kSigned and not of this older text.
             const std::vector<FListFile> older = {{"a.ini", "older"}, {"renewer.exe", "older updater"}};
             PublishFList(root, FListXml(older));
             ServeFiles(root, older);
         }},
        {"a file that is not the one listed",
         [&](const std::string& root) {
             // Both lists are genuine and only the body of a.ini differs from its digests. The
             // updater's file is good, yet it must not be held back for copying when another file
             // of the update fails.
             PublishFList(root, kSigned);
             ServeFiles(root, {{"a.ini", "tampered"}, {"renewer.exe", "next updater"}});
         }},
    };
    int i = 0;
    for (const Case& c : kCases) {
        CProgramFolderFixture folder;
        folder.Write(L"data\\Product.ini", "[KestrinIM]\r\nversion=1.0.0\r\n");
        folder.Write(L"a.ini", "old");
        const std::string root = m_root + std::to_string(i++);
        // Called for the ini file and the trusted key; the product list it publishes is replaced
        // just below.
        Serve(folder, root, "1.2.0", {}, {});
        // The product list vouches for the list its publisher signed.
        PublishProductList(kProductListPath, ProductListXml("1.2.0", "127.0.0.1", "127.0.0.1", HttpPort(), root, kSigned));
        // Last, so that what the case serves takes the place of the good objects; the empty
        // product list signature depends on this order.
        c.serve(root);
        CRunDriver driver;
        Run(folder, driver);
        EXPECT_EQ(kNotVerifiedText, driver.m_state) << c.name;
        EXPECT_EQ("old", ReadWholeFile(folder.File(L"a.ini"))) << c.name;
        EXPECT_FALSE(FileExists(folder.File(L"evil.exe"))) << c.name;
        EXPECT_EQ(L"1.0.0", ReadIni(folder.File(L"data\\Product.ini"), L"KestrinIM", L"version")) << c.name;
        EXPECT_EQ(L"(none)", ReadIni(folder.File(L"config.ini"), L"Other", L"CopyRenewer")) << c.name;
        // The updater waiting in temp is checked against this list, so after a failed run there
        // must be none.
        EXPECT_FALSE(FileExists(folder.File(L"temp\\flist.xml"))) << c.name;
        // The cause may be logged in either wording, depending on the step that found it, but only
        // once for each run.
        EXPECT_EQ(1, CountInLog(L"md5校验错误！") + CountInLog(L"The update could not be verified: ")) << c.name;
    }
}

// Serves bodies that unpack to 1 GiB and watches the program folder during the run. The disk may
// hold the size that was allowed plus the packed body, and afterwards hardly anything.
TEST_F(UpdateRunTest, ABombServedAsTheFileListOrAsAFileFillsNoDisk)
{
    const std::string bomb = DeflatedZeros(1ull << 30);
    // All zeros like the unpacked bomb, so the two agree for the first 2 MiB and only the excess
    // tells them apart.
    const std::string kTwoMiB(2 << 20, '\0');
    struct Case {
        const char* name;
        std::vector<FListFile> listed;
        // Serves it over what the lists name, in the case's folder.
        std::function<void(const std::string& root)> serve;
        // The unpacked bytes the run may write: the limit for a list, or the size the list gives
        // for a file.
        uint64_t nListed;
        std::wstring state;
    };
    const Case kCases[] = {
        {"the file list, packed and plain", {{"a.ini", "new"}},
         [&](const std::string& root) {
             // Both forms are too large, the plain one by a single byte, so going from one to the
             // other does not help.
             Publish(root + "/flist.xml.gzf", bomb);
             Publish(root + "/flist.xml", std::string(CDownloadBase::kMaxListBytes + 1, ' '));
         },
         static_cast<uint64_t>(CDownloadBase::kMaxListBytes), FailureText()},
        {"a file of 2 MiB", {{"a.ini", kTwoMiB}}, [&](const std::string& root) { Publish(root + "/a.ini.gzf", bomb); },
         kTwoMiB.size(), kNotVerifiedText},
    };
    int i = 0;
    for (const Case& c : kCases) {
        CProgramFolderFixture folder;
        folder.Write(L"data\\Product.ini", "[KestrinIM]\r\nversion=1.0.0\r\n");
        folder.Write(L"a.ini", "old");
        const std::string root = m_root + std::to_string(i++);
        Serve(folder, root, "1.2.0", c.listed, {});
        c.serve(root);
        CRunDriver driver;
        // Started after the folder is filled, so the files put there by the test do not count as
        // growth.
        CFolderGrowth growth(folder.Path());
        Run(folder, driver);
        // For the 2 MiB file this allows 2097152 bytes plus the packed body, far below the 1 GiB
        // it would unpack to.
        EXPECT_LE(growth.Peak(), c.nListed + bomb.size()) << c.name << ": beside the packed body it fetched";
        EXPECT_EQ(c.state, driver.m_state) << c.name;
        EXPECT_EQ("old", ReadWholeFile(folder.File(L"a.ini"))) << c.name;
        EXPECT_EQ(L"1.0.0", ReadIni(folder.File(L"data\\Product.ini"), L"KestrinIM", L"version")) << c.name;
        // Below 1 MiB, so even the permitted 2 MiB of a partly unpacked file would be noticed if
        // it stayed behind.
        EXPECT_LT(FolderBytes(folder.Path()), 1u << 20) << c.name << ": nothing of it is left";
    }
}

// Runs two clients with the same file name from two folders; only the one in the program folder
// may bring up the close dialog or be closed.
TEST_F(UpdateRunTest, ARunningClientIsClosedOrTheUpdateGivenUp)
{
    struct Case {
        const char* name;
        int nAnswer;
        bool bClientEnds;
        const char* installed;
        const wchar_t* recordedVersion;
    };
    const Case kCases[] = {
        {"force close", IDC_CLOSE_FORCE, true, "[new]", L"1.2.0"},
        {"exit", IDCANCEL, false, "[old]", L"(none)"},
    };
    int i = 0;
    for (const Case& c : kCases) {
        CProgramFolderFixture folder;
        CTempDir elsewhere;
        ASSERT_TRUE(::CopyFileW(BuiltProgram(L"FakeVorna.exe").c_str(), folder.File(L"vorna.exe").c_str(), FALSE));
        ASSERT_TRUE(::CopyFileW(BuiltProgram(L"FakeVorna.exe").c_str(), elsewhere.File(L"vorna.exe").c_str(), FALSE));
        // Declared after both folders, so the processes have ended before the folders are
        // destroyed.
        CProcess other, client;
        ASSERT_TRUE(other.Start(elsewhere.File(L"vorna.exe"), L"-stay", elsewhere.Path()));
        ASSERT_TRUE(WaitFor([&] { return IsClientRunning(elsewhere.File(L"vorna.exe")); }));
        // Has to be asked before the second client starts, while only the one in the other folder
        // is running.
        EXPECT_FALSE(IsClientRunning(folder.File(L"vorna.exe"))) << "a client of another folder does not count";
        ASSERT_TRUE(client.Start(folder.File(L"vorna.exe"), L"-stay", folder.Path()));
        ASSERT_TRUE(WaitFor([&] { return IsClientRunning(folder.File(L"vorna.exe")); }));

        folder.Write(L"data\\a.ini", "[old]");
        Serve(folder, m_root + std::to_string(i++), "1.2.0", {{"data\\a.ini", "[new]"}}, {{"data\\a.ini", "[new]"}});
        CRunDriver driver(c.nAnswer);
        Run(folder, driver);
        EXPECT_EQ(1, driver.m_nCloseDialogs) << c.name;
        // A client that should end gets the full deadline; one that should live is watched for
        // half a second, which has to pass without its end.
        EXPECT_EQ(c.bClientEnds, WaitFor([&] { return client.HasEnded(); }, c.bClientEnds ? kDeadlineMs : 500)) << c.name;
        EXPECT_FALSE(other.HasEnded()) << c.name << ": only the client of the program folder is closed";
        EXPECT_EQ(c.installed, ReadWholeFile(folder.File(L"data\\a.ini"))) << c.name;
        EXPECT_EQ(c.recordedVersion, ReadIni(folder.File(L"data\\Product.ini"), L"KestrinIM", L"version")) << c.name;
        // A restart would have left "-run" here, as in the whole-update test.
        EXPECT_EQ("-stay\n", ReadWholeFile(folder.File(L"vorna-args.txt"))) << c.name << ": the client is not restarted";
    }
}

TEST_F(UpdateRunTest, TheFinishedWindowMatchesItsReferencePicture)
{
    CProgramFolderFixture folder;
    folder.Write(L"data\\a.ini", "[old]");
    Serve(folder, m_root, "1.2.0", {{"data\\a.ini", "[new]"}}, {{"data\\a.ini", "[new]"}});
    CPixelBuffer picture;
    // Runs at the end of the run while the window is still open, since the driver closes it only
    // after this returns.
    CRunDriver driver(IDC_CLOSE_FORCE, [&picture](HWND hWnd) {
        // The button takes the focus, so no caret blinks in the history.
        ::SetFocus(::GetDlgItem(hWnd, IDC_UPDATE_RESTART));
        ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        picture = CaptureWindow(hWnd);
    });
    Run(folder, driver);
    EXPECT_EQ(L"安装完成", driver.m_state);
    EXPECT_TRUE(MatchesReference(picture, L"UpdateIMDlg"));
}

namespace {
// A dialog of one control, made in memory.
class CHostDialog : public CDialog {
public:
    // Creates a modeless dialog, so the control exists as soon as this returns and can be
    // subclassed. The test has to destroy the window itself.
    BOOL CreateWith(LPCWSTR lpszClass, DWORD dwStyle, UINT nID)
    {
        CDlgTemplateBuilder builder(WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 10, 10, 220, 40, L"host", L"宋体", 9);
        builder.AddControl(lpszClass, L"", nID, 10, 10, 200, 14, WS_CHILD | WS_VISIBLE | dwStyle);
        return CreateIndirect(builder.GetTemplate());
    }
};

// The sum of the three channel differences, from 0 for equal colours to 765 between black and
// white.
int Distance(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) + std::abs(GetBValue(a) - GetBValue(b));
}

// Pixels of a column range nearer to one colour than to another
// (anti-aliased text lies between them).
int CountNearer(const CPixelBuffer& picture, int x0, int x1, COLORREF crNear, COLORREF crFar)
{
    // Columns run from x0 up to but not including x1, over the full height; a pixel equally far
    // from both colours is not counted.
    int n = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = x0; x < x1; ++x)
            n += Distance(picture.Pixel(x, y), crNear) < Distance(picture.Pixel(x, y), crFar) ? 1 : 0;
    }
    return n;
}
} // namespace

TEST(CTextProgressCtrl, HalfwayPaintsHalfTheBarWithItsTextInBothColours)
{
    CHostDialog host;
    ASSERT_TRUE(host.CreateWith(PROGRESS_CLASSW, 0, 100));
    CTextProgressCtrl progress;
    ASSERT_TRUE(progress.SubclassDlgItem(100, &host));
    progress.SetRange(0, 100);
    // SetPos answers the position before the call, which is still 0.
    EXPECT_EQ(0, progress.SetPos(50));
    EXPECT_EQ(50, progress.GetPos());
    // Paints at once, so that the capture does not show the state before SetPos.
    progress.UpdateWindow();

    const CPixelBuffer picture = CaptureWindow(progress.m_hWnd);
    ASSERT_FALSE(picture.Empty());
    const int nWidth = picture.Width();
    const COLORREF kBar = ::GetSysColor(COLOR_HIGHLIGHT), kBack = ::GetSysColor(COLOR_WINDOW);
    // Row 1 lies above the text, so these samples see only bar or background. For a width of 200
    // they are columns 25 and 99 in the bar, 101 and 175 beyond it.
    EXPECT_EQ(kBar, picture.Pixel(nWidth / 8, 1));
    EXPECT_EQ(kBar, picture.Pixel(nWidth / 2 - 1, 1));
    EXPECT_EQ(kBack, picture.Pixel(nWidth / 2 + 1, 1));
    EXPECT_EQ(kBack, picture.Pixel(nWidth * 7 / 8, 1));
    // "50%" straddles the middle: over the bar in the window colour, over
    // the rest in the bar colour.
    const int nMid = nWidth / 2;
    // A few pixels are enough: smoothed glyph edges lie between the colours, so an exact count
    // would depend on the font.
    EXPECT_GT(CountNearer(picture, nMid - 30, nMid, kBack, kBar), 3) << "text over the bar";
    EXPECT_GT(CountNearer(picture, nMid, nMid + 30, kBar, kBack), 3) << "text over the rest";
    // 40 pixels past the middle the text has ended, so nothing in the bar colour may be left.
    EXPECT_EQ(0, CountNearer(picture, nMid + 40, nWidth, kBar, kBack)) << "the rest is plain";

    progress.SetWindowText(L"正在安装");
    CString text;
    progress.GetWindowText(text);
    EXPECT_EQ(CString(L"正在安装"), text);
    host.DestroyWindow();
}

namespace {
// Replaces the two calls that would start a browser and records what they were given, so the
// decisions of CLinkButton can be checked with nothing opened.
class CTestLink : public CLinkButton {
public:
    // ShellExecute reports success with a value above 32, so 42 stands for an opened page.
    int m_nShellResult = 42;
    std::vector<CString> m_opened;
    std::vector<CString> m_commands;

protected:
    int ShellOpen(const CString& strURL) override
    {
        m_opened.push_back(strURL);
        return m_nShellResult;
    }
    bool RunCommand(const CString& strCommandLine) override
    {
        m_commands.push_back(strCommandLine);
        // False says the fallback browser did not start either, which leaves the failure to be
        // explained in a box.
        return false;
    }
};
} // namespace

// Clicks the link once for each address and checks three things together: whether the shell was
// asked, whether the link counts as visited, and which box appeared.
TEST(CLinkButton, OnlyWebAddressesOpenAndAFailureIsExplained)
{
    struct Case {
        const char* name;
        const wchar_t* url;
        int nShellResult;
        bool bShellCalled;
        bool bVisited;
        const wchar_t* reason;  // null: no box
    };
    // 33 is the lowest result that means success. SE_ERR_SHARE has a text of its own, while 7
    // falls through to the unknown error with its number. The last four never reach the shell: two
    // have another scheme, and two carry a quote or a blank that could split the address into
    // further arguments.
    const Case kCases[] = {
        {"opened", L"http://www.vorna.example/", 42, true, true, nullptr},
        {"https", L"HTTPS://www.vorna.example/a?b=c", 33, true, true, nullptr},
        {"sharing violation", L"https://www.vorna.example/", SE_ERR_SHARE, true, false, L"A sharing violation occurred. "},
        {"unknown result", L"http://www.vorna.example/", 7, true, false, L"Unknown Error (7) occurred."},
        {"a file", L"file:///C:/windows/notepad.exe", 42, false, false, L"The operating system denied\naccess to the specified file."},
        {"a script", L"javascript:alert(1)", 42, false, false, L"The operating system denied\naccess to the specified file."},
        {"an argument inside", L"http://x.example/\" -evil", 42, false, false, L"The operating system denied\naccess to the specified file."},
        {"a blank inside", L"http://x.example/ -evil", 42, false, false, L"The operating system denied\naccess to the specified file."},
    };
    CHostDialog host;
    ASSERT_TRUE(host.CreateWith(L"STATIC", SS_LEFT, IDC_UPDATE_LINK));
    for (const Case& c : kCases) {
        // A fresh link over the same control, not yet visited.
        CTestLink link;
        ASSERT_TRUE(link.SubclassDlgItem(IDC_UPDATE_LINK, &host));
        link.SetWindowText(L"Vorna语音官网链接");
        link.SetURL(c.url);
        link.m_nShellResult = c.nShellResult;
        // Has to be in place before the click: a message box is modal, and SendMessage would not
        // return until someone answered it.
        CMessageBoxAnswerer boxes;
        boxes.Always(IDOK);
        // The notification a static control sends its parent when clicked, so the click takes the
        // usual way through the dialog.
        host.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UPDATE_LINK, STN_CLICKED), reinterpret_cast<LPARAM>(link.m_hWnd));
        EXPECT_EQ(c.bShellCalled, !link.m_opened.empty()) << c.name;
        EXPECT_EQ(c.bVisited, link.IsVisited()) << c.name;
        const std::vector<stShownBox> shown = boxes.Shown();
        // An ASSERT, because shown[0] below must not be read when no box appeared.
        ASSERT_EQ(c.reason ? 1u : 0u, shown.size()) << c.name;
        if (c.reason) {
            EXPECT_EQ(std::wstring(L"Unable to open hyperlink:\n\n") + c.reason, shown[0].text) << c.name;
            EXPECT_EQ(L"Vorna语音 下载更新", shown[0].caption) << c.name;
            EXPECT_EQ(static_cast<UINT>(MB_ICONEXCLAMATION | MB_OK), shown[0].nType) << c.name;
        }
        // Where the system names a browser for web pages, it gets the
        // address as one quoted argument.
        const CString kQuoted = CString(L" \"") + c.url + L"\"";
        // On a system that names no browser there are no commands, and the loop checks nothing.
        for (const CString& command : link.m_commands)
            EXPECT_EQ(kQuoted, command.Right(kQuoted.GetLength())) << c.name;
        // Gives the control back its own window procedure before link is destroyed, so that the
        // next case can subclass it again.
        link.UnsubclassWindow();
    }
    host.DestroyWindow();
}

TEST(CLinkButton, TheFallbackBrowserGetsTheAddressAsOneQuotedArgument)
{
    const wchar_t kURL[] = L"http://www.vorna.example/a&b";
    struct Case {
        const wchar_t* command;
        const wchar_t* expected;
    };
    // A quoted "%1" is replaced together with its quotes, so they are not doubled; a bare %1 gains
    // quotes. Whatever follows the placeholder is dropped, as -new-window is in the third row, and
    // a command without a placeholder gets the address added at its end.
    const Case kCases[] = {
        {L"\"C:\\Program Files\\Browser\\b.exe\" -nohome \"%1\"", L"\"C:\\Program Files\\Browser\\b.exe\" -nohome \"http://www.vorna.example/a&b\""},
        {L"C:\\b.exe %1", L"C:\\b.exe \"http://www.vorna.example/a&b\""},
        {L"C:\\b.exe -url \"%1\" -new-window", L"C:\\b.exe -url \"http://www.vorna.example/a&b\""},
        {L"\"C:\\b.exe\"", L"\"C:\\b.exe\" \"http://www.vorna.example/a&b\""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CString(c.expected), CLinkButton::BuildFallbackCommand(c.command, kURL)) << c.command;
}
