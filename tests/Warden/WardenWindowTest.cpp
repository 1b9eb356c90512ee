// The link handler as the shell runs it: Warden.exe in a folder of its own,
// the shared instance table under the clients' own name (this lane's
// prefix is this program's alone while it runs), fake clients in processes
// of their own, and at the end a real Vorna.exe logged on against the
// scripted servers, reached through the shell's handling of the link.
#include "IM/ShellServices/ShellMessages.h"
#include "IMLib/Protocol/VoiceAccessCmd.h"
#include "LogonTestKit.h"
#include "Support/GuardWait.h"
#include "Support/TempDir.h"
#include "VornaLogonSteps.h"
#include "WardenRig.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstring>

using namespace logontest;

namespace {
// Gives a braced list a type, and the parentheses around it keep its commas from splitting the
// arguments of EXPECT_EQ.
typedef std::vector<std::string> Lines;

const wchar_t kBoxCaption[] = L"错误的Vorna协议格式";
const wchar_t kBoxText[] = L"正确的协议格式例如：vorna://join_channel:id=xxx";
bool IsFile(const std::wstring& path)
{
    const DWORD dw = ::GetFileAttributesW(path.c_str());
    // A missing path and a folder both answer false.
    return dw != INVALID_FILE_ATTRIBUTES && !(dw & FILE_ATTRIBUTE_DIRECTORY);
}

// The link scheme as an installation registers it, in this lane's prefix:
// Wine's shell reads HKCR. The link goes last and unquoted, as the shell
// passes it on.
class CLinkScheme {
public:
    // Each early return leaves IsRegistered() false, and the destructor still removes whatever
    // part of the key was made.
    explicit CLinkScheme(const std::wstring& wardenPath)
    {
        HKEY hKey = nullptr;
        if (::RegCreateKeyExW(HKEY_CLASSES_ROOT, L"vorna", 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
            return;
        SetValue(hKey, nullptr, L"URL:Vorna Protocol");
        // The shell takes a key for a link scheme by the presence of this value; its text may be
        // empty.
        SetValue(hKey, L"URL Protocol", L"");
        ::RegCloseKey(hKey);
        if (::RegCreateKeyExW(HKEY_CLASSES_ROOT, L"vorna\\shell\\open\\command", 0, nullptr, 0, KEY_WRITE, nullptr, &hKey,
                              nullptr) != ERROR_SUCCESS)
            return;
        // The program path is quoted since it can hold blanks, as the "Vorna Link" folder below
        // does.
        m_bRegistered = SetValue(hKey, nullptr, (L"\"" + wardenPath + L"\" %1").c_str());
        ::RegCloseKey(hKey);
    }
    ~CLinkScheme() { ::RegDeleteTreeW(HKEY_CLASSES_ROOT, L"vorna"); }
    CLinkScheme(const CLinkScheme&) = delete;
    CLinkScheme& operator=(const CLinkScheme&) = delete;
    bool IsRegistered() const { return m_bRegistered; }

private:
    static bool SetValue(HKEY hKey, const wchar_t* pszName, const wchar_t* pszValue)
    {
        // REG_SZ data is counted in bytes and includes the terminating null: "ab" gives (2 + 1) *
        // 2 = 6.
        const DWORD cb = static_cast<DWORD>((wcslen(pszValue) + 1) * sizeof(wchar_t));
        return ::RegSetValueExW(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszValue), cb) == ERROR_SUCCESS;
    }
    bool m_bRegistered = false;
};

} // namespace

// One run passes every kind of slot in order: not ready, ready with nobody serving, ready with a
// zero class id, refusing, accepting, and a second accepting one. Each client's printed lines then
// show how far the handler went with it.
TEST(Warden, TheFirstReadyClientThatAcceptsGetsTheChannelAndNoLaterOneIsAsked)
{
    CTempDir temp;
    const std::wstring folder = temp.Path() + L"Warden\\";
    ASSERT_TRUE(PlaceWarden(folder));
    CFakeClient notReady, refusing, first, second;
    ASSERT_TRUE(notReady.Start(true));
    ASSERT_TRUE(refusing.Start(false));
    ASSERT_TRUE(first.Start(true));
    ASSERT_TRUE(second.Start(true));
    // A fresh id that no process serves, standing for a client that died and left its slot ready.
    GUID dead = {};
    ASSERT_TRUE(SUCCEEDED(::CoCreateGuid(&dead)));
    {
        CClientTable table;
        ASSERT_TRUE(table.IsOpen());
        // The client behind this slot would accept, so only the ready flag can keep the handler
        // from it.
        table.SetSlot(0, notReady.ClassID(), false);
        table.SetSlot(1, dead, true);
        table.SetSlot(2, GUID(), true);
        table.SetSlot(3, refusing.ClassID(), true);
        table.SetSlot(4, first.ClassID(), true);
        table.SetSlot(5, second.ClassID(), true);

        // Starts at 1 so that an exit code never written cannot pass for the expected 0.
        DWORD dwExit = 1;
        ASSERT_TRUE(RunWarden(folder, L"vorna://join_channel:id=18446744073709551615", &dwExit));
        EXPECT_EQ(0u, dwExit);
    }
    EXPECT_EQ(Lines({"end"}), notReady.Stop()) << "a slot not ready is passed over";
    EXPECT_EQ(Lines({"create", "canjoin", "end"}), refusing.Stop());
    // The largest 64-bit id crosses the interface as a signed hyper and must come back with the
    // same bits; the client prints it unsigned.
    EXPECT_EQ(Lines({"create", "canjoin", "join 18446744073709551615", "end"}), first.Stop());
    // Only "end": once a client has taken the channel, the handler does not even create an object
    // in the next one.
    EXPECT_EQ(Lines({"end"}), second.Stop());
    EXPECT_FALSE(IsFile(folder + L"probe-started.txt"));
}

// A client that refuses counts as none: the handler starts vorna.exe from its own folder. The
// probe takes that name here and records how it was started.
TEST(Warden, WithNoClientTheProgramBesideItStartsWithoutTheId)
{
    CTempDir temp;
    const std::wstring folder = temp.Path() + L"Warden\\";
    ASSERT_TRUE(PlaceWarden(folder));
    // Records its path and command line into its working folder.
    ASSERT_TRUE(::CopyFileW((BuiltProgramFolder() + L"IM_ProcessProbe.exe").c_str(), (folder + L"vorna.exe").c_str(), FALSE));
    CFakeClient refusing;
    ASSERT_TRUE(refusing.Start(false));
    {
        CClientTable table;
        table.SetSlot(0, refusing.ClassID(), true);
        DWORD dwExit = 1;
        ASSERT_TRUE(RunWarden(folder, L"vorna://join_channel:id=987654", &dwExit));
        EXPECT_EQ(0u, dwExit);
    }
    EXPECT_EQ(Lines({"create", "canjoin", "end"}), refusing.Stop());

    const std::wstring record = folder + L"probe-started.txt";
    // The probe is a process of its own and may write after RunWarden has returned. Waiting for
    // content as well as for the file avoids reading it just after it was created empty.
    ASSERT_TRUE(WaitUntil([&] { return IsFile(record) && !ReadWholeFile(record).empty(); }));
    const std::string bytes = ReadWholeFile(record);
    // The record is UTF-16 text: the program's path, a line feed, then the command line with a
    // line feed after it.
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    const std::wstring program = text.substr(0, text.find(L'\n'));
    const std::wstring commandLine = text.substr(program.size() + 1);
    // Paths are compared without case, as Windows treats file names.
    EXPECT_EQ(0, _wcsicmp((folder + L"vorna.exe").c_str(), program.c_str())) << appWideToAnsi(program);
    // The whole command line is the quoted path, so the id 987654 is not handed on.
    EXPECT_EQ(L"\"" + folder + L"vorna.exe\"\n", commandLine) << appWideToAnsi(commandLine);
}

TEST(Warden, WithoutTheClientProgramItEndsQuietly)
{
    CTempDir temp;
    const std::wstring folder = temp.Path() + L"Warden\\";
    ASSERT_TRUE(PlaceWarden(folder));
    // A folder of the name is no program.
    ::CreateDirectoryW((folder + L"vorna.exe").c_str(), nullptr);
    // Covers both a valid link with no client table held and a start without any argument.
    for (const wchar_t* pszArgs : {L"vorna://join_channel:id=5", L""}) {
        DWORD dwExit = 1;
        // RunWarden gives up after its wait, so a message box left open would make this fail.
        ASSERT_TRUE(RunWarden(folder, pszArgs, &dwExit)) << "no box waits for an answer";
        EXPECT_EQ(0u, dwExit);
    }
}

// The box blocks the handler until it is answered, so this test uses StartWarden and drives the
// window itself; RunWarden would only time out.
TEST(Warden, AMalformedLinkShowsTheFormatBoxAndEndsWithZero)
{
    CTempDir temp;
    const std::wstring folder = temp.Path() + L"Warden\\";
    ASSERT_TRUE(PlaceWarden(folder));
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(StartWarden(folder, L"vorna://join_channel:id=-1", &pi));
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    CVornaProcess warden;
    // Closing the handles above does not end the process. The open box keeps it alive, so its id
    // still names it here.
    ASSERT_TRUE(warden.Attach(pi.dwProcessId));
    ASSERT_NE(nullptr, warden.WaitForWindow(kBoxCaption, true));
    stProgramBox box;
    ASSERT_TRUE(warden.WaitForBox(box));
    EXPECT_EQ(kBoxText, box.text);
    // The box has no owner window.
    EXPECT_EQ(nullptr, ::GetWindow(box.hWnd, GW_OWNER));
    EXPECT_FALSE(warden.HasEnded()) << "the box waits for its answer";
    CVornaProcess::Answer(box, IDOK);
    DWORD dwExit = 1;
    ASSERT_TRUE(warden.WaitForExit(kGuardWaitMs, &dwExit));
    EXPECT_EQ(0u, dwExit);
}

// The whole path in one run: log a real client on, wait until it has published its slot, open the
// link through the shell, and read the channel id from the command that reaches the gateway.
TEST(Warden, ALinkOpenedThroughTheShellMakesTheLoggedOnClientEnterTheChannel)
{
    CTempDir temp;
    CVornaFolder folder(temp.Path(), L"Vorna Link");
    ASSERT_TRUE(PlaceWarden(folder.Path()));
    CLinkScheme scheme(folder.Path() + L"Warden.exe");
    ASSERT_TRUE(scheme.IsRegistered());
    CFakeServer logon, gateway;
    ASSERT_TRUE(logon.Start());
    ASSERT_TRUE(gateway.Start());
    // The servers start first because the folder's settings need the logon server's port; both
    // scripts are in place before the client connects.
    PrepareLogonFolder(folder, logon.GetPort());
    ScriptPasswordLogon(logon, gateway);

    CVornaProcess process;
    ASSERT_TRUE(process.Start(folder));
    ASSERT_TRUE(TypePasswordLogon(process, L"kestrin_user", L"secret7")) << folder.ReadLogs();
    ASSERT_TRUE(logon.WaitDone()) << logon.GetError() << "\n" << folder.ReadLogs();
    ASSERT_TRUE(gateway.WaitDone()) << gateway.GetError() << "\n" << folder.ReadLogs();
    // Without a ready slot the handler would find no client and try to start one instead of
    // passing the id.
    ASSERT_TRUE(WaitForReadySlot("kestrin_user")) << folder.ReadLogs();

    // Set before the link is opened, so the enter command cannot arrive ahead of the expectation.
    gateway.ExpectUntil(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_ENTER);
    SHELLEXECUTEINFOW sei = {};
    sei.cbSize = sizeof(sei);
    // Asks the shell to return the handler's process handle, which the caller must close;
    // CKernelHandle does that below.
    sei.fMask = SEE_MASK_NOCLOSEPROCESS;
    sei.lpVerb = L"open";
    // The id is above 4294967295, so a cut to 32 bits anywhere on the way would show.
    sei.lpFile = L"vorna://join_channel:id=9000000000123";
    sei.nShow = SW_SHOWNORMAL;
    ASSERT_TRUE(::ShellExecuteExW(&sei));
    ASSERT_TRUE(gateway.WaitDone()) << gateway.GetError() << "\n" << folder.ReadLogs();
    const std::string record = gateway.Received().back();
    // The size is checked first, so the memcpy below reads exactly one whole command.
    ASSERT_EQ(sizeof(stEnterChannelCmd), record.size());
    stEnterChannelCmd cmd;
    memcpy(&cmd, record.data(), sizeof(cmd));
    EXPECT_EQ(9000000000123ull, cmd.qwChannelID);
    ASSERT_NE(nullptr, sei.hProcess) << "the shell started the handler";
    CKernelHandle warden(sei.hProcess);
    DWORD dwExit = 1;
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(warden.Get(), kGuardWaitMs));
    ::GetExitCodeProcess(warden.Get(), &dwExit);
    EXPECT_EQ(0u, dwExit);

    // The client is asked to quit through its main frame and must then end by itself.
    HWND hFrame = process.WaitForFrame();
    ASSERT_NE(nullptr, hFrame);
    ::PostMessageW(hFrame, WM_MAINFRAME_QUIT, 0, 0);
    EXPECT_TRUE(process.WaitForExit());
}
