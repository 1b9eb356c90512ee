// The client program Vorna.exe, started from program folders of its own
// as a user starts it: its start-up refusals, its command line, the
// registry, the service pipe and the instance table, its fixed shut-down
// order and its restart for another user.
#include "IM/Shell/InstanceSlot.h"
#include "IM/Shell/ShellIds.h"
#include "IM/ShellServices/ShellMessages.h"
#include "Support/GuardWait.h"
#include "Support/TempDir.h"
#include "VornaProcess.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

namespace {
// CServicePipe creates the pipe under this name, so a test that wants the message must build that
// object before it starts the program.
const wchar_t kServicePipe[] = L"\\\\.\\pipe\\IMServicepipe";
// Both InstallPath helpers open it under HKEY_CURRENT_USER, so what one stores the other reads
// back.
const wchar_t kInstallKey[] = L"SOFTWARE\\KestrinNet\\KestrinIM";

// Failure messages are streamed as 8-bit text, so wide strings come through here first; the
// comparisons themselves stay wide.
std::string Narrow(const std::wstring& text)
{
    return appWideToAnsi(text);
}

// Windows paths differ only by letters, not by case, so both sides of a path comparison go through
// this. It changes its own copy, never the caller's string.
std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = towlower(c);
    return text;
}

// The lines of the log in this order, each after the one before.
::testing::AssertionResult LoggedInOrder(const std::string& log, const std::vector<std::string>& lines)
{
    size_t nAt = 0;
    for (const std::string& line : lines) {
        const size_t nFound = log.find(line, nAt);
        if (nFound == std::string::npos)
            return ::testing::AssertionFailure() << "\"" << line << "\" missing or out of order in:\n" << log;
        // The next search starts behind the line just found: "ExitInstance: begin" (19 characters)
        // found at 100 makes the next one start at 119. A line logged earlier than its predecessor
        // therefore counts as missing, while other lines in between do no harm.
        nAt = nFound + line.size();
    }
    return ::testing::AssertionSuccess();
}

// A missing or unreadable value gives an empty string and leaves *pdwType as the caller set it.
std::wstring ReadInstallPath(DWORD* pdwType = nullptr)
{
    wchar_t sz[MAX_PATH + 1] = {};
    // One character less than the buffer holds: 522 bytes are there and 520 are offered, so the
    // last zero from the initialiser stays as the end of the string whatever the value holds.
    DWORD cb = sizeof(sz) - sizeof(wchar_t), dwType = 0;
    // Any type is accepted and nothing is expanded, so a caller can compare both the stored type
    // and the stored letters.
    if (::RegGetValueW(HKEY_CURRENT_USER, kInstallKey, L"InstallPath", RRF_RT_ANY | RRF_NOEXPAND, &dwType, sz, &cb) != ERROR_SUCCESS)
        return std::wstring();
    if (pdwType)
        *pdwType = dwType;
    return sz;
}

// Creates the key when it is absent. The byte count covers the closing zero, so a value of three
// letters is stored as (3 + 1) * 2 = 8 bytes.
void WriteInstallPathValue(const std::wstring& value)
{
    HKEY hKey = nullptr;
    ::RegCreateKeyExW(HKEY_CURRENT_USER, kInstallKey, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr);
    ::RegSetValueExW(hKey, L"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(hKey);
}

// The pointer leads into the caller's vector, so that vector must outlive it. A temporary may be
// passed only where the result is just compared with null.
const stInstanceSlot* FindSlot(const std::vector<stInstanceSlot>& slots, const GUID& guid)
{
    for (const stInstanceSlot& slot : slots) {
        if (memcmp(&slot.guid, &guid, sizeof(guid)) == 0)
            return &slot;
    }
    return nullptr;
}

// The outside service's end of the pipe: takes one client and its message.
class CServicePipe {
public:
    CServicePipe()
    {
        // One instance, which the client writes and this end reads. It is opened overlapped so
        // that neither the connect nor the read can block the test beyond its wait.
        m_hPipe = ::CreateNamedPipeW(kServicePipe, PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                     PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 0, 4096, 0, nullptr);
        m_overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // The connect normally stays pending and sets the event later. A client that came in
        // between the two calls gives ERROR_PIPE_CONNECTED and no event, so it is set by hand;
        // otherwise Receive would wait out its time for a client already there.
        if (!::ConnectNamedPipe(m_hPipe, &m_overlapped) && ::GetLastError() == ERROR_PIPE_CONNECTED)
            ::SetEvent(m_overlapped.hEvent);
    }
    ~CServicePipe()
    {
        ::CloseHandle(m_overlapped.hEvent);
        ::CloseHandle(m_hPipe);
    }
    // To be asserted before the program starts, since the pipe cannot be created while another
    // server holds the name.
    bool IsOpen() const { return m_hPipe != INVALID_HANDLE_VALUE; }
    // The first message, or what came of it within the wait.
    std::string Receive(DWORD nWaitMs = kGuardWaitMs)
    {
        // The client's connect is waited for first and its message after that, each for up to
        // nWaitMs, so the whole call can take twice that time.
        if (::WaitForSingleObject(m_overlapped.hEvent, nWaitMs) != WAIT_OBJECT_0)
            return std::string();
        // More room than the 16 bytes of a GUID, so that a message somewhat too long shows in the
        // caller's size check.
        char buffer[64] = {};
        DWORD dwRead = 0;
        OVERLAPPED read = {};
        // The connect left this event signalled; the read uses it too, so it is cleared first.
        read.hEvent = m_overlapped.hEvent;
        ::ResetEvent(read.hEvent);
        // A read done at once has its count in dwRead already, a pending one gets it from
        // GetOverlappedResult. A client that leaves without writing yields an empty string.
        if (!::ReadFile(m_hPipe, buffer, sizeof(buffer), &dwRead, &read) && ::GetLastError() == ERROR_IO_PENDING &&
            (::WaitForSingleObject(read.hEvent, nWaitMs) != WAIT_OBJECT_0 || !::GetOverlappedResult(m_hPipe, &read, &dwRead, FALSE)))
            return std::string();
        return std::string(buffer, dwRead);
    }

private:
    HANDLE m_hPipe = INVALID_HANDLE_VALUE;
    // The pending connect refers to this structure after the constructor has returned, so it is a
    // member and not a local there.
    OVERLAPPED m_overlapped = {};
};

class VornaProgram : public ::testing::Test {
protected:
    // Starts the program and waits for its logon window.
    void StartToLogon(CVornaProcess& process, const CVornaFolder& folder, const std::wstring& args = L"",
                      const std::wstring& workingFolder = L"")
    {
        // A failed ASSERT leaves only this helper; a test that must stop as well wraps the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(process.Start(folder, args, workingFolder));
        if (process.WaitForLogonWindow())
            return;
        stProgramBox box;
        // The logon window has had its full wait by now, so a box gets no further one; its text
        // only explains the failure.
        const bool bBox = process.WaitForBox(box, 0);
        FAIL() << "no logon window" << (bBox ? ", a box instead: " + Narrow(box.text) : std::string()) << "\n" << folder.ReadLogs();
    }
    // The end a game client or the link handler asks for.
    void Quit(CVornaProcess& process)
    {
        // The frame is hidden but found by its title. The message is posted, so the test does not
        // hang in the program's shut-down, and the wait for the exit makes the log complete for
        // whoever reads it next.
        HWND hFrame = process.WaitForFrame();
        ASSERT_NE(nullptr, hFrame);
        ::PostMessageW(hFrame, WM_MAINFRAME_QUIT, 0, 0);
        ASSERT_TRUE(process.WaitForExit());
    }

    // As a fixture member it outlives the CVornaProcess locals of a test body, whose destructors
    // end a program still running from this folder.
    CTempDir m_temp;
};
} // namespace

TEST_F(VornaProgram, WithoutTheUpdaterItSaysSoAndEnds)
{
    CVornaFolder folder(m_temp.Path());
    folder.RemoveFile(L"renewer.exe");
    CVornaProcess process;
    ASSERT_TRUE(process.Start(folder));
    stProgramBox box;
    ASSERT_TRUE(process.WaitForBox(box));
    EXPECT_EQ(0u, box.text.find(L"Vorna内部文件损坏，请到官方网站")) << Narrow(box.text);
    EXPECT_NE(std::wstring::npos, box.text.find(L"下载最新版本"));
    // Asked while the box is still up and without a wait: the refusal has to come before the main
    // frame is made.
    EXPECT_EQ(nullptr, process.WaitForWindow(L"KestrinIM", false, 0));
    CVornaProcess::Answer(box, IDOK);
    EXPECT_TRUE(process.WaitForExit());
}

TEST_F(VornaProgram, AMissingResourceLibraryIsNamedAloneAndEndsTheStart)
{
    CVornaFolder folder(m_temp.Path());
    folder.RemoveFile(L"Smileset.dll");
    CVornaProcess process;
    ASSERT_TRUE(process.Start(folder));
    stProgramBox box;
    ASSERT_TRUE(process.WaitForBox(box));
    // The whole text is compared, so a second library named in the same box would fail here.
    EXPECT_EQ(L"Smileset.dll加载失败", box.text);
    CVornaProcess::Answer(box, IDOK);
    ASSERT_TRUE(process.WaitForExit());
    // Read after the exit, so a missing logon line means that it was never logged and not that it
    // is still to come.
    const std::string log = folder.ReadLogs();
    EXPECT_EQ(std::string::npos, log.find("The logon window is shown")) << log;
}

TEST_F(VornaProgram, LibrariesPlantedInTheWorkingFolderAreNeverLoaded)
{
    CVornaFolder folder(m_temp.Path());
    // The folder of a document the client was started for, holding files
    // named as libraries the client and the system would load.
    CTempDir work;
    // Each planted file is a real library under a borrowed name, so a lookup that reached the
    // working folder would load it and show it in the module list.
    for (const wchar_t* pszName : {L"riched20.dll", L"dbghelp.dll", L"Easel.dll"})
        ASSERT_TRUE(::CopyFileW((folder.Path() + L"Cameo.dll").c_str(), work.File(pszName).c_str(), FALSE));
    CVornaProcess process;
    StartToLogon(process, folder, L"", work.Path());
    wchar_t szWindows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(szWindows, MAX_PATH);
    // The backslash added to the Windows folder keeps "c:\windowsold\a.dll" from counting as a
    // file under "c:\windows\". The program folder's path already ends in one.
    const std::wstring windows = Lower(std::wstring(szWindows) + L"\\"), program = Lower(folder.Path());
    const std::vector<std::wstring> modules = process.LoadedModules();
    // Without this an empty or very short module list would pass the loop below with little or
    // nothing checked.
    EXPECT_GT(modules.size(), 5u);
    for (const std::wstring& module : modules) {
        const std::wstring path = Lower(module);
        // Comparing the first size() characters is a test for the prefix: each module must lie
        // under the Windows folder or the program folder.
        EXPECT_TRUE(path.compare(0, windows.size(), windows) == 0 || path.compare(0, program.size(), program) == 0)
            << Narrow(module);
        // Not covered by the check above if the temporary folder itself lies below the Windows
        // folder.
        EXPECT_NE(0, path.compare(0, Lower(work.Path()).size(), Lower(work.Path()))) << Narrow(module);
    }
    Quit(process);
}

TEST_F(VornaProgram, TheLaterOfRunAndChangeUserDecidesTheStartMode)
{
    struct Case {
        const wchar_t* args;
        const char* logged;
        // A game that started the client shows the logon window itself.
        bool bLogonShown;
    };
    // The last switch wins: -run gives mode 1 and -changeuser mode 2. With -RUN and -Embedding the
    // mode is 0 and the start counts as a game's.
    const Case kCases[] = {
        {L"-run -changeuser", "Start mode 2, started for a game 0", true},
        {L"-changeuser -run", "Start mode 1, started for a game 0", true},
        {L"-RUN -Embedding", "Start mode 0, started for a game 1", false},
    };
    for (const Case& c : kCases) {
        // The index of the case names the folder (Mode0, Mode1, Mode2), so the log read at the end
        // holds this case's start only.
        CVornaFolder folder(m_temp.Path(), L"Mode" + std::to_wstring(&c - kCases));
        CVornaProcess process;
        ASSERT_TRUE(process.Start(folder, c.args));
        // First the window must exist, shown or not; the next check is then about its visibility
        // alone.
        ASSERT_NE(nullptr, process.WaitForWindow(L"Vorna－登录", false)) << Narrow(c.args);
        // To prove that nothing is shown the wait has to run out in full, so that case gets 500
        // ms; the others return as soon as the window shows.
        EXPECT_EQ(c.bLogonShown, process.WaitForLogonWindow(c.bLogonShown ? 20000 : 500) != nullptr) << Narrow(c.args);
        Quit(process);
        EXPECT_NE(std::string::npos, folder.ReadLogs().find(c.logged)) << Narrow(c.args);
    }
}

TEST_F(VornaProgram, InstallPathIsWrittenUnlessItNamesTheFolderInAnyCase)
{
    CVornaFolder folder(m_temp.Path(), L"Install");
    // The same folder in other letters. If the program wrote its own spelling over it, the value
    // read back would differ from this one.
    std::wstring upper = folder.Path();
    for (wchar_t& ch : upper)
        ch = towupper(ch);
    struct Case {
        const char* name;
        std::wstring stored;
        std::wstring expected;
    };
    const Case kCases[] = {
        {"another folder", L"C:\\Elsewhere\\", folder.Path()},
        {"the folder in other letters", upper, upper},
    };
    for (const Case& c : kCases) {
        // Stored anew before each start, since the case before left its own result behind.
        WriteInstallPathValue(c.stored);
        CVornaProcess process;
        ASSERT_NO_FATAL_FAILURE(StartToLogon(process, folder));
        // Stays 0, which is not REG_SZ, when the value cannot be read.
        DWORD dwType = 0;
        EXPECT_EQ(c.expected, ReadInstallPath(&dwType)) << c.name;
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), dwType) << c.name;
        Quit(process);
    }
}

TEST_F(VornaProgram, WithoutTheServicePipeTheStartDoesNotWaitForIt)
{
    CVornaFolder folder(m_temp.Path());
    CVornaProcess process;
    // The unsigned difference taken later holds even if the tick count wraps: from 0xFFFFFF00 to
    // 0x100 are 0x200, or 512 ms.
    const DWORD dwStart = ::GetTickCount();
    ASSERT_NO_FATAL_FAILURE(StartToLogon(process, folder));
    // A wait for the pipe would take 20 s; the whole start takes a fraction.
    EXPECT_LT(::GetTickCount() - dwStart, 15000u);
    Quit(process);
}

TEST_F(VornaProgram, TheServicePipeGetsTheClassIdOfTheInstanceSlot)
{
    // The pipe must exist before the program looks for it at its start.
    CServicePipe pipe;
    ASSERT_TRUE(pipe.IsOpen());
    CVornaFolder folder(m_temp.Path());
    CVornaProcess process;
    ASSERT_TRUE(process.Start(folder));
    const std::string message = pipe.Receive();
    ASSERT_EQ(sizeof(GUID), message.size());
    GUID guid;
    // Copied out, as the bytes in the string need not be aligned for a GUID.
    memcpy(&guid, message.data(), sizeof(guid));
    ASSERT_NE(nullptr, process.WaitForLogonWindow());
    // Kept in a variable because pSlot points into it.
    const std::vector<stInstanceSlot> slots = ReadInstanceSlots();
    const stInstanceSlot* pSlot = FindSlot(slots, guid);
    ASSERT_NE(nullptr, pSlot);
    // Nobody has logged on yet, so the slot is taken but carries no name, no user and no ready
    // mark.
    EXPECT_EQ('\0', pSlot->szName[0]);
    EXPECT_EQ(0u, pSlot->dwUserID);
    EXPECT_EQ(0, pSlot->byReady);
    Quit(process);
    // The slot must be gone with the program. This also holds when no client is left and the table
    // reads as empty.
    EXPECT_EQ(nullptr, FindSlot(ReadInstanceSlots(), guid));
}

TEST_F(VornaProgram, ShutDownRunsInItsFixedOrder)
{
    CVornaFolder folder(m_temp.Path());
    CVornaProcess process;
    ASSERT_NO_FATAL_FAILURE(StartToLogon(process, folder));
    Quit(process);
    // The user interface singletons go before the main frame and the voice singletons after it;
    // the client library, the skins and the instance slot follow. A step that moves must move in
    // this list too, while a new line logged between two of these does not fail the test.
    EXPECT_TRUE(LoggedInOrder(folder.ReadLogs(), {
        "ExitInstance: begin",
        "DeleteUISingletons: CPluginManager",
        "DeleteUISingletons: CChatManager",
        "DeleteUISingletons: CFlockSettingDlgManager",
        "DeleteUISingletons: CSeeInfoDlgManager",
        "DeleteUISingletons: CFlockHeadImageManager",
        "DeleteUISingletons: CWindowLifeManager",
        "DeleteUISingletons: CFlockCmdHelper",
        "DeleteUISingletons: CHeadImageManager",
        "DeleteUISingletons: CGlimmerManager",
        "DeleteUISingletons: CCommonDlgManager",
        "DeleteUISingletons: CMessageHintBoxDlg",
        "DeleteUISingletons: CPaletteManager",
        "DeleteUISingletons: CHTMLFormatParser",
        "DeleteUISingletons: CAddUserDlgManager",
        "DeleteUISingletons: CPhraseFilter",
        "DeleteUISingletons: CNetGameInfoManager",
        "DeleteUISingletons: CAnimationManager",
        "ExitInstance: main frame",
        "DeleteVoiceSingletons: CVoiceManager",
        "DeleteVoiceSingletons: CGameVoiceChannel",
        "DeleteVoiceSingletons: CVoiceChannelInfoManager",
        "DeleteVoiceSingletons: CMainVoiceChannel",
        "ExitInstance: client library",
        "ExitInstance: skin objects and libraries",
        "ExitInstance: class object and instance slot",
        "ExitInstance: end",
    }));
}

TEST_F(VornaProgram, ChangeOfUserStartsTheProgramAgainFromAFolderWithBlanks)
{
    // The blank makes the restart fail unless the program's path survives being put into a command
    // line.
    CVornaFolder folder(m_temp.Path(), L"Vorna Client");
    CVornaProcess first;
    ASSERT_NO_FATAL_FAILURE(StartToLogon(first, folder));
    HWND hFrame = first.WaitForFrame();
    ASSERT_NE(nullptr, hFrame);
    ::PostMessageW(hFrame, WM_COMMAND, ID_MENU_CHANGE_USER, 0);
    stProgramBox box;
    ASSERT_TRUE(first.WaitForBox(box));
    CVornaProcess::Answer(box, IDOK);
    ::PostMessageW(hFrame, WM_MAINFRAME_QUIT, 0, 0);
    ASSERT_TRUE(first.WaitForExit());

    DWORD dwRestarted = 0;
    // The new copy is started by the program and not by this test, so it is looked for by its
    // path. The first one's ID is passed over, in case that process is still listed.
    WaitUntil([&] {
        for (DWORD dwID : FindProcessesOf(folder.Path() + L"Vorna.exe")) {
            if (dwID != first.GetProcessID())
                dwRestarted = dwID;
        }
        return dwRestarted != 0;
    });
    ASSERT_NE(0u, dwRestarted) << folder.ReadLogs();
    CVornaProcess second;
    // From here on the destructor of second ends the copy if an assertion below fails.
    ASSERT_TRUE(second.Attach(dwRestarted));
    ASSERT_NE(nullptr, second.WaitForLogonWindow());
    Quit(second);
    // Mode 2 is what -changeuser gives in the start mode test; the closing quote shows that
    // nothing else was passed.
    EXPECT_NE(std::string::npos, folder.ReadLogs().find("Start mode 2, started for a game 0, command line \"-changeuser\""))
        << folder.ReadLogs();
}
