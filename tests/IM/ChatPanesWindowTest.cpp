// The private chat's small panes under a virtual display: the personal
// show pane (both big heads, the level rows and their tips, a press handed
// on to its host), the typing strip, and the order member lists sort by.
#include "FreeUI/FreeUIHelper.h"
#include "IM/ChatBase/ChatPaneIds.h"
#include "IM/Chat/InputNotifyWnd.h"
#include "IM/Chat/PersonalShowDlg.h"
#include "IM/ChatBase/WyUserListCtrl.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Logon/MainCharacter.h"

#include "IMTestSupport.h"
#include "Support/LogCapture.h"
#include "Support/MessagePump.h"
#include "Support/MessageRecorder.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
const uint32_t kOwnID = 90001;
const uint32_t kPeerID = 90002;
// The host, the pane and the list column all take this width, and the centring check computes with
// it.
const int kPaneWidth = 175;
const int kPaneHeight = 420;

// Keeps the trailing backslash, so a file name can be appended directly. With no backslash in the
// path, npos + 1 wraps to 0 and the result is empty.
std::wstring ProgramFolder()
{
    wchar_t sz[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

// A logged-on user with his contacts and head images.
class ChatPanes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Loaded once per suite, not per test. UserOrder inherits this function, so its own suite
        // goes through it again.
        LoadAppResources();
        ::LoadLibraryW((ProgramFolder() + L"Headpack.dll").c_str());
    }
    void SetUp() override
    {
        // The root must point into the temporary folder before anything below resolves a user
        // path. CreateDirectoryW makes one level per call, so "users" has to exist before
        // "users\90001".
        SetUserPathRoot(m_dir.Path());
        ::CreateDirectoryW((m_dir.Path() + L"users").c_str(), nullptr);
        ::CreateDirectoryW((m_dir.Path() + L"users\\" + std::to_wstring(kOwnID)).c_str(), nullptr);
        m_logon = std::make_unique<CTestLogon>(BuiltSkinFolder());
        Singleton<CUserParameter>::NewInstance();
        m_pRelation = Singleton<CRelationManager>::NewInstance();
        m_pSelf = Singleton<CMainCharacter>::NewInstance();
        m_pSelf->m_id = kOwnID;
        m_pSelf->m_headNumber = 12;
        m_pSelf->m_state = 6;
        CHeadImageManager* pHeads = Singleton<CHeadImageManager>::NewInstance();
        // An empty sender, set before the head lists are initialised: whatever the manager sends
        // is dropped, so the tests need no server.
        pHeads->SetSend([](const void*, size_t) {});
        pHeads->InitUserHeadLists();
        m_host.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(30, 30, 30 + kPaneWidth, 30 + kPaneHeight),
                        nullptr, 0);
    }
    void TearDown() override
    {
        // The window goes first, then the singletons in the reverse order of their creation, and
        // the logon they were created under last. The path root is reset while m_dir still exists.
        m_host.DestroyWindow();
        Singleton<CHeadImageManager>::RemoveInstance();
        Singleton<CMainCharacter>::RemoveInstance();
        Singleton<CRelationManager>::RemoveInstance();
        Singleton<CUserParameter>::RemoveInstance();
        m_logon.reset();
        SetUserPathRoot(std::wstring());
    }
    // The default head and level serve tests in which only the state matters. The user always
    // lands in friend group 1.
    CIMUser* AddUser(uint32_t dwID, uint16_t wState, uint32_t dwHead = 3, uint16_t wLevel = 1)
    {
        CIMUser* pUser = m_pRelation->AddUserToFriendGroup(1, dwID);
        pUser->m_state = wState;
        pUser->m_headNumber = dwHead;
        pUser->m_info.wLevel = wLevel;
        return pUser;
    }
    void OpenPane(CPersonalShowDlg& pane, uint32_t dwFriend)
    {
        // The peer is set before the window is created, and the size before RefreshAll, because
        // the tests expect row positions for exactly this size. A failing ASSERT_TRUE leaves only
        // this helper, not the test that called it.
        pane.friendId = dwFriend;
        ASSERT_TRUE(pane.Create(IDD_PERSONAL_SHOW, &m_host));
        pane.MoveWindow(0, 0, kPaneWidth, kPaneHeight);
        pane.RefreshAll();
        pane.ShowWindow(SW_SHOW);
        PumpPending();
    }
    static std::wstring TipOf(CPersonalShowDlg& pane, CWnd& level)
    {
        CString text;
        // The tooltip control keeps its texts by tool window, so the level control itself is the
        // key to its text.
        pane.m_tooltip.GetText(text, &level);
        return static_cast<const wchar_t*>(text);
    }
    ::testing::AssertionResult Shows(const wchar_t* pszName)
    {
        // Takes pictures of the host between pumped messages until one counts as settled, so a
        // half-painted pane is not compared. Returning an AssertionResult lets the reason for a
        // mismatch reach the EXPECT_TRUE of the caller.
        CSettledCapture capture;
        if (!PumpUntil([&] { return capture.Take(m_host.m_hWnd); }))
            return ::testing::AssertionFailure() << "the picture never settled";
        return MatchesReference(capture.Shot(), pszName, {8, 30});
    }

    // Declared first and therefore destroyed last, after the logon and the host window.
    CTempDir m_dir;
    std::unique_ptr<CTestLogon> m_logon;
    CRelationManager* m_pRelation = nullptr;
    CMainCharacter* m_pSelf = nullptr;
    CWnd m_host;
};

TEST_F(ChatPanes, PersonalShowDrawsBothPeopleWithTheirLevels)
{
    // Level 0 is the edge case: the pane is expected to draw the icons of level 1 and to say level
    // 1 in the tip as well.
    m_pSelf->m_info.wLevel = 0;
    AddUser(kPeerID, 6, 5, 21);
    CPersonalShowDlg pane;
    OpenPane(pane, kPeerID);

    EXPECT_EQ(CLevelPlayCtrl::IconsOfLevel(1), pane.m_myLevel.GetIconIDs()) << "level 0 shows as 1";
    EXPECT_EQ(std::wstring(L"等级:1级"), TipOf(pane, pane.m_myLevel));
    EXPECT_EQ(CLevelPlayCtrl::IconsOfLevel(21), pane.m_friendLevel.GetIconIDs());
    EXPECT_EQ(std::wstring(L"等级:21级"), TipOf(pane, pane.m_friendLevel));

    // Both rows centred across the pane, the own one counted from the bottom.
    CRect rcMine, rcPeer;
    // GetWindowRect answers in screen coordinates; the positions below only make sense after the
    // conversion to the pane's client area.
    pane.m_myLevel.GetWindowRect(&rcMine);
    pane.m_friendLevel.GetWindowRect(&rcPeer);
    pane.ScreenToClient(&rcMine);
    pane.ScreenToClient(&rcPeer);
    // Compares the right margin with the left one. An odd remainder cannot be halved: a row 60
    // wide leaves 115 of 175, so margins of 57 and 58, hence the tolerance of 1.
    EXPECT_LE(std::abs(kPaneWidth - rcMine.right - rcMine.left), 1);
    EXPECT_LE(std::abs(kPaneWidth - rcPeer.right - rcPeer.left), 1);
    EXPECT_EQ(122, rcPeer.top);
    // 420 - 24 = 396. A taller pane moves this row down, while the peer's row stays at 122 from
    // the top.
    EXPECT_EQ(kPaneHeight - 24, rcMine.top);
    EXPECT_TRUE(Shows(L"PersonalShow"));
}

TEST_F(ChatPanes, PeerWhoIsNoLongerKnownKeepsHisLevelRow)
{
    AddUser(kPeerID, 6, 5, 7);
    CPersonalShowDlg pane;
    OpenPane(pane, kPeerID);
    // Proves that level 7 was on show before the deletion; otherwise the later checks could not
    // tell keeping a level from setting it.
    ASSERT_EQ(CLevelPlayCtrl::IconsOfLevel(7), pane.m_friendLevel.GetIconIDs());
    m_pRelation->DeleteUser(kPeerID);
    // Makes sure the lookup really fails now, so the second RefreshAll runs without a user to read
    // the level from.
    ASSERT_EQ(nullptr, m_pRelation->GetUser(kPeerID));
    pane.RefreshAll();
    EXPECT_EQ(CLevelPlayCtrl::IconsOfLevel(7), pane.m_friendLevel.GetIconIDs());
    EXPECT_EQ(std::wstring(L"等级:7级"), TipOf(pane, pane.m_friendLevel));
}

TEST_F(ChatPanes, PressOnThePaneReachesTheHostAtTheSamePoint)
{
    AddUser(kPeerID, 6);
    CPersonalShowDlg pane;
    OpenPane(pane, kPeerID);
    // Created after the pane is open, so it only sees messages caused by the press.
    CMessageRecorder recorder(m_host.m_hWnd);
    // The pane sits at 0,0 in the host, so a client point of one is the same point in the other
    // and lParam can be compared unchanged.
    pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(37, 251));
    // The press is posted to the host, not sent, so it only arrives once the queue is pumped.
    PumpPending();
    const stSeenMessage* pPress = recorder.Last(WM_LBUTTONDOWN, m_host.m_hWnd);
    ASSERT_NE(nullptr, pPress);
    EXPECT_TRUE(pPress->bPosted);
    EXPECT_EQ(static_cast<WPARAM>(MK_LBUTTON), pPress->wParam);
    EXPECT_EQ(MAKELPARAM(37, 251), pPress->lParam);
}

TEST_F(ChatPanes, TypingStripShowsThePictureAndCutsTheText)
{
    // The host shrinks to the strip's size, because the captures are of the host and the pixel
    // counts must cover nothing but the strip.
    m_host.MoveWindow(30, 30, 220, 22);
    CInputNotifyWnd strip;
    ASSERT_TRUE(strip.Create(&m_host, CRect(0, 0, 0, 0), 0));
    strip.MoveWindow(0, 0, 220, 22);
    PumpPending();
    CSettledCapture blank;
    ASSERT_TRUE(PumpUntil([&] { return blank.Take(m_host.m_hWnd); }));
    // 220 * 22 = 4,840 pixels, the whole area, so a single pixel of text or picture would fail the
    // check.
    EXPECT_EQ(220 * 22, blank.Shot().CountColour(CRect(0, 0, 220, 22), RGB(250, 253, 255))) << "hidden: the background only";

    strip.ShowNotify(L"对方正在输入消息，这一行提示比提示条宽得多，所以要在词边截断");
    EXPECT_TRUE(strip.IsShowing());
    EXPECT_TRUE(strip.HasImage());
    EXPECT_TRUE(Shows(L"InputNotify"));

    strip.Hide();
    EXPECT_FALSE(strip.IsShowing());
    CSettledCapture hidden;
    ASSERT_TRUE(PumpUntil([&] { return hidden.Take(m_host.m_hWnd); }));
    EXPECT_EQ(220 * 22, hidden.Shot().CountColour(CRect(0, 0, 220, 22), RGB(250, 253, 255)));
}

// One member of a comparison: who he is, his state and his row text.
struct stMember {
    uint32_t dwID;
    uint16_t wState;
    const wchar_t* pszText;
};

// Builds on the pane fixture for its relation manager and main character: a list item carries only
// an ID and a text, so the comparison has to find the state through them.
class UserOrder : public ChatPanes {
protected:
    std::unique_ptr<CFreeFlexBaseItem> Cell(const stMember& m)
    {
        // The own user is not among the friends; his state lives in the main character. For others
        // AddUser may run again with an ID already added, and then sets the state anew.
        if (m.dwID == kOwnID)
            m_pSelf->m_state = m.wState;
        else
            AddUser(m.dwID, m.wState);
        std::unique_ptr<CFreeFlexBaseItem> pCell(m_list.CreateItem(CFreeFlexBaseItem::KIND_TEXT));
        pCell->m_dwData = m.dwID;
        pCell->SetText(m.pszText, 0);
        return pCell;
    }
    int Compare(const stMember& a, const stMember& b)
    {
        // Both cells are made before the call, so both users have their states when the comparison
        // looks them up.
        std::unique_ptr<CFreeFlexBaseItem> pA = Cell(a);
        std::unique_ptr<CFreeFlexBaseItem> pB = Cell(b);
        return CWyUserListCtrl::S_ListCompare(pA.get(), pB.get(), nullptr);
    }
    CWyUserListCtrl m_list;
};

TEST_F(UserOrder, StatesOwnUserTextsAndIds)
{
    struct Case {
        const char* name;
        stMember first;
        stMember second;
        int nExpected;
    };
    // The states rank 6, 3, 7, 5, 4, then the own user's 2, then the rest: 1, another's 2 and the
    // unknown 9. In the cases about rank the texts point the other way, so a comparison by text
    // alone would fail them: 3 with "b" against 7 with "a" must give -1. "B" before "a" holds only
    // case-sensitively.
    const Case kCases[] = {
        {"online by text", {11, 6, L"b"}, {12, 6, L"a"}, 1},
        {"texts compare case-sensitively", {11, 6, L"B"}, {12, 6, L"a"}, -1},
        {"equal texts by id", {12, 6, L"同名"}, {11, 6, L"同名"}, 1},
        {"equal texts by id, smaller first", {11, 6, L"同名"}, {12, 6, L"同名"}, -1},
        {"own user first in a state", {kOwnID, 6, L"zz"}, {11, 6, L"aa"}, -1},
        {"own user first, the other way", {11, 4, L"aa"}, {kOwnID, 4, L"zz"}, 1},
        {"online before idle", {11, 3, L"a"}, {12, 6, L"b"}, 1},
        {"idle before busy", {11, 3, L"b"}, {12, 7, L"a"}, -1},
        {"busy before mute", {11, 7, L"b"}, {12, 5, L"a"}, -1},
        {"mute before away", {11, 5, L"b"}, {12, 4, L"a"}, -1},
        {"own invisible after away", {kOwnID, 2, L"a"}, {11, 4, L"b"}, 1},
        {"own invisible before offline", {kOwnID, 2, L"b"}, {11, 1, L"a"}, -1},
        {"another's invisible is offline: by text", {11, 2, L"a"}, {12, 1, L"b"}, -1},
        {"another's invisible is offline, the other way", {11, 2, L"b"}, {12, 1, L"a"}, 1},
        {"another's invisible after away", {11, 2, L"a"}, {12, 4, L"b"}, 1},
        {"offline against an unknown state by text", {11, 1, L"a"}, {12, 9, L"b"}, -1},
        {"an unknown state against offline by text", {11, 9, L"a"}, {12, 1, L"b"}, -1},
        {"an unknown state after online", {11, 9, L"a"}, {12, 6, L"b"}, 1},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.nExpected, Compare(c.first, c.second)) << c.name;
}

TEST_F(UserOrder, NeverZeroAndAntisymmetric)
{
    // Chosen for ties: 90001 and 11 share state and text, and 12 and 13 share a text and both rank
    // as offline. Ranking the own user first or comparing IDs must still separate them, or the
    // sort would be free to order such rows either way.
    const stMember kMembers[] = {{kOwnID, 6, L"我"}, {11, 6, L"我"}, {12, 2, L"甲"}, {13, 1, L"甲"},
                                 {14, 9, L"乙"},     {15, 4, L"乙"}, {16, 3, L"丙"}, {17, 6, L"丙"}};
    for (const stMember& a : kMembers) {
        for (const stMember& b : kMembers) {
            // A member is not compared with himself, which leaves 8 * 7 = 56 ordered pairs.
            if (a.dwID == b.dwID)
                continue;
            const int nAB = Compare(a, b);
            EXPECT_NE(0, nAB) << a.dwID << " " << b.dwID;
            EXPECT_EQ(-nAB, Compare(b, a)) << a.dwID << " " << b.dwID;
        }
    }
}

TEST_F(UserOrder, UnknownMemberIsReportedAndComparesFirst)
{
    std::unique_ptr<CFreeFlexBaseItem> pKnown = Cell({11, 6, L"a"});
    std::unique_ptr<CFreeFlexBaseItem> pStranger(m_list.CreateItem(CFreeFlexBaseItem::KIND_TEXT));
    pStranger->m_dwData = 4242;
    // Counted as a difference, since earlier reports may already be in the log. Each of the two
    // calls below adds one.
    const size_t nBefore = AssertionReports("pFirstUser && pSecondUser");
    // The answer is -1 in both directions, so with an unknown member the first argument comes
    // first, whichever of the two is unknown. This is the exception to the antisymmetry tested
    // above.
    EXPECT_EQ(-1, CWyUserListCtrl::S_ListCompare(pKnown.get(), pStranger.get(), nullptr));
    EXPECT_EQ(-1, CWyUserListCtrl::S_ListCompare(pStranger.get(), pKnown.get(), nullptr));
    EXPECT_EQ(nBefore + 2, AssertionReports("pFirstUser && pSecondUser"));
}

// The order a member list shows after sorting by it.
TEST_F(UserOrder, ListSortsItsRowsByIt)
{
    ASSERT_TRUE(m_list.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, kPaneWidth, 200), &m_host, 1));
    stCOLUMN column;
    column.nPosition = 0;
    column.nWidth = kPaneWidth;
    column.nType = CFreeFlexBaseItem::KIND_TEXT;
    m_list.InsertColumn(&column);
    const stMember kRows[] = {{21, 1, L"丁"}, {22, 4, L"丙"}, {kOwnID, 6, L"我"}, {23, 6, L"乙"}, {24, 2, L"甲"}, {25, 6, L"乙"}};
    for (const stMember& m : kRows) {
        // release() gives the item up to the list; the test no longer deletes it.
        const int nRow = m_list.InsertItem(Cell(m).release(), -1, 0);
        m_list.SetItemText(nRow, 0, m.pszText, 0);
    }
    ASSERT_TRUE(m_list.SortItems(CWyUserListCtrl::S_ListCompare, nullptr, 0));
    std::vector<INT_PTR> order;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        order.push_back(m_list.GetItemData(i, 0));
    // State 6 comes first: the own user, then 23 before 25 by ID because their texts are equal. 22
    // follows with state 4. 21 and 24 both rank as offline, so their texts decide.
    EXPECT_EQ((std::vector<INT_PTR>{kOwnID, 23, 25, 22, 21, 24}), order);
}

} // namespace
