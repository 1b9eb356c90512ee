// What Bob was shown stays in his history: Alice, a client on the wire,
// sends him 60 messages, which his chat window shows; his program is then
// killed 3 s after the last one, or ends as he quits, and his IM.db, opened
// with the history key, holds every one of them and is whole. What she sent
// him while he was not logged on reaches him at his logon, shown and kept.
#include "DemoSessionRig.h"
#include "DemoWireClient.h"

#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IMLib/Protocol/ChatCmd.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {
const wchar_t kBobsChat[] = L"和爱丽丝聊天中";
const int kMessages = 60;
// The kill comes this long after the last message was sent.
const DWORD kKillAfterMs = 3000;

std::wstring Body(int n)
{
    return L"durable message " + std::to_wstring(n) + L" end";
}

class DemoHistory : public DemoSession {
protected:
    // Bob logged on, Alice on the wire, and the first message shown in the
    // chat window it opens for him; null, with the failure reported, else.
    HWND BobShowsAlicesFirst(CDemoClient& bob, CBareClient& alice)
    {
        if (!LogOnUser(bob, L"bob", L"bob123"))
            return nullptr;
        if (LogOnGateway(alice, m_server, "alice", "alice123").empty()) {
            ADD_FAILURE() << "Alice's wire logon\n" << ServerLog();
            return nullptr;
        }
        SendToBob(alice, 1);
        const HWND hChat = bob.ShownThroughTray(kBobsChat);
        const HWND hView = hChat ? FindDescendant(hChat, IDC_CHAT_RECORD_VIEW) : nullptr;
        if (!hView || !WaitUntil([&] { return Shows(hView, 1); })) {
            ADD_FAILURE() << "Bob's chat window did not show the first message\n" << bob.Logs();
            return nullptr;
        }
        return hView;
    }
    // The rest of the messages, each sent once the one before it shows: his
    // window shows them all when this returns true.
    bool SendTheRest(CBareClient& alice, HWND hView)
    {
        for (int n = 2; n <= kMessages; ++n) {
            SendToBob(alice, n);
            if (!WaitUntil([&] { return Shows(hView, n); })) {
                ADD_FAILURE() << "message " << n << " did not show";
                return false;
            }
        }
        return true;
    }
    static void SendToBob(CBareClient& alice, int n)
    {
        const std::string text = appWideToAnsi(FormatChatText(ChatFormat(), Body(n)), CP_OEMCP);
        stSendChatMsgChatUserCmd head;
        // Stamped as a client stamps its records; a message without a date
        // is shown but never stored.
        head.dwTimestamp = static_cast<uint32_t>(time(nullptr));
        head.dwPeerID = kBob;
        head.wTextLen = static_cast<uint16_t>(text.size() + 1);
        alice.Send(Bytes(head) + text + std::string(1, '\0'));
    }
    static bool Shows(HWND hView, int n) { return WholeTextOf(hView).find(Body(n)) != std::wstring::npos; }
    static bool ShowsInOrder(HWND hView, int nFirst, int nLast)
    {
        const std::wstring text = WholeTextOf(hView);
        size_t at = 0;
        for (int n = nFirst; n <= nLast; ++n) {
            if ((at = text.find(Body(n), at)) == std::wstring::npos)
                return false;
        }
        return true;
    }

    // His history with Alice as a reader with the history key finds it: the
    // message numbers of her rows, in order, and whether the file is whole.
    static ::testing::AssertionResult HoldsEveryMessage(const CDemoClient& bob)
    {
        CBareDB db(Utf8(bob.UserFile(kBob, L"IM.db")));
        bool ok = false;
        const Rows check = db.Query("PRAGMA integrity_check;", &ok);
        if (!ok || check != Rows{{"ok"}})
            return ::testing::AssertionFailure() << "the file is not whole: " << (check.empty() ? "" : check[0][0]);
        const Rows rows = db.Query("SELECT ID, SRCUSERID, MSG FROM USERMSG_" + std::to_string(kAlice) + " ORDER BY ID;", &ok);
        if (!ok)
            return ::testing::AssertionFailure() << "no table of Alice's messages";
        std::string missing;
        for (int n = 1; n <= kMessages; ++n) {
            const bool bFound = std::any_of(rows.begin(), rows.end(), [n](const std::vector<std::string>& row) {
                return row[1] == std::to_string(kAlice) && appAnsiToWide(row[2], CP_UTF8).find(Body(n)) != std::wstring::npos;
            });
            if (!bFound)
                missing += " " + std::to_string(n);
        }
        if (!missing.empty())
            return ::testing::AssertionFailure() << rows.size() << " rows; missing:" << missing;
        if (rows.size() != static_cast<size_t>(kMessages))
            return ::testing::AssertionFailure() << rows.size() << " rows for " << kMessages << " messages";
        const long long nNext = db.Number("SELECT NEXTID FROM INDEXID WHERE USERID='" + std::to_string(kAlice) + "';");
        if (nNext != kMessages)
            return ::testing::AssertionFailure() << "the numbering goes on at " << nNext;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(DemoHistory, AKilledClientKeepsEveryMessageItShowed)
{
    CDemoClient bob(m_temp, L"Bob", m_server);
    CBareClient alice(m_server.GetGatewayPort());
    const HWND hView = BobShowsAlicesFirst(bob, alice);
    ASSERT_NE(nullptr, hView);
    ASSERT_TRUE(SendTheRest(alice, hView));
    const DWORD dwLastSent = ::GetTickCount();

    // The user's clock, not a time-out of ours: the kill comes when it
    // would, and what the client did by then is what the file holds.
    CKernelHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, bob.ProcessID()));
    ASSERT_TRUE(process.Get());
    const DWORD dwShown = ::GetTickCount() - dwLastSent;
    if (dwShown < kKillAfterMs)
        ::Sleep(kKillAfterMs - dwShown);
    ASSERT_TRUE(::TerminateProcess(process.Get(), 9));
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process.Get(), kGuardWaitMs));

    EXPECT_TRUE(HoldsEveryMessage(bob)) << bob.Logs();
}

TEST_F(DemoHistory, AClientThatQuitsKeepsEveryMessage)
{
    CDemoClient bob(m_temp, L"Bob", m_server);
    CBareClient alice(m_server.GetGatewayPort());
    const HWND hView = BobShowsAlicesFirst(bob, alice);
    ASSERT_NE(nullptr, hView);
    ASSERT_TRUE(SendTheRest(alice, hView));
    ASSERT_TRUE(bob.Quit());

    EXPECT_TRUE(HoldsEveryMessage(bob)) << bob.Logs();
}

TEST_F(DemoHistory, WhatAliceSentWhileBobWasAwayReachesHimAtHisLogon)
{
    CBareClient alice(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOnGateway(alice, m_server, "alice", "alice123").empty()) << ServerLog();
    const int kAway = 3;
    for (int n = 1; n <= kAway; ++n)
        SendToBob(alice, n);
    const std::string kept = "alice (10001) wrote to bob (10002), who is not logged on: kept for the next logon";
    ASSERT_TRUE(WaitUntil([&] { return TimesLogged(kept) == static_cast<size_t>(kAway); })) << ServerLog();

    CDemoClient bob(m_temp, L"Bob", m_server);
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hChat = bob.ShownThroughTray(kBobsChat);
    ASSERT_NE(nullptr, hChat) << bob.Logs();
    const HWND hView = FindDescendant(hChat, IDC_CHAT_RECORD_VIEW);
    ASSERT_NE(nullptr, hView);
    EXPECT_TRUE(WaitUntil([&] { return ShowsInOrder(hView, 1, kAway); })) << bob.Logs();
}

} // namespace
