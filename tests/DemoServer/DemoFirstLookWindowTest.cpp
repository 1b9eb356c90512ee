// What a newcomer sees first, on the demo server: the logon window's links
// on its bottom band, the window answering while the logon waits, the main
// window's tabs with their icons and tips,
// Bob looking through his flock's settings and cancelling, and Alice
// looking at Bob's guilds.
#include "DemoSessionRig.h"
#include "IM/VoiceChannel/Personal/ChannelUserSetIds.h"
#include "IMLib/Protocol/GuildRequestCmd.h"
#include "Support/AnswerWatch.h"

#include <gtest/gtest.h>

namespace {
// A shown window of the window class in the process of the window.
HWND ShownOfClass(HWND hOfProcess, const wchar_t* pszClass)
{
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hOfProcess, &dwProcess);
    return FindShownWindowOf(dwProcess, [pszClass](HWND hWnd) {
        wchar_t sz[64] = {};
        ::GetClassNameW(hWnd, sz, 64);
        return wcscmp(sz, pszClass) == 0;
    });
}

// The first child of the window class, shown or not.
HWND ChildOfClass(HWND hParent, const wchar_t* pszClass)
{
    struct stSearch {
        const wchar_t* pszClass;
        HWND hFound;
    } search = {pszClass, nullptr};
    ::EnumChildWindows(
        hParent,
        [](HWND hWnd, LPARAM lParam) {
            auto* pSearch = reinterpret_cast<stSearch*>(lParam);
            wchar_t sz[64] = {};
            ::GetClassNameW(hWnd, sz, 64);
            if (wcscmp(sz, pSearch->pszClass) != 0)
                return TRUE;
            pSearch->hFound = hWnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

bool Checked(HWND hButton)
{
    return hButton && ::SendMessageW(hButton, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
} // namespace

TEST_F(DemoSession, TheLogonWindowsLinksStandTogetherOnItsBottomBand)
{
    CDemoClient bob(m_temp, L"Bob", m_server);
    ASSERT_TRUE(bob.Start()) << bob.Logs();
    const HWND hLogon = bob.ShownWindow(L"Vorna－登录");
    ASSERT_NE(nullptr, hLogon);
    MovePointerTo(hLogon, 600, 600);
    EXPECT_TRUE(ShowsReference(hLogon, L"FirstLook_logon"));
    EXPECT_TRUE(bob.Quit());
}

// Pressed as soon as the window shows, the logon waits out the servers'
// three seconds between challenge requests; the program answers all the
// while (a sleep would leave the watch's question waiting for seconds, and
// its 1.5 s give-up counts it), and the logon goes on to the main window.
TEST_F(DemoSession, TheProgramAnswersWhileItsLogonWaitsForTheServersSpacing)
{
    const DWORD kGiveUpMs = 1500;
    CDemoClient alice(m_temp, L"Alice", m_server);
    ASSERT_TRUE(alice.Start()) << alice.Logs();
    const HWND hFrame = alice.Frame();
    ASSERT_NE(nullptr, hFrame);
    CAnswerWatch watch(hFrame, kGiveUpMs);
    ASSERT_TRUE(alice.LogonAgain(L"alice", L"alice123"));
    ASSERT_TRUE(WaitUntil([&] { return SlotReady("alice"); })) << ServerLog() << alice.Logs();
    EXPECT_NE(nullptr, alice.MainWindow());
    watch.Stop();
    EXPECT_EQ(0u, watch.Unanswered()) << "longest answer " << watch.LongestAnswerMs() << " ms";
    EXPECT_GT(watch.Answered(), 0u);
    EXPECT_TRUE(alice.Quit());
}

TEST_F(DemoSession, TheMainWindowsTabsShowWhatTheyHoldAndSayItOnHover)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    const HWND hTabs = ChildOfClass(hMain, L"FreeTab");
    ASSERT_NE(nullptr, hTabs);
    RECT rcTabs = {};
    ::GetClientRect(hTabs, &rcTabs);
    const int cxTab = (rcTabs.right - rcTabs.left) / 3;
    // The groups tab chosen, the pointer resting on the recent tab.
    ClickAt(hTabs, cxTab + cxTab / 2, 15);
    MovePointerTo(hTabs, 2 * cxTab + cxTab / 2, 15);
    EXPECT_TRUE(WaitUntil([&] { return ShownOfClass(hMain, L"FreeTip") != nullptr; }))
        << "the recent tab tells what it holds";
    EXPECT_TRUE(ShowsReference(hMain, L"FirstLook_mainTabs"));
    // The bottom tab of the channels: its id box whole around its hint.
    ASSERT_NE(nullptr, OpenVoiceTab(hMain));
    MovePointerTo(hMain, 400, 400);
    EXPECT_TRUE(ShowsReference(hMain, L"FirstLook_voiceTab"));
    EXPECT_TRUE(alice.Quit());
}

TEST_F(DemoSession, BobLooksThroughHisFlocksSettingsAndCancelsWithoutAQuestion)
{
    CDemoClient bob(m_temp, L"Bob", m_server);
    bob.PresetUserConfig(kBob, L"GroupTreeShowMode", L"ExpandState", L"1");
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hMain = bob.MainWindow();
    ASSERT_NE(nullptr, hMain);
    const HWND hChat = OpenFlockFromTree(bob, hMain);
    ASSERT_NE(nullptr, hChat) << bob.Logs();
    const HWND hSetting = OpenFlockSetting(bob, hChat);
    ASSERT_NE(nullptr, hSetting) << bob.Logs();
    const HWND hKind = ::FindWindowExW(FindDescendant(hSetting, IDC_FLOCKBASE_KIND), nullptr, L"Edit", nullptr);
    const HWND hSubKind = ::FindWindowExW(FindDescendant(hSetting, IDC_FLOCKBASE_SUBKIND), nullptr, L"Edit", nullptr);
    EXPECT_EQ(L"游戏", TextOf(hKind));
    EXPECT_EQ(L"雾港迷航", TextOf(hSubKind));
    EXPECT_TRUE(ShowsReference(hSetting, L"FirstLook_flockData"));

    ::PostMessageW(hSetting, WM_SKINTAB_CLICKED, 0, 3);
    EXPECT_TRUE(WaitUntil([&] { return Checked(FindDescendant(hSetting, IDC_FLOCKMSG_MODE_NOTIFY)); }))
        << "the mode the flock's messages come in";
    ::PostMessageW(hSetting, WM_SKINTAB_CLICKED, 0, 2);
    ::PostMessageW(hSetting, WM_COMMAND, IDC_FLOCKSET_CANCEL, 0);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(hSetting) || !::IsWindowVisible(hSetting); }));
    EXPECT_EQ(nullptr, bob.ShownWindow(L"Vorna提示")) << "nothing was changed";
    EXPECT_TRUE(bob.Quit());
}

// Bob's information window gets its guild tab from the server; opened, it
// asks for his guilds and his channel nickname, and shows both.
TEST_F(DemoSession, AliceOpensBobsGuildTabAndSeesHisChannelNicknameAndGuild)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    const HWND hMain = LogOnAliceWithFriendsOpen(alice);
    ASSERT_NE(nullptr, hMain);
    const HWND hInfo = OpenBobsInformation(alice, hMain);
    ASSERT_NE(nullptr, hInfo);
    const HWND hTabs = FindDescendant(hInfo, IDC_SEE_TAB);
    ASSERT_NE(nullptr, hTabs);
    // The guild tab's button stands at the foot of the tab window once the
    // server said he has guilds; a click there before it does hits the
    // personal tab's page.
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, protocol::RELATION_CMD, protocol::RELATION_PARA_GUILD_INFO, kBob, 0}); }))
        << ServerLog();
    // A second click while the page is still coming would land below the
    // opened tab and take its item's selection away: it comes only after a
    // while.
    HWND hGuildNick = nullptr;
    ASSERT_TRUE(GivesUntil(
        [&] {
            RECT rc = {};
            ::GetClientRect(hTabs, &rc);
            ClickAt(hTabs, rc.right / 2, rc.bottom - 12);
        },
        [&] {
            if (const HWND hList = FindDescendant(hInfo, IDC_UNION_LIST))
                hGuildNick = ::GetDlgItem(::GetParent(hList), IDC_UNION_NICK);
            return hGuildNick && ::IsWindowVisible(hGuildNick);
        }))
        << alice.Logs();
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hGuildNick) == L"鲍勃"; })) << TextOf(hGuildNick);
    EXPECT_TRUE(HasDelivery(m_server, {kAlice, protocol::GUILD_MEMBER_CMD, protocol::GUILD_MEMBER_PARA, kBob, 0}));
    EXPECT_TRUE(HasDelivery(m_server, {kAlice, protocol::GUILD_INFO_CMD, protocol::GUILD_LIST_PARA, kBob, 0}));
    MovePointerTo(hMain, 600, 600);
    EXPECT_TRUE(ShowsReference(hInfo, L"FirstLook_guildTab"));
    EXPECT_TRUE(alice.Quit());
}
