// Two clients on the local demo server, as a user runs them, in their flocks,
// channels and calls: Alice opens her flock from her groups tab and its
// settings, the flock answers and passes her message with a face to Bob's
// flock window, she offers her flock to Bob and he takes it, Bob writes a
// member who is no friend in a temporary chat, Alice creates a flock and
// opens its invitation, creates a channel and enters it from its notice,
// enters a channel with its password, and calls Bob from their chat window:
// he accepts, the tone of her engine reaches his, and he hangs up.
#include "DemoSessionRig.h"
#include "IM/Chat/Temp/TempChatIds.h"
#include "IM/Main/FriendDialogIds.h"
#include "IM/VoiceChannel/Window/ChannelWindowMenuIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

TEST_F(DemoSession, AliceOpensHerFlockAndTheFlockAnswers)
{
    const wchar_t kText[] = L"今晚谁来开黑";
    CDemoClient alice(m_temp, L"Alice", m_server);
    alice.PresetUserConfig(kAlice, L"GroupTreeShowMode", L"ExpandState", L"1");
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    const HWND hChat = OpenFlockFromTree(alice, hMain);
    ASSERT_NE(nullptr, hChat) << alice.Logs();
    const HWND hInput = FindDescendant(hChat, IDC_CHAT_INPUT);
    const HWND hView = FindDescendant(hChat, IDC_CHAT_RECORD_VIEW);
    ASSERT_NE(nullptr, hInput);
    ASSERT_NE(nullptr, hView);

    // The window asked for its members; the answer names her as one.
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 6, 6, 20001, 0}); })) << ServerLog();

    // Nobody else of the flock is on: its first other member, Bob, answers with her text.
    TypeAndSend(hInput, kText);
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 6, 8, kBob, 0}); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return ShowsSentAndAnswered(hView, kText); })) << appWideToAnsi(TextOf(hView), CP_UTF8);
    EXPECT_TRUE(TextOf(hInput).empty());
    EXPECT_TRUE(alice.Quit());
}

// The flock window's "群设置" opens the flock's settings window on its
// data, which the server's answer fills; its members tab shows the members
// once the server answered again.
TEST_F(DemoSession, AliceOpensHerFlocksSettingsFromItsWindow)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    alice.PresetUserConfig(kAlice, L"GroupTreeShowMode", L"ExpandState", L"1");
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    const HWND hChat = OpenFlockFromTree(alice, hMain);
    ASSERT_NE(nullptr, hChat) << alice.Logs();
    const HWND hSetting = OpenFlockSetting(alice, hChat);
    ASSERT_NE(nullptr, hSetting) << alice.Logs();
    // The server logs the data after sending it.
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001): data of flock 20001 sent"); })) << ServerLog();

    ::PostMessageW(hSetting, WM_SKINTAB_CLICKED, 0, 1);
    // The page is made and shown when the members came.
    EXPECT_TRUE(WaitUntil([&] { return FindDescendant(hSetting, IDC_FLOCKMEMBER_LIST) != nullptr; })) << ServerLog();
    EXPECT_TRUE(alice.Quit());
}

// "创建频道" asks the server, which allows it; the create dialog sends the
// new channel, and OK in the notice of its creation enters it.
TEST_F(DemoSession, AliceCreatesAChannelAndEntersItFromTheNotice)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    const HWND hCreateButton = FindDescendant(hMain, IDC_IM_CREATE_CHANNEL);
    ASSERT_NE(nullptr, hCreateButton);
    ::PostMessageW(::GetParent(hCreateButton), WM_COMMAND, MAKEWPARAM(IDC_IM_CREATE_CHANNEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(hCreateButton));
    HWND hCreate = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hCreate = alice.ShownWindow(L"创建新频道")) != nullptr; })) << ServerLog() << alice.Logs();
    const HWND hName = FindDescendant(hCreate, IDC_CREATE_NAME);
    ASSERT_NE(nullptr, hName);
    ::SendMessageW(hName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"爱丽丝的频道"));
    ::PostMessageW(hCreate, WM_COMMAND, MAKEWPARAM(IDC_ADMIN_OK, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) created voice channel 88100"); })) << ServerLog();
    HWND hNotice = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        hNotice = alice.ShownWindow(L"Vorna提示");
        return hNotice && FindDescendant(hNotice, IDC_ADMIN_CHANNEL_ID) != nullptr;
    })) << alice.Logs();
    ::PostMessageW(hNotice, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) entered voice channel 88100"); })) << ServerLog();
    EXPECT_TRUE(alice.Quit());
}

// Bob's channel 88002 has a password: her entry is asked for it, and the
// right one lets her in.
TEST_F(DemoSession, AliceEntersAChannelWithItsPassword)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    ASSERT_NE(nullptr, LogOnAlice(alice));
    const HWND hPassword = AskedForChannelPassword(alice, m_temp.Path() + L"Warden\\");
    ASSERT_NE(nullptr, hPassword) << ServerLog() << alice.Logs();
    EXPECT_TRUE(ServerLogged("alice (10001) is asked for the password of voice channel 88002")) << ServerLog();
    ASSERT_TRUE(GiveChannelPassword(hPassword));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) entered voice channel 88002"); })) << ServerLog();
    EXPECT_TRUE(alice.Quit());
}

// Alice writes her flock a text and a face while Bob is logged on: the
// server passes it to him, his tray's notice opens his flock window with
// it, and both users' flock tables hold it, face and all.
TEST_F(DemoSession, AliceWritesHerFlockWithAFaceAndBobsFlockWindowShowsIt)
{
    const wchar_t kText[] = L"今晚八点副本集合";
    const uint32_t kFlock = 20001;
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    alice.PresetUserConfig(kAlice, L"GroupTreeShowMode", L"ExpandState", L"1");
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hBobMain = bob.MainWindow();
    ASSERT_NE(nullptr, hBobMain);
    ::ShowWindow(hBobMain, SW_MINIMIZE);
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    ASSERT_TRUE(WaitUntil([&] { return m_server.IsLoggedOn(kBob); }));

    const HWND hChat = OpenFlockFromTree(alice, hMain);
    ASSERT_NE(nullptr, hChat) << alice.Logs();
    const HWND hInput = FindDescendant(hChat, IDC_CHAT_INPUT);
    const HWND hView = FindDescendant(hChat, IDC_CHAT_RECORD_VIEW);
    ASSERT_NE(nullptr, hInput);
    ASSERT_NE(nullptr, hView);
    ASSERT_TRUE(alice.WriteWithFace(hChat, hInput, kText)) << alice.Logs();
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 6, 8, kAlice, 0}); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hView).find(kText) != std::wstring::npos; }));

    const HWND hBobChat = bob.ShownThroughTray(L"Vorna玩家群");
    ASSERT_NE(nullptr, hBobChat) << bob.Logs();
    const HWND hBobView = FindDescendant(hBobChat, IDC_CHAT_RECORD_VIEW);
    ASSERT_NE(nullptr, hBobView);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hBobView).find(kText) != std::wstring::npos; }))
        << appWideToAnsi(TextOf(hBobView), CP_UTF8);

    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());
    for (const auto& user : {std::make_pair(&alice, kAlice), std::make_pair(&bob, kBob)}) {
        CBareDB db(Utf8(user.first->UserFile(user.second, L"IM.db")));
        bool ok = false;
        const Rows rows = db.Query("SELECT SRCUSERID, MSG FROM FLOCKMSG_" + std::to_string(kFlock) + ";", &ok);
        ASSERT_TRUE(ok) << user.second;
        ASSERT_EQ(1u, rows.size()) << user.second;
        EXPECT_EQ(std::to_string(kAlice), rows[0][0]) << user.second;
        const std::wstring stored = appAnsiToWide(rows[0][1], CP_UTF8);
        const size_t nText = stored.find(kText);
        EXPECT_NE(std::wstring::npos, nText) << rows[0][1];
        EXPECT_NE(std::wstring::npos, stored.find(L"【/", nText)) << rows[0][1];
    }
}

namespace {
// Her window at the screen's left, his at its right, so that the player
// over each plays apart from the other's.
void PlaceApart(HWND hLeft, HWND hRight)
{
    RECT rc = {};
    ::GetWindowRect(hRight, &rc);
    ::SetWindowPos(hLeft, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    ::SetWindowPos(hRight, HWND_TOP, ::GetSystemMetrics(SM_CXSCREEN) - (rc.right - rc.left), 0, 0, 0, SWP_NOSIZE);
}
} // namespace

// Alice picks a magic emoticon from the picker the emoticon server's page
// fills, in her chat with Bob and then in their flock: the server passes
// each to him, his client fetches the movie from the emoticon server and
// plays it over his chat window's record view; the flock's is shown in his
// flock window, whose "重播" plays it there.
TEST_F(DemoSession, AliceSendsBobAMagicEmoticonPrivatelyAndIntoTheFlockAndHisWindowsPlayIt)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    alice.PresetUserConfig(kAlice, L"GroupTreeShowMode", L"ExpandState", L"1");
    bob.PresetUserConfig(kBob, L"GroupTreeShowMode", L"ExpandState", L"1");
    const stChatWindow chat = LogOnBobThenAliceInChat(alice, bob);
    ASSERT_TRUE(chat.hChat && chat.hInput && chat.hView);
    // A text first opens his chat window.
    TypeAndSend(chat.hInput, L"看我的魔法表情");
    const HWND hBobChat = bob.ShownThroughTray(L"和爱丽丝聊天中");
    ASSERT_NE(nullptr, hBobChat) << bob.Logs();
    const HWND hBobView = FindDescendant(hBobChat, IDC_CHAT_RECORD_VIEW);
    ASSERT_NE(nullptr, hBobView);
    PlaceApart(chat.hChat, hBobChat);
    ASSERT_TRUE(alice.PickMagicEmoticon(chat.hInput, [&] { return HasDelivery(m_server, {kBob, 4, 5, kAlice, 0}); }))
        << ServerLog() << alice.Logs();
    EXPECT_TRUE(PlaysEmoticonOver(hBobView, L"Bob_chat_plays_the_heart")) << bob.Logs();

    ::ShowWindow(chat.hBobMain, SW_RESTORE);
    const HWND hBobFlock = OpenFlockFromTree(bob, chat.hBobMain);
    ASSERT_NE(nullptr, hBobFlock) << bob.Logs();
    const HWND hFlock = OpenFlockFromTree(alice, chat.hMain);
    ASSERT_NE(nullptr, hFlock) << alice.Logs();
    const HWND hBobFlockView = FindDescendant(hBobFlock, IDC_CHAT_RECORD_VIEW);
    const HWND hFlockInput = FindDescendant(hFlock, IDC_CHAT_INPUT);
    ASSERT_TRUE(hBobFlockView && hFlockInput);
    PlaceApart(hFlock, hBobFlock);
    ASSERT_TRUE(alice.PickMagicEmoticon(hFlockInput, [&] { return HasDelivery(m_server, {kBob, 6, 95, kAlice, 0}); }))
        << ServerLog() << alice.Logs();
    // A flock's emoticon is shown, not played by itself: his "重播" plays it.
    ASSERT_TRUE(WaitUntil([&] { return WholeTextOf(hBobFlockView).find(L"魔法表情:<<") != std::wstring::npos; })) << bob.Logs();
    // The players of the emoticons played before (his chat's, her flock
    // window's) may still lie over his flock window: they end first.
    RECT rcPlayer = {};
    ASSERT_TRUE(WaitUntil([&] { return !PlayerOver(hBobFlock, &rcPlayer); }));
    ::SetWindowPos(hBobFlock, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_TRUE(WaitUntil([&] { return ClickReplayLink(hBobFlockView); }));
    EXPECT_TRUE(PlaysEmoticonOver(hBobFlockView, L"Bob_flock_plays_the_heart")) << bob.Logs();
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());
}

// Alice hands her flock to Bob from its window: the transfer dialog lists
// the members once the server answered, her confirmation goes to the
// server, Bob's tray opens the offer, and his "接受" makes the flock his:
// the server tells Alice the outcome.
TEST_F(DemoSession, AliceOffersHerFlockToBobAndHeTakesIt)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    alice.PresetUserConfig(kAlice, L"GroupTreeShowMode", L"ExpandState", L"1");
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    ::ShowWindow(bob.MainWindow(), SW_MINIMIZE);
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    const HWND hChat = OpenFlockFromTree(alice, hMain);
    ASSERT_NE(nullptr, hChat) << alice.Logs();

    ::PostMessageW(hChat, WM_COMMAND, ID_FLOCK_TRANSFER, 0);
    HWND hDispose = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hDispose = alice.ShownWindow(L"转让群")) != nullptr; })) << alice.Logs();
    const HWND hList = FindDescendant(hDispose, IDC_FLOCK_DISPOSE_LIST);
    ASSERT_NE(nullptr, hList);
    // Bob's row is the second: Alice, the creator, comes first.
    const LPARAM bobsRow = MAKELPARAM(60, 59);
    ::PostMessageW(hList, WM_LBUTTONDOWN, MK_LBUTTON, bobsRow);
    ::PostMessageW(hList, WM_LBUTTONUP, 0, bobsRow);
    ::PostMessageW(hDispose, WM_COMMAND, IDC_FLOCK_DISPOSE_BUTTON, 0);
    HWND hConfirm = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hConfirm = alice.ShownWindow(L"Vorna提示")) != nullptr; })) << alice.Logs();
    ::PostMessageW(hConfirm, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 6, 34, 20001, 0}); })) << ServerLog();

    const HWND hOffer = bob.ShownThroughTray(L"Vorna提示");
    ASSERT_NE(nullptr, hOffer) << bob.Logs();
    ::PostMessageW(hOffer, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 6, 35, 20001, 0}); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("bob (10002) took flock 20001 over"); })) << ServerLog();
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());
}

namespace {
const uint32_t kDave = 10004;

// Bob, logged on with his flock tree open, opens the flock and
// double-clicks the member who is not his friend (Dave): the temporary chat
// from the flock; null when it did not open.
HWND OpenTemporaryChatWithDave(CDemoClient& bob, const CDemoServer& server)
{
    const HWND hMain = bob.MainWindow();
    if (!hMain)
        return nullptr;
    MovePointerTo(hMain, 400, 400);
    const HWND hFlock = OpenFlockFromTree(bob, hMain);
    HWND hList = nullptr;
    if (!hFlock || !WaitUntil([&] { return (hList = FindDescendant(hFlock, IDC_FLOCK_USER_LIST)) != nullptr; }) ||
        !WaitUntil([&] { return HasDelivery(server, {kBob, 6, 6, 20001, 0}); }))
        return nullptr;
    // Row by row (25 pixels and a gap of 2): a friend's row opens a private
    // chat, the own row the settings, Dave's the temporary chat.
    const wchar_t kTitle[] = L"群临时会话，来自群：Vorna玩家群";
    HWND hChat = nullptr;
    for (int nRow = 0; nRow < 4 && !hChat; ++nRow) {
        const LPARAM at = MAKELPARAM(60, 27 * nRow + 12);
        ::PostMessageW(hList, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageW(hList, WM_LBUTTONUP, 0, at);
        ::PostMessageW(hList, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        ::PostMessageW(hList, WM_LBUTTONUP, 0, at);
        WaitUntil([&] { return (hChat = bob.ShownWindow(kTitle)) != nullptr; }, 1500);
    }
    return hChat;
}
} // namespace

// Bob, alone, writes Dave, who is not logged on, in a temporary chat from
// the flock, and the server answers as Dave with Bob's text.
TEST_F(DemoSession, BobWritesAFlockMemberWhoIsNoFriendInATemporaryChat)
{
    const wchar_t kText[] = L"一起组队打副本吗";
    CDemoClient bob(m_temp, L"Bob", m_server);
    bob.PresetUserConfig(kBob, L"GroupTreeShowMode", L"ExpandState", L"1");
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hChat = OpenTemporaryChatWithDave(bob, m_server);
    ASSERT_NE(nullptr, hChat) << ServerLog() << bob.Logs();
    const HWND hInput = FindDescendant(hChat, IDC_CHAT_INPUT);
    const HWND hView = FindDescendant(hChat, IDC_CHAT_RECORD_VIEW);
    ASSERT_NE(nullptr, hInput);
    ASSERT_NE(nullptr, hView);
    TypeAndSend(hInput, kText);
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 4, 10, kDave, 0}); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return ShowsSentAndAnswered(hView, kText); })) << appWideToAnsi(TextOf(hView), CP_UTF8);
    EXPECT_TRUE(TextOf(hInput).empty());
    EXPECT_TRUE(bob.Quit());
}

namespace {
// The shown "添加好友" dialog of the client that holds control nID.
HWND FriendDialogWith(CDemoClient& client, int nID, unsigned nWaitMs = kGuardWaitMs)
{
    HWND hDialog = nullptr;
    WaitUntil([&] {
        hDialog = client.ShownWindow(L"添加好友");
        return hDialog && FindDescendant(hDialog, nID) != nullptr;
    }, nWaitMs);
    return hDialog && FindDescendant(hDialog, nID) ? hDialog : nullptr;
}

void ClickDialogButton(HWND hDialog, int nID)
{
    const HWND hButton = FindDescendant(hDialog, nID, false);
    ::PostMessageW(hDialog, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
}
} // namespace

// "加为好友" in the temporary chat asks the server, which answers with
// Dave's rule (a verification); Bob's request reaches Dave, logged on, in
// his notice queue; Dave accepts and adds him back, and each tree is given
// the other.
TEST_F(DemoSession, BobAsksDaveToBeFriendsFromTheirTemporaryChat)
{
    CDemoClient dave(m_temp, L"Dave", m_server), bob(m_temp, L"Bob", m_server);
    ASSERT_TRUE(LogOnUser(dave, L"dave", L"dave123"));
    bob.PresetUserConfig(kBob, L"GroupTreeShowMode", L"ExpandState", L"1");
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hChat = OpenTemporaryChatWithDave(bob, m_server);
    ASSERT_NE(nullptr, hChat) << ServerLog() << bob.Logs();

    ::PostMessageW(hChat, WM_COMMAND, ID_TEMP_ADD_FRIEND, 0);
    const uint8_t cmd = protocol::RELATION_CMD;
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, cmd, protocol::RELATION_PARA_ADD_REPLY, kDave, 0}); })) << ServerLog();
    const HWND hVerify = FriendDialogWith(bob, IDC_FRIEND_VERIFY_TEXT);
    ASSERT_NE(nullptr, hVerify) << "the verification asked" << bob.Logs();
    ClickDialogButton(hVerify, IDC_FRIEND_OK);
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kDave, cmd, protocol::RELATION_PARA_REQUEST, kBob, 0}); })) << ServerLog();

    // Requests wait in Dave's notice queue until the tray is clicked; the
    // world's Carol asked before Bob. Dave accepts each and adds the asker
    // back, in the group the second dialog offers.
    const auto acceptNext = [&] {
        HWND hRequest = nullptr;
        if (!WaitUntil([&] { return dave.DoubleClickTray() && (hRequest = FriendDialogWith(dave, IDC_FRIEND_ACCEPT_ADD, 2000)) != nullptr; }))
            return;
        ::SendMessageW(FindDescendant(hRequest, IDC_FRIEND_ACCEPT_ADD, false), BM_SETCHECK, BST_CHECKED, 0);
        ClickDialogButton(hRequest, IDC_FRIEND_ACCEPT_ADD);
        ClickDialogButton(hRequest, IDC_FRIEND_OK);
        const HWND hAddBack = FriendDialogWith(dave, IDC_FRIEND_REMARK);
        if (hAddBack)
            ClickDialogButton(hAddBack, IDC_FRIEND_OK);
        WaitUntil([&] { return !::IsWindow(hAddBack); });
    };
    const auto accepted = [&] { return HasDelivery(m_server, {kBob, cmd, protocol::RELATION_PARA_ACCEPTED, kDave, 0}); };
    for (int nRequest = 0; nRequest < 2 && !accepted(); ++nRequest)
        acceptNext();
    EXPECT_TRUE(WaitUntil(accepted)) << ServerLog() << dave.Logs();
    // Each tree is given the other.
    const uint8_t added = protocol::RELATION_PARA_ADDED_TO_GROUP;
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, cmd, added, kDave, 0}); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kDave, cmd, added, kBob, 0}); })) << ServerLog();
    // Bob is told through his notice queue.
    EXPECT_TRUE(WaitUntil([&] { return bob.DoubleClickTray() && FriendDialogWith(bob, IDC_FRIEND_SEND_MESSAGE2, 2000); })) << bob.Logs();
    EXPECT_TRUE(bob.Quit());
    EXPECT_TRUE(dave.Quit());
}

// "创建群" asks the server, which allows it; the create dialog sends the new
// flock, the server keeps it, and "立刻邀请朋友加入" in the notice of its
// creation opens the invitation for it.
TEST_F(DemoSession, AliceCreatesAFlockAndOpensItsInvitation)
{
    const UINT kCreateFlockCommand = 32888;
    CDemoClient alice(m_temp, L"Alice", m_server);
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    // The groups tab's tree takes "创建群" from its menu. The tab shows its
    // tree in its own time after the click: until it does, the command
    // goes to the friends' tree, and is given again.
    ::SetWindowPos(hMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HWND hCreate = nullptr;
    const auto created = [&] { return (hCreate = alice.ShownWindow(L"创建群")) != nullptr; };
    ASSERT_TRUE(WaitUntil([&] {
        ClickAt(hMain, 131, 127);
        ::Sleep(300);
        RECT rc = {};
        ::GetWindowRect(hMain, &rc);
        const HWND hTree = ::WindowFromPoint(POINT{rc.left + 60, rc.top + 184});
        if (hTree)
            ::PostMessageW(hTree, WM_COMMAND, MAKEWPARAM(kCreateFlockCommand, 0), 0);
        return WaitUntil(created, 3000);
    })) << ServerLog() << alice.Logs();
    const HWND hName = FindDescendant(hCreate, IDC_CREATE_FLOCK_NAME);
    ASSERT_NE(nullptr, hName);
    ::SendMessageW(hName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"爱丽丝的群"));
    ::PostMessageW(hCreate, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) created flock 20100"); })) << ServerLog();
    HWND hDone = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hDone = alice.ShownWindow(L"创建群成功")) != nullptr; })) << alice.Logs();
    ::PostMessageW(hDone, WM_COMMAND, MAKEWPARAM(IDC_FLOCK_SUCC_INVITE, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return alice.ShownWindow(L"群——邀请联系人") != nullptr; })) << alice.Logs();
    EXPECT_TRUE(WaitUntil([&] { return alice.ShownWindow(L"创建群成功") == nullptr; }));
    EXPECT_TRUE(alice.Quit());
}

namespace {
struct stShownText {
    const wchar_t* pszText;
    HWND hFound;
};

BOOL CALLBACK FindShownText(HWND hWnd, LPARAM lParam)
{
    stShownText* pSearch = reinterpret_cast<stShownText*>(lParam);
    if (::IsWindowVisible(hWnd) && WholeTextOf(hWnd).find(pSearch->pszText) == 0)
        pSearch->hFound = hWnd;
    return pSearch->hFound == nullptr;
}

// A shown control below the window whose text starts with pszText.
HWND FindShownText(HWND hWnd, const wchar_t* pszText)
{
    stShownText search = {pszText, nullptr};
    ::EnumChildWindows(hWnd, FindShownText, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

// A click on the button as its page hears it.
void PressButton(HWND hButton)
{
    ::PostMessageW(::GetParent(hButton), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hButton), BN_CLICKED),
                   reinterpret_cast<LPARAM>(hButton));
}

// A variable of the environment that the programs started meanwhile
// inherit, gone again with the scope.
class CScopedEnvironment {
public:
    CScopedEnvironment(const wchar_t* pszName, const std::wstring& value) : m_pszName(pszName)
    {
        ::SetEnvironmentVariableW(pszName, value.c_str());
    }
    ~CScopedEnvironment() { ::SetEnvironmentVariableW(m_pszName, nullptr); }
    CScopedEnvironment(const CScopedEnvironment&) = delete;
    CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;

private:
    const wchar_t* m_pszName;
};

// The frames of the tone a voice engine played into its sink file so far:
// the samples follow the 44 bytes of the header, whose sizes the engine
// fills in only when it closes the file.
size_t ToneFramesPlayedInto(const std::wstring& path)
{
    const LONG kHeaderBytes = 44;
    CFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                   nullptr));
    if (!file.IsValid() || ::SetFilePointer(file.Get(), kHeaderBytes, nullptr, FILE_BEGIN) != static_cast<DWORD>(kHeaderBytes))
        return 0;
    size_t nTone = 0;
    int16_t frame[kVoiceFrameSamples];
    DWORD dwRead = 0;
    while (::ReadFile(file.Get(), frame, sizeof(frame), &dwRead, nullptr) && dwRead == sizeof(frame))
        nTone += ToneIndex(frame, 0) >= 0;
    return nTone;
}
} // namespace

// Alice asks Bob for a voice talk from their chat window: his chat window
// opens on the accept page, he accepts, both windows show the talk page,
// the tone her engine speaks reaches his engine's playback over their peer
// connection, and when he hangs up both record views say the talk ended.
// Wine gives the programs no sound devices: her engine reads the tone from
// a file, his writes what it plays into another.
TEST_F(DemoSession, AliceCallsBobFromTheirChatWindowHeAcceptsAndHangsUp)
{
    const std::wstring tone = m_temp.File(L"tone.wav"), heard = m_temp.File(L"heard.wav");
    ASSERT_TRUE(WriteToneFile(tone, 0));
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    {
        CScopedEnvironment sink(L"VORNA_VOICE_SINK", heard);
        ASSERT_TRUE(bob.StartLogon(L"bob", L"bob123"));
    }
    ASSERT_TRUE(WaitUntil([&] { return SlotReady("bob"); })) << ServerLog() << bob.Logs();
    const HWND hBobMain = bob.MainWindow();
    ASSERT_NE(nullptr, hBobMain);
    ::ShowWindow(hBobMain, SW_MINIMIZE);
    HWND hMain = nullptr;
    {
        CScopedEnvironment source(L"VORNA_VOICE_SOURCE", tone);
        hMain = LogOnAliceWithFriendsOpen(alice);
    }
    ASSERT_NE(nullptr, hMain);
    ASSERT_TRUE(WaitUntil([&] { return m_server.IsLoggedOn(kBob); }));
    const HWND hChat = OpenChatFromTree(hMain, [&] { return alice.ShownWindow(L"和鲍勃聊天中"); }, kFirstFriendX, kFirstFriendY);
    ASSERT_NE(nullptr, hChat) << alice.Logs();
    const HWND hView = FindDescendant(hChat, IDC_CHAT_RECORD_VIEW);
    ASSERT_NE(nullptr, hView);

    ::PostMessageW(hChat, WM_COMMAND, ID_CHAT_VOICE, 0);
    EXPECT_TRUE(WaitUntil([&] { return FindShownText(hChat, L"等待对方回应") != nullptr; })) << "her request page";
    HWND hBobChat = nullptr, hAccept = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        hBobChat = bob.ShownWindow(L"和爱丽丝聊天中");
        return hBobChat && (hAccept = FindShownText(hBobChat, L"接受")) != nullptr;
    })) << bob.Logs();
    EXPECT_NE(nullptr, FindShownText(hBobChat, L"对方呼叫中..."));
    PressButton(hAccept);

    // Both talk pages run their clocks.
    ASSERT_TRUE(WaitUntil([&] { return FindShownText(hBobChat, L"通话时间") && FindShownText(hChat, L"通话时间"); }))
        << alice.Logs() << bob.Logs();
    const size_t kHeardFrames = 25;
    EXPECT_TRUE(WaitUntil([&] { return ToneFramesPlayedInto(heard) >= kHeardFrames; }))
        << ToneFramesPlayedInto(heard) << " frames of her tone played\n" << alice.Logs() << bob.Logs();
    const HWND hHangUp = FindShownText(hBobChat, L"挂断");
    ASSERT_NE(nullptr, hHangUp);
    PressButton(hHangUp);
    const HWND hBobView = FindDescendant(hBobChat, IDC_CHAT_RECORD_VIEW);
    ASSERT_NE(nullptr, hBobView);
    EXPECT_TRUE(WaitUntil([&] { return WholeTextOf(hBobView).find(L"您中断了语音会话。") != std::wstring::npos; }))
        << appWideToAnsi(WholeTextOf(hBobView), CP_UTF8);
    EXPECT_TRUE(WaitUntil([&] { return WholeTextOf(hView).find(L"对方中断了语音会话或网络中断。") != std::wstring::npos; }))
        << appWideToAnsi(WholeTextOf(hView), CP_UTF8);
    EXPECT_NE(std::wstring::npos, WholeTextOf(hView).find(L" 通话时间:")) << "her talk's length";
    EXPECT_NE(std::wstring::npos, WholeTextOf(hBobView).find(L" 通话时间:")) << "his talk's length";
    EXPECT_TRUE(WaitUntil([&] { return !FindShownText(hChat, L"通话时间") && !FindShownText(hBobChat, L"通话时间"); }));
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());
}
