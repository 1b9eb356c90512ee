// The fuzzy search box and its result lists as windows: the pause after
// typing, the hiding when the user turns elsewhere, the list's heights,
// keys, mouse highlight and row texts, and the voice members' commands
// against the scripted server.
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/ObscureSearch/ObscureSearchDlg.h"
#include "IM/ObscureSearch/ObscureSearch_Resault.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/StringConv.h"

#include "SentRecords.h"
#include "SettingTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
typedef std::vector<uint32_t> Ids;
const uint32_t kOwn = 10001, kFlock = 20001;
const uint16_t kOnline = 6;

// The four bytes as they lie in memory, low byte first on Windows: 777 is 0x309 and becomes 09 03
// 00 00. The bodies of sent requests are compared with such strings.
std::string U32(uint32_t n)
{
    return std::string(reinterpret_cast<const char*>(&n), 4);
}

// The pane that embeds the box: it records what the box and its list ask.
class CFakeHost : public IObscureSearchHost, public IObscureFriendTarget {
public:
    void OnObscureSearchEnded() override { ++nEnded; }
    void GoToMember(uint32_t dwUserID, bool bOpen) override { visits.emplace_back(dwUserID, bOpen); }
    // The answer comes from the flag and ignores the point, so a test does not depend on where the
    // real mouse cursor stands.
    bool IsOverFindBar(POINT) override { return bOverFindBar; }
    void EnterSubChannel(uint16_t wSubChannelID) override { rooms.push_back(wSubChannelID); }
    // The host is its own friend target, so one object records the calls of both interfaces.
    IObscureFriendTarget* GetFriendTarget() override { return this; }
    void SelectFriend(uint32_t dwUserID) override { selected.push_back(dwUserID); }
    // These three commands have to exist for the interface but leave no record; a test that checks
    // them needs a vector like the one of SelectFriend.
    void ModifyRemark(uint32_t) override {}
    void AddToBlackList(uint32_t) override {}
    void DeleteFriend(uint32_t) override {}

    int nEnded = 0;
    bool bOverFindBar = false;
    // User id and bOpen in the order of the calls: Enter on a row gives true, a mouse click gives
    // false.
    std::vector<std::pair<uint32_t, bool>> visits;
    std::vector<uint16_t> rooms;
    Ids selected;
};

// Tests fill the models with Friend, Member or Voice, open a real box with Box and run a search
// with Search. They then send window messages to the box or its list and read the outcome from the
// windows, from the box's fields and from m_host.
class ObscureSearchWindow : public CSettingTestFixture {
protected:
    ObscureSearchWindow() : CSettingTestFixture(kOwn, "tester") {}

    // The base goes first: the skin parameters and the relation manager are fetched here and not
    // created, so they must exist by now.
    void SetUp() override
    {
        CSettingTestFixture::SetUp();
        wcsncpy(CSkinParameter::GetSingleton()->m_szCurSkinPath, BuiltSkinFolder().c_str(), CSkinParameter::kPathUnits - 1);
        CHeadImageManager* pHeads = Singleton<CHeadImageManager>::NewInstance();
        // The sender is replaced by one that drops its data before the head lists are set up, so
        // head image traffic does not go out.
        pHeads->SetSend([](const void*, size_t) {});
        pHeads->InitUserHeadLists();
        m_pRelation = CRelationManager::GetSingleton();
        m_pRelation->AddFlock(kFlock, "Players");
        ASSERT_TRUE(m_pane.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, CRect(40, 40, 260, 300), nullptr, 0));
    }
    // The box goes first, while its parent pane and the models it shows still exist; the base
    // comes last, in reverse of SetUp.
    void TearDown() override
    {
        m_dlg.reset();
        m_pane.DestroyWindow();
        Singleton<CMainVoiceChannel>::RemoveInstance();
        Singleton<CHeadImageManager>::RemoveInstance();
        CSettingTestFixture::TearDown();
    }

    CIMUser* Friend(uint32_t dwID, const wchar_t* pszNick, const wchar_t* pszRemark = L"", uint16_t wState = kOnline)
    {
        CIMUser* pUser = m_pRelation->AddUserToFriendGroup(1, dwID);
        strcpy(pUser->m_nickName, appWideToAnsi(pszNick, CP_OEMCP).c_str());
        strcpy(pUser->m_remarkName, appWideToAnsi(pszRemark, CP_OEMCP).c_str());
        pUser->m_state = wState;
        return pUser;
    }
    void Member(uint32_t dwID, const wchar_t* pszCard)
    {
        m_pRelation->AddUserToFlock(kFlock, dwID, 0, appWideToAnsi(pszCard, CP_OEMCP).c_str(), true);
        m_pRelation->GetFlock(kFlock)->GetUser(dwID)->m_state = kOnline;
    }
    // The channel is made at the first call, so a test that adds no voice member runs without one.
    // It has the hall and room 4 directly in it.
    CMainVoiceChannel& Channel()
    {
        CMainVoiceChannel* pChannel = CMainVoiceChannel::GetSingleton();
        if (!pChannel) {
            pChannel = Singleton<CMainVoiceChannel>::NewInstance();
            pChannel->m_hall.byLevel = 1;
            pChannel->m_byInChannel = 1;
            pChannel->AddSubChannel(SubChannel("room", 0, 1, 0, 0, 4, 0), false);
        }
        return *pChannel;
    }
    // Room 0 is the hall. Another room must already be in the channel, and here that is 4.
    void Voice(uint32_t dwID, const char* pszNick, uint16_t wRoom = 0)
    {
        SubChannel* pRoom = Channel().FindSubChannel(wRoom);
        ChannelMember member(dwID, pszNick, pRoom->byLevel, wRoom, 0, 6, 0);
        pRoom->AddMember(member);
    }

    // The box of a mode, shown under the pane's top as a host places it.
    CObscureSearchDlg& Box(int nMode)
    {
        // The assignment destroys the previous box, so references from an earlier call of Box, and
        // to that box's list, are dead from here on.
        m_dlg = std::make_unique<CObscureSearchDlg>(&m_host);
        // The mode and flock are set before the window is created. The list holds a flock id of
        // its own, so both get it.
        m_dlg->m_nMode = nMode;
        m_dlg->m_dwFlockID = kFlock;
        m_dlg->m_result.m_dwFlockID = kFlock;
        EXPECT_TRUE(m_dlg->Create(CObscureSearchDlg::IDD, &m_pane));
        m_dlg->SetWindowPos(nullptr, 40, 40, 220, 23, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // Creating and showing windows may bring activation messages; the flag is cleared last so
        // that a test starts with the box in use.
        m_dlg->m_bDeactivated = 0;
        return *m_dlg;
    }
    // The text as typed and the pause over: one search.
    void Search(CObscureSearchDlg& box, const wchar_t* pszText)
    {
        // The timer message is sent directly, so the search has finished when this returns and the
        // tests need not wait out the pause.
        box.m_edit.SetWindowText(pszText);
        ::SendMessageW(box.GetSafeHwnd(), WM_TIMER, CObscureSearchDlg::TIMER_SEARCH, 0);
    }
    // The list has no window until a search has run, so the handle is checked before its
    // visibility.
    bool ListShows() { return m_dlg->m_result.GetSafeHwnd() && m_dlg->m_result.IsWindowVisible(); }
    CRect ListRect()
    {
        CRect rc;
        m_dlg->m_result.GetWindowRect(&rc);
        return rc;
    }

    CRelationManager* m_pRelation = nullptr;
    CWnd m_pane;
    CFakeHost m_host;
    std::unique_ptr<CObscureSearchDlg> m_dlg;
};

TEST_F(ObscureSearchWindow, ThreeKeysRunOneSearchHalfASecondAfterTheLast)
{
    for (uint32_t i = 0; i < 3; ++i)
        Member(30001 + i, L"abc");
    CObscureSearchDlg& box = Box(CObscureSearchDlg::MODE_FLOCK);
    // Moving the focus can set the flag again, so it is cleared once more before typing.
    box.m_edit.SetFocus();
    box.m_bDeactivated = 0;
    DWORD dwThird = 0;
    // The loop does not pump messages, so a pending timer cannot be delivered between the keys.
    // dwThird is overwritten on each pass and ends with the time of the last key, from which the
    // pause is measured.
    for (wchar_t ch : {L'a', L'b', L'c'}) {
        ::SendMessageW(box.m_edit.GetSafeHwnd(), WM_CHAR, ch, 0);
        dwThird = ::GetTickCount();
        EXPECT_EQ(1, box.m_bSearchTimerRunning);
        EXPECT_FALSE(box.m_result.GetSafeHwnd()) << "nothing searched while typing";
    }
    // Here the real timer has to fire, so messages are pumped, for ten seconds at most on a slow
    // machine.
    ASSERT_TRUE(PumpUntil([&] { return box.m_result.GetSafeHwnd() && box.m_result.IsWindowVisible(); }, 10000));
    // A timer never fires early; the clock's tick may be coarse.
    EXPECT_GE(::GetTickCount() - dwThird, 490u);
    EXPECT_EQ(0, box.m_bSearchTimerRunning);
    // KillTimer succeeds only for a timer that exists, so its failure proves that the search
    // stopped its own timer.
    EXPECT_FALSE(::KillTimer(box.GetSafeHwnd(), CObscureSearchDlg::TIMER_SEARCH)) << "one search, then no timer";
    EXPECT_EQ(Ids({30003, 30002, 30001}), box.m_result.m_ids);
    EXPECT_EQ(L"abc", std::wstring(static_cast<LPCWSTR>(box.m_strKeyword)));

    // The list sits under the box, 4 pixels narrower, over its last row.
    CRect rcBox;
    box.GetWindowRect(&rcBox);
    // The right edge comes to rcBox.left + Width - 2, so a box 220 wide gets a list 216 wide. The
    // height is a title strip of 22 and three rows of 30, together 112.
    EXPECT_EQ(CRect(rcBox.left + 2, rcBox.bottom - 1, rcBox.left + 2 + rcBox.Width() - 6 + 2, rcBox.bottom - 1 + 3 * 30 + 22), ListRect());

    Search(box, L"");
    EXPECT_FALSE(ListShows()) << "an empty text hides the list";
    // The text is not empty here, so this takes the other way to a hidden list: a search that
    // finds nobody.
    Search(box, L"nobody");
    EXPECT_FALSE(ListShows()) << "no hit hides the list";
}

TEST_F(ObscureSearchWindow, TheEditTakesSixteenCharactersAndSearchesThemWhole)
{
    Member(30001, std::wstring(16, L'张').c_str());
    CObscureSearchDlg& box = Box(CObscureSearchDlg::MODE_FLOCK);
    box.m_edit.SetFocus();
    box.m_bDeactivated = 0;
    // Seventeen characters are sent and the edit refuses the last, so the text equals the member's
    // card of sixteen.
    for (int i = 0; i < 17; ++i)
        ::SendMessageW(box.m_edit.GetSafeHwnd(), WM_CHAR, L'张', 0);
    EXPECT_EQ(16, box.m_edit.GetWindowTextLength());
    ::SendMessageW(box.GetSafeHwnd(), WM_TIMER, CObscureSearchDlg::TIMER_SEARCH, 0);
    EXPECT_EQ(Ids({30001}), box.m_result.m_ids);
}

TEST_F(ObscureSearchWindow, TurningAwayHidesTheBoxOnTheNextWatchTickButNotOverTheFindBar)
{
    Member(30001, L"abc");
    struct Case { int nMode; bool bOverFindBar; bool bHidden; };
    // The find bar matters in the voice case: with the mouse over it the box stays, without it the
    // box hides as in the flock case.
    const Case kCases[] = {
        {CObscureSearchDlg::MODE_FLOCK, false, true},
        {CObscureSearchDlg::MODE_VOICE, true, false},
        {CObscureSearchDlg::MODE_VOICE, false, true},
    };
    // The same id and name as the flock member, so one keyword has a hit in both modes.
    Voice(30001, "abc");
    for (const Case& c : kCases) {
        // The host is reset by assignment and keeps its address, which the boxes hold; its
        // counters start again at zero for each case.
        m_host = CFakeHost();
        m_host.bOverFindBar = c.bOverFindBar;
        CObscureSearchDlg& box = Box(c.nMode);
        Search(box, L"abc");
        ASSERT_TRUE(ListShows()) << c.nMode;
        ::SendMessageW(box.GetSafeHwnd(), WM_ACTIVATE, WA_INACTIVE, 0);
        // Losing the activation just sets the flag. The hiding waits for the watch tick, which
        // first asks where the mouse is.
        EXPECT_EQ(1, box.m_bDeactivated) << c.nMode;
        EXPECT_TRUE(box.IsWindowVisible()) << "nothing before the watch";
        ::SendMessageW(box.GetSafeHwnd(), WM_TIMER, CObscureSearchDlg::TIMER_WATCH, 0);
        EXPECT_EQ(!c.bHidden, box.IsWindowVisible() != FALSE) << c.nMode << " over find bar " << c.bOverFindBar;
        EXPECT_EQ(!c.bHidden, ListShows()) << c.nMode;
        EXPECT_EQ(c.bHidden ? 1 : 0, m_host.nEnded) << "the host hears of the end";
        // Over the find bar the flag stays set after the tick; hiding the box clears it.
        EXPECT_EQ(c.bHidden ? 0 : 1, box.m_bDeactivated);
    }
}

TEST_F(ObscureSearchWindow, ListHeightsFollowTheHitsAndKeysStopAtTheEnds)
{
    for (uint32_t i = 0; i < 9; ++i)
        Member(30001 + i, L"abc");
    Member(30100, L"xyz");
    CObscureSearchDlg& box = Box(CObscureSearchDlg::MODE_FLOCK);
    Search(box, L"xyz");
    // One row: 22 + 30.
    EXPECT_EQ(52, ListRect().Height());
    Search(box, L"abc");
    // Nine members match but eight are kept: 22 + 8 * 30 = 262.
    EXPECT_EQ(262, ListRect().Height()) << "eight hits at most";

    CObscureSearchResault& list = box.m_result;
    // The keys go to the box, which passes them on to its list.
    auto key = [&](UINT nKey) { ::SendMessageW(box.GetSafeHwnd(), WM_OBSCURE_RESULTKEY, nKey, 0); };
    key(VK_UP);
    // -1 means that no row is highlighted; Up does not start one, while Down begins at row 0.
    EXPECT_EQ(-1, list.m_nSelected) << "up without a highlight";
    key(VK_DOWN);
    EXPECT_EQ(0, list.m_nSelected);
    key(VK_UP);
    EXPECT_EQ(0, list.m_nSelected) << "up on the first row";
    // From row 0 seven presses reach row 7 and the other two change nothing, so the highlight does
    // not wrap round.
    for (int i = 0; i < 9; ++i)
        key(VK_DOWN);
    EXPECT_EQ(7, list.m_nSelected) << "down on the last row";
    key(VK_RETURN);
    ASSERT_EQ(1u, m_host.visits.size());
    // The members are online and found in order, so the last row holds the first one found, 30001.
    EXPECT_EQ(std::make_pair(list.m_ids[7], true), m_host.visits[0]) << "enter opens the member";
}

TEST_F(ObscureSearchWindow, TheMouseTakesTheHighlightOnlyInAnotherRowAndLosesItOnTheTitle)
{
    for (uint32_t i = 0; i < 3; ++i)
        Member(30001 + i, L"abc");
    CObscureSearchDlg& box = Box(CObscureSearchDlg::MODE_FLOCK);
    Search(box, L"abc");
    CObscureSearchResault& list = box.m_result;
    // Rows start below the title strip of 22 pixels: y 30 and 35 fall in row 0, y 85 in row 2
    // because (85 - 22) / 30 is 2, and y 10 in the title.
    auto move = [&](int y) { ::SendMessageW(list.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(40, y)); };
    move(30);
    EXPECT_EQ(0, list.m_nSelected);
    ::SendMessageW(box.GetSafeHwnd(), WM_OBSCURE_RESULTKEY, VK_DOWN, 0);
    EXPECT_EQ(1, list.m_nSelected);
    move(35);
    // The hovered row is kept apart from the selected one. The mouse takes the highlight when its
    // row changes, so a slight shake does not undo a choice made with the keys.
    EXPECT_EQ(1, list.m_nSelected) << "a small move in the hovered row leaves the key's highlight";
    move(85);
    EXPECT_EQ(2, list.m_nSelected);
    move(10);
    EXPECT_EQ(-1, list.m_nSelected) << "the title strip takes the highlight";
    EXPECT_EQ(-1, list.m_nHovered);
}

TEST_F(ObscureSearchWindow, RowTextsNameRemarkNicknameAndId)
{
    Friend(12345, L"wang", L"老王");
    Friend(12346, L"wang");
    Friend(12347, L"", L"老王");
    Friend(12348, L"");
    // With both names the nickname moves into the brackets before the id, parted by a full-width
    // comma. With one name the brackets hold the id alone, and with none the id stands without
    // brackets.
    EXPECT_EQ(L"老王(wang，12345)", FriendRowText(12345));
    EXPECT_EQ(L"wang(12346)", FriendRowText(12346));
    EXPECT_EQ(L"老王(12347)", FriendRowText(12347));
    EXPECT_EQ(L"12348", FriendRowText(12348));
    EXPECT_EQ(L"", FriendRowText(99999)) << "nobody the model knows";
}

TEST_F(ObscureSearchWindow, AClickGoesToTheMemberAndAGroupMemberHasNoMenu)
{
    Member(30001, L"abc");
    CObscureSearchDlg& box = Box(CObscureSearchDlg::MODE_FLOCK);
    Search(box, L"abc");
    CObscureSearchResault& list = box.m_result;
    ::SendMessageW(list.GetSafeHwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(40, 30));
    // The right click hits row 0, so the missing menu is due to the mode and not to the position.
    EXPECT_EQ(0, list.m_bMenuOpen) << "no menu for a group member";
    EXPECT_TRUE(ListShows());
    ::SendMessageW(list.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 30));
    ::SendMessageW(list.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(40, 30));
    EXPECT_FALSE(ListShows());
    EXPECT_FALSE(box.IsWindowVisible());
    EXPECT_EQ(1, m_host.nEnded);
    ASSERT_EQ(1u, m_host.visits.size());
    // A click goes to the member without opening, in contrast to Enter. The list and the box hide
    // and the host is told once.
    EXPECT_EQ(std::make_pair(30001u, false), m_host.visits[0]);
}

TEST_F(ObscureSearchWindow, AddingAVoiceMemberSendsTheRequestAndRefusesOneself)
{
    Voice(777, "abc");
    Voice(kOwn, "abcme");
    CObscureSearchDlg& box = Box(CObscureSearchDlg::MODE_VOICE);
    Search(box, L"abc");
    CObscureSearchResault& list = box.m_result;
    // Here the later find does not go on top as it does for friends: 777 stays before the own id
    // 10001.
    ASSERT_EQ(Ids({777, kOwn}), list.m_ids) << "voice members in the order found";
    // Sets the row and sends the menu's command directly, so no popup menu opens and waits for a
    // choice.
    auto command = [&](int nRow, UINT nID) {
        list.m_nSelected = nRow;
        ::SendMessageW(list.GetSafeHwnd(), WM_COMMAND, nID, 0);
    };
    // The body is eight bytes: the member's id 777, then a zero.
    ExpectSentRecords(m_server, [&] { command(0, ID_OBSCURE_VOICE_ADD_FRIEND); }, {SentCmd(5, 10, U32(777) + U32(0))}, "another");
    EXPECT_FALSE(ListShows());
    EXPECT_FALSE(box.IsWindowVisible());
    EXPECT_EQ(1, m_host.nEnded) << "the channel pane ends its search";

    CMessageBoxAnswerer answers;
    // The answer is arranged before the command, because the message box is modal and would
    // otherwise hold up the test.
    answers.Then(IDOK);
    // The first command hid the list, so the search is run again to fill and show it.
    Search(box, L"abc");
    // Row 1 is the user's own id: the refusal is a message box, and the empty list of records
    // shows that nothing was sent.
    ExpectSentRecords(m_server, [&] { command(1, ID_OBSCURE_VOICE_ADD_FRIEND); }, {}, "oneself");
    ASSERT_EQ(1u, answers.Shown().size());
    EXPECT_EQ(L"不能添加自己为好友。", answers.Shown()[0].text);
    EXPECT_EQ(L"Vorna提示", answers.Shown()[0].caption);

    // The member's room: entered through the host.
    Voice(778, "abcroom", 4);
    // The longer keyword matches 778 alone, so row 0 is surely that member; "abc" would also find
    // the two in the hall.
    Search(box, L"abcroom");
    command(0, ID_OBSCURE_VOICE_JOIN_ROOM);
    EXPECT_EQ(std::vector<uint16_t>({4}), m_host.rooms);
}

TEST_F(ObscureSearchWindow, VoiceRowsShowNicknameAndIdAndGroupRowsTheirCard)
{
    Voice(777, "abc");
    Voice(778, "");
    Member(30001, L"张老师");
    CObscureSearchDlg& voice = Box(CObscureSearchDlg::MODE_VOICE);
    // Searching by digits finds 778 as well, whose empty nickname no text could match, so the
    // picture covers a row without a name.
    Search(voice, L"77");
    ASSERT_EQ(Ids({777, 778}), voice.m_result.m_ids);
    CPixelBuffer voiceList = CaptureWindow(voice.m_result.GetSafeHwnd());
    EXPECT_TRUE(MatchesReference(voiceList, L"VoiceResultList"));

    // This call destroys the voice box, so its list is captured and compared before it.
    CObscureSearchDlg& flock = Box(CObscureSearchDlg::MODE_FLOCK);
    Search(flock, L"laoshi");
    ASSERT_EQ(Ids({30001}), flock.m_result.m_ids);
    EXPECT_TRUE(MatchesReference(CaptureWindow(flock.m_result.GetSafeHwnd()), L"FlockResultList"));
}
} // namespace
