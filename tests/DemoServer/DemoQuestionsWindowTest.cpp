// A question from the server left open holds nothing behind it: Bob, in
// the demo channel, leaves Dave's friend request open while Alice, a bare
// client of the server, writes to him 200 times, turns invisible (he sees
// her offline) and speaks in the channel. Every one of her records reaches his windows before he
// answers, and his answer afterwards goes to the server as it would have
// at once.
#include "DemoSessionRig.h"
#include "DemoWireClient.h"

#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/Main/FriendDialogIds.h"
#include "IM/VoiceChannel/Chat/ChannelChatRecords.h"
#include "IM/VoiceChannel/Window/VoiceChannelIds.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "IMLib/Protocol/VoiceAccessCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"

#include <gtest/gtest.h>

#include <string>

namespace {
const uint32_t kDave = 10004;
const uint64_t kDemoChannel = 88001;
const unsigned kMessages = 200;
const wchar_t kBobsChat[] = L"和爱丽丝聊天中";
const wchar_t kChannelLine[] = L"大家晚上好，八点开黑";
// "我的好友 [1/2]": the friend who turned invisible counted offline.
const wchar_t kOneOfTwoOnline[] = L"First_friend_group_one_of_two_online";

std::wstring MessageText(unsigned n)
{
    return L"第" + std::to_wstring(n) + L"条消息。";
}

void SendPrivate(CBareClient& from, uint32_t dwTo, const std::wstring& body)
{
    const std::string text = appWideToAnsi(FormatChatText(ChatFormat(), body), CP_OEMCP);
    stSendChatMsgChatUserCmd head;
    head.dwPeerID = dwTo;
    head.wTextLen = static_cast<uint16_t>(text.size() + 1);
    from.Send(Bytes(head) + text + std::string(1, '\0'));
}

void SendChannelText(CBareClient& from, uint32_t dwMe, const std::wstring& body)
{
    const std::vector<uint8_t> record = ChannelChatRecords::ChannelTextRecord(FormatChatText(ChatFormat(), body), kDemoChannel, dwMe);
    from.Send(std::string(record.begin(), record.end()));
}

// The first friend group's row, which counts those of it online.
RECT FirstGroupRow(HWND hMain)
{
    RECT rc = {};
    ::GetWindowRect(hMain, &rc);
    return RECT{rc.left + 4, rc.top + 172, rc.left + 200, rc.top + 194};
}

void TurnInvisible(CBareClient& client)
{
    stChangeStateMainCharCmd invisible;
    invisible.wState = IMSTATE_INVISIBLE;
    client.Send(invisible);
}

// Each text found in the view after the one before it.
::testing::AssertionResult ShowsInOrder(HWND hView, unsigned nCount)
{
    const std::wstring shown = WholeTextOf(hView);
    size_t nAt = 0;
    for (unsigned n = 1; n <= nCount; ++n) {
        nAt = shown.find(MessageText(n), nAt);
        if (nAt == std::wstring::npos)
            return ::testing::AssertionFailure() << "message " << n << " not shown after the one before it";
    }
    return ::testing::AssertionSuccess();
}

void ClickDialogButton(HWND hDialog, int nID)
{
    const HWND hButton = FindDescendant(hDialog, nID, false);
    ::PostMessageW(hDialog, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
}
} // namespace

TEST_F(DemoSession, RecordsBehindAnOpenFriendRequestAllArriveBeforeItIsAnswered)
{
    CDemoClient bob(m_temp, L"Bob", m_server);
    for (const wchar_t* pszGroup : {L"1", L"10"})
        bob.PresetUserConfig(kBob, L"FriendTreeGroupState", pszGroup, L"1");
    const HWND hChannel = SitsInDemoChannel(bob, "bob");
    ASSERT_NE(nullptr, hChannel);
    const HWND hChannelView = FindDescendant(hChannel, IDC_CHANNEL_MESSAGE_VIEW);
    ASSERT_NE(nullptr, hChannelView);
    CBareClient alice(m_server.GetGatewayPort()), dave(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOnGateway(alice, m_server, "alice", "alice123").empty());
    ASSERT_FALSE(LogOnGateway(dave, m_server, "dave", "dave123").empty());
    const uint8_t relation = protocol::RELATION_CMD;
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, relation, protocol::RELATION_PARA_STATE, kAlice, IMSTATE_ONLINE}); }))
        << ServerLog();

    // Dave asks; Bob opens the request and leaves it open.
    stVerifyRequestRelationUserCmd ask;
    ask.dwUserID = kBob;
    appCopyText(ask.szText, appWideToAnsi(L"我是大卫", CP_OEMCP).c_str(), sizeof(ask.szText));
    ask.wGroupID = 1;
    dave.Send(ask);
    const HWND hRequest = bob.ShownThroughTray(L"添加好友");
    ASSERT_NE(nullptr, hRequest) << ServerLog() << bob.Logs();
    ASSERT_NE(nullptr, FindDescendant(hRequest, IDC_FRIEND_VERIFY_TEXT)) << "the request, not another friend dialog";

    // Behind it: Alice's messages, her presence, her arrival and a line in
    // the channel.
    for (unsigned n = 1; n <= kMessages; ++n)
        SendPrivate(alice, kBob, MessageText(n));
    TurnInvisible(alice);
    stEnterChannelCmd enter;
    enter.qwChannelID = kDemoChannel;
    alice.Send(enter);
    ASSERT_FALSE(alice.Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_ENTER_REPLY).empty());
    SendChannelText(alice, kAlice, kChannelLine);

    // All of it reaches Bob's windows while the request waits: the line in
    // his channel window, her presence in his tree and the messages in his
    // chat with her, the tray's next notice.
    EXPECT_TRUE(WaitUntil([&] { return WholeTextOf(hChannelView).find(kChannelLine) != std::wstring::npos; }))
        << appWideToAnsi(WholeTextOf(hChannelView), CP_UTF8) << bob.Logs();
    const HWND hChat = bob.ShownThroughTray(kBobsChat);
    ASSERT_NE(nullptr, hChat) << bob.Logs();
    const HWND hChatView = FindDescendant(hChat, IDC_CHAT_RECORD_VIEW);
    ASSERT_NE(nullptr, hChatView);
    EXPECT_TRUE(WaitUntil([&] { return WholeTextOf(hChatView).find(MessageText(kMessages)) != std::wstring::npos; })) << bob.Logs();
    EXPECT_TRUE(ShowsInOrder(hChatView, kMessages));
    EXPECT_TRUE(HasDelivery(m_server, {kBob, relation, protocol::RELATION_PARA_STATE, kAlice, IMSTATE_OFFLINE})) << ServerLog();
    ::ShowWindow(hChat, SW_MINIMIZE);
    const HWND hMain = bob.MainWindow();
    ASSERT_NE(nullptr, hMain);
    ::ShowWindow(hMain, SW_RESTORE);
    ::SetWindowPos(hMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MovePointerTo(hMain, 400, 400);
    // Her presence: one of his two friends online, as the group's row counts.
    EXPECT_TRUE(ShowsReferenceOfArea(hMain, [hMain] { return FirstGroupRow(hMain); }, kOneOfTwoOnline));
    ASSERT_TRUE(::IsWindowVisible(hRequest)) << "nobody answered the request yet";
    EXPECT_FALSE(ServerLogged("bob (10002) accepted dave (10004) as a friend"));

    // Answered now, it goes to the server as it would have at once.
    ::SendMessageW(FindDescendant(hRequest, IDC_FRIEND_ACCEPT, false), BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessageW(FindDescendant(hRequest, IDC_FRIEND_ACCEPT_ADD, false), BM_SETCHECK, BST_UNCHECKED, 0);
    ClickDialogButton(hRequest, IDC_FRIEND_OK);
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("bob (10002) accepted dave (10004) as a friend"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kDave, relation, protocol::RELATION_PARA_ACCEPTED, kBob, 0}); }));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(hRequest); }));
    EXPECT_TRUE(bob.Quit());
}

TEST_F(DemoSession, RecordsBehindAnUntypedChannelPasswordAllArriveBeforeItIsTyped)
{
    const unsigned kFromBob = 50;
    CDemoClient alice(m_temp, L"Alice", m_server);
    for (const wchar_t* pszGroup : {L"1", L"10"})
        alice.PresetUserConfig(kAlice, L"FriendTreeGroupState", pszGroup, L"1");
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    CBareClient bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOnGateway(bob, m_server, "bob", "bob123").empty());
    const uint8_t relation = protocol::RELATION_CMD;
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, relation, protocol::RELATION_PARA_STATE, kBob, IMSTATE_ONLINE}); }))
        << ServerLog();

    // Bob's channel 88002 asks her for its password; she leaves it untyped.
    const HWND hPassword = AskedForChannelPassword(alice, m_temp.Path() + L"Warden\\");
    ASSERT_NE(nullptr, hPassword) << ServerLog() << alice.Logs();

    for (unsigned n = 1; n <= kFromBob; ++n)
        SendPrivate(bob, kAlice, MessageText(n));
    TurnInvisible(bob);
    const HWND hChat = alice.ShownThroughTray(L"和鲍勃聊天中");
    ASSERT_NE(nullptr, hChat) << alice.Logs();
    const HWND hChatView = FindDescendant(hChat, IDC_CHAT_RECORD_VIEW);
    ASSERT_NE(nullptr, hChatView);
    EXPECT_TRUE(WaitUntil([&] { return WholeTextOf(hChatView).find(MessageText(kFromBob)) != std::wstring::npos; })) << alice.Logs();
    EXPECT_TRUE(ShowsInOrder(hChatView, kFromBob));
    ::ShowWindow(hChat, SW_MINIMIZE);
    EXPECT_TRUE(HasDelivery(m_server, {kAlice, relation, protocol::RELATION_PARA_STATE, kBob, IMSTATE_OFFLINE})) << ServerLog();
    ::SetWindowPos(hMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MovePointerTo(hMain, 400, 400);
    EXPECT_TRUE(ShowsReferenceOfArea(hMain, [hMain] { return FirstGroupRow(hMain); }, kOneOfTwoOnline));
    ASSERT_TRUE(::IsWindowVisible(hPassword)) << "nobody typed the password yet";
    EXPECT_FALSE(ServerLogged("alice (10001) entered voice channel 88002"));

    // Typed now, it lets her in.
    ASSERT_TRUE(GiveChannelPassword(hPassword));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) entered voice channel 88002"); })) << ServerLog();
    EXPECT_TRUE(alice.Quit());
}
