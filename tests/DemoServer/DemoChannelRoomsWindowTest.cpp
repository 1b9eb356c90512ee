// The demo channel entered and spoken in: Alice and Bob enter it from
// their voice tabs and see each other move between its rooms, Alice's
// line in the channel reaches Bob's message area while her whisper reaches
// his whisper panel alone, she grabs the microphone in the queue room, and
// she creates a room and saves its announcement.
#include "DemoSessionRig.h"
#include "IM/VoiceChannel/Mic/ChannelMicListIds.h"
#include "IM/VoiceChannel/Settings/SubChannelSettingsIds.h"

#include <gtest/gtest.h>

// The main window's voice tab: Alice enters the demo channel from its item
// under "热门频道", Bob by typing its id into the box above the tree; both
// channel windows show both of them, Bob's move into a sub-channel moves
// him in Alice's tree, and when Bob leaves Alice's tree loses him.
TEST_F(DemoSession, AliceAndBobEnterTheDemoChannelFromTheirVoiceTabs)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    const HWND hAliceMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hAliceMain);
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hBobMain = bob.MainWindow();
    ASSERT_NE(nullptr, hBobMain);

    const HWND hAliceTree = OpenVoiceTab(hAliceMain);
    ASSERT_NE(nullptr, hAliceTree) << alice.Logs();
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001): channel categories sent"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 197, kAlice, 0}); })) << "the hot channels' information";
    ::SetWindowPos(hAliceMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MovePointerTo(hAliceMain, -10, -10);
    EXPECT_TRUE(ShowsReference(hAliceMain, L"MainWindow_alice_voice"));

    // The first channel under the expanded "热门频道": its row below the
    // group's, in the big view.
    const LPARAM firstChannel = MAKELPARAM(80, 4 + 24 + 1 + 20);
    HWND hAliceChannel = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        if ((hAliceChannel = alice.ShownWindow(kDemoChannelTitle)) != nullptr)
            return true;
        ::PostMessageW(hAliceTree, WM_LBUTTONDBLCLK, MK_LBUTTON, firstChannel);
        ::Sleep(300);
        return false;
    })) << ServerLog() << alice.Logs();
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) entered voice channel 88001"); })) << ServerLog();
    // Her tree is built once her entry is ready: Bob arrives after it, at
    // the end of the hall's members.
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(hAliceChannel) != FALSE; }));
    MovePointerTo(hAliceChannel, -10, -10);
    EXPECT_TRUE(ShowsReference(hAliceChannel, L"Alice_channel"));

    // Bob clicks the prompt, types the id and presses the go button.
    const HWND hBobTree = OpenVoiceTab(hBobMain);
    ASSERT_NE(nullptr, hBobTree) << bob.Logs();
    const HWND hPage = ::GetParent(hBobTree);
    ::SendMessageW(hPage, WM_COMMAND, MAKEWPARAM(IDC_VOICE_PROMPT, STN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hPage, IDC_VOICE_PROMPT)));
    ::SendMessageW(::GetDlgItem(hPage, IDC_VOICE_ID_EDIT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"88001"));
    ::PostMessageW(hPage, WM_COMMAND, MAKEWPARAM(IDC_VOICE_GO, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hPage, IDC_VOICE_GO)));
    HWND hBobChannel = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hBobChannel = bob.ShownWindow(kDemoChannelTitle)) != nullptr; })) << ServerLog() << bob.Logs();
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("bob (10002) entered voice channel 88001"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 34, kBob, 0}); })) << "Alice is told of his arrival";
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(hBobChannel) != FALSE && ::IsWindowEnabled(hAliceChannel) != FALSE; }));
    MovePointerTo(hAliceChannel, -10, -10);
    EXPECT_TRUE(ShowsReference(hAliceChannel, L"Alice_channel_with_bob"));

    // Alice opens "闲聊房间" by its folder button; Bob enters it by a double
    // click in his tree (the hall, its three members, "开黑房间", then it),
    // and at its next tick Alice's tree shows him among its members.
    const HWND hAliceMembers = FindDescendant(hAliceChannel, 1539);
    const HWND hBobMembers = FindDescendant(hBobChannel, 1539);
    ASSERT_NE(nullptr, hAliceMembers);
    ASSERT_NE(nullptr, hBobMembers);
    const int kChatRoomRow = 5;
    // The tree takes the button from where the pointer is when the click
    // arrives: the pointer stays until the picture shows it open.
    ::SetWindowPos(hAliceChannel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ClickInto(hAliceMembers, 24, TreeRowY(kChatRoomRow));
    EXPECT_TRUE(ShowsReference(hAliceChannel, L"Alice_channel_chat_room_open"));
    MovePointerTo(hAliceChannel, -10, -10);
    // His tree may not hold its rows yet when the first double click comes.
    EXPECT_TRUE(EntersRoomFromTree(hBobMembers, kChatRoomRow,
                                   [&] { return ServerLogged("bob (10002) entered sub-channel 2 of voice channel 88001"); }))
        << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 38, kBob, 0}); })) << "Alice is told of his move";
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 37, kBob, 0}); })) << "Bob is told he moved";
    EXPECT_TRUE(ShowsReference(hAliceChannel, L"Alice_channel_bob_in_chat_room"));
    // Her double click on his row, the first under it now, opens their chat.
    ::PostMessageW(hAliceMembers, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 110));
    HWND hChat = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (hChat = alice.ShownWindow(L"和鲍勃聊天中")) != nullptr; })) << alice.Logs();
    if (hChat) {
        ::PostMessageW(hChat, WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitUntil([&] { return alice.ShownWindow(L"和鲍勃聊天中") == nullptr; }));
    }

    // Bob leaves: Alice's tree drops him at its next tick.
    ::PostMessageW(hBobChannel, WM_COMMAND, MAKEWPARAM(IDC_CHANNEL_EXIT, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hBobChannel, IDC_CHANNEL_EXIT)));
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 40, kBob, 0}); })) << ServerLog();
    // The picture is taken again until the tree's tick dropped him.
    EXPECT_TRUE(ShowsReference(hAliceChannel, L"Alice_channel_after_bob"));
    EXPECT_TRUE(bob.Quit());
    EXPECT_TRUE(alice.Quit());
}

// Alice types in the channel: Bob's message area shows her line, hers comes
// back from the server; a whisper she starts from her member tree reaches
// Bob's whisper panel and not his message area.
TEST_F(DemoSession, AliceTypesInTheChannelAndWhispersToBob)
{
    CDemoClient bob(m_temp, L"Bob", m_server), alice(m_temp, L"Alice", m_server);
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hBobChannel = EnterDemoChannelByLink(bob, "bob");
    ASSERT_NE(nullptr, hBobChannel);
    ASSERT_NE(nullptr, LogOnAlice(alice));
    const HWND hChannel = EnterDemoChannelByLink(alice, "alice");
    ASSERT_NE(nullptr, hChannel);
    const HWND hInput = FindDescendant(hChannel, IDC_CHANNEL_INPUT);
    const HWND hView = FindDescendant(hChannel, IDC_CHANNEL_MESSAGE_VIEW);
    const HWND hBobView = FindDescendant(hBobChannel, IDC_CHANNEL_MESSAGE_VIEW);
    const HWND hTree = FindDescendant(hChannel, 1539);
    ASSERT_TRUE(hInput && hView && hBobView && hTree);

    const wchar_t kText[] = L"大家晚上好";
    ::SendMessageW(hInput, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kText));
    ::PostMessageW(hChannel, WM_COMMAND, IDC_CHANNEL_SEND, 0);
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 63, kAlice, 0}); })) << ServerLog();
    const std::wstring head = L"爱丽丝(10001) (";
    EXPECT_TRUE(WaitUntil([&] {
        const std::wstring shown = WholeTextOf(hBobView);
        return shown.find(head) != std::wstring::npos && shown.find(kText) != std::wstring::npos;
    })) << appWideToAnsi(WholeTextOf(hBobView), CP_UTF8);
    EXPECT_TRUE(WaitUntil([&] { return WholeTextOf(hView).find(kText) != std::wstring::npos; })) << "hers comes back";

    // "与此人频道私聊" of the menu of Bob's row: the hall, Alice, then Bob.
    const LPARAM bobRow = MAKELPARAM(60, 49);
    ASSERT_TRUE(OpensAndClosesRowMenu(hTree, bobRow));
    ::PostMessageW(hTree, WM_COMMAND, MAKEWPARAM(33326, 0), 0);
    ASSERT_TRUE(WaitUntil([&] { return FindDescendant(hChannel, IDC_WHISPER_VIEW) != nullptr; })) << "her whisper panel opens";
    const wchar_t kWhisper[] = L"一会儿开黑吗";
    ::SendMessageW(hInput, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kWhisper));
    ::PostMessageW(hChannel, WM_COMMAND, IDC_CHANNEL_SEND, 0);
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 145, kAlice, 0}); })) << ServerLog();
    HWND hBobWhisper = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
        hBobWhisper = FindDescendant(hBobChannel, IDC_WHISPER_VIEW);
        return hBobWhisper && WholeTextOf(hBobWhisper).find(kWhisper) != std::wstring::npos;
    })) << bob.Logs();
    EXPECT_EQ(std::wstring::npos, WholeTextOf(hBobView).find(kWhisper)) << "not in his message area";
    const HWND hWhisper = FindDescendant(hChannel, IDC_WHISPER_VIEW);
    ASSERT_NE(nullptr, hWhisper);
    EXPECT_NE(std::wstring::npos, WholeTextOf(hWhisper).find(kWhisper)) << "her own echo";
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());
}

namespace {
// Characters as an input method types them: each key goes down as the
// method's key before its character, which is what the announcement
// editor takes as a change.
void TypeAsInputMethod(HWND hView, const std::wstring& text)
{
    for (wchar_t c : text) {
        ::PostMessageW(hView, WM_KEYDOWN, VK_PROCESSKEY, 1);
        ::PostMessageW(hView, WM_CHAR, c, 1);
        ::PostMessageW(hView, WM_KEYUP, VK_PROCESSKEY, 0xC0000001);
    }
}
} // namespace

// "闲聊房间" goes by the microphone queue: Bob and Alice enter it from
// their trees, Alice grabs the microphone in her queue pane, and Bob's
// pane lists her at its head while the countdown of her turn runs.
TEST_F(DemoSession, AliceGrabsTheMicrophoneInTheQueueRoomAndBobsPaneListsHer)
{
    CDemoClient bob(m_temp, L"Bob", m_server), alice(m_temp, L"Alice", m_server);
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hBobChannel = EnterDemoChannelByLink(bob, "bob");
    ASSERT_NE(nullptr, hBobChannel);
    const HWND hBobTree = FindDescendant(hBobChannel, 1539);
    ASSERT_NE(nullptr, hBobTree);
    // Each enters while the hall holds him alone: the hall, himself,
    // "大厅常客", "开黑房间", then the room.
    const int kQueueRoomRow = 4;
    ASSERT_TRUE(EntersRoomFromTree(hBobTree, kQueueRoomRow,
                                   [&] { return ServerLogged("bob (10002) entered sub-channel 2 of voice channel 88001"); }))
        << ServerLog();
    HWND hBobCaption = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hBobCaption = FindDescendant(hBobChannel, IDC_MIC_CAPTION)) != nullptr; }))
        << "the room's mode shows his queue pane";
    EXPECT_EQ(L"麦序", TextOf(hBobCaption)) << "nobody's turn";

    ASSERT_NE(nullptr, LogOnAlice(alice));
    const HWND hChannel = EnterDemoChannelByLink(alice, "alice");
    ASSERT_NE(nullptr, hChannel);
    const HWND hTree = FindDescendant(hChannel, 1539);
    ASSERT_NE(nullptr, hTree);
    ASSERT_TRUE(EntersRoomFromTree(hTree, kQueueRoomRow,
                                   [&] { return ServerLogged("alice (10001) entered sub-channel 2 of voice channel 88001"); }))
        << ServerLog();
    // The chat bar's font button shares the grab button's id: the grab
    // button is the pane's own.
    HWND hCaption = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hCaption = FindDescendant(hChannel, IDC_MIC_CAPTION)) != nullptr; })) << alice.Logs();
    const HWND hPane = ::GetParent(hCaption);
    const HWND hGrab = ::GetDlgItem(hPane, IDC_MIC_GRAB);
    ASSERT_NE(nullptr, hGrab);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(hGrab) && TextOf(hGrab) == L"抢麦"; })) << "her grab button";
    ::PostMessageW(hPane, WM_COMMAND, MAKEWPARAM(IDC_MIC_GRAB, BN_CLICKED), reinterpret_cast<LPARAM>(hGrab));
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 85, kAlice, 0}); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hGrab) == L"下麦"; })) << "she is queued";

    // Her turn is the room's 300 seconds, counted down a second at a time.
    std::wstring first;
    ASSERT_TRUE(WaitUntil([&] {
        first = TextOf(hBobCaption);
        return first.find(L"麦序：4分") == 0;
    })) << appWideToAnsi(TextOf(hBobCaption), CP_UTF8);
    EXPECT_TRUE(WaitUntil([&] {
        const std::wstring now = TextOf(hBobCaption);
        return now != first && now.find(L"麦序：4分") == 0;
    })) << "the countdown runs: " << appWideToAnsi(TextOf(hBobCaption), CP_UTF8);
    // The rows alone: the caption above them follows the clock.
    const HWND hBobList = FindDescendant(hBobChannel, IDC_MIC_LIST);
    ASSERT_NE(nullptr, hBobList);
    EXPECT_TRUE(ShowsReferenceOfPart(hBobList, L"Bob_mic_queue_alice"));
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());
}

// The owner creates a room below the hall from her member tree: the
// create dialog's "确定" reaches the server, whose answer puts the new row
// into her tree and whose notice tells Bob who made it; from the new row's
// "频道信息" she opens its settings, where its "频道公告" page shows the
// announcement she wrote at its creation, and her new one reaches the
// server and Bob.
TEST_F(DemoSession, AliceCreatesARoomInTheHallAndSavesItsAnnouncement)
{
    CDemoClient bob(m_temp, L"Bob", m_server), alice(m_temp, L"Alice", m_server);
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hBobChannel = EnterDemoChannelByLink(bob, "bob");
    ASSERT_NE(nullptr, hBobChannel);
    ASSERT_NE(nullptr, LogOnAlice(alice));
    const HWND hChannel = EnterDemoChannelByLink(alice, "alice");
    ASSERT_NE(nullptr, hChannel);
    const HWND hTree = FindDescendant(hChannel, 1539);
    const HWND hView = FindDescendant(hChannel, IDC_CHANNEL_MESSAGE_VIEW);
    const HWND hBobView = FindDescendant(hBobChannel, IDC_CHANNEL_MESSAGE_VIEW);
    ASSERT_TRUE(hTree && hView && hBobView);

    // "创建子频道" of the hall's menu.
    ASSERT_TRUE(OpensAndClosesRowMenu(hTree, MAKELPARAM(40, TreeRowY(0))));
    ::PostMessageW(hTree, WM_COMMAND, MAKEWPARAM(33152, 0), 0);
    HWND hCreate = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hCreate = alice.ShownWindow(L"创建子频道")) != nullptr; })) << alice.Logs();
    const HWND hParent = FindDescendant(hCreate, IDC_CREATESUB_PARENT);
    const HWND hName = FindDescendant(hCreate, IDC_CREATESUB_NAME);
    const HWND hEditor = FindDescendant(hCreate, IDC_CREATESUB_EDITOR);
    ASSERT_TRUE(hParent && hName && hEditor);
    EXPECT_EQ(L"Vorna演示频道", TextOf(hParent));
    const std::wstring kRoom = L"新手房间", kWelcome = L"欢迎新人";
    for (wchar_t c : kRoom)
        ::PostMessageW(hName, WM_CHAR, c, 1);
    const HWND hEditorView = EditorViewOf(hEditor);
    ASSERT_TRUE(hEditorView);
    for (wchar_t c : kWelcome)
        ::PostMessageW(hEditorView, WM_CHAR, c, 1);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hName) == kRoom; }));
    EXPECT_TRUE(WaitUntil([&] { return WholeTextOf(hEditorView).find(kWelcome) != std::wstring::npos; }));
    MovePointerTo(hCreate, -10, -10);
    EXPECT_TRUE(ShowsReference(hCreate, L"Alice_create_sub_channel"));
    ::PostMessageW(hCreate, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hCreate, IDOK)));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) created sub-channel 4 of voice channel 88001"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 20, kAlice, 0}); })) << "her answer";
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 23, kAlice, 0}); })) << "Bob's notice";
    // Both windows name her as the creator.
    const std::wstring line = L"管理员【爱丽丝】10001新建子频道【" + kRoom + L"】。";
    for (HWND hMessages : {hView, hBobView}) {
        EXPECT_TRUE(WaitUntil([&] { return WholeTextOf(hMessages).find(line) != std::wstring::npos; }))
            << appWideToAnsi(WholeTextOf(hMessages), CP_UTF8);
    }
    // The new row below the hall's others: the hall, Alice, Bob,
    // "大厅常客", "开黑房间", "闲聊房间", then it.
    const int kNewRoomRow = 6;
    MovePointerTo(hChannel, -10, -10);
    EXPECT_TRUE(ShowsReference(hChannel, L"Alice_channel_new_room"));

    // "频道信息" of the new row's menu: the server's answer opens its
    // settings for editing, its name on the first page.
    ASSERT_TRUE(OpensAndClosesRowMenu(hTree, MAKELPARAM(60, TreeRowY(kNewRoomRow))));
    ::PostMessageW(hTree, WM_COMMAND, MAKEWPARAM(33175, 0), 0);
    HWND hSettings = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hSettings = alice.ShownWindow(L"子频道信息")) != nullptr; })) << alice.Logs();
    HWND hBaseName = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hBaseName = FindDescendant(hSettings, IDC_SUBBASE_NAME)) != nullptr; }));
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hBaseName) == kRoom; })) << appWideToAnsi(TextOf(hBaseName), CP_UTF8);

    // The third tab of the strip: the page shows what she wrote.
    const HWND hTab = FindDescendant(hSettings, IDC_SETMAIN_TAB);
    ASSERT_NE(nullptr, hTab);
    const LPARAM thirdTab = MAKELPARAM(60, 4 + 2 * 20 + 10);
    ::PostMessageW(hTab, WM_LBUTTONDOWN, MK_LBUTTON, thirdTab);
    ::PostMessageW(hTab, WM_LBUTTONUP, 0, thirdTab);
    HWND hPageEditor = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hPageEditor = FindDescendant(hSettings, IDC_COMMENDSET_EDITOR)) != nullptr; }));
    const HWND hPageView = EditorViewOf(hPageEditor);
    ASSERT_TRUE(hPageView);
    EXPECT_TRUE(WaitUntil([&] { return WholeTextOf(hPageView).find(kWelcome) != std::wstring::npos; }))
        << appWideToAnsi(WholeTextOf(hPageView), CP_UTF8);
    const std::wstring kMore = L"周五开黑";
    TypeAsInputMethod(hPageView, kMore);
    const HWND hOK = FindDescendant(hSettings, IDC_SETMAIN_OK);
    ASSERT_NE(nullptr, hOK);
    EXPECT_TRUE(WaitUntil([&] { return WholeTextOf(hPageView).find(kMore) != std::wstring::npos; }))
        << appWideToAnsi(WholeTextOf(hPageView), CP_UTF8);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(hOK) != FALSE; })) << "the change enables OK";
    ::PostMessageW(hSettings, WM_COMMAND, MAKEWPARAM(IDC_SETMAIN_OK, BN_CLICKED), reinterpret_cast<LPARAM>(hOK));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) set an announcement of voice channel 88001"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 23, 20, kAlice, 0}); })) << "passed to Bob";
    EXPECT_TRUE(WaitUntil([&] { return alice.ShownWindow(L"子频道信息") == nullptr; })) << "saved and closed";
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());
}
