// Channel links as a browser hands them over: the client registers the
// "vorna" scheme for its user at start, the command it names takes a link
// to the running client, and a link that would move the user out of his
// channel asks him first. Yes leaves the old channel, its window and all,
// before the new one opens; no changes nothing.
#include "DemoSessionRig.h"
#include "IM/VoiceChannel/Window/ChannelWindowMenuIds.h"

#include <gtest/gtest.h>

namespace {
const uint32_t kCarol = 10003;
const wchar_t kSchemeKey[] = L"Software\\Classes\\vorna";
const wchar_t kCommandKey[] = L"Software\\Classes\\vorna\\shell\\open\\command";

// A text value of the running user's key; "<none>" when it is missing.
std::wstring RegistryText(const wchar_t* pszKey, const wchar_t* pszName)
{
    wchar_t sz[1024] = {};
    DWORD cb = sizeof(sz);
    if (::RegGetValueW(HKEY_CURRENT_USER, pszKey, pszName, RRF_RT_REG_SZ, nullptr, sz, &cb) != ERROR_SUCCESS)
        return L"<none>";
    return sz;
}

ULONGLONG LastWritten(const wchar_t* pszKey)
{
    HKEY hKey = nullptr;
    FILETIME ft = {};
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, pszKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return 0;
    ::RegQueryInfoKeyW(hKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &ft);
    ::RegCloseKey(hKey);
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// The registered command run as the shell runs it for a link, to its end:
// "%1" becomes the link.
::testing::AssertionResult RunRegisteredCommand(const std::wstring& link)
{
    std::wstring line = RegistryText(kCommandKey, nullptr);
    const size_t nArgument = line.find(L"%1");
    if (nArgument == std::wstring::npos)
        return ::testing::AssertionFailure() << "no %1 in " << appWideToAnsi(line);
    line.replace(nArgument, 2, link);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return ::testing::AssertionFailure() << "the command did not start: " << appWideToAnsi(line);
    CKernelHandle process(pi.hProcess), thread(pi.hThread);
    if (::WaitForSingleObject(process.Get(), kGuardWaitMs) != WAIT_OBJECT_0)
        return ::testing::AssertionFailure() << "the handler did not end";
    return ::testing::AssertionSuccess();
}

bool IsChannelWindowTitle(HWND hWnd)
{
    wchar_t sz[128] = {};
    ::GetWindowTextW(hWnd, sz, 128);
    return wcsncmp(sz, L"[8800", 5) == 0;
}

// The shown channel windows of the client.
std::vector<HWND> ChannelWindows(const CDemoClient& client)
{
    std::vector<HWND> found;
    FindShownWindowOf(client.ProcessID(), [&](HWND hWnd) {
        if (IsChannelWindowTitle(hWnd))
            found.push_back(hWnd);
        return false;
    });
    return found;
}

// The password dialog of 88002 answered with its password.
::testing::AssertionResult GivesChannelPassword(const CDemoClient& client)
{
    HWND hPassword = nullptr;
    if (!WaitUntil([&] { return (hPassword = client.ShownWindow(L"输入频道密码")) != nullptr; }))
        return ::testing::AssertionFailure() << "no password dialog\n" << client.Logs();
    if (!GiveChannelPassword(hPassword))
        return ::testing::AssertionFailure() << "the dialog has no password box";
    return ::testing::AssertionSuccess();
}

class DemoChannelLink : public DemoSession {
protected:
    // The link handler run with the link while every other ready client
    // counts as busy, so that the link reaches this account's.
    ::testing::AssertionResult FollowLink(const char* pszAccount, uint64_t qwChannelID)
    {
        // Placed once: placing it again would copy the build's program
        // onto its own link.
        if (m_wardenFolder.empty()) {
            if (!PlaceWarden(m_temp.Path() + L"Warden\\"))
                return ::testing::AssertionFailure() << "the link handler was not placed";
            m_wardenFolder = m_temp.Path() + L"Warden\\";
        }
        CSlotsHeldBack others(pszAccount);
        DWORD dwExit = 1;
        if (!RunWarden(m_wardenFolder, L"vorna://join_channel:id=" + std::to_wstring(qwChannelID), &dwExit))
            return ::testing::AssertionFailure() << "the link handler did not end";
        return ::testing::AssertionSuccess();
    }
    size_t ServerLogCount(const std::string& line) const
    {
        const std::vector<std::string> lines = m_log.Lines();
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // Where the line first stands in the server's log; the log's length
    // when it is not there.
    size_t ServerLogIndex(const std::string& line) const
    {
        const std::vector<std::string> lines = m_log.Lines();
        return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }
};
} // namespace

// The first start writes the scheme for the running user, naming the
// program folder's link handler; the command it names, run with a link,
// moves the logged-on client from 88002 to 88001 once she says yes; the
// next start finds the key naming its folder and leaves it as it is.
TEST_F(DemoChannelLink, TheClientRegistersTheSchemeWhoseCommandTakesALinkAfterTheQuestion)
{
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kSchemeKey);
    CDemoClient alice(m_temp, L"Alice Link", m_server);
    ASSERT_TRUE(PlaceWarden(alice.FolderPath()));
    ASSERT_TRUE(alice.Start()) << alice.Logs();
    EXPECT_EQ(L"URL:Vorna Protocol", RegistryText(kSchemeKey, nullptr));
    EXPECT_EQ(L"", RegistryText(kSchemeKey, L"URL Protocol"));
    EXPECT_EQ(L"\"" + alice.FolderPath() + L"Warden.exe\" %1", RegistryText(kCommandKey, nullptr));

    ASSERT_TRUE(alice.LogonAgain(L"alice", L"alice123"));
    ASSERT_TRUE(WaitUntil([&] { return SlotReady("alice"); })) << ServerLog() << alice.Logs();
    // In no channel, a link enters without a question.
    ASSERT_TRUE(RunRegisteredCommand(L"vorna://join_channel:id=88002"));
    ASSERT_TRUE(GivesChannelPassword(alice));
    ASSERT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) entered voice channel 88002"); })) << ServerLog();
    std::vector<HWND> windows;
    ASSERT_TRUE(WaitUntil([&] { return (windows = ChannelWindows(alice)).size() == 1 && ::IsWindowEnabled(windows[0]); }));

    ASSERT_TRUE(RunRegisteredCommand(L"vorna://join_channel:id=88001"));
    stProgramBox question;
    ASSERT_TRUE(WaitUntil([&] { return (question.hWnd = alice.ShownWindow(L"Vorna提示")) != nullptr; })) << alice.Logs();
    CVornaProcess::Answer(question, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) left voice channel 88002"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) entered voice channel 88001"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return alice.ShownWindow(kDemoChannelTitle) != nullptr; })) << alice.Logs();
    EXPECT_EQ(1u, ChannelWindows(alice).size());
    EXPECT_TRUE(alice.Quit());

    // The registry skips a write of the same value: a description of its
    // own shows whether the next start writes the key again.
    HKEY hScheme = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExW(HKEY_CURRENT_USER, kSchemeKey, 0, KEY_WRITE, &hScheme));
    const wchar_t kMark[] = L"marked between the starts";
    ::RegSetValueExW(hScheme, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kMark), sizeof(kMark));
    ::RegCloseKey(hScheme);
    const ULONGLONG qwScheme = LastWritten(kSchemeKey), qwCommand = LastWritten(kCommandKey);
    ASSERT_NE(0u, qwCommand);
    ASSERT_TRUE(alice.Start()) << alice.Logs();
    EXPECT_EQ(kMark, RegistryText(kSchemeKey, nullptr)) << "the second start left the key";
    EXPECT_EQ(qwScheme, LastWritten(kSchemeKey));
    EXPECT_EQ(qwCommand, LastWritten(kCommandKey)) << "and its command";
    EXPECT_EQ(L"\"" + alice.FolderPath() + L"Warden.exe\" %1", RegistryText(kCommandKey, nullptr));
    EXPECT_TRUE(alice.Quit());
}

// Alice sits in 88001 with Carol, its settings window open; Bob sits in
// his 88002. Her link to 88002 asks her, naming both channels: no keeps
// her where she is, window and dialog, so the same link asks again; yes
// leaves 88001 before she enters 88002, Carol is told she left, Bob that
// she came, the old window and its dialog are gone and her one channel
// window is 88002's.
TEST_F(DemoChannelLink, ALinkToAnotherChannelAsksAndYesMovesHerWithOneWindow)
{
    CDemoClient bob(m_temp, L"Bob", m_server), carol(m_temp, L"Carol", m_server), alice(m_temp, L"Alice", m_server);
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    ASSERT_TRUE(FollowLink("bob", 88002));
    ASSERT_TRUE(WaitUntil([&] { return ServerLogged("bob (10002) entered voice channel 88002"); })) << ServerLog();
    ASSERT_TRUE(LogOnUser(carol, L"carol", L"carol123"));
    ASSERT_NE(nullptr, EnterDemoChannelByLink(carol, "carol"));
    ASSERT_NE(nullptr, LogOnAlice(alice));
    const HWND hOld = EnterDemoChannelByLink(alice, "alice");
    ASSERT_NE(nullptr, hOld);
    // A dialog of her channel stands open: its "频道信息".
    ::PostMessageW(hOld, WM_COMMAND, MAKEWPARAM(ID_CHANNEL_MENU_INFO, 0), 0);
    ASSERT_TRUE(WaitUntil([&] { return alice.ShownWindow(L"频道设置") != nullptr; })) << alice.Logs();

    ASSERT_TRUE(FollowLink("alice", 88002));
    stProgramBox question;
    ASSERT_TRUE(WaitUntil([&] { return (question.hWnd = alice.ShownWindow(L"Vorna提示")) != nullptr; })) << alice.Logs();
    EXPECT_TRUE(ShowsReference(question.hWnd, L"Alice_link_switch_question"));
    CVornaProcess::Answer(question, IDCANCEL);
    ASSERT_TRUE(WaitUntil([&] { return alice.ShownWindow(L"Vorna提示") == nullptr; }));

    // Still in 88001, she is asked again.
    ASSERT_TRUE(FollowLink("alice", 88002));
    ASSERT_TRUE(WaitUntil([&] { return (question.hWnd = alice.ShownWindow(L"Vorna提示")) != nullptr; })) << alice.Logs();
    EXPECT_TRUE(::IsWindowVisible(hOld)) << "no kept her channel window";
    EXPECT_NE(nullptr, alice.ShownWindow(L"频道设置")) << "and its dialog";
    EXPECT_FALSE(ServerLogged("alice (10001) left voice channel 88001")) << ServerLog();
    CVornaProcess::Answer(question, IDOK);
    ASSERT_TRUE(GivesChannelPassword(alice));
    ASSERT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) entered voice channel 88002"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kCarol, 13, 40, kAlice, 0}); })) << "Carol sees her leave";
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 34, kAlice, 0}); })) << "Bob sees her arrive";
    EXPECT_EQ(1u, ServerLogCount("alice (10001) left voice channel 88001")) << ServerLog();
    EXPECT_LT(ServerLogIndex("alice (10001) left voice channel 88001"), ServerLogIndex("alice (10001) entered voice channel 88002"))
        << ServerLog();
    EXPECT_EQ(1u, DeliveryCount(m_server, {kCarol, 13, 40, kAlice, 0}));

    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(hOld); })) << "the old channel's window closed";
    EXPECT_EQ(nullptr, alice.ShownWindow(L"频道设置")) << "with its dialog";
    std::vector<HWND> windows;
    ASSERT_TRUE(WaitUntil([&] { return (windows = ChannelWindows(alice)).size() == 1; }));
    wchar_t szTitle[128] = {};
    ::GetWindowTextW(windows[0], szTitle, 128);
    EXPECT_EQ(0, wcsncmp(szTitle, L"[88002]", 7)) << appWideToAnsi(szTitle, CP_UTF8);
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(carol.Quit());
    EXPECT_TRUE(bob.Quit());
}
