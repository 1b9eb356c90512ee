// The friend tree over a fixture model: what it shows and in which order,
// the online-only mode, re-sorting after a name change, the online flash
// tick by tick, the groups' expansion kept in config.ini, the commands'
// records and model changes, the wait for a friend's channel, the relation
// events and a picture of the tree.
#include "IM/Main/AppCommandParser_Relation.h"
#include "FreeUI/SkinMenu.h"
#include "IM/Main/RichFriendTree.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/UserBaseInfo.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/StringConv.h"
#include "WySystem/TimeCounter.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {
using Tree = CRichFriendTree;
using Item = wyRichTreeCtrlItem;

// Bytes come out in memory order, which lets the expected records below be put together from hex
// pieces.
std::string Hex(const void* p, size_t n)
{
    std::string out;
    char sz[3];
    for (size_t i = 0; i < n; ++i) {
        snprintf(sz, sizeof(sz), "%02x", static_cast<const unsigned char*>(p)[i]);
        out += sz;
    }
    return out;
}

// "cat/para body-hex", the time left out.
std::string Describe(const std::string& record)
{
    // The longest prefix, "255/255 ", needs 8 characters and a NUL.
    char sz[16];
    snprintf(sz, sizeof(sz), "%u/%u ", static_cast<unsigned char>(record[0]), static_cast<unsigned char>(record[1]));
    // The body starts after six bytes: cat, para and the four-byte time. The record must have at
    // least those six, because the size is unsigned and would wrap.
    return sz + Hex(record.data() + 6, record.size() - 6);
}

// These give a value as it lies in a record, low byte first: U16(10) is "0a00" and U32(101) is
// "65000000".
std::string U16(uint16_t v) { return Hex(&v, 2); }
std::string U32(uint32_t v) { return Hex(&v, 4); }
std::string U8(uint8_t v) { return Hex(&v, 1); }
std::string Zeros(size_t n) { return std::string(2 * n, '0'); }

// The model keeps names as OEM text while the tree shows wide text, so Chinese names go into the
// model through this conversion.
std::string Oem(const wchar_t* psz)
{
    return appWideToAnsi(psz, CP_OEMCP);
}

// The time in milliseconds that the code under test sees. It is not reset between tests; they only
// move it forward, so they must rely on differences and not on its value.
uint32_t g_now = 1000;
uint32_t TestClock()
{
    return g_now;
}

// Records what the tree asks of the windows around it.
class CRecordingHost : public CFriendTreeHost {
public:
    // 6 is online and 1 is offline. Cases that need an offline user set the member before the tree
    // is created or the command is run.
    uint16_t GetOwnState() override { return m_wOwnState; }
    uint32_t GetOwnID() override { return 1; }
    // An index into the two-picture lists of MakeHeads: the second picture for states 1 and 2, the
    // first for the others.
    int GetHeadIndex(uint32_t, uint16_t wState) override { return (wState == 1 || wState == 2) ? 1 : 0; }
    bool AreOnlineNoticesAllowed() override { return m_bNoticesAllowed; }
    bool HasUnreadChat(uint32_t) override { return false; }
    uint64_t GetCurrentChannelID() override { return m_qwChannel; }
    std::string GetCurrentChannelName() override { return "Lobby"; }
    // The bytes are turned into text during the call, so nothing keeps the caller's pointer, which
    // may refer to a local record.
    void SendRecord(const void* p, size_t n) override { m_sent.push_back(Describe(std::string(static_cast<const char*>(p), n))); }
    // Answers at once from m_bAnswerOK, so a command runs through to its end inside RunCommand.
    bool Ask(CWnd*, const std::wstring& text) override
    {
        // The question is kept whatever the answer is, so a cancelled command still shows that it
        // asked.
        m_questions.push_back(text);
        return m_bAnswerOK;
    }
    void Notify(CWnd*, const std::wstring& text) override { m_notices.push_back(text); }
    // Keeps a copy of the menu instead of tracking it. The call returns immediately, and a test
    // chooses an entry afterwards by passing its id to RunCommand.
    void ShowMenu(CWnd*, const stFriendMenu& menu, CPoint pt) override
    {
        m_menus.push_back(menu);
        m_menuPoints.push_back(pt);
    }
    // Only the latest pair is kept.
    void SetContactTabCount(int nOnline, int nTotal) override
    {
        m_nOnline = nOnline;
        m_nTotal = nTotal;
    }
    void ShowOnlineNotice(uint32_t dwUserID) override { m_calls.push_back("notice " + std::to_string(dwUserID)); }
    void EnterVoiceChannel(uint64_t q) override { m_calls.push_back("enter " + std::to_string(q)); }
    bool IsSmallHeads() override { return m_bSmallHeads; }

    uint16_t m_wOwnState = 6;
    bool m_bNoticesAllowed = true;
    bool m_bAnswerOK = true;
    // The low half is sent first and the high half second: 0x0000000200000007 appears in the
    // invitation as 7 and then 2. Zero stands for being in no channel, which greys the invitation.
    uint64_t m_qwChannel = 0;
    bool m_bSmallHeads = false;
    std::vector<std::string> m_sent;
    std::vector<std::wstring> m_questions;
    std::vector<std::wstring> m_notices;
    std::vector<stFriendMenu> m_menus;
    std::vector<CPoint> m_menuPoints;
    // Notices and channel entries share one list, so their order relative to each other can be
    // checked too.
    std::vector<std::string> m_calls;
    // -1 cannot be a real count, so it shows that the tree has not reported yet.
    int m_nOnline = -1;
    int m_nTotal = -1;
};

class CTreeParent : public CWnd {
public:
    CTreeParent()
    {
        // A pop-up without a caption or border has a client area as large as the window. Its 260 x
        // 560 pixels hold the 240 x 540 tree, and being visible it lets the tree be painted and
        // captured.
        CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)),
                 L"FriendTreeTest", WS_POPUP | WS_VISIBLE, 30, 30, 260, 560, nullptr, nullptr);
    }
};

// Fills the list with two plain squares of n x n pixels, so the pictures of the tree do not depend
// on real head images.
void MakeHeads(CImageList& list, int n)
{
    list.Create(n, n, ILC_COLOR32 | ILC_MASK, 2, 0);
    const COLORREF colours[] = {RGB(70, 150, 220), RGB(160, 160, 160), RGB(90, 90, 90), RGB(170, 170, 170)};
    HDC hScreen = ::GetDC(nullptr);
    for (int i = 0; i < 2; ++i) {
        CBitmap bmp;
        // The CBitmap takes over the handle and frees it at the end of each round.
        bmp.Attach(::CreateCompatibleBitmap(hScreen, n, n));
        HDC hDC = ::CreateCompatibleDC(hScreen);
        HGDIOBJ hOld = ::SelectObject(hDC, bmp.GetSafeHandle());
        RECT rc = {0, 0, n, n};
        HBRUSH hBrush = ::CreateSolidBrush(colours[i]);
        ::FillRect(hDC, &rc, hBrush);
        ::DeleteObject(hBrush);
        ::SelectObject(hDC, hOld);
        ::DeleteDC(hDC);
        // The bitmap has been selected out of its DC by now, which matters because it can be in
        // only one DC at a time. Add copies the pixels, so the bitmap may go afterwards. The mask
        // colour does not occur in the squares, which therefore stay opaque.
        list.Add(&bmp, RGB(255, 0, 255));
    }
    ::ReleaseDC(nullptr, hScreen);
}

class FriendTree : public ::testing::Test {
protected:
    // Prepares the singletons, pictures and model but not the tree. Each test calls CreateTree
    // itself, so it can first change the model, the host or the parameters that the tree starts
    // from.
    void SetUp() override
    {
                CTimeCounter::NewInstance();
        // Set before the managers and the tree exist, so they run on the test's clock from the
        // start.
        CTimeCounter::SetClockSource(&TestClock);
        m_pParam = CUserParameter::NewInstance();
        m_pRelation = CRelationManager::NewInstance();
        MakeHeads(m_big, 46);
        MakeHeads(m_small, 25);
        MakeHeads(m_arrows, 16);
        BuildModel();
    }

    // Undoes SetUp from the outside in: the window goes while the relation and parameter managers
    // still exist, and the clock goes last.
    void TearDown() override
    {
        m_tree.DestroyWindow();
        CRelationManager::RemoveInstance();
        CUserParameter::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
        CTimeCounter::RemoveInstance();
    }

    // Puts a user into one group and returns him. Groups 1, 2 and 3 are my friends, strangers and
    // the black list; custom groups begin at 10.
    CIMUser* User(uint16_t wGroup, uint32_t dwID, const char* pszNick, uint16_t wState)
    {
        CIMUser* pUser = m_pRelation->AddUserToFriendGroup(wGroup, dwID);
        // Copies at most one byte less than the array holds, so the last byte is never overwritten
        // by a long name.
        strncpy(pUser->m_nickName, pszNick, sizeof(pUser->m_nickName) - 1);
        // Both states are written directly instead of through ChangeState, so that filling the
        // model does not look like someone coming online.
        pUser->m_state = wState;
        pUser->m_prevState = wState;
        return pUser;
    }

    // My friends: Amy and Dan online, Cat busy, Bob offline; "同学" (10,
    // order 1) holds Eve; "同事" (11, order 0) holds Dan and Ace; a
    // stranger and a black-listed user.
    virtual void BuildModel()
    {
        // The order comes from the sequence of the calls and not from the ids: 11 is added first
        // and gets order 0, 10 gets order 1. The tree must therefore show 11 above 10.
        m_pRelation->AddFriendGroup(11, Oem(L"同事").c_str());
        m_pRelation->AddFriendGroup(10, Oem(L"同学").c_str());
        User(1, 101, "Amy", 6);
        User(1, 102, "Bob", 1);
        User(1, 103, "Cat", 7);
        User(1, 104, "Dan", 6);
        User(10, 105, "Eve", 4);
        // Dan already exists, so only a second membership is added. He is one user with two items
        // in the tree, which several tests rely on.
        m_pRelation->AddUserToFriendGroup(11, 104);
        User(11, 106, "Ace", 6);
        User(2, 201, "Sam", 6);
        User(3, 301, "Zoe", 1);
        // A fatal assertion leaves only BuildModel; SetUp carries on.
        ASSERT_EQ(m_pRelation->GetFriendGroup(11)->m_order, 0);
        ASSERT_EQ(m_pRelation->GetFriendGroup(10)->m_order, 1);
    }

    // Creates the window, hands over the image lists and then calls InitTree. The lists are passed
    // as pointers, so they must outlive the tree.
    void CreateTree()
    {
        ASSERT_TRUE(m_tree.Create(&m_parent, CRect(0, 0, 240, 540), 1200, &m_host));
        m_tree.m_pBigImageList = &m_big;
        m_tree.m_pSmallImageList = &m_small;
        m_tree.SetRootImageList(&m_arrows);
        m_tree.InitTree();
    }

    // Every node with its children: "-" open, "+" closed.
    std::string Dump()
    {
        // Reads the items and not the painted window, so the users of a closed group are listed as
        // well. The order of the lines is the order in which the tree holds its items.
        std::string out;
        for (Item* hNode = m_tree.GetChildItem(RTI_ROOT); hNode; hNode = m_tree.GetNextItem(hNode, true)) {
            out += (hNode->m_bCollapsed ? "+ " : "- ") + appWideToAnsi(hNode->m_strText.GetString(), CP_UTF8) + "\n";
            for (Item* pChild : hNode->m_lstChildren)
                out += "    " + appWideToAnsi(pChild->m_strText.GetString(), CP_UTF8) + "\n";
        }
        return out;
    }

    // A user has one item for each group he is shown in, so a lookup needs the group too. The
    // result is nullptr when that group has no item for him.
    Item* UserItem(uint32_t dwUserID, uint16_t wGroup) { return m_tree.FindUserItem(dwUserID, m_tree.FindGroupNode(wGroup)); }

    // Rows of users must be open before RowPoint can give a place to click on.
    void ExpandAll()
    {
        for (Item* hNode = m_tree.GetChildItem(RTI_ROOT); hNode; hNode = m_tree.GetNextItem(hNode, true))
            m_tree.Expand(hNode, true);
        m_tree.Invalidate();
    }

    // Turns the item's rectangle, which is in scrolled content coordinates, into a client point 10
    // pixels below the row's top. With a top of 120 and a scroll position of 30 the point is (100,
    // 100).
    CPoint RowPoint(Item* p)
    {
        // Comes before the rectangle is read, since rows may have moved after an expand or a
        // change of view mode.
        m_tree.Invalidate();
        return CPoint(100, p->m_rcItem.top - m_tree.m_nScrollY + 10);
    }

    // First: the trees read the shell's resources when they are made.
    struct stResources {
        // Members are built in the order of their declaration, so this one has to stay above
        // m_parent and m_tree.
        stResources() { LoadAppResources(); }
    } m_resources;
    // These point at singletons. A test that removes an instance must store the new one here, as
    // the expansion test does.
    CUserParameter* m_pParam = nullptr;
    CRelationManager* m_pRelation = nullptr;
    CImageList m_big, m_small, m_arrows;
    CTreeParent m_parent;
    CRecordingHost m_host;
    // Declared last and so destroyed first, while the host, the parent and the image lists it
    // points to are still there.
    Tree m_tree;
};

// A caption counts online users out of all: my friends has Amy, Dan and Cat out of four, 3/4.
// Users are sorted by state first, with online before busy before offline, and then by name, which
// puts Dan above Cat. The custom groups stand between my friends and the strangers, in their own
// order.
const char kBuiltDump[] =
    "+ 我的好友 [3/4]\n"
    "    Amy\n"
    "    Dan\n"
    "    Cat\n"
    "    Bob\n"
    "+ 同事 [2/2]\n"
    "    Ace\n"
    "    Dan\n"
    "+ 同学 [1/1]\n"
    "    Eve\n"
    "+ 陌生人 [1/1]\n"
    "    Sam\n"
    "+ 黑名单 [0/1]\n"
    "    Zoe\n";

TEST_F(FriendTree, BuildsGroupsInOrderWithCountsAndSortedUsers)
{
    CreateTree();
    EXPECT_EQ(Dump(), kBuiltDump);
    // The black list is not counted; strangers are.
    EXPECT_EQ(m_host.m_nOnline, 7);
    // Memberships are counted, not people, so Dan counts twice: 3 + 2 + 1 + 1 = 7 online and 4 + 2
    // + 1 + 1 = 8 in total.
    EXPECT_EQ(m_host.m_nTotal, 8);
    EXPECT_EQ(m_tree.m_nViewMode, wyRichTreeCtrl::VIEW_BIG);
    EXPECT_TRUE(m_tree.m_bShowDescription);
    EXPECT_EQ(GetFriendTree(), &m_tree);
}

TEST_F(FriendTree, OnlineOnlyHidesOfflineUsersInEveryGroupAndBringsThemBack)
{
    CreateTree();
    // The command is a switch: this run turns the mode on and the one near the end of the test
    // turns it off.
    m_tree.RunCommand(Tree::ID_ONLINE_ONLY);
    ASSERT_EQ(m_pParam->m_nShowOnLineUser, 1);
    // Bob and Zoe lose their items, but the captions still count them, and the black list stays as
    // an empty node.
    EXPECT_EQ(Dump(),
              "+ 我的好友 [3/4]\n    Amy\n    Dan\n    Cat\n+ 同事 [2/2]\n    Ace\n    Dan\n+ 同学 [1/1]\n    Eve\n"
              "+ 陌生人 [1/1]\n    Sam\n+ 黑名单 [0/1]\n");

    // Dan goes offline: both his items go and both captions count him off.
    m_pRelation->GetUser(104)->ChangeState(1);
    // UpdateState takes the new state from the model, so ChangeState has to come first.
    m_tree.UpdateState(104, false);
    EXPECT_EQ(UserItem(104, 1), nullptr);
    EXPECT_EQ(UserItem(104, 11), nullptr);
    // The total stays 2 although only Ace still has an item here.
    EXPECT_EQ(m_tree.FindGroupNode(11)->m_strText, L"同事 [1/2]");
    // He comes back: an item again in each of his groups.
    m_pRelation->GetUser(104)->ChangeState(6);
    m_tree.UpdateState(104, true);
    EXPECT_NE(UserItem(104, 1), nullptr);
    EXPECT_NE(UserItem(104, 11), nullptr);

    m_tree.RunCommand(Tree::ID_ONLINE_ONLY);
    EXPECT_EQ(m_pParam->m_nShowOnLineUser, 0);
    // The same text as at the start shows that hidden users return to their sorted places and not
    // to the end of the group.
    EXPECT_EQ(Dump(), kBuiltDump);
}

TEST_F(FriendTree, NameChangeResortsBothGroupsOfTheUser)
{
    CreateTree();
    // A remark name is shown in place of the nickname. It is written straight into the model, so
    // the tree learns of it only through UpdateUserName.
    strcpy(m_pRelation->GetUser(104)->m_remarkName, "Abe");
    m_tree.UpdateUserName(104);
    // Abe now sorts before Amy in one group and before Ace in the other, so Dan's item moves from
    // second to first place in both.
    EXPECT_EQ(Dump(),
              "+ 我的好友 [3/4]\n    Abe\n    Amy\n    Cat\n    Bob\n+ 同事 [2/2]\n    Abe\n    Ace\n+ 同学 [1/1]\n    Eve\n"
              "+ 陌生人 [1/1]\n    Sam\n+ 黑名单 [0/1]\n    Zoe\n");
}

TEST_F(FriendTree, FriendComingOnlineFlashesFourColoursThenGetsHisOwnBack)
{
    CreateTree();
    Item* pItem = UserItem(102, 1);
    // The item's own colours are saved before the flash overwrites them, to compare at the end.
    const COLORREF clrText = pItem->m_clrText;
    const COLORREF clrDescription = pItem->m_clrDescription;
    // Bob goes from 1 to 6. This step from offline to online is what starts the flash and the
    // notice.
    m_pRelation->GetUser(102)->ChangeState(6);
    m_tree.UpdateState(102, false);
    EXPECT_EQ(m_host.m_calls, std::vector<std::string>{"notice 102"});
    EXPECT_FALSE(m_tree.IsFlashIdle());
    // Coming online again within the flash adds no second entry.
    m_pRelation->GetUser(102)->ChangeState(1);
    m_pRelation->GetUser(102)->ChangeState(6);
    m_tree.UpdateState(102, false);

    // Each colour lasts five ticks: red for 1 to 5, green for 6 to 10, yellow for 11 to 15, blue
    // for 16 to 20. The steps stop on the first tick of each colour, and on the last one of red.
    // They add up to 16 ticks.
    const struct {
        int nTicks;
        COLORREF clr;
    } kSteps[] = {{1, RGB(255, 0, 0)}, {4, RGB(255, 0, 0)}, {1, RGB(0, 255, 0)}, {5, RGB(255, 255, 0)}, {5, RGB(0, 128, 255)}};
    // Holds the number of ticks done, for the failure messages. The clock is not moved here; the
    // flash advances by calls alone.
    int nTick = 0;
    for (const auto& s : kSteps) {
        for (int i = 0; i < s.nTicks; ++i, ++nTick)
            m_tree.OnFlashTick();
        EXPECT_EQ(pItem->m_clrText, s.clr) << "after tick " << nTick;
        EXPECT_EQ(pItem->m_clrDescription, s.clr) << "after tick " << nTick;
    }
    // Ticks 17 to 20 are still blue.
    for (int i = 0; i < 4; ++i)
        m_tree.OnFlashTick();
    EXPECT_EQ(pItem->m_clrText, RGB(0, 128, 255)) << "blue lasts its 500 ms";
    // Tick 21 ends the flash. A second entry for the same user would keep the list from being idle
    // here.
    m_tree.OnFlashTick();
    EXPECT_EQ(pItem->m_clrText, clrText);
    EXPECT_EQ(pItem->m_clrDescription, clrDescription);
    EXPECT_TRUE(m_tree.IsFlashIdle());
}

TEST_F(FriendTree, NoFlashForStrangersOrBeforeTheLogonNoticesSettle)
{
    CreateTree();
    // Bob really comes online in the model, so the host's answer alone keeps him from flashing.
    m_host.m_bNoticesAllowed = false;
    m_pRelation->GetUser(102)->ChangeState(6);
    m_tree.UpdateState(102, false);
    EXPECT_TRUE(m_tree.IsFlashIdle());
    m_host.m_bNoticesAllowed = true;
    // Sam starts online. He is first set offline so that the next change is a true coming online,
    // and only his being a stranger can hold the flash back.
    m_pRelation->GetUser(201)->ChangeState(1);
    m_pRelation->GetUser(201)->ChangeState(6);
    m_tree.UpdateState(201, false);
    EXPECT_TRUE(m_tree.IsFlashIdle());
    // Neither of the two users caused a notice.
    EXPECT_TRUE(m_host.m_calls.empty());
}

TEST_F(FriendTree, GroupExpansionIsKeptInConfigIni)
{
    CTempDir dir;
    // The path has to be set before LoadUserParameter, so that the settings are read from the
    // temporary folder.
    m_pParam->SetConfigPathSource([&](uint32_t) { return dir.File(L"config.ini"); });
    m_pParam->LoadUserParameter(42, 6);
    // The tree is created after the load because it takes the groups' expansion from the loaded
    // parameters.
    CreateTree();
    // Nothing stored: every group starts closed.
    for (uint16_t id : {1, 2, 3, 10, 11})
        EXPECT_TRUE(m_tree.FindGroupNode(id)->m_bCollapsed) << id;
    m_tree.Expand(m_tree.FindGroupNode(10), true);
    m_tree.Expand(m_tree.FindGroupNode(2), true);
    // Two steps are needed: this one puts the tree's state into the parameters, and
    // SaveUserParameter writes them to the file.
    m_tree.SaveGroupExpandState();
    m_pParam->SaveUserParameter("amy");
    const std::wstring path = dir.File(L"config.ini");
    // The default of -1 tells a missing key from a stored 0, so the checks for 11 and 1 prove that
    // closed groups are written too.
    EXPECT_EQ(::GetPrivateProfileIntW(L"FriendTreeGroupState", L"10", -1, path.c_str()), 1);
    EXPECT_EQ(::GetPrivateProfileIntW(L"FriendTreeGroupState", L"2", -1, path.c_str()), 1);
    EXPECT_EQ(::GetPrivateProfileIntW(L"FriendTreeGroupState", L"11", -1, path.c_str()), 0);
    EXPECT_EQ(::GetPrivateProfileIntW(L"FriendTreeGroupState", L"1", -1, path.c_str()), 0);

    // The next session's tree opens what was open.
    m_tree.DestroyWindow();
    // A new parameter object knows nothing of the first session, so the expansion can reach the
    // second tree only through the file.
    CUserParameter::RemoveInstance();
    m_pParam = CUserParameter::NewInstance();
    m_pParam->SetConfigPathSource([&](uint32_t) { return dir.File(L"config.ini"); });
    m_pParam->LoadUserParameter(42, 6);
    // A local tree, destroyed at the end of the test body while the fixture's parent, host and
    // managers still exist.
    Tree second;
    ASSERT_TRUE(second.Create(&m_parent, CRect(0, 0, 240, 540), 1201, &m_host));
    second.InitTree();
    EXPECT_FALSE(second.FindGroupNode(10)->m_bCollapsed);
    EXPECT_FALSE(second.FindGroupNode(2)->m_bCollapsed);
    EXPECT_TRUE(second.FindGroupNode(11)->m_bCollapsed);
    EXPECT_TRUE(second.FindGroupNode(1)->m_bCollapsed);
}

// One row of the command table. Setup changes the model or the host before the tree is built, and
// act then runs the command. The sent records, questions and notices must match completely and in
// order, so an empty list means that nothing may happen. Setup and check may be null.
struct stCommandCase {
    const char* name;
    std::function<void(CRelationManager&, CRecordingHost&)> setup;
    std::function<void(FriendTree&, Tree&)> act;
    std::vector<std::string> sent;
    std::vector<std::wstring> questions;
    std::vector<std::wstring> notices;
    std::function<void(CRelationManager&, Tree&)> check;
};

// Only declared here, because its body needs the complete FriendTreeCommands class.
void Hit(FriendTree& f, Tree& t, uint32_t dwUser, uint16_t wGroup);
// Commands act on the hit item, which a right click would normally set. Setting it directly needs
// no open rows or mouse messages.
void HitGroup(Tree& t, uint16_t wGroup) { t.SetHitItem(t.FindGroupNode(wGroup)); }

class FriendTreeCommands : public FriendTree, public ::testing::WithParamInterface<stCommandCase> {
public:
    // The tree is created after setup, so groups added or removed there are already part of what
    // it shows.
    void Run(const stCommandCase& c)
    {
        if (c.setup)
            c.setup(*m_pRelation, m_host);
        CreateTree();
        c.act(*this, m_tree);
        EXPECT_EQ(m_host.m_sent, c.sent);
        EXPECT_EQ(m_host.m_questions, c.questions);
        EXPECT_EQ(m_host.m_notices, c.notices);
        // Looks at the model and the tree together, since a command has to change both.
        if (c.check)
            c.check(*m_pRelation, m_tree);
    }
    using FriendTree::UserItem;
};

void Hit(FriendTree& f, Tree& t, uint32_t dwUser, uint16_t wGroup)
{
    // UserItem is protected in the fixture and made public by FriendTreeCommands. The cast holds
    // because the table's cases run only on objects of that class.
    t.SetHitItem(static_cast<FriendTreeCommands&>(f).UserItem(dwUser, wGroup));
}

const std::wstring kDeleteGroupQuestion = L"您确定要删除该组吗？\n删除后该组内联系人将自动移至系统默认\n分组“我的好友”。";

// Sent records are written as "cat/para " and the body in field order. 5/4 carries the user and
// the group he leaves, with 0 for ending the friendship as a whole. 5/5 carries the old group, the
// new group, the user and the mode, 1 for copy and 2 for move. Own state 1 makes the menu commands
// do nothing, without a question or a notice.
const stCommandCase kCommandCases[] = {
    {"delete a friend: 5/4 with group 0", nullptr, [](FriendTree& f, Tree& t) { Hit(f, t, 101, 1); t.RunCommand(Tree::ID_DELETE_FRIEND); },
     {"5/4 " + U32(101) + U16(0)}, {L"真的要删除 Amy吗？"}, {},
     [](CRelationManager& m, Tree& t) {
         // My friends was Amy's only group, so she disappears from the model altogether.
         EXPECT_EQ(m.GetUser(101), nullptr);
         EXPECT_EQ(t.FindUserItem(101, t.FindGroupNode(1)), nullptr);
     }},
    {"Cancel changes nothing", [](CRelationManager&, CRecordingHost& h) { h.m_bAnswerOK = false; },
     [](FriendTree& f, Tree& t) { Hit(f, t, 101, 1); t.RunCommand(Tree::ID_DELETE_FRIEND); }, {}, {L"真的要删除 Amy吗？"}, {},
     [](CRelationManager& m, Tree&) { EXPECT_NE(m.GetUserInGroup(101, 1), nullptr); }},
    {"offline: the command does nothing", [](CRelationManager&, CRecordingHost& h) { h.m_wOwnState = 1; },
     [](FriendTree& f, Tree& t) { Hit(f, t, 101, 1); t.RunCommand(Tree::ID_DELETE_FRIEND); }, {}, {}, {},
     [](CRelationManager& m, Tree&) { EXPECT_NE(m.GetUser(101), nullptr); }},
    {"delete from a group: 5/4 with that group", nullptr,
     [](FriendTree& f, Tree& t) { Hit(f, t, 104, 11); t.RunCommand(Tree::ID_DELETE_FROM_GROUP); }, {"5/4 " + U32(104) + U16(11)},
     {L"真的要从组中删除 Dan吗？"}, {},
     [](CRelationManager& m, Tree& t) {
         // Dan leaves only group 11. His membership in my friends and his item there must survive.
         EXPECT_EQ(m.GetUserInGroup(104, 11), nullptr);
         EXPECT_NE(m.GetUserInGroup(104, 1), nullptr);
         EXPECT_EQ(t.FindUserItem(104, t.FindGroupNode(11)), nullptr);
         EXPECT_NE(t.FindUserItem(104, t.FindGroupNode(1)), nullptr);
     }},
    {"move: 5/5 mode 2", nullptr, [](FriendTree&, Tree& t) { t.MoveOrCopyToGroup(10, 101, 1, true); },
     {"5/5 " + U16(1) + U16(10) + U32(101) + U8(2)}, {}, {},
     [](CRelationManager& m, Tree& t) {
         // The model and the tree change at once, without waiting for an answer from the server.
         EXPECT_NE(m.GetUserInGroup(101, 10), nullptr);
         EXPECT_EQ(m.GetUserInGroup(101, 1), nullptr);
         EXPECT_NE(t.FindUserItem(101, t.FindGroupNode(10)), nullptr);
         EXPECT_EQ(t.FindUserItem(101, t.FindGroupNode(1)), nullptr);
     }},
    {"copy: 5/5 mode 1", nullptr, [](FriendTree&, Tree& t) { t.MoveOrCopyToGroup(10, 101, 1, false); },
     {"5/5 " + U16(1) + U16(10) + U32(101) + U8(1)}, {}, {},
     [](CRelationManager& m, Tree& t) {
         // After a copy the user is in both groups.
         EXPECT_NE(m.GetUserInGroup(101, 10), nullptr);
         EXPECT_NE(m.GetUserInGroup(101, 1), nullptr);
         EXPECT_NE(t.FindUserItem(101, t.FindGroupNode(1)), nullptr);
     }},
    {"moving to the strangers asks and deletes the friend", nullptr, [](FriendTree&, Tree& t) { t.MoveOrCopyToGroup(2, 101, 1, true); },
     {"5/4 " + U32(101) + U16(0), "5/27 " + U32(101) + Zeros(212)}, {L"真的要删除 Amy吗？"}, {},
     [](CRelationManager& m, Tree& t) {
         // Amy remains known as a stranger but is no longer a friend. Her remark is cleared with
         // an empty 5/27, whose four text fields take 33 + 33 + 81 + 65 = 212 zero bytes.
         EXPECT_NE(m.GetUserInGroup(101, 2), nullptr);
         EXPECT_EQ(m.GetFriend(101), nullptr);
         EXPECT_NE(t.FindUserItem(101, t.FindGroupNode(2)), nullptr);
     }},
    {"moving into a group that holds him is refused", nullptr, [](FriendTree&, Tree& t) { t.MoveOrCopyToGroup(11, 104, 1, true); },
     {}, {}, {L"Dan已经存在于该分组中！"}, nullptr},
    {"a new group takes the first free id, 11 between 10 and 12",
     [](CRelationManager& m, CRecordingHost&) {
         // Leaves ids 10 and 12 in use, so the new group must fill the gap instead of taking 13.
         m.DeleteFriendGroup(11);
         m.AddFriendGroup(12, "x");
     },
     [](FriendTree&, Tree& t) { t.RunCommand(Tree::ID_ADD_GROUP); }, {"5/6 " + U16(11) + Zeros(33)}, {}, {},
     [](CRelationManager& m, Tree& t) {
         EXPECT_NE(m.GetFriendGroup(11), nullptr);
         ASSERT_NE(t.FindGroupNode(11), nullptr);
         // The highest id is not what decides the place: the new group goes behind 12, at the end
         // of the custom groups.
         EXPECT_EQ(t.GetNextItem(t.FindGroupNode(11), true), t.FindGroupNode(2)) << "right before the strangers";
     }},
    {"the 16th custom group is refused",
     [](CRelationManager& m, CRecordingHost&) {
         // The model's 10 and 11 and the thirteen ids from 12 to 24 make 15 custom groups, the
         // limit.
         for (uint16_t id = 12; id <= 24; ++id)
             m.AddFriendGroup(id, "g");
     },
     [](FriendTree&, Tree& t) { t.RunCommand(Tree::ID_ADD_GROUP); }, {}, {}, {L"对不起，最大只能创建15个自定义分组！"}, nullptr},
    {"deleting a group: 5/4 for a member also in my friends, 5/5 for the others, then 5/7", nullptr,
     [](FriendTree&, Tree& t) {
         // Dan is also in my friends, so he is only taken out of group 11. Ace is in no other
         // group and has to be moved to group 1, or he would be lost with it. The group's own 5/7
         // goes last, when its members are dealt with.
         HitGroup(t, 11);
         t.RunCommand(Tree::ID_DELETE_GROUP);
     },
     {"5/4 " + U32(104) + U16(11), "5/5 " + U16(11) + U16(1) + U32(106) + U8(2), "5/7 " + U16(11)}, {kDeleteGroupQuestion}, {},
     [](CRelationManager& m, Tree& t) {
         EXPECT_EQ(m.GetFriendGroup(11), nullptr);
         EXPECT_NE(m.GetUserInGroup(106, 1), nullptr);
         EXPECT_EQ(t.FindGroupNode(11), nullptr);
         EXPECT_NE(t.FindUserItem(106, t.FindGroupNode(1)), nullptr);
     }},
    {"deleting an empty group asks nothing and sends only 5/7", [](CRelationManager& m, CRecordingHost&) { m.AddFriendGroup(12, "x"); },
     [](FriendTree&, Tree& t) {
         // Group 12 comes from setup and has no members, so there is nobody to move and no reason
         // to ask.
         HitGroup(t, 12);
         t.RunCommand(Tree::ID_DELETE_GROUP);
     },
     {"5/7 " + U16(12)}, {}, {}, nullptr},
    {"a system group cannot be deleted", nullptr,
     [](FriendTree&, Tree& t) {
         // Group 1 is refused with a notice before any question is asked.
         HitGroup(t, 1);
         t.RunCommand(Tree::ID_DELETE_GROUP);
     },
     {}, {}, {L"系统分组不能删除。"}, nullptr},
    {"moving a group up sends 5/47 and waits for the reply", nullptr,
     [](FriendTree&, Tree& t) {
         // The model's order is still 1 after the command. The groups change places only when the
         // reply comes in, which RelationEventsUpdateTheTree covers.
         HitGroup(t, 10);
         t.RunCommand(Tree::ID_GROUP_UP);
     },
     {"5/47 " + U16(10) + U8(1) + U8(0)}, {}, {}, [](CRelationManager& m, Tree&) { EXPECT_EQ(m.GetFriendGroup(10)->m_order, 1); }},
    {"the last group does not move down", nullptr,
     [](FriendTree&, Tree& t) {
         // Group 10 has the highest order of the custom groups, so there is no place below it and
         // nothing is sent.
         HitGroup(t, 10);
         t.RunCommand(Tree::ID_GROUP_DOWN);
     },
     {}, {}, {}, nullptr},
    {"black-listing: 5/37 and the cleared remark 5/27", nullptr,
     [](FriendTree& f, Tree& t) { Hit(f, t, 101, 1); t.RunCommand(Tree::ID_ADD_TO_BLACK); },
     {"5/37 " + U32(101), "5/27 " + U32(101) + Zeros(212)}, {L"您真的要把 Amy加入到黑名单吗？"}, {},
     [](CRelationManager& m, Tree& t) {
         // She moves from group 1 to group 3 in the model and in the tree, and her remark is
         // cleared as when a friend is deleted.
         EXPECT_NE(m.GetUserInGroup(101, 3), nullptr);
         EXPECT_EQ(m.GetUserInGroup(101, 1), nullptr);
         EXPECT_NE(t.FindUserItem(101, t.FindGroupNode(3)), nullptr);
         EXPECT_EQ(t.FindUserItem(101, t.FindGroupNode(1)), nullptr);
     }},
    {"taking someone off the black list tells the server: 5/4 with group 3", nullptr,
     [](FriendTree& f, Tree& t) { Hit(f, t, 301, 3); t.RunCommand(Tree::ID_BLACK_DELETE); }, {"5/4 " + U32(301) + U16(3)}, {}, {},
     [](CRelationManager& m, Tree& t) {
         // The black list was Zoe's only group, so she is gone from the model. The record names
         // group 3, not the 0 used for deleting a friend.
         EXPECT_EQ(m.GetUser(301), nullptr);
         EXPECT_EQ(t.FindUserItem(301, t.FindGroupNode(3)), nullptr);
     }},
    {"a black-listed user dropped on the strangers: 5/5 from 3 to 2", nullptr,
     [](FriendTree& f, Tree& t) {
         // The first argument is the node dropped on, the second the dragged item. The source
         // group is taken from where that item stands.
         t.OnDragItemToRoot(t.FindGroupNode(2), static_cast<FriendTreeCommands&>(f).UserItem(301, 3));
     },
     {"5/5 " + U16(3) + U16(2) + U32(301) + U8(2)}, {}, {},
     [](CRelationManager& m, Tree& t) {
         EXPECT_NE(m.GetUserInGroup(301, 2), nullptr);
         EXPECT_EQ(m.GetUserInGroup(301, 3), nullptr);
         EXPECT_NE(t.FindUserItem(301, t.FindGroupNode(2)), nullptr);
     }},
    {"a stranger dropped on a custom group: 5/10 and nothing local", nullptr,
     [](FriendTree& f, Tree& t) {
         // A stranger cannot simply be moved among the friends. The drop sends a request to add
         // him, with the target group as a 32-bit value.
         t.OnDragItemToRoot(t.FindGroupNode(10), static_cast<FriendTreeCommands&>(f).UserItem(201, 2));
     },
     {"5/10 " + U32(201) + U32(10)}, {}, {},
     [](CRelationManager& m, Tree& t) {
         // Sam stays where he was until the server has answered.
         EXPECT_EQ(m.GetUserInGroup(201, 10), nullptr);
         EXPECT_EQ(t.FindUserItem(201, t.FindGroupNode(10)), nullptr);
     }},
    {"dropping while offline fails", [](CRelationManager&, CRecordingHost& h) { h.m_wOwnState = 1; },
     [](FriendTree& f, Tree& t) {
         // Unlike the menu commands, a drop while offline tells the user that it failed.
         t.OnDragItemToRoot(t.FindGroupNode(10), static_cast<FriendTreeCommands&>(f).UserItem(101, 1));
     },
     {}, {}, {L"用户转移失败。"}, nullptr},
    {"a stranger's 加为好友: 5/10 with group 0", nullptr,
     [](FriendTree& f, Tree& t) { Hit(f, t, 201, 2); t.RunCommand(Tree::ID_STRANGER_ADD); }, {"5/10 " + U32(201) + U32(0)}, {}, {},
     nullptr},
    {"inviting a friend to my channel: 13/223", [](CRelationManager&, CRecordingHost& h) { h.m_qwChannel = 0x0000000200000007ull; },
     [](FriendTree& f, Tree& t) { Hit(f, t, 101, 1); t.RunCommand(Tree::ID_INVITE_TO_CHANNEL); },
     {"13/223 " + U32(7) + U32(2) + U32(1) + U32(101) + "4c6f626279" + Zeros(36) + Zeros(6)}, {}, {}, nullptr},
};

// Makes gtest print a case by its name instead of its raw bytes. It is found through the type, so
// it must stay in the same namespace as stCommandCase.
void PrintTo(const stCommandCase& c, std::ostream* os)
{
    *os << c.name;
}

TEST_P(FriendTreeCommands, SendsItsRecordsAndChangesTheModel)
{
    Run(GetParam());
}

// Each row runs as a test of its own with a new model, host and tree, so the rows cannot influence
// each other.
INSTANTIATE_TEST_SUITE_P(Table, FriendTreeCommands, ::testing::ValuesIn(kCommandCases));


// The point is in client coordinates. SendMessage returns after the tree has handled the click, so
// the menu or the request is already in the host.
void RightClick(Tree& t, const CPoint& pt)
{
    t.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
}

// The ids of the direct children in menu order.
std::vector<UINT> IDsOf(const stFriendMenuEntry& sub)
{
    std::vector<UINT> ids;
    for (const stFriendMenuEntry& e : sub.children)
        ids.push_back(e.nID);
    return ids;
}

// Searches the top level only and compares the whole text. The pointer leads into the given menu,
// so it is valid only as long as that menu is kept.
const stFriendMenuEntry* SubMenuNamed(const stFriendMenu& menu, const wchar_t* pszText)
{
    for (const stFriendMenuEntry& e : menu.entries) {
        if (e.text == pszText)
            return &e;
    }
    return nullptr;
}

TEST_F(FriendTree, OnlineFriendsMenuWaitsForTheChannelReplyAtMostTwoSeconds)
{
    CreateTree();
    ExpandAll();
    // Kept for the end of the test, where the menu must open at this same point.
    const CPoint pt = RowPoint(UserItem(101, 1));
    RightClick(m_tree, pt);
    EXPECT_TRUE(m_host.m_menus.empty());
    // The right click on an online friend asks for her channel first, and the menu has to wait for
    // the answer.
    EXPECT_EQ(m_host.m_sent, std::vector<std::string>{"5/41 " + U32(101) + Zeros(8)});
    EXPECT_TRUE(m_tree.IsWaitingForChannel());

    // One millisecond short of the limit the menu is still held back; at exactly kChannelWaitMs it
    // opens.
    g_now += Tree::kChannelWaitMs - 1;
    m_tree.OnChannelWaitTick();
    EXPECT_TRUE(m_host.m_menus.empty());
    g_now += 1;
    m_tree.OnChannelWaitTick();
    ASSERT_EQ(m_host.m_menus.size(), 1u);
    EXPECT_EQ(m_host.m_menus[0].nResource, static_cast<UINT>(Tree::MENU_FRIEND));
    // Without an answer no channel is known, so the entry for going there is grey.
    EXPECT_FALSE(m_host.m_menus[0].Find(Tree::ID_ENTER_CHANNEL)->bEnabled);
    // The menu opens at the place of the click, given in screen coordinates, even though it comes
    // later.
    CPoint ptScreen = pt;
    m_tree.ClientToScreen(&ptScreen);
    EXPECT_EQ(m_host.m_menuPoints[0], ptScreen);
    EXPECT_FALSE(m_tree.IsWaitingForChannel());

    // The late reply finds nobody waiting.
    m_tree.OnFriendChannelReply(7, 0);
    // The count is still one, so the late answer opened no second menu.
    EXPECT_EQ(m_host.m_menus.size(), 1u);
}

TEST_F(FriendTree, ChannelReplyInTimeOpensTheMenuWithTheChannel)
{
    CreateTree();
    ExpandAll();
    RightClick(m_tree, RowPoint(UserItem(101, 1)));
    // Well within the wait, and no tick is needed: the reply itself opens the menu.
    g_now += 500;
    m_tree.OnFriendChannelReply(7, 2);
    ASSERT_EQ(m_host.m_menus.size(), 1u);
    EXPECT_TRUE(m_host.m_menus[0].Find(Tree::ID_ENTER_CHANNEL)->bEnabled);
    EXPECT_FALSE(m_host.m_menus[0].Find(Tree::ID_INVITE_TO_CHANNEL)->bEnabled) << "I am in no channel";
    m_tree.RunCommand(Tree::ID_ENTER_CHANNEL);
    // The reply gives the low half 7 and the high half 2, which together make the channel number
    // 8589934599.
    EXPECT_EQ(m_host.m_calls, std::vector<std::string>{"enter " + std::to_string((2ull << 32) | 7)});
}

TEST_F(FriendTree, FriendMenuListsTheGroupsToMoveAndCopyTo)
{
    CreateTree();
    ExpandAll();
    // An offline friend's menu comes at once, without the channel.
    RightClick(m_tree, RowPoint(UserItem(102, 1)));
    ASSERT_EQ(m_host.m_menus.size(), 1u);
    // Bob is offline, so no 5/41 is sent.
    EXPECT_TRUE(m_host.m_sent.empty());
    const stFriendMenu& menu = m_host.m_menus[0];
    EXPECT_FALSE(menu.Find(Tree::ID_ENTER_CHANNEL)->bEnabled);
    const stFriendMenuEntry* pMove = SubMenuNamed(menu, L"转移联系人至");
    const stFriendMenuEntry* pCopy = SubMenuNamed(menu, L"复制联系人至");
    ASSERT_TRUE(pMove && pCopy);
    // The first child stands for his own group and has a fixed id. The others are numbered by
    // their place in the list, from 2224 for moving and from 2274 for copying. Copying does not
    // offer the strangers, so that list is one entry shorter.
    EXPECT_EQ(IDsOf(*pMove), (std::vector<UINT>{33313, 2224, 2225, 2226}));
    EXPECT_EQ(pMove->children[1].text, L"陌生人");
    EXPECT_EQ(pMove->children[2].text, L"同事");
    EXPECT_FALSE(pMove->children[0].bEnabled) << "his own group";
    EXPECT_EQ(IDsOf(*pCopy), (std::vector<UINT>{33314, 2274, 2275}));
    // These lists translate an entry's number back into a group id, so they must be in the same
    // order as the children.
    EXPECT_EQ(m_tree.MoveMenuIDs(), (std::vector<uint16_t>{2, 11, 10}));
    EXPECT_EQ(m_tree.CopyMenuIDs(), (std::vector<uint16_t>{11, 10}));

    // 2226 - 2224 = 2, and the entry at index 2 of the move list is group 10.
    m_tree.RunCommand(2226);
    EXPECT_EQ(m_host.m_sent, std::vector<std::string>{"5/5 " + U16(1) + U16(10) + U32(102) + U8(2)});
    // An id beyond the list does nothing.
    m_tree.RunCommand(2230);
    EXPECT_EQ(m_host.m_sent.size(), 1u);
}

// The skinned copy that is tracked carries each icon on the entry meant:
// position -> command id of the entry there, with its icon loaded.
std::map<int, UINT> SkinnedIconEntries(const stFriendMenu& menu)
{
    // Builds the skinned menu from the recorded one, the same way as for showing it, and then
    // reads back which entry each icon ended up on.
    CSkinMenu skin;
    menu.MakeSkinMenu(skin);
    std::map<int, UINT> entries;
    for (const auto& pItem : skin.m_vecItems) {
        // Icons are looked up by position. An icon that is not there or was not loaded leaves its
        // entry out, so it shows up as a difference in the comparison.
        auto it = skin.m_mapIcons.find(pItem->nIndex);
        if (it != skin.m_mapIcons.end() && it->second)
            entries[pItem->nIndex] = static_cast<UINT>(pItem->nID);
    }
    return entries;
}

TEST_F(FriendTree, FriendMenuIconsMoveWithTheNumberOfGroups)
{
    struct Case {
        const char* name;
        bool bCustomGroups;
        // Five are my friends, the two custom groups, the strangers and the black list; three are
        // left without the custom ones.
        int m;  // friend groups of the model
    };
    const Case kCases[] = {{"two custom groups", true, 5}, {"no custom groups", false, 3}};
    CreateTree();
    ExpandAll();
    const CPoint pt = RowPoint(UserItem(102, 1));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (!c.bCustomGroups) {
            // Only the model loses the groups and the tree is not told, so its rows stay in place
            // and pt still hits Bob. The menu takes its groups from the model at each click.
            m_pRelation->DeleteFriendGroup(10);
            m_pRelation->DeleteFriendGroup(11);
        }
        m_host.m_menus.clear();
        RightClick(m_tree, pt);
        ASSERT_EQ(m_host.m_menus.size(), 1u);
        const stFriendMenu& menu = m_host.m_menus[0];
        const int m = c.m;
        // Each custom group adds an entry to the move list and one to the copy list, so positions
        // behind those lists shift by two per group. With m = 5 the last three icons are at 18, 22
        // and 23, with m = 3 at 14, 18 and 19.
        const std::map<int, UINT> kIcons = {{4, 565}, {5, 564}, {7, 563}, {2 * m + 8, 554}, {2 * m + 12, 555}, {2 * m + 13, 556}};
        EXPECT_EQ(menu.icons, kIcons);
        // Checks the same positions by command id, so an icon that stays behind when the entries
        // move would be noticed.
        const std::map<int, UINT> kEntries = {{4, Tree::ID_SEND_MESSAGE}, {5, Tree::ID_SEND_FILE}, {7, Tree::ID_MODIFY_REMARK},
                                              {2 * m + 8, Tree::ID_ADD_TO_BLACK}, {2 * m + 12, Tree::ID_CHAT_RECORD},
                                              {2 * m + 13, Tree::ID_SEE_INFO}};
        EXPECT_EQ(SkinnedIconEntries(menu), kEntries);
    }
}

TEST_F(FriendTree, StrangerAndBlackListMenusCarryTheirIcons)
{
    CreateTree();
    // Set before the rows are opened and the click points are worked out, so both belong to the
    // small view.
    m_tree.m_nViewMode = wyRichTreeCtrl::VIEW_SMALL;
    ExpandAll();
    RightClick(m_tree, RowPoint(UserItem(201, 2)));
    RightClick(m_tree, RowPoint(UserItem(301, 3)));
    // Sam is online, yet his menu opens at once: only friends are asked for their channel.
    ASSERT_EQ(m_host.m_menus.size(), 2u);
    EXPECT_EQ(m_host.m_menus[0].icons, (std::map<int, UINT>{{1, 565}, {3, 553}, {4, 554}, {7, 555}, {8, 556}}));
    EXPECT_EQ(SkinnedIconEntries(m_host.m_menus[0]),
              (std::map<int, UINT>{{1, Tree::ID_SEND_MESSAGE}, {3, Tree::ID_STRANGER_ADD}, {4, Tree::ID_ADD_TO_BLACK},
                                   {7, Tree::ID_CHAT_RECORD}, {8, Tree::ID_SEE_INFO}}));
    EXPECT_EQ(m_host.m_menus[1].icons, (std::map<int, UINT>{{1, 553}, {2, 558}, {4, 555}, {5, 556}}));
    EXPECT_EQ(SkinnedIconEntries(m_host.m_menus[1]),
              (std::map<int, UINT>{{1, Tree::ID_BLACK_ADD}, {2, Tree::ID_BLACK_DELETE}, {4, Tree::ID_CHAT_RECORD},
                                   {5, Tree::ID_SEE_INFO}}));
}

TEST_F(FriendTree, ViewMenusCheckTheHeadSizeAndNameModeAndSwitchTheirTexts)
{
    struct Case {
        bool bSmallHeads;
        int nShowNickName;
        int nOnlineOnly;
        bool bClassic;
        // Positions of the two entries that must carry the check mark; the next pair holds the
        // command ids expected there.
        int nHeadCheck, nNameCheck;
        UINT nHeadEntry, nNameEntry;
        const wchar_t* pszOnline;
        const wchar_t* pszConcise;
    };
    const Case kCases[] = {
        {false, 0, 0, false, 2, 5, Tree::ID_BIG_HEAD, Tree::ID_SHOWMODE_REMARK, L"只显示在线用户", L"显示经典模式"},
        {true, 1, 1, true, 3, 6, Tree::ID_SMALL_HEAD, Tree::ID_SHOWMODE_NICKNAME, L"显示所有用户", L"显示清爽模式"},
    };
    CreateTree();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.nHeadCheck);
        // The settings are written directly, without running the commands, so only the building of
        // the menus is tested.
        m_host.m_bSmallHeads = c.bSmallHeads;
        m_pParam->m_nShowNickName = c.nShowNickName;
        m_pParam->m_nShowOnLineUser = c.nOnlineOnly;
        m_tree.m_bShowDescription = c.bClassic;
        m_host.m_menus.clear();
        // The options menu and a group's menu contain the same view entries, so one loop can check
        // both.
        m_tree.ShowOptionsMenu(CPoint(10, 10));
        RightClick(m_tree, RowPoint(m_tree.FindGroupNode(10)));
        ASSERT_EQ(m_host.m_menus.size(), 2u);
        for (const stFriendMenu& menu : m_host.m_menus) {
            SCOPED_TRACE(menu.nResource);
            // Exactly two marks, one for the head size and one for the kind of name. An extra mark
            // on the opposite choice would fail too.
            EXPECT_EQ(menu.icons, (std::map<int, UINT>{{c.nHeadCheck, 514}, {c.nNameCheck, 514}}));
            EXPECT_EQ(SkinnedIconEntries(menu), (std::map<int, UINT>{{c.nHeadCheck, c.nHeadEntry}, {c.nNameCheck, c.nNameEntry}}));
            // The text names what the command will do next, not the present state: with only
            // online users shown it offers to show all.
            EXPECT_EQ(menu.Find(Tree::ID_ONLINE_ONLY)->text, c.pszOnline);
            EXPECT_EQ(menu.Find(Tree::ID_CONCISE_INFO)->text, c.pszConcise);
        }
        EXPECT_EQ(m_host.m_menus[0].Find(Tree::ID_ADD_GROUP), nullptr) << "the options menu adds no group";
    }
}

// The pop-up's own entries drawn one under the other as the open menu
// draws them.
CPixelBuffer DrawPopup(CSkinMenu& skin)
{
    // Works in two passes. The first measures the entries, because the bitmap needs their total
    // height, and the second draws each one below the one before.
    const int kWidth = 200;
    // The skin wraps the pop-up as its first submenu, and that submenu's object is the one that
    // measures and draws the entries.
    CSkinMenu* pDrawer = skin.m_vecSubMenus.front().get();
    HMENU hPopup = skin.GetSubMenu(0)->m_hMenu;
    std::vector<MENUITEMINFOW> items;
    std::vector<int> heights;
    int nHeight = 0;
    for (int i = 0; i < ::GetMenuItemCount(hPopup); ++i) {
        // The item data is needed because the drawing code gets its entry through it, and the
        // state because grey entries look different.
        MENUITEMINFOW mii = {sizeof(mii), MIIM_DATA | MIIM_ID | MIIM_STATE};
        ::GetMenuItemInfoW(hPopup, i, TRUE, &mii);
        MEASUREITEMSTRUCT measure = {ODT_MENU, 0, mii.wID, 0, 0, mii.dwItemData};
        pDrawer->MeasureItem(&measure);
        items.push_back(mii);
        heights.push_back(static_cast<int>(measure.itemHeight));
        nHeight += static_cast<int>(measure.itemHeight);
    }
    HDC hScreen = ::GetDC(nullptr);
    CBitmap bitmap;
    // Made for the screen DC: a bitmap made for a fresh memory DC would be monochrome.
    bitmap.Attach(::CreateCompatibleBitmap(hScreen, kWidth, nHeight));
    HDC hDC = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hDC, bitmap.GetSafeHandle());
    int y = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const UINT nState = (items[i].fState & MFS_GRAYED) ? ODS_GRAYED : 0;
        // For a menu, Windows passes the menu handle in the field meant for a window, which is why
        // it is cast here.
        DRAWITEMSTRUCT draw = {ODT_MENU, 0, items[i].wID, ODA_DRAWENTIRE, nState, reinterpret_cast<HWND>(hPopup), hDC,
                               {0, y, kWidth, y + heights[i]}, items[i].dwItemData};
        pDrawer->DrawItem(&draw);
        y += heights[i];
    }
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    ::ReleaseDC(nullptr, hScreen);
    // The bitmap has to be out of the DC before its pixels are read.
    return CPixelBuffer::FromBitmap(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
}

TEST_F(FriendTree, FriendMenuLooksLikeItsReference)
{
    CreateTree();
    ExpandAll();
    // Bob is offline, so the menu opens without waiting for a channel.
    RightClick(m_tree, RowPoint(UserItem(102, 1)));
    ASSERT_EQ(m_host.m_menus.size(), 1u);
    CSkinMenu skin;
    m_host.m_menus[0].MakeSkinMenu(skin);
    EXPECT_TRUE(MatchesReference(DrawPopup(skin), L"FriendTree_friend_menu", {16, 40}));
}

TEST_F(FriendTree, OfflineGreysWhatNeedsTheServer)
{
    // My own state is set before the tree is created, as if the session had started offline.
    m_host.m_wOwnState = 1;
    CreateTree();
    ExpandAll();
    RightClick(m_tree, RowPoint(UserItem(101, 1)));
    ASSERT_EQ(m_host.m_menus.size(), 1u);
    // Find also looks into the submenus: 2224 and 2274 are the first groups in the move and copy
    // lists.
    for (UINT nID : {32777, 32943, 32839, 32817, 32855, 32847, 33313, 33314, 33413, 2224, 2274})
        EXPECT_FALSE(m_host.m_menus[0].Find(nID)->bEnabled) << nID;
    EXPECT_TRUE(m_host.m_menus[0].Find(Tree::ID_SEE_INFO)->bEnabled);
}

TEST_F(FriendTree, GroupMenusOfferOnlyTheMovesThatExist)
{
    CreateTree();
    struct Case {
        uint16_t wGroup;
        bool bUp, bDown, bDelete;
    };
    // Group 11 is the first custom group and cannot go up, 10 is the last and cannot go down, and
    // a system group can neither move nor be deleted.
    const Case kCases[] = {{11, false, true, true}, {10, true, false, true}, {1, false, false, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.wGroup);
        m_host.m_menus.clear();
        RightClick(m_tree, RowPoint(m_tree.FindGroupNode(c.wGroup)));
        ASSERT_EQ(m_host.m_menus.size(), 1u);
        const stFriendMenu& menu = m_host.m_menus[0];
        EXPECT_EQ(menu.nResource, static_cast<UINT>(Tree::MENU_GROUP));
        EXPECT_EQ(menu.Find(Tree::ID_GROUP_UP)->bEnabled, c.bUp);
        EXPECT_EQ(menu.Find(Tree::ID_GROUP_DOWN)->bEnabled, c.bDown);
        EXPECT_EQ(menu.Find(Tree::ID_DELETE_GROUP)->bEnabled, c.bDelete);
        // Renaming follows the same rule as deleting: custom groups only.
        EXPECT_EQ(menu.Find(Tree::ID_RENAME_GROUP)->bEnabled, c.bDelete);
        EXPECT_EQ(menu.Find(Tree::ID_ONLINE_ONLY)->text, L"只显示在线用户");
    }
    // Changed before ExpandAll, so that RowPoint works with the small rows.
    m_tree.m_nViewMode = wyRichTreeCtrl::VIEW_SMALL;
    ExpandAll();
    m_host.m_menus.clear();
    RightClick(m_tree, RowPoint(UserItem(201, 2)));
    RightClick(m_tree, RowPoint(UserItem(301, 3)));
    ASSERT_EQ(m_host.m_menus.size(), 2u);
    EXPECT_EQ(m_host.m_menus[0].nResource, static_cast<UINT>(Tree::MENU_STRANGER));
    EXPECT_EQ(m_host.m_menus[1].nResource, static_cast<UINT>(Tree::MENU_BLACK));
}

// -- the relation category ------------------------------------------------------------

class CRecordingWindows : public CRelationWindows {
public:
    void PopAddUserDlg(int nResult, uint32_t dwUserID, const std::string& name, uint32_t dwHead, uint32_t dwGroupID) override
    {
        Log("add " + std::to_string(nResult) + " " + std::to_string(dwUserID) + " " + name + " " + std::to_string(dwHead) + " " +
            std::to_string(dwGroupID));
    }
    void ShowAddUserSuccess(uint32_t dwUserID, uint32_t dwHead, const std::string& name) override
    {
        Log("success " + std::to_string(dwUserID) + " " + std::to_string(dwHead) + " " + name);
    }
    void ShowFriendCountLimit() override { Log("limit"); }
    void ShowSeeInfo(CIMUser* pUser, int nType) override { Log("info " + std::to_string(pUser->m_id) + " " + std::to_string(nType)); }
    void RefreshStrangerChats(uint32_t dwUserID) override { Log("stranger " + std::to_string(dwUserID)); }
    void PlayFriendOnlineSound() override { Log("sound"); }
    void RemarkArrived(CIMUser* pUser) override { Log("remark " + std::to_string(pUser->m_id)); }
    void CloseVisibleChat(uint32_t dwUserID) override { Log("close " + std::to_string(dwUserID)); }
    void SetTipsChannel(uint32_t dwUserID, uint32_t dwLow, uint32_t dwHigh, const std::string& name) override
    {
        Log("channel " + std::to_string(dwUserID) + " " + std::to_string(dwLow) + " " + std::to_string(dwHigh) + " " + name);
    }
    void SetMemberLevel(uint32_t dwUserID, uint16_t wLevel) override { Log("level " + std::to_string(dwUserID) + " " + std::to_string(wLevel)); }
    // The record itself is not written out, only its length, which shows that it was handed on
    // whole.
    void SetMemberTips(uint32_t dwUserID, uint16_t wLevel, uint8_t byIcon, const void*, size_t nLen) override
    {
        Log("tips " + std::to_string(dwUserID) + " " + std::to_string(wLevel) + " " + std::to_string(byIcon) + " " + std::to_string(nLen));
    }
    void SetGuildPage(uint32_t dwUserID, bool bShow) override { Log("guild " + std::to_string(dwUserID) + " " + (bShow ? "1" : "0")); }
    // Keeps the order of the ids, which the 5/28 cases check.
    void QueueUserListUpdates(const std::vector<uint32_t>& ids) override
    {
        std::string line = "queue";
        for (uint32_t id : ids)
            line += " " + std::to_string(id);
        Log(line);
    }

    // Joins the calls with "; " into one line, so a single comparison covers which calls came,
    // with what values and in which order. An empty line means that no window was called.
    void Log(const std::string& line) { m_calls += (m_calls.empty() ? "" : "; ") + line; }
    std::string m_calls;
};

// The reverse of Hex. Digits are read in pairs, and a single one left at the end is dropped.
std::string Bytes(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Puts the six header bytes, category 5, the given para and a zero time, in front of the body.
std::string Record(uint8_t para, const std::string& bodyHex)
{
    return Bytes(U8(5) + U8(para) + Zeros(4) + bodyHex);
}

// The count is given apart from the ids, so a case can announce more entries than it contains. An
// entry is the 4-byte id and 247 zero bytes, 251 in all.
std::string BaseInfos(uint16_t nCount, std::initializer_list<uint32_t> ids)
{
    std::string hex = U16(nCount);
    for (uint32_t id : ids)
        hex += U32(id) + Zeros(247);
    return hex;
}

// One event for the parser, with the window calls it must lead to.
struct stEventCase {
    const char* name;
    unsigned nSubId;
    std::string record;  // empty: wParam and lParam as given
    WPARAM wParam;
    LPARAM lParam;
    std::string calls;
};

// "4e656f" is "Neo"; with 30 zero bytes it fills a name field of 33. The short 5/11 ends after its
// result byte, 8 bytes before the full layout, and must open nothing. The 17 in the 5/45 case is
// the whole record: 6 + 4 + 2 + 1 + 4 bytes.
const stEventCase kEventCases[] = {
    {"5/11 result 1 opens the add dialog", 2, Record(11, U32(501) + "4e656f" + Zeros(30) + U8(1) + U32(3) + U32(10)), 0, 0,
     "add 1 501 Neo 3 10"},
    {"5/11 result 2 opens the verification request", 2, Record(11, U32(501) + "4e656f" + Zeros(30) + U8(2) + U32(3) + U32(10)), 0, 0,
     "add 2 501 Neo 3 10"},
    {"5/11 result 4 is ignored", 2, Record(11, U32(501) + Zeros(33) + U8(4) + U32(3) + U32(10)), 0, 0, ""},
    {"5/11 shorter than its layout is dropped", 2, Record(11, U32(501) + Zeros(33) + U8(1)), 0, 0, ""},
    {"5/14 shows the success", 1, Record(14, U32(501) + "4e656f" + Zeros(30) + U32(3)), 0, 0, "success 501 3 Neo"},
    {"the friend count limit", 3, "", 0, 0, "limit"},
    {"a friend online plays the sound", 11, "", 101, 0, "sound"},
    {"a stranger's profile refreshes his chats", 10, "", 201, 0, "stranger 201"},
    {"a friend's profile changes nothing", 10, "", 101, 0, ""},
    {"5/43 member level", 16, Record(43, U32(101) + U16(9)), 0, 0, "level 101 9"},
    {"5/45 member tips with the record", 17, Record(45, U32(101) + U16(9) + U8(1) + "00000000"), 0, 0, "tips 101 9 1 17"},
    {"5/49 guild flag", 19, Record(49, U32(201) + U8(1)), 0, 0, "guild 201 1"},
    {"5/28 queues every user id in record order", 20, Record(28, BaseInfos(3, {70, 71, 72})), 0, 0, "queue 70 71 72"},
    {"5/28 whose count passes its entries is clamped", 20, Record(28, BaseInfos(5, {70, 71})), 0, 0, "queue 70 71"},
    {"5/28 with no entries queues nothing", 20, Record(28, BaseInfos(0, {})), 0, 0, ""},
    {"sub-ids 4 and 21 do nothing", 4, "", 1, 1, ""},
    {"sub-id 21", 21, "", 1, 1, ""},
};

TEST_F(FriendTree, RelationEventsReachTheirWindows)
{
    CreateTree();
    for (const stEventCase& c : kEventCases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so the calls of one do not appear in the next. The tree
        // and the model are shared.
        CRecordingWindows windows;
        CAppCommandParser_Relation parser(&windows);
        // Only points at the table's string, which outlives the call to Parse.
        const stAppEventRecord record{c.record.data(), c.record.size()};
        const WPARAM wParam = c.record.empty() ? c.wParam : reinterpret_cast<WPARAM>(&record);
        const LPARAM lParam = c.record.empty() ? c.lParam : 0;
        // Parse returns true for the ignored and dropped events too, so the recorded calls are
        // what tells the cases apart.
        EXPECT_TRUE(parser.Parse(c.nSubId, wParam, lParam));
        EXPECT_EQ(windows.m_calls, c.calls);
    }
}

TEST_F(FriendTree, RelationEventsUpdateTheTree)
{
    CreateTree();
    ExpandAll();
    CRecordingWindows windows;
    CAppCommandParser_Relation parser(&windows);

    // Sam was added to 同学: his item moves there.
    m_pRelation->MoveFriendUser(201, 2, 10);
    // The model is moved first and the event follows with the user and his new group. The tree
    // then brings its items in line with the model.
    parser.Parse(0, 201, 10);
    EXPECT_NE(UserItem(201, 10), nullptr);
    EXPECT_EQ(UserItem(201, 2), nullptr);

    // Dan's id was withdrawn.
    parser.Parse(13, 104, 0);
    // Dan was in two groups, and both items have to go.
    EXPECT_EQ(UserItem(104, 1), nullptr);
    EXPECT_EQ(UserItem(104, 11), nullptr);
    EXPECT_EQ(windows.m_calls, "close 104");

    // The server confirmed 同学 moving up (the parser reordered the groups):
    // it now stands before 同事.
    const std::string order = Record(47, U16(10) + U8(1) + U8(0));
    // The event does not reorder the model itself here, so this call must come first for the tree
    // to find the new order.
    m_pRelation->ChangeFriendGroupOrder(10, 1, 0);
    const stAppEventRecord orderRecord{order.data(), order.size()};
    parser.Parse(18, reinterpret_cast<WPARAM>(&orderRecord), 0);
    EXPECT_EQ(m_pRelation->GetFriendGroup(10)->m_order, 0);
    // Group 10 now follows directly after my friends, where 11 stood before.
    EXPECT_EQ(m_tree.GetNextItem(m_tree.FindGroupNode(1), true), m_tree.FindGroupNode(10));

    // A friend's channel answers the right click that waits for it.
    RightClick(m_tree, RowPoint(UserItem(101, 1)));
    // Drops the earlier calls, so that the next comparison sees only the channel event.
    windows.m_calls.clear();
    // User, low half, high half and the name. The record ends right after the five bytes of
    // "Lobby", without a NUL.
    const std::string channel = Record(46, U32(101) + U32(7) + U32(0) + "4c6f626279");
    const stAppEventRecord channelRecord{channel.data(), channel.size()};
    parser.Parse(15, reinterpret_cast<WPARAM>(&channelRecord), 0);
    EXPECT_EQ(windows.m_calls, "channel 101 7 0 Lobby");
    ASSERT_EQ(m_host.m_menus.size(), 1u);
    // The same event also reached the tree that was waiting since the click, so its menu opened
    // with the channel known.
    EXPECT_TRUE(m_host.m_menus[0].Find(Tree::ID_ENTER_CHANNEL)->bEnabled);

    // A remark arrived: the name is shown anew.
    strcpy(m_pRelation->GetUser(101)->m_remarkName, "Amelia");
    windows.m_calls.clear();
    // This event passes a pointer to the user in wParam, not an id or a record.
    parser.Parse(12, reinterpret_cast<WPARAM>(m_pRelation->GetUser(101)), 0);
    EXPECT_EQ(UserItem(101, 1)->m_strText, L"Amelia");
    EXPECT_EQ(windows.m_calls, "remark 101");
}

TEST_F(FriendTree, LooksLikeItsReference)
{
    // Written before the tree is built, so that Dan's description is there from the start.
    strcpy(m_pRelation->GetUser(104)->m_signature, "On the road");
    CreateTree();
    // Set before the rows are opened and one is selected, because this mode lays out the selected
    // row differently from the rest.
    m_tree.m_nViewMode = wyRichTreeCtrl::VIEW_SELECTED_BIG;
    ExpandAll();
    // Only Dan's item in my friends is selected; his item in the other group stays as it is.
    m_tree.DoSelectItem(UserItem(104, 1), false);
    m_tree.Invalidate();
    // Paints at once. No message loop runs here, so the capture could otherwise show an older
    // state.
    m_tree.UpdateWindow();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_tree.m_hWnd), L"FriendTree_expanded", {16, 40}));
}

} // namespace
