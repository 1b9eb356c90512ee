// The microphone queue of "闲聊房间" is the server's: whoever comes into
// the room late sees the queue and counts the same turn as those who were
// there, and whoever leaves is gone from every pane. Speaking is seen by
// the others: holding the speak key marks the speaker in their trees.
#include "DemoMicQueueRig.h"
#include "IM/VoiceChannel/Chat/ChannelChatBarIds.h"
#include "IM/VoiceChannel/Mic/ChannelMicListIds.h"
#include "IM/VoiceChannel/Window/ChannelStatusRow.h"
#include "IM/VoiceChannel/Window/VoiceChannelIds.h"
#include "DemoServer/Kit/VoiceRelay.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Both users in the hall of the demo channel, the server's voice relay
// linking their engines.
class DemoSpeaking : public DemoSession {
protected:
    void SetUp() override
    {
        DemoSession::SetUp();
        ASSERT_TRUE(m_relay.Start({0}));
        m_server.SetVoiceRelay(m_relay);
    }
    void TearDown() override
    {
        HoldSpeakKey(false);
        DemoSession::TearDown();
        m_relay.Stop();
    }
    // The channel window's status row from its network icon to the end of
    // the popularity label.
    static ::testing::AssertionResult ShowsStatusRow(HWND hChannel, const wchar_t* pszName)
    {
        const HWND hNet = FindDescendant(hChannel, CChannelStatusRow::IDC_NET_ICON);
        const HWND hPopularity = FindDescendant(hChannel, CChannelStatusRow::IDC_POPULARITY);
        if (!hNet || !hPopularity)
            return ::testing::AssertionFailure() << "no status row";
        return ShowsReferenceOfArea(hChannel, [=] {
            RECT rcNet = {}, rcPopularity = {};
            ::GetWindowRect(hNet, &rcNet);
            ::GetWindowRect(hPopularity, &rcPopularity);
            return RECT{rcNet.left, rcNet.top, rcPopularity.right, rcNet.bottom};
        }, pszName);
    }

    // Whether the last speaking notice the server gave the listener about
    // the speaker says that he speaks.
    bool SaysSpeaking(uint32_t dwListener, uint32_t dwSpeaker) const
    {
        const std::vector<stDemoDelivery> deliveries = m_server.Deliveries();
        const auto last = std::find_if(deliveries.rbegin(), deliveries.rend(), [&](const stDemoDelivery& d) {
            return d.dwTo == dwListener && d.cmd == 13 && d.para == 123 && d.dwAbout == dwSpeaker;
        });
        return last != deliveries.rend() && last->wState == 1;
    }

    // The window comes to the front and the key is held until the server
    // has told the listener that the speaker speaks. The display takes the
    // key held by the test's input as let go when the focus moves: it goes
    // down again.
    ::testing::AssertionResult HoldSpeakKeyWith(HWND hFront, uint32_t dwListener, uint32_t dwSpeaker)
    {
        BringToFront(hFront);
        const bool bSpeaks = WaitUntil([&] {
            KeepSpeakKeyDown();
            return SaysSpeaking(dwListener, dwSpeaker) && SpeakKeyDown();
        });
        if (!bSpeaks)
            return ::testing::AssertionFailure() << "no notice that he speaks\n" << ServerLog();
        return ::testing::AssertionSuccess();
    }
    // The part's picture while the key is held: should the display have let
    // it go since, it goes down again before each try.
    static ::testing::AssertionResult ShowsHeldPart(HWND hPart, const wchar_t* pszName)
    {
        return ShowsReferenceOfArea(hPart, [hPart] {
            KeepSpeakKeyDown();
            RECT rc = {};
            ::GetWindowRect(hPart, &rc);
            return rc;
        }, pszName);
    }

    CVoiceRelay m_relay;
};

} // namespace

// Alice grabs the microphone and her turn runs a while before Bob comes
// into the room: his pane lists her and counts what is left of her turn,
// not a fresh one. Bob grabs too and both panes list her first, him
// second. When she leaves the channel she is gone from his pane and his
// own turn begins.
TEST_F(DemoMicQueue, ALateJoinerCountsTheSameTurnAndWhoLeavesIsGoneFromEveryPane)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    ASSERT_NE(nullptr, LogOnAlice(alice));
    const HWND hAlice = EnterQueueRoom(alice, "alice", "alice (10001) entered sub-channel 2 of voice channel 88001");
    ASSERT_NE(nullptr, hAlice);
    ASSERT_TRUE(PressGrab(hAlice, L"抢麦"));
    ASSERT_TRUE(WaitUntil([&] { return TextOf(::GetDlgItem(::GetParent(Caption(hAlice)), IDC_MIC_GRAB)) == L"下麦"; }))
        << ServerLog();
    // A few seconds of her turn go by first.
    ASSERT_TRUE(WaitUntil([&] {
        const int nLeft = SecondsLeft(TextOf(Caption(hAlice)));
        return nLeft > 0 && nLeft <= kMicTurnSeconds - 4;
    })) << appWideToAnsi(TextOf(Caption(hAlice)), CP_UTF8);

    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hBob = EnterQueueRoom(bob, "bob", "bob (10002) entered sub-channel 2 of voice channel 88001");
    ASSERT_NE(nullptr, hBob);
    EXPECT_TRUE(HasDelivery(m_server, {kBob, 28, 20, kBob, 0})) << "the server told him the queue";
    EXPECT_TRUE(CountTheSameTurn(hAlice, hBob));
    EXPECT_LE(SecondsLeft(TextOf(Caption(hBob))), kMicTurnSeconds - 3) << "not a turn of his own";
    const HWND hBobList = FindDescendant(hBob, IDC_MIC_LIST);
    ASSERT_NE(nullptr, hBobList);
    EXPECT_TRUE(ShowsReferenceOfPart(hBobList, L"Bob_late_queue_alice"));

    // His grab puts him behind her in both panes, her turn counted on.
    ASSERT_TRUE(PressGrab(hBob, L"抢麦"));
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 85, kBob, 0}); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return TextOf(::GetDlgItem(::GetParent(Caption(hBob)), IDC_MIC_GRAB)) == L"下麦"; }));
    EXPECT_TRUE(CountTheSameTurn(hAlice, hBob));
    const HWND hAliceList = FindDescendant(hAlice, IDC_MIC_LIST);
    ASSERT_NE(nullptr, hAliceList);
    for (const auto& pane : {std::make_pair(hAliceList, L"Alice_queue_alice_bob"), std::make_pair(hBobList, L"Bob_queue_alice_bob")})
        EXPECT_TRUE(ShowsReferenceOfPart(pane.first, pane.second));

    // She leaves the channel: out of his pane, and his turn starts afresh.
    ::PostMessageW(hAlice, WM_COMMAND, MAKEWPARAM(IDC_CHANNEL_EXIT, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hAlice, IDC_CHANNEL_EXIT)));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) left voice channel 88001"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 86, kAlice, 0}); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return SecondsLeft(TextOf(Caption(hBob))) >= kMicTurnSeconds - 3; }))
        << appWideToAnsi(TextOf(Caption(hBob)), CP_UTF8);
    EXPECT_TRUE(ShowsReferenceOfPart(hBobList, L"Bob_queue_bob"));
    EXPECT_TRUE(bob.Quit());
    EXPECT_TRUE(alice.Quit());
}

// Both enter the hall; their voice links come up on the server's relay and
// the status rows leave "正在连接...". The speak key goes down for both
// (the display's keyboard is one): Alice's tree marks Bob speaking, and
// herself, and his speak button shows it pressed; when the key comes up
// the marks go. The ▾ beside the speak button opens the speak-mode choice.
TEST_F(DemoSpeaking, HoldingTheSpeakKeyMarksTheSpeakerInTheOthersTree)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    ASSERT_NE(nullptr, LogOnAlice(alice));
    const HWND hAlice = EnterDemoChannelByLink(alice, "alice");
    ASSERT_NE(nullptr, hAlice);
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hBob = EnterDemoChannelByLink(bob, "bob");
    ASSERT_NE(nullptr, hBob);
    for (HWND hChannel : {hAlice, hBob}) {
        const HWND hScore = FindDescendant(hChannel, CChannelStatusRow::IDC_SCORE);
        ASSERT_NE(nullptr, hScore);
        EXPECT_TRUE(WaitUntil([&] { return TextOf(hScore).find(L"总积分：") == 0; }))
            << appWideToAnsi(TextOf(hScore), CP_UTF8) << "\n" << ServerLog();
    }
    MovePointerTo(hAlice, -10, -10);
    EXPECT_TRUE(ShowsStatusRow(hAlice, L"Alice_status_row_linked"));

    const HWND hAliceTree = FindDescendant(hAlice, 1539);
    const HWND hBobSpeak = FindDescendant(hBob, IDC_CHATBAR_SPEAK);
    ASSERT_TRUE(hAliceTree && hBobSpeak);
    EXPECT_TRUE(HoldSpeakKeyWith(hAlice, kAlice, kBob));
    EXPECT_TRUE(ShowsHeldPart(hAliceTree, L"Alice_tree_bob_speaking"));
    EXPECT_TRUE(HoldSpeakKeyWith(hBob, kBob, kAlice));
    EXPECT_TRUE(ShowsHeldPart(hBobSpeak, L"Bob_speak_button_held"));

    HoldSpeakKey(false);
    EXPECT_TRUE(ShowsReferenceOfPart(hAliceTree, L"Alice_tree_nobody_speaking"));
    EXPECT_TRUE(ShowsReferenceOfPart(hBobSpeak, L"Bob_speak_button_up"));

    // The ▾ beside her speak button opens the speak-mode choice and
    // leaves her mode as it was.
    const HWND hAliceSpeak = FindDescendant(hAlice, IDC_CHATBAR_SPEAK);
    const HWND hAliceChoice = FindDescendant(hAlice, IDC_CHATBAR_SPEAK_SET);
    ASSERT_TRUE(hAliceSpeak && hAliceChoice);
    const std::wstring mode = TextOf(hAliceSpeak);
    RECT rcChoice = {};
    ::GetWindowRect(hAliceChoice, &rcChoice);
    // The popup hides when it loses the activation: her window is made
    // active before the click, not by it.
    BringToFront(hAlice);
    ClickInto(hAliceChoice, (rcChoice.right - rcChoice.left) / 2, (rcChoice.bottom - rcChoice.top) / 2);
    DWORD dwAlice = 0;
    ::GetWindowThreadProcessId(hAlice, &dwAlice);
    HWND hPopup = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
        return (hPopup = FindShownWindowOf(dwAlice, [](HWND hWnd) {
                    RECT rc = {};
                    return ::GetWindowRect(hWnd, &rc) && rc.right - rc.left == 293 && rc.bottom - rc.top == 139;
                })) != nullptr;
    })) << "the speak-mode choice shows";
    ::Sleep(1000);
    EXPECT_TRUE(hPopup && ::IsWindowVisible(hPopup)) << "and stays";
    EXPECT_EQ(mode, TextOf(hAliceSpeak)) << "the mode stays";
    EXPECT_TRUE(bob.Quit());
    EXPECT_TRUE(alice.Quit());
}
