// The channel's windows of administration on the demo server: the owner
// edits the announcement in her pane and Bob's pane shows it, makes Dave a
// member from her member tree, kicks him out for a minute, and renames the
// channel in its settings window, whose list pages she walks; she orders
// the rooms and exports the channel list, gives herself a channel nickname
// in her personal settings, and the speak popup hides when she clicks away.
#include "DemoSessionRig.h"

#include <gtest/gtest.h>

namespace {
// The update-time line of an announcement pane: the row above its
// content, left of where the edit button stands, taken from the picture
// of its top-level window brought to the front.
std::vector<uint32_t> CommentTimeLine(HWND hPane)
{
    const CPixelBuffer shot = PictureInFront(hPane);
    const HWND hTop = ::GetAncestor(hPane, GA_ROOT);
    RECT rcTop = {}, rcPane = {};
    ::GetWindowRect(hTop, &rcTop);
    ::GetWindowRect(hPane, &rcPane);
    const int x0 = rcPane.left - rcTop.left, y0 = rcPane.top - rcTop.top;
    std::vector<uint32_t> line;
    for (int y = y0 + 2; y < y0 + 24 && y < shot.Height(); ++y) {
        for (int x = x0; x < x0 + 196 && x < shot.Width(); ++x)
            line.push_back(shot.At(x, y));
    }
    return line;
}

// One window at the screen's top right, the other at its bottom left. The
// two channel windows open at one place, and bringing one to the front
// restacks the display only when no other shown window (a topmost one)
// stands before it: the picture of the one left behind comes out black.
// Apart, each announcement pane's time line shows whatever the order.
void PlaceCornerToCorner(HWND hTopRight, HWND hBottomLeft)
{
    RECT rcTopRight = {}, rcBottomLeft = {};
    ::GetWindowRect(hTopRight, &rcTopRight);
    ::GetWindowRect(hBottomLeft, &rcBottomLeft);
    ::SetWindowPos(hTopRight, nullptr, ::GetSystemMetrics(SM_CXSCREEN) - (rcTopRight.right - rcTopRight.left), 0, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(hBottomLeft, nullptr, 0, ::GetSystemMetrics(SM_CYSCREEN) - (rcBottomLeft.bottom - rcBottomLeft.top), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
} // namespace

// The owner edits the channel announcement in the pane of the channel
// window and saves it: the server takes it and passes it to the channel,
// where Bob's pane shows it with its update time, the same as hers.
TEST_F(DemoSession, AliceSavesTheChannelAnnouncementAndBobSeesItInHisPane)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    const std::wstring wardenFolder = m_temp.Path() + L"Warden\\";
    ASSERT_TRUE(PlaceWarden(wardenFolder));
    // The link goes to the first logged-on program of the instance table:
    // Alice's program holds its slot before Bob's but logs on after he has
    // entered.
    ASSERT_TRUE(alice.Start());
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    DWORD dwExit = 1;
    ASSERT_TRUE(RunWarden(wardenFolder, L"vorna://join_channel:id=88001", &dwExit));
    HWND hBobChannel = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hBobChannel = bob.ShownWindow(kDemoChannelTitle)) != nullptr; })) << bob.Logs();
    ASSERT_TRUE(alice.LogonAgain(L"alice", L"alice123"));
    ASSERT_TRUE(WaitUntil([&] { return SlotReady("alice"); })) << ServerLog() << alice.Logs();
    ASSERT_TRUE(RunWarden(wardenFolder, L"vorna://join_channel:id=88001", &dwExit));
    HWND hChannel = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hChannel = alice.ShownWindow(kDemoChannelTitle)) != nullptr; })) << alice.Logs();
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) entered voice channel 88001"); })) << ServerLog();

    PlaceCornerToCorner(hBobChannel, hChannel);
    HWND hBobDisplay = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hBobDisplay = FindDescendant(hBobChannel, IDC_COMMENT_DISPLAY)) != nullptr; }));
    const HWND hBobPane = ::GetParent(hBobDisplay);
    const std::vector<uint32_t> before = CommentTimeLine(hBobPane);

    HWND hEdit = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hEdit = FindDescendant(hChannel, IDC_COMMENT_EDIT)) != nullptr; })) << "the owner may edit";
    const HWND hPane = ::GetParent(hEdit);
    ::PostMessageW(hPane, WM_COMMAND, MAKEWPARAM(IDC_COMMENT_EDIT, BN_CLICKED), reinterpret_cast<LPARAM>(hEdit));
    HWND hEditor = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hEditor = FindDescendant(hChannel, IDC_COMMENT_EDITOR)) != nullptr; }));
    // A save before the text arrived finds the announcement unchanged and
    // sends nothing.
    const HWND hView = EditorViewOf(hEditor);
    ASSERT_TRUE(hView);
    for (wchar_t c : std::wstring(L"hi"))
        ::PostMessageW(hView, WM_CHAR, c, 1);
    ASSERT_TRUE(WaitUntil([&] { return WholeTextOf(hView).find(L"hi") != std::wstring::npos; })) << WholeTextOf(hView);
    HWND hSave = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hSave = FindDescendant(hChannel, IDC_COMMENT_SAVE)) != nullptr; }));
    ::PostMessageW(hPane, WM_COMMAND, MAKEWPARAM(IDC_COMMENT_SAVE, BN_CLICKED), reinterpret_cast<LPARAM>(hSave));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) set an announcement of voice channel 88001"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 23, 19, kAlice, 0}); })) << "passed back to the channel";
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 23, 19, kAlice, 0}); })) << "and to Bob";
    EXPECT_TRUE(WaitUntil([&] { return FindDescendant(hChannel, IDC_COMMENT_EDIT) != nullptr; })) << "the pane went back to viewing";

    const HWND hBobView = ::GetWindow(hBobDisplay, GW_CHILD);
    EXPECT_TRUE(WaitUntil([&] { return WholeTextOf(hBobView).find(L"hi") != std::wstring::npos; })) << WholeTextOf(hBobView);
    const HWND hBobMessages = FindDescendant(hBobChannel, IDC_CHANNEL_MESSAGE_VIEW);
    EXPECT_TRUE(WaitUntil([&] { return WholeTextOf(hBobMessages).find(L"更新了当前频道的公告。") != std::wstring::npos; }))
        << WholeTextOf(hBobMessages);
    // Her pane shows the time her save stamped; his shows it too.
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<uint32_t> now = CommentTimeLine(hBobPane);
        return now != before && now == CommentTimeLine(hPane);
    })) << "Bob's update time is hers";
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());
}

// The owner makes Dave, a visitor in the hall, a member from her member
// tree: the right click opens his menu, its "吸纳为会员" asks the server,
// whose answer to the channel writes the line in both windows.
TEST_F(DemoSession, AliceMakesDaveAMemberFromHerMemberTree)
{
    CDemoClient dave(m_temp, L"Dave", m_server), alice(m_temp, L"Alice", m_server);
    ASSERT_TRUE(LogOnUser(dave, L"dave", L"dave123"));
    const HWND hDaveChannel = EnterDemoChannelByLink(dave, "dave");
    ASSERT_NE(nullptr, hDaveChannel);
    ASSERT_NE(nullptr, LogOnAlice(alice));
    const HWND hChannel = EnterDemoChannelByLink(alice, "alice");
    ASSERT_NE(nullptr, hChannel);
    const HWND hTree = FindDescendant(hChannel, 1539);
    const HWND hView = FindDescendant(hChannel, IDC_CHANNEL_MESSAGE_VIEW);
    const HWND hDaveView = FindDescendant(hDaveChannel, IDC_CHANNEL_MESSAGE_VIEW);
    ASSERT_NE(nullptr, hTree);
    ASSERT_NE(nullptr, hView);
    ASSERT_NE(nullptr, hDaveView);
    // The hall's rows: the hall, Alice, then its visitors 大卫 and 大厅常客.
    const LPARAM daveRow = MAKELPARAM(60, 49);
    ASSERT_TRUE(OpensAndClosesRowMenu(hTree, daveRow));
    // "吸纳为会员" of the menu that opened for him.
    ::PostMessageW(hTree, WM_COMMAND, MAKEWPARAM(33187, 0), 0);
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) gave 10004 power 6 in voice channel 88001"); })) << ServerLog();
    const std::wstring line = L"管理员【爱丽丝】10001提升【大卫】10004为会员。";
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hView).find(line) != std::wstring::npos; })) << appWideToAnsi(TextOf(hView), CP_UTF8);
    const std::wstring daveLine = L"您被管理员【爱丽丝】10001提升为会员。";
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hDaveView).find(daveLine) != std::wstring::npos; }))
        << appWideToAnsi(TextOf(hDaveView), CP_UTF8);
    // Both trees show him with the member's icon.
    MovePointerTo(hChannel, -10, -10);
    EXPECT_TRUE(ShowsReference(hChannel, L"Alice_channel_dave_member"));
    EXPECT_TRUE(ShowsReference(hDaveChannel, L"Dave_channel_made_member"));
    // A member waits five seconds in the hall between two texts: his
    // second, right after the first, is refused in his own view.
    const HWND hDaveInput = FindDescendant(hDaveChannel, IDC_CHANNEL_INPUT);
    ASSERT_NE(nullptr, hDaveInput);
    for (const wchar_t* pszText : {L"大家好", L"又是我"}) {
        ::SendMessageW(hDaveInput, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszText));
        ::SendMessageW(hDaveChannel, WM_COMMAND, IDC_CHANNEL_SEND, 0);
    }
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 63, 10004, 0}); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hDaveView).find(L"对不起频道目前限制聊天速度。") != std::wstring::npos; }))
        << appWideToAnsi(TextOf(hDaveView), CP_UTF8);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hView).find(L"大家好") != std::wstring::npos; }));
    EXPECT_EQ(std::wstring::npos, TextOf(hView).find(L"又是我")) << "the second never left";
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(dave.Quit());
}

// The owner kicks Dave out of the channel for a time from her member tree:
// the time dialog's "确定" sends one minute, the server passes the kick to
// the channel, and Dave leaves it and sees the kicked notice.
TEST_F(DemoSession, AliceKicksDaveOutForAMinuteAndHeSeesTheNotice)
{
    CDemoClient dave(m_temp, L"Dave", m_server), alice(m_temp, L"Alice", m_server);
    ASSERT_TRUE(LogOnUser(dave, L"dave", L"dave123"));
    const HWND hDaveChannel = EnterDemoChannelByLink(dave, "dave");
    ASSERT_NE(nullptr, hDaveChannel);
    ASSERT_NE(nullptr, LogOnAlice(alice));
    const HWND hChannel = EnterDemoChannelByLink(alice, "alice");
    ASSERT_NE(nullptr, hChannel);
    const HWND hTree = FindDescendant(hChannel, 1539);
    ASSERT_NE(nullptr, hTree);
    const LPARAM daveRow = MAKELPARAM(60, 49);
    ASSERT_TRUE(OpensAndClosesRowMenu(hTree, daveRow));
    // "踢出频道(带时间)": the time dialog opens with "1" minute.
    ::PostMessageW(hTree, WM_COMMAND, MAKEWPARAM(33219, 0), 0);
    HWND hKick = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hKick = alice.ShownWindow(L"Vorna提示")) != nullptr; })) << alice.Logs();
    ::PostMessageW(hKick, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) kicked dave (10004) out of voice channel 88001 for 60 s"); }))
        << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(hDaveChannel); })) << "Dave left the channel";
    HWND hNotice = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hNotice = dave.ShownWindow(L"Vorna提示")) != nullptr; })) << dave.Logs();
    const HWND hNoticeView = FindDescendant(hNotice, 1258);
    ASSERT_NE(nullptr, hNoticeView);
    const std::wstring notice = L"您被管理员【爱丽丝】10001踢出了【Vorna演示频道】频道，[1]分钟内无法进入。";
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hNoticeView).find(notice) != std::wstring::npos; }))
        << appWideToAnsi(TextOf(hNoticeView), CP_UTF8);
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(dave.Quit());
}

// The owner asks for the hall's information from her member tree: the
// demo server's answer opens the settings window for editing, and a new
// name saved there reaches the server and comes back to her window's title.
TEST_F(DemoSession, AliceRenamesHerChannelInItsSettingsWindow)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    ASSERT_NE(nullptr, LogOnAlice(alice));
    const HWND hChannel = EnterDemoChannelByLink(alice, "alice");
    ASSERT_NE(nullptr, hChannel);
    const HWND hTree = FindDescendant(hChannel, 1539);
    ASSERT_NE(nullptr, hTree);
    // The hall's row, then "频道信息" of the menu that opened for it.
    const LPARAM hallRow = MAKELPARAM(40, 9);
    ASSERT_TRUE(OpensAndClosesRowMenu(hTree, hallRow));
    ::PostMessageW(hTree, WM_COMMAND, MAKEWPARAM(33175, 0), 0);
    HWND hSettings = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hSettings = alice.ShownWindow(L"频道设置")) != nullptr; })) << alice.Logs();
    HWND hName = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hName = FindDescendant(hSettings, 1542)) != nullptr; }));
    ::PostMessageW(hName, EM_SETSEL, 0, -1);
    for (wchar_t c : std::wstring(L"Renamed"))
        ::PostMessageW(hName, WM_CHAR, c, 1);
    const HWND hOK = FindDescendant(hSettings, 1058);
    ASSERT_NE(nullptr, hOK);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hName) == L"Renamed"; })) << "typed";
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(hOK) != FALSE; })) << "the change enables OK";
    ::PostMessageW(hSettings, WM_COMMAND, MAKEWPARAM(1058, BN_CLICKED), reinterpret_cast<LPARAM>(hOK));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) renamed voice channel 88001"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return alice.ShownWindow(L"[88001]Renamed-(电信)") != nullptr; })) << "her title follows";
    EXPECT_TRUE(alice.Quit());
}

namespace {
// The tool bar's "改名", which opens the personal channel settings; the
// controls of that sheet, of its first and guild pages, of the chat bar
// and of its speak popup.
const UINT kPersonalSettingsCommand = 33262;
const int kSheetOK = 1058, kNickBox = 1029, kGuildList = 1654, kSheetGuildTab = 2;
const int kSpeakSetButton = 1962, kPopupKeyBox = 1967;
} // namespace

// Alice opens her personal channel settings from the channel window's tool
// bar, gives herself a new channel nickname on the first page and looks at
// her guilds: the guild tab asks the server, "确定" saves the first page
// although the guild page is in front, the server keeps the nickname, and
// her row in her member tree shows it at once.
TEST_F(DemoSession, AliceGivesHerselfAChannelNicknameInHerPersonalSettings)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    ASSERT_NE(nullptr, LogOnAlice(alice));
    const HWND hChannel = EnterDemoChannelByLink(alice, "alice");
    ASSERT_NE(nullptr, hChannel);

    ::PostMessageW(hChannel, WM_COMMAND, MAKEWPARAM(kPersonalSettingsCommand, 0), 0);
    HWND hSheet = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hSheet = alice.ShownWindow(L"设置")) != nullptr; })) << alice.Logs();
    HWND hNick = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hNick = FindDescendant(hSheet, kNickBox)) != nullptr; })) << "the first page";
    const HWND hOK = FindDescendant(hSheet, kSheetOK);
    ASSERT_NE(nullptr, hOK);
    EXPECT_FALSE(::IsWindowEnabled(hOK)) << "nothing changed yet";
    ::PostMessageW(hNick, EM_SETSEL, 0, -1);
    for (wchar_t c : std::wstring(L"星河"))
        ::PostMessageW(hNick, WM_CHAR, c, 1);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hNick) == L"星河"; })) << appWideToAnsi(TextOf(hNick), CP_UTF8);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(hOK) != FALSE; })) << "the change enables OK";

    const stDemoDelivery guilds = {kAlice, 13, 148, kAlice, 0};
    const size_t nGuildsBefore = DeliveryCount(m_server, guilds);
    ::PostMessageW(hSheet, WM_SKINTAB_CLICKED, 0, kSheetGuildTab);
    EXPECT_TRUE(WaitUntil([&] { return DeliveryCount(m_server, guilds) > nGuildsBefore; })) << "the guild tab asked";
    HWND hGuilds = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hGuilds = FindDescendant(hSheet, kGuildList)) != nullptr; }));
    MovePointerTo(hSheet, -10, -10);
    EXPECT_TRUE(ShowsReference(hSheet, L"Alice_personal_settings_guilds"));

    const stDemoDelivery card = {kAlice, 3, 31, kAlice, 0};
    const size_t nCardsBefore = DeliveryCount(m_server, card);
    ::PostMessageW(hSheet, WM_COMMAND, MAKEWPARAM(kSheetOK, BN_CLICKED), reinterpret_cast<LPARAM>(hOK));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(hSheet); })) << "saved and closed";
    EXPECT_TRUE(WaitUntil([&] { return DeliveryCount(m_server, card) > nCardsBefore; })) << "3/27 reached the server";
    MovePointerTo(hChannel, -10, -10);
    EXPECT_TRUE(ShowsReference(hChannel, L"Alice_channel_new_nickname"));
    EXPECT_TRUE(alice.Quit());
}

// The chat bar's speak-settings button shows the speak popup above the
// bar; a click into the channel window takes the activation from it, and
// it saves and hides.
TEST_F(DemoSession, AlicesSpeakPopupHidesWhenSheClicksIntoTheChannelWindow)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    ASSERT_NE(nullptr, LogOnAlice(alice));
    const HWND hChannel = EnterDemoChannelByLink(alice, "alice");
    ASSERT_NE(nullptr, hChannel);
    const HWND hButton = FindDescendant(hChannel, kSpeakSetButton);
    ASSERT_NE(nullptr, hButton);
    ::PostMessageW(::GetParent(hButton), WM_COMMAND, MAKEWPARAM(kSpeakSetButton, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
    HWND hKey = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hKey = alice.FindShownControl(kPopupKeyBox)) != nullptr; })) << "the popup shows";
    const HWND hPopup = ::GetAncestor(hKey, GA_ROOT);
    RECT rcPopup = {}, rcBar = {}, rcButton = {};
    ::GetWindowRect(hPopup, &rcPopup);
    ::GetWindowRect(::GetParent(hButton), &rcBar);
    ::GetWindowRect(hButton, &rcButton);
    EXPECT_EQ(rcBar.top - 2, rcPopup.bottom) << "above the chat bar";
    EXPECT_EQ(rcButton.left, (rcPopup.left + rcPopup.right) / 2) << "centred on the button's left edge";
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == hPopup; })) << "it took the activation";
    const HWND hView = FindDescendant(hChannel, IDC_CHANNEL_MESSAGE_VIEW);
    ASSERT_NE(nullptr, hView);
    RECT rcView = {}, rcChannel = {};
    ::GetWindowRect(hView, &rcView);
    ::GetWindowRect(hChannel, &rcChannel);
    // The popup's save writes the speak settings again: the test takes
    // them out of the file first.
    const std::wstring settings = alice.UserFile(kAlice, L"MainChar.ini");
    ::WritePrivateProfileStringW(L"VoiceChannelSysSet", nullptr, nullptr, settings.c_str());
    ClickAt(hChannel, (rcView.left + rcView.right) / 2 - rcChannel.left, (rcView.top + rcView.bottom) / 2 - rcChannel.top);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(hPopup); })) << "losing the activation hides it";
    wchar_t szValue[128] = {};
    ::GetPrivateProfileStringW(L"VoiceChannelSysSet", L"VoiceChannelSysSetValue", L"", szValue, 128, settings.c_str());
    EXPECT_NE(L"", std::wstring(szValue)) << "and saves";
    EXPECT_TRUE(alice.Quit());
}

namespace {
// The hall's row menu of her member tree, and one of its commands.
void RunHallCommand(HWND hChannel, UINT nCommand)
{
    const HWND hTree = FindDescendant(hChannel, 1539);
    ASSERT_NE(nullptr, hTree);
    ASSERT_TRUE(OpensAndClosesRowMenu(hTree, MAKELPARAM(40, 9)));
    ::PostMessageW(hTree, WM_COMMAND, MAKEWPARAM(nCommand, 0), 0);
}

// The shown box of the title as its reference picture shows it, closed
// then by the button.
::testing::AssertionResult AnswersBox(CDemoClient& client, const wchar_t* pszTitle, const wchar_t* pszPicture, int nButton)
{
    HWND hBox = nullptr;
    if (!WaitUntil([&] { return (hBox = client.ShownWindow(pszTitle)) != nullptr; }))
        return ::testing::AssertionFailure() << "no box showed";
    MovePointerTo(hBox, -10, -10);
    const ::testing::AssertionResult shown = ShowsReference(hBox, pszPicture);
    ::PostMessageW(hBox, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), 0);
    if (!WaitUntil([&] { return !::IsWindowVisible(hBox); }))
        return ::testing::AssertionFailure() << "the box stayed";
    return shown;
}
} // namespace

// The owner walks the list pages of her channel's settings window: each
// asks the demo server and shows its answer; she takes Dave off the black
// list, and the change-icon button opens the icon chooser with the
// channel's custom icons asked for.
TEST_F(DemoSession, AliceWalksHerChannelsListPagesAndTakesDaveOffTheBlackList)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    ASSERT_NE(nullptr, LogOnAlice(alice));
    const HWND hChannel = EnterDemoChannelByLink(alice, "alice");
    ASSERT_NE(nullptr, hChannel);
    // "频道信息".
    RunHallCommand(hChannel, 33175);
    HWND hSettings = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hSettings = alice.ShownWindow(L"频道设置")) != nullptr; })) << alice.Logs();
    MovePointerTo(hSettings, -10, -10);

    // The managers' page asked for the names of those not in the channel
    // as the window opened.
    ClickSettingsTab(hSettings, kManagersTab);
    EXPECT_TRUE(WaitUntil([&] { return FindDescendant(hSettings, 1184) != nullptr; })) << "the managers' list";
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 176, kAlice, 0}); })) << ServerLog();
    ClickSettingsTab(hSettings, kMembersTab);
    EXPECT_TRUE(WaitUntil([&] { return FindDescendant(hSettings, 1794) != nullptr; })) << "the members' list";
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 27, 2, kAlice, 0}); })) << ServerLog();

    ClickSettingsTab(hSettings, kBlackListTab);
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 169, kAlice, 0}); })) << ServerLog();
    HWND hAll = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hAll = FindDescendant(hSettings, 1671)) != nullptr; }));
    EXPECT_TRUE(ShowsReference(hSettings, L"Alice_channel_settings_black_list"));
    // "全选", then "解封选中成员" and the question's OK.
    ::PostMessageW(hAll, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return ::SendMessageW(hAll, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
    const HWND hPage = ::GetParent(hAll);
    ::PostMessageW(hPage, WM_COMMAND, MAKEWPARAM(1672, BN_CLICKED), reinterpret_cast<LPARAM>(FindDescendant(hPage, 1672)));
    EXPECT_TRUE(AnswersBox(alice, L"Vorna提示", L"Alice_channel_unblock_question", IDOK));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) took 10004 off the black list of voice channel 88001"); }))
        << ServerLog();

    ClickSettingsTab(hSettings, kFrozenTab);
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 207, kAlice, 0}); })) << ServerLog();
    ClickSettingsTab(hSettings, kGuildTab);
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 212, kAlice, 0}); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return FindDescendant(hSettings, 1693) != nullptr; })) << "the ranking";
    EXPECT_TRUE(ShowsReference(hSettings, L"Alice_channel_settings_contribution"));

    // The change-icon button beside the channel's head.
    const HWND hChangeIcon = FindDescendant(hSettings, 1215);
    ASSERT_NE(nullptr, hChangeIcon) << "the owner changes the icon";
    ::PostMessageW(hSettings, WM_COMMAND, MAKEWPARAM(1215, BN_CLICKED), reinterpret_cast<LPARAM>(hChangeIcon));
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 190, kAlice, 0}); })) << ServerLog();
    HWND hChooser = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hChooser = alice.ShownWindowSized(436, 376)) != nullptr; })) << alice.Logs();
    // The pointer rests on a blank spot of the chooser: a cell it crossed on
    // the way keeps no hover frame.
    MovePointerTo(hChooser, 390, 230);
    EXPECT_TRUE(ShowsReference(hChooser, L"Alice_channel_icon_chooser"));
    ::PostMessageW(hChooser, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(hChooser); }));
    EXPECT_TRUE(alice.Quit());
}

// The owner moves her first room below the second in "频道列表管理" and
// saves the order, which the server confirms; the list she then exports
// to a file names the rooms in that order, and the success box shows.
TEST_F(DemoSession, AliceOrdersHerRoomsAndExportsTheChannelList)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    ASSERT_NE(nullptr, LogOnAlice(alice));
    const HWND hChannel = EnterDemoChannelByLink(alice, "alice");
    ASSERT_NE(nullptr, hChannel);
    const UINT kChannelOrder = 33361;
    RunHallCommand(hChannel, kChannelOrder);
    HWND hOrder = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hOrder = alice.ShownWindow(L"频道列表管理")) != nullptr; })) << alice.Logs();
    const HWND hRows = FindDescendant(hOrder, 1666);
    ASSERT_NE(nullptr, hRows);
    // The first row's down button: 开黑房间 goes below 闲聊房间.
    const LPARAM firstDown = MAKELPARAM(366, 11);
    ::PostMessageW(hRows, WM_LBUTTONDOWN, MK_LBUTTON, firstDown);
    ::PostMessageW(hRows, WM_LBUTTONUP, 0, firstDown);
    MovePointerTo(hOrder, -10, -10);
    EXPECT_TRUE(ShowsReference(hOrder, L"Alice_channel_order_moved"));
    // "保存频道修改".
    ::PostMessageW(hOrder, WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), reinterpret_cast<LPARAM>(FindDescendant(hOrder, 1)));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) ordered the sub-channels of voice channel 88001"); }))
        << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 161, kAlice, 0}); }));
    EXPECT_TRUE(AnswersBox(alice, L"Vorna提示", L"Alice_channel_order_saved", IDOK));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(hOrder); })) << "the answer closed the dialog";

    RunHallCommand(hChannel, kChannelOrder);
    ASSERT_TRUE(WaitUntil([&] { return (hOrder = alice.ShownWindow(L"频道列表管理")) != nullptr; })) << alice.Logs();
    // "导出频道列表": the system's save dialog asks for the file.
    ::PostMessageW(hOrder, WM_COMMAND, MAKEWPARAM(2, BN_CLICKED), reinterpret_cast<LPARAM>(FindDescendant(hOrder, 2)));
    HWND hSaveAs = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hSaveAs = alice.ShownFileDialog()) != nullptr; })) << alice.Logs();
    const std::wstring path = m_temp.File(L"channels.txt");
    ::SendMessageW(::GetDlgItem(hSaveAs, CDemoClient::kFileNameBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    ::PostMessageW(hSaveAs, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 26, 1, kAlice, 0}); })) << "the rooms' announcements";
    // "取消": neither the file nor its folder is opened.
    EXPECT_TRUE(AnswersBox(alice, L"Vorna系统提示", L"Alice_channel_list_exported", IDCANCEL)) << alice.Logs();

    const std::wstring text = appAnsiToWide(ReadWholeFile(path), 936);
    const std::vector<std::wstring> lines = {L"Vorna语音 游戏玩家的互动聊天平台\r\n频道ID：88001\r\n频道名称：Vorna演示频道\r\n",
                                             L"\r\n<1>Vorna演示频道\r\n", L"\r\n<1.1>闲聊房间\r\n", L"\r\n<1.2>开黑房间\r\n",
                                             L"\r\n<1.2.1>二队\r\n", L"\r\n====================================\r\nPowered by "};
    size_t nAt = 0;
    for (const std::wstring& line : lines) {
        const size_t nFound = text.find(line, nAt);
        EXPECT_NE(std::wstring::npos, nFound) << appWideToAnsi(line, CP_UTF8) << " in order in\n" << appWideToAnsi(text, CP_UTF8);
        if (nFound != std::wstring::npos)
            nAt = nFound + line.size();
    }
    EXPECT_TRUE(alice.Quit());
}
