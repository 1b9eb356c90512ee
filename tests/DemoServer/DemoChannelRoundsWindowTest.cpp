// The channel's administration seen by the members it concerns: Alice's
// controls of the microphone queue in "闲聊房间" move the queue in every
// member's pane, not only in hers, and her dispatch of a member shows him
// moved in every member's tree.
#include "DemoMicQueueRig.h"
#include "IM/VoiceChannel/Tree/MemberTreeMenuIds.h"

#include <gtest/gtest.h>

namespace {
const uint32_t kCarol = 10003;

class DemoChannelRounds : public DemoMicQueue {
protected:
    // Alice, then Carol, logged on and in the queue's room, their channel
    // windows given; false, with the failure reported, otherwise.
    bool AliceAndCarolInTheQueueRoom(CDemoClient& alice, CDemoClient& carol, HWND& hAlice, HWND& hCarol)
    {
        return LogOnAlice(alice) &&
               (hAlice = EnterQueueRoom(alice, "alice", "alice (10001) entered sub-channel 2 of voice channel 88001")) != nullptr &&
               LogOnUser(carol, L"carol", L"carol123") &&
               (hCarol = EnterQueueRoom(carol, "carol", "carol (10003) entered sub-channel 2 of voice channel 88001")) != nullptr;
    }
};
} // namespace

// Alice, Carol and Bob grab the microphone in that order. Alice puts Bob
// second, then leaves the queue: his turn begins, and her "增加一倍时间"
// doubles it, the room's turn added once more, in his pane and Carol's.
// Her "控麦" stops their count-down and shows "放麦" in their panes; her
// "清空麦序" leaves both panes empty, their count gone.
TEST_F(DemoChannelRounds, AlicesQueueControlsMoveEveryPane)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server), carol(m_temp, L"Carol", m_server);
    HWND hAlice = nullptr, hCarol = nullptr;
    ASSERT_TRUE(AliceAndCarolInTheQueueRoom(alice, carol, hAlice, hCarol));
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hBob = EnterQueueRoom(bob, "bob", "bob (10002) entered sub-channel 2 of voice channel 88001");
    ASSERT_NE(nullptr, hBob);
    const auto CaptionsOf = [&] {
        return appWideToAnsi(TextOf(Caption(hBob)) + L" / " + TextOf(Caption(hCarol)), CP_UTF8);
    };
    for (HWND hChannel : {hAlice, hCarol, hBob}) {
        ASSERT_TRUE(PressGrab(hChannel, L"抢麦"));
        ASSERT_TRUE(WaitUntil([&] { return TextOf(::GetDlgItem(Pane(hChannel), IDC_MIC_GRAB)) == L"下麦"; })) << ServerLog();
    }
    const HWND hBobList = FindDescendant(hBob, IDC_MIC_LIST), hCarolList = FindDescendant(hCarol, IDC_MIC_LIST);
    ASSERT_TRUE(hBobList && hCarolList);

    // "调到2号麦序" on Bob, the third row of her pane.
    ASSERT_TRUE(RunsQueueCommand(hAlice, 2, ID_MIC_TO_SECOND));
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kCarol, 13, 134, kAlice, 0}); })) << ServerLog();
    EXPECT_TRUE(ShowsReferenceOfPart(hBobList, L"Bob_rounds_alice_bob_carol"));
    EXPECT_TRUE(ShowsReferenceOfPart(hCarolList, L"Carol_rounds_alice_bob_carol"));

    // She leaves the queue: Bob's turn, counted alike in both panes.
    ASSERT_TRUE(PressGrab(hAlice, L"下麦"));
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 86, kAlice, 0}); })) << ServerLog();
    EXPECT_TRUE(CountTheSameTurn(hBob, hCarol));
    EXPECT_TRUE(WaitUntil([&] { return SecondsLeft(TextOf(Caption(hBob))) > kMicTurnSeconds - 5; })) << CaptionsOf();

    // "增加一倍时间" on him, now the head.
    ASSERT_TRUE(RunsQueueCommand(hAlice, 0, ID_MIC_DOUBLE_TIME));
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kCarol, 13, 132, kAlice, 0}); })) << ServerLog();
    for (HWND hChannel : {hBob, hCarol})
        EXPECT_TRUE(WaitUntil([&] { return SecondsLeft(TextOf(Caption(hChannel))) > 2 * kMicTurnSeconds - 10; }))
            << CaptionsOf();
    EXPECT_TRUE(CountTheSameTurn(hBob, hCarol));

    // "控麦": the count stops in their panes.
    ::PostMessageW(Pane(hAlice), WM_COMMAND, MAKEWPARAM(IDC_MIC_CONTROL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(Pane(hAlice), IDC_MIC_CONTROL)));
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kCarol, 13, 89, kAlice, 0}); })) << ServerLog();
    for (HWND hChannel : {hAlice, hBob, hCarol})
        EXPECT_TRUE(WaitUntil([&] { return TextOf(::GetDlgItem(Pane(hChannel), IDC_MIC_CONTROL)) == L"放麦"; }));
    // Each pane stops at its own second: the two may be a tick apart.
    const std::wstring heldBob = TextOf(Caption(hBob)), heldCarol = TextOf(Caption(hCarol));
    ::Sleep(2500);
    EXPECT_EQ(heldBob, TextOf(Caption(hBob))) << "his count stopped";
    EXPECT_EQ(heldCarol, TextOf(Caption(hCarol))) << "and hers with it";

    // "清空麦序": both panes empty, no turn counted.
    ASSERT_TRUE(RunsQueueCommand(hAlice, 0, ID_MIC_CLEAR));
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kCarol, 13, 135, kAlice, 0}); })) << ServerLog();
    for (HWND hChannel : {hBob, hCarol}) {
        EXPECT_TRUE(WaitUntil([&] { return TextOf(Caption(hChannel)) == L"麦序"; })) << CaptionsOf();
        EXPECT_TRUE(WaitUntil([&] { return TextOf(::GetDlgItem(Pane(hChannel), IDC_MIC_GRAB)) == L"抢麦"; }));
    }
    EXPECT_TRUE(ShowsReferenceOfPart(hBobList, L"Bob_rounds_queue_cleared"));
    EXPECT_TRUE(ShowsReferenceOfPart(hCarolList, L"Carol_rounds_queue_cleared"));
    EXPECT_TRUE(bob.Quit());
    EXPECT_TRUE(carol.Quit());
    EXPECT_TRUE(alice.Quit());
}

// Alice and Carol sit in "闲聊房间" when Bob arrives in the hall (Alice's
// tree: the hall, Bob, "大厅常客", "开黑房间", then the room): her "调度" on
// his row brings him into the room in Carol's tree as well as hers.
TEST_F(DemoChannelRounds, AlicesDispatchShowsBobInTheRoomInEveryTree)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server), carol(m_temp, L"Carol", m_server);
    HWND hAlice = nullptr, hCarol = nullptr;
    ASSERT_TRUE(AliceAndCarolInTheQueueRoom(alice, carol, hAlice, hCarol));
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    ASSERT_NE(nullptr, EnterDemoChannelByLink(bob, "bob"));
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kCarol, 13, 34, kBob, 0}); })) << "Carol is told of his arrival";

    const HWND hAliceTree = FindDescendant(hAlice, 1539), hCarolTree = FindDescendant(hCarol, 1539);
    ASSERT_TRUE(hAliceTree && hCarolTree);
    EXPECT_TRUE(GivesRowCommandUntil(hAliceTree, MAKELPARAM(60, TreeRowY(1)), ID_MEMBER_DISPATCH,
                                     [&] { return ServerLogged("alice (10001) moved bob (10002) to room 2"); }))
        << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kCarol, 13, 92, kBob, 0}); })) << ServerLog();
    MovePointerTo(hCarol, -10, -10);
    EXPECT_TRUE(ShowsReferenceOfPart(hCarolTree, L"Carol_rounds_tree_bob_dispatched"));
    EXPECT_TRUE(bob.Quit());
    EXPECT_TRUE(carol.Quit());
    EXPECT_TRUE(alice.Quit());
}
