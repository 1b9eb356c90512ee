// A channel's notices as its members meet them: the system notice in the
// message area of whoever enters, the new number the channel takes at its
// owner's logon (those in it are put out, and an entry by the old number
// asks to go on to the new one), and the owner's move to another net line,
// which cuts the voice of the others in it.
#include "DemoSessionRig.h"

#include <gtest/gtest.h>

namespace {
const int kMemberTree = 1539;
const uint32_t kDave = 10004;
const wchar_t kOldTitle[] = L"[88005]Vorna旧号频道-(电信)", kNewTitle[] = L"[88105]Vorna旧号频道-(电信)";
const wchar_t kNotice[] = L"系统公告：今晚八点频道维护";

// Dave's channel, with its system notice, is to be 88105 at his logon.
class DemoChannelNotices : public DemoSession {
protected:
    bool LoadWorld(std::string& error) override
    {
        return m_world.Load(AccountsFile(), error) &&
               m_world.Parse("channel 88005 Vorna旧号频道 10004\n"
                             "sysnotice 88005 今晚八点频道维护\n"
                             "renumber 88005 88105\n",
                             error);
    }
    bool ShowsNotice(HWND hChannel)
    {
        const HWND hView = FindDescendant(hChannel, IDC_CHANNEL_MESSAGE_VIEW);
        return hView && WaitUntil([&] { return WholeTextOf(hView).find(kNotice) != std::wstring::npos; });
    }
};
} // namespace

TEST_F(DemoChannelNotices, TheChannelsNoticeShowsAndItsNewNumberPutsBobOutAndLeadsHimOn)
{
    CDemoClient bob(m_temp, L"Bob", m_server), dave(m_temp, L"Dave", m_server);
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    // His voice tab lists the hot channels, this one by its old number.
    const HWND hBobMain = bob.MainWindow();
    ASSERT_NE(nullptr, OpenVoiceTab(hBobMain)) << bob.Logs();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 182, kBob, 0}); })) << ServerLog();
    const HWND hOld = EnterChannelByLink(bob, "bob", L"88005", kOldTitle);
    ASSERT_NE(nullptr, hOld);
    EXPECT_TRUE(ShowsNotice(hOld)) << bob.Logs();

    ASSERT_TRUE(LogOnUser(dave, L"dave", L"dave123"));
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 185, kDave, 0}); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kDave, 13, 183, kDave, 0}); })) << "the owner's lists follow";
    EXPECT_TRUE(WaitUntil([&] { return bob.ShownWindow(kOldTitle) == nullptr; })) << "his channel window went";
    EXPECT_TRUE(AnswersBoxWithOK(bob, L"Bob_channel_renumbered"));
    // The list follows: the channel's row names its new number.
    ::SetWindowPos(hBobMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MovePointerTo(hBobMain, -10, -10);
    EXPECT_TRUE(ShowsReference(hBobMain, L"Bob_voice_tab_renumbered"));

    // The old number's link: the box names the new one, whose OK enters it.
    {
        CSlotsHeldBack others("bob");
        DWORD dwExit = 1;
        ASSERT_TRUE(RunWarden(m_wardenFolder, L"vorna://join_channel:id=88005", &dwExit));
    }
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 186, kBob, 0}); })) << ServerLog();
    EXPECT_TRUE(AnswersBoxWithOK(bob, L"Bob_channel_number_asked"));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("bob (10002) entered voice channel 88105"); })) << ServerLog() << bob.Logs();
    HWND hNew = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hNew = bob.ShownWindow(kNewTitle)) != nullptr; })) << bob.Logs();
    EXPECT_TRUE(ShowsNotice(hNew));
    EXPECT_TRUE(dave.Quit());
    EXPECT_TRUE(bob.Quit());
}

// Alice moves her channel to "网通" in its base settings: Bob, sitting in
// it, is put out with the network's box; she stays, her title naming the
// new line.
TEST_F(DemoChannelNotices, AlicesNewNetLineCutsBobOff)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    const stChannelPair both = OtherThenAliceInChannel(bob, "bob", alice);
    ASSERT_TRUE(both.hOther && both.hAlice);
    const HWND hTree = FindDescendant(both.hAlice, kMemberTree);
    ASSERT_NE(nullptr, hTree);

    const stSettingsPage settings = OpenRowSettings(alice, hTree, MAKELPARAM(60, 9), L"频道设置", IDC_BASESET_NAME);
    ASSERT_TRUE(settings.hPage && settings.hOK) << alice.Logs();
    const HWND hNet = ::GetDlgItem(settings.hPage, IDC_BASESET_NET);
    ASSERT_NE(nullptr, hNet);
    EXPECT_TRUE(ChangesUntilOK(
        settings, [&] { return ::SendMessageW(hNet, CB_GETCURSEL, 0, 0) == 1; }, [&] { ::SendMessageW(hNet, CB_SETCURSEL, 1, 0); }))
        << "the change enables OK";
    ::PostMessageW(settings.hWindow, WM_COMMAND, MAKEWPARAM(IDC_SETMAIN_OK, BN_CLICKED), reinterpret_cast<LPARAM>(settings.hOK));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) moved voice channel 88001 to net line 1"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 219, kAlice, 0}); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return bob.ShownWindow(kDemoChannelTitle) == nullptr; })) << "his channel window went";
    EXPECT_TRUE(AnswersBoxWithOK(bob, L"Bob_network_exit"));
    EXPECT_TRUE(WaitUntil([&] { return alice.ShownWindow(L"[88001]Vorna演示频道-(网通)") != nullptr; })) << alice.Logs();
    EXPECT_TRUE(bob.Quit());
    EXPECT_TRUE(alice.Quit());
}
