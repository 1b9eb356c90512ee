// The friend tree over a fixture model: what it shows and in which order,
// the online-only mode, re-sorting after a name change, the online flash
// tick by tick, the groups' expansion kept in config.ini, the commands'
// records and model changes, the wait for a friend's channel, the relation
// events and a picture of the tree.
#include "IM/Main/AppCommandParser_Relation.h"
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
#include <string>
#include <vector>

namespace {
using Tree = CRichFriendTree;
using Item = wyRichTreeCtrlItem;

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
    char sz[16];
    snprintf(sz, sizeof(sz), "%u/%u ", static_cast<unsigned char>(record[0]), static_cast<unsigned char>(record[1]));
    return sz + Hex(record.data() + 6, record.size() - 6);
}

std::string U16(uint16_t v) { return Hex(&v, 2); }
std::string U32(uint32_t v) { return Hex(&v, 4); }
std::string U8(uint8_t v) { return Hex(&v, 1); }
std::string Zeros(size_t n) { return std::string(2 * n, '0'); }

std::string Oem(const wchar_t* psz)
{
    return appWideToAnsi(psz, CP_OEMCP);
}

uint32_t g_now = 1000;
uint32_t TestClock()
{
    return g_now;
}

// Records what the tree asks of the windows around it.
class CRecordingHost : public CFriendTreeHost {
public:
    uint16_t GetOwnState() override { return m_wOwnState; }
    uint32_t GetOwnID() override { return 1; }
    int GetHeadIndex(uint32_t, uint16_t wState) override { return (wState == 1 || wState == 2) ? 1 : 0; }
    bool AreOnlineNoticesAllowed() override { return m_bNoticesAllowed; }
    bool HasUnreadChat(uint32_t) override { return false; }
    uint64_t GetCurrentChannelID() override { return m_qwChannel; }
    std::string GetCurrentChannelName() override { return "Lobby"; }
    void SendRecord(const void* p, size_t n) override { m_sent.push_back(Describe(std::string(static_cast<const char*>(p), n))); }
    bool Ask(CWnd*, const std::wstring& text) override
    {
        m_questions.push_back(text);
        return m_bAnswerOK;
    }
    void Notify(CWnd*, const std::wstring& text) override { m_notices.push_back(text); }
    void ShowMenu(CWnd*, const stFriendMenu& menu, CPoint pt) override
    {
        m_menus.push_back(menu);
        m_menuPoints.push_back(pt);
    }
    void SetContactTabCount(int nOnline, int nTotal) override
    {
        m_nOnline = nOnline;
        m_nTotal = nTotal;
    }
    void ShowOnlineNotice(uint32_t dwUserID) override { m_calls.push_back("notice " + std::to_string(dwUserID)); }
    void EnterVoiceChannel(uint64_t q) override { m_calls.push_back("enter " + std::to_string(q)); }

    uint16_t m_wOwnState = 6;
    bool m_bNoticesAllowed = true;
    bool m_bAnswerOK = true;
    uint64_t m_qwChannel = 0;
    std::vector<std::string> m_sent;
    std::vector<std::wstring> m_questions;
    std::vector<std::wstring> m_notices;
    std::vector<stFriendMenu> m_menus;
    std::vector<CPoint> m_menuPoints;
    std::vector<std::string> m_calls;
    int m_nOnline = -1;
    int m_nTotal = -1;
};

class CTreeParent : public CWnd {
public:
    CTreeParent()
    {
        CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)),
                 L"FriendTreeTest", WS_POPUP | WS_VISIBLE, 30, 30, 260, 560, nullptr, nullptr);
    }
};

void MakeHeads(CImageList& list, int n)
{
    list.Create(n, n, ILC_COLOR32 | ILC_MASK, 2, 0);
    const COLORREF colours[] = {RGB(70, 150, 220), RGB(160, 160, 160), RGB(90, 90, 90), RGB(170, 170, 170)};
    HDC hScreen = ::GetDC(nullptr);
    for (int i = 0; i < 2; ++i) {
        CBitmap bmp;
        bmp.Attach(::CreateCompatibleBitmap(hScreen, n, n));
        HDC hDC = ::CreateCompatibleDC(hScreen);
        HGDIOBJ hOld = ::SelectObject(hDC, bmp.GetSafeHandle());
        RECT rc = {0, 0, n, n};
        HBRUSH hBrush = ::CreateSolidBrush(colours[i]);
        ::FillRect(hDC, &rc, hBrush);
        ::DeleteObject(hBrush);
        ::SelectObject(hDC, hOld);
        ::DeleteDC(hDC);
        list.Add(&bmp, RGB(255, 0, 255));
    }
    ::ReleaseDC(nullptr, hScreen);
}

class FriendTree : public ::testing::Test {
protected:
    void SetUp() override
    {
                CTimeCounter::NewInstance();
        CTimeCounter::SetClockSource(&TestClock);
        m_pParam = CUserParameter::NewInstance();
        m_pRelation = CRelationManager::NewInstance();
        MakeHeads(m_big, 46);
        MakeHeads(m_small, 25);
        MakeHeads(m_arrows, 16);
        BuildModel();
    }

    void TearDown() override
    {
        m_tree.DestroyWindow();
        CRelationManager::RemoveInstance();
        CUserParameter::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
        CTimeCounter::RemoveInstance();
    }

    CIMUser* User(uint16_t wGroup, uint32_t dwID, const char* pszNick, uint16_t wState)
    {
        CIMUser* pUser = m_pRelation->AddUserToFriendGroup(wGroup, dwID);
        strncpy(pUser->m_nickName, pszNick, sizeof(pUser->m_nickName) - 1);
        pUser->m_state = wState;
        pUser->m_prevState = wState;
        return pUser;
    }

    // My friends: Amy and Dan online, Cat busy, Bob offline; "同学" (10,
    // order 1) holds Eve; "同事" (11, order 0) holds Dan and Ace; a
    // stranger and a black-listed user.
    virtual void BuildModel()
    {
        m_pRelation->AddFriendGroup(11, Oem(L"同事").c_str());
        m_pRelation->AddFriendGroup(10, Oem(L"同学").c_str());
        User(1, 101, "Amy", 6);
        User(1, 102, "Bob", 1);
        User(1, 103, "Cat", 7);
        User(1, 104, "Dan", 6);
        User(10, 105, "Eve", 4);
        m_pRelation->AddUserToFriendGroup(11, 104);
        User(11, 106, "Ace", 6);
        User(2, 201, "Sam", 6);
        User(3, 301, "Zoe", 1);
        ASSERT_EQ(m_pRelation->GetFriendGroup(11)->m_order, 0);
        ASSERT_EQ(m_pRelation->GetFriendGroup(10)->m_order, 1);
    }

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
        std::string out;
        for (Item* hNode = m_tree.GetChildItem(RTI_ROOT); hNode; hNode = m_tree.GetNextItem(hNode, true)) {
            out += (hNode->m_bCollapsed ? "+ " : "- ") + appWideToAnsi(hNode->m_strText.GetString(), CP_UTF8) + "\n";
            for (Item* pChild : hNode->m_lstChildren)
                out += "    " + appWideToAnsi(pChild->m_strText.GetString(), CP_UTF8) + "\n";
        }
        return out;
    }

    Item* UserItem(uint32_t dwUserID, uint16_t wGroup) { return m_tree.FindUserItem(dwUserID, m_tree.FindGroupNode(wGroup)); }

    void ExpandAll()
    {
        for (Item* hNode = m_tree.GetChildItem(RTI_ROOT); hNode; hNode = m_tree.GetNextItem(hNode, true))
            m_tree.Expand(hNode, true);
        m_tree.Invalidate();
    }

    CPoint RowPoint(Item* p)
    {
        m_tree.Invalidate();
        return CPoint(100, p->m_rcItem.top - m_tree.m_nScrollY + 10);
    }

    // First: the trees read the shell's resources when they are made.
    struct stResources {
        stResources() { LoadAppResources(); }
    } m_resources;
    CUserParameter* m_pParam = nullptr;
    CRelationManager* m_pRelation = nullptr;
    CImageList m_big, m_small, m_arrows;
    CTreeParent m_parent;
    CRecordingHost m_host;
    Tree m_tree;
};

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
    EXPECT_EQ(m_host.m_nTotal, 8);
    EXPECT_EQ(m_tree.m_nViewMode, wyRichTreeCtrl::VIEW_BIG);
    EXPECT_TRUE(m_tree.m_bShowDescription);
    EXPECT_EQ(GetFriendTree(), &m_tree);
}

TEST_F(FriendTree, OnlineOnlyHidesOfflineUsersInEveryGroupAndBringsThemBack)
{
    CreateTree();
    m_tree.RunCommand(Tree::ID_ONLINE_ONLY);
    ASSERT_EQ(m_pParam->m_nShowOnLineUser, 1);
    EXPECT_EQ(Dump(),
              "+ 我的好友 [3/4]\n    Amy\n    Dan\n    Cat\n+ 同事 [2/2]\n    Ace\n    Dan\n+ 同学 [1/1]\n    Eve\n"
              "+ 陌生人 [1/1]\n    Sam\n+ 黑名单 [0/1]\n");

    // Dan goes offline: both his items go and both captions count him off.
    m_pRelation->GetUser(104)->ChangeState(1);
    m_tree.UpdateState(104, false);
    EXPECT_EQ(UserItem(104, 1), nullptr);
    EXPECT_EQ(UserItem(104, 11), nullptr);
    EXPECT_EQ(m_tree.FindGroupNode(11)->m_strText, L"同事 [1/2]");
    // He comes back: an item again in each of his groups.
    m_pRelation->GetUser(104)->ChangeState(6);
    m_tree.UpdateState(104, true);
    EXPECT_NE(UserItem(104, 1), nullptr);
    EXPECT_NE(UserItem(104, 11), nullptr);

    m_tree.RunCommand(Tree::ID_ONLINE_ONLY);
    EXPECT_EQ(m_pParam->m_nShowOnLineUser, 0);
    EXPECT_EQ(Dump(), kBuiltDump);
}

TEST_F(FriendTree, NameChangeResortsBothGroupsOfTheUser)
{
    CreateTree();
    strcpy(m_pRelation->GetUser(104)->m_remarkName, "Abe");
    m_tree.UpdateUserName(104);
    EXPECT_EQ(Dump(),
              "+ 我的好友 [3/4]\n    Abe\n    Amy\n    Cat\n    Bob\n+ 同事 [2/2]\n    Abe\n    Ace\n+ 同学 [1/1]\n    Eve\n"
              "+ 陌生人 [1/1]\n    Sam\n+ 黑名单 [0/1]\n    Zoe\n");
}

TEST_F(FriendTree, FriendComingOnlineFlashesFourColoursThenGetsHisOwnBack)
{
    CreateTree();
    Item* pItem = UserItem(102, 1);
    const COLORREF clrText = pItem->m_clrText;
    const COLORREF clrDescription = pItem->m_clrDescription;
    m_pRelation->GetUser(102)->ChangeState(6);
    m_tree.UpdateState(102, false);
    EXPECT_EQ(m_host.m_calls, std::vector<std::string>{"notice 102"});
    EXPECT_FALSE(m_tree.IsFlashIdle());
    // Coming online again within the flash adds no second entry.
    m_pRelation->GetUser(102)->ChangeState(1);
    m_pRelation->GetUser(102)->ChangeState(6);
    m_tree.UpdateState(102, false);

    const struct {
        int nTicks;
        COLORREF clr;
    } kSteps[] = {{1, RGB(255, 0, 0)}, {4, RGB(255, 0, 0)}, {1, RGB(0, 255, 0)}, {5, RGB(255, 255, 0)}, {5, RGB(0, 128, 255)}};
    int nTick = 0;
    for (const auto& s : kSteps) {
        for (int i = 0; i < s.nTicks; ++i, ++nTick)
            m_tree.OnFlashTick();
        EXPECT_EQ(pItem->m_clrText, s.clr) << "after tick " << nTick;
        EXPECT_EQ(pItem->m_clrDescription, s.clr) << "after tick " << nTick;
    }
    for (int i = 0; i < 4; ++i)
        m_tree.OnFlashTick();
    EXPECT_EQ(pItem->m_clrText, RGB(0, 128, 255)) << "blue lasts its 500 ms";
    m_tree.OnFlashTick();
    EXPECT_EQ(pItem->m_clrText, clrText);
    EXPECT_EQ(pItem->m_clrDescription, clrDescription);
    EXPECT_TRUE(m_tree.IsFlashIdle());
}

TEST_F(FriendTree, NoFlashForStrangersOrBeforeTheLogonNoticesSettle)
{
    CreateTree();
    m_host.m_bNoticesAllowed = false;
    m_pRelation->GetUser(102)->ChangeState(6);
    m_tree.UpdateState(102, false);
    EXPECT_TRUE(m_tree.IsFlashIdle());
    m_host.m_bNoticesAllowed = true;
    m_pRelation->GetUser(201)->ChangeState(1);
    m_pRelation->GetUser(201)->ChangeState(6);
    m_tree.UpdateState(201, false);
    EXPECT_TRUE(m_tree.IsFlashIdle());
    EXPECT_TRUE(m_host.m_calls.empty());
}

TEST_F(FriendTree, GroupExpansionIsKeptInConfigIni)
{
    CTempDir dir;
    m_pParam->SetConfigPathSource([&](uint32_t) { return dir.File(L"config.ini"); });
    m_pParam->LoadUserParameter(42, 6);
    CreateTree();
    // Nothing stored: every group starts closed.
    for (uint16_t id : {1, 2, 3, 10, 11})
        EXPECT_TRUE(m_tree.FindGroupNode(id)->m_bCollapsed) << id;
    m_tree.Expand(m_tree.FindGroupNode(10), true);
    m_tree.Expand(m_tree.FindGroupNode(2), true);
    m_tree.SaveGroupExpandState();
    m_pParam->SaveUserParameter("amy");
    const std::wstring path = dir.File(L"config.ini");
    EXPECT_EQ(::GetPrivateProfileIntW(L"FriendTreeGroupState", L"10", -1, path.c_str()), 1);
    EXPECT_EQ(::GetPrivateProfileIntW(L"FriendTreeGroupState", L"2", -1, path.c_str()), 1);
    EXPECT_EQ(::GetPrivateProfileIntW(L"FriendTreeGroupState", L"11", -1, path.c_str()), 0);
    EXPECT_EQ(::GetPrivateProfileIntW(L"FriendTreeGroupState", L"1", -1, path.c_str()), 0);

    // The next session's tree opens what was open.
    m_tree.DestroyWindow();
    CUserParameter::RemoveInstance();
    m_pParam = CUserParameter::NewInstance();
    m_pParam->SetConfigPathSource([&](uint32_t) { return dir.File(L"config.ini"); });
    m_pParam->LoadUserParameter(42, 6);
    Tree second;
    ASSERT_TRUE(second.Create(&m_parent, CRect(0, 0, 240, 540), 1201, &m_host));
    second.InitTree();
    EXPECT_FALSE(second.FindGroupNode(10)->m_bCollapsed);
    EXPECT_FALSE(second.FindGroupNode(2)->m_bCollapsed);
    EXPECT_TRUE(second.FindGroupNode(11)->m_bCollapsed);
    EXPECT_TRUE(second.FindGroupNode(1)->m_bCollapsed);
}

struct stCommandCase {
    const char* name;
    std::function<void(CRelationManager&, CRecordingHost&)> setup;
    std::function<void(FriendTree&, Tree&)> act;
    std::vector<std::string> sent;
    std::vector<std::wstring> questions;
    std::vector<std::wstring> notices;
    std::function<void(CRelationManager&, Tree&)> check;
};

void Hit(FriendTree& f, Tree& t, uint32_t dwUser, uint16_t wGroup);
void HitGroup(Tree& t, uint16_t wGroup) { t.SetHitItem(t.FindGroupNode(wGroup)); }

class FriendTreeCommands : public FriendTree, public ::testing::WithParamInterface<stCommandCase> {
public:
    void Run(const stCommandCase& c)
    {
        if (c.setup)
            c.setup(*m_pRelation, m_host);
        CreateTree();
        c.act(*this, m_tree);
        EXPECT_EQ(m_host.m_sent, c.sent);
        EXPECT_EQ(m_host.m_questions, c.questions);
        EXPECT_EQ(m_host.m_notices, c.notices);
        if (c.check)
            c.check(*m_pRelation, m_tree);
    }
    using FriendTree::UserItem;
};

void Hit(FriendTree& f, Tree& t, uint32_t dwUser, uint16_t wGroup)
{
    t.SetHitItem(static_cast<FriendTreeCommands&>(f).UserItem(dwUser, wGroup));
}

const std::wstring kDeleteGroupQuestion = L"您确定要删除该组吗？\n删除后该组内联系人将自动移至系统默认\n分组“我的好友”。";

const stCommandCase kCommandCases[] = {
    {"delete a friend: 5/4 with group 0", nullptr, [](FriendTree& f, Tree& t) { Hit(f, t, 101, 1); t.RunCommand(Tree::ID_DELETE_FRIEND); },
     {"5/4 " + U32(101) + U16(0)}, {L"真的要删除 Amy吗？"}, {},
     [](CRelationManager& m, Tree& t) {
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
         EXPECT_EQ(m.GetUserInGroup(104, 11), nullptr);
         EXPECT_NE(m.GetUserInGroup(104, 1), nullptr);
         EXPECT_EQ(t.FindUserItem(104, t.FindGroupNode(11)), nullptr);
         EXPECT_NE(t.FindUserItem(104, t.FindGroupNode(1)), nullptr);
     }},
    {"move: 5/5 mode 2", nullptr, [](FriendTree&, Tree& t) { t.MoveOrCopyToGroup(10, 101, 1, true); },
     {"5/5 " + U16(1) + U16(10) + U32(101) + U8(2)}, {}, {},
     [](CRelationManager& m, Tree& t) {
         EXPECT_NE(m.GetUserInGroup(101, 10), nullptr);
         EXPECT_EQ(m.GetUserInGroup(101, 1), nullptr);
         EXPECT_NE(t.FindUserItem(101, t.FindGroupNode(10)), nullptr);
         EXPECT_EQ(t.FindUserItem(101, t.FindGroupNode(1)), nullptr);
     }},
    {"copy: 5/5 mode 1", nullptr, [](FriendTree&, Tree& t) { t.MoveOrCopyToGroup(10, 101, 1, false); },
     {"5/5 " + U16(1) + U16(10) + U32(101) + U8(1)}, {}, {},
     [](CRelationManager& m, Tree& t) {
         EXPECT_NE(m.GetUserInGroup(101, 10), nullptr);
         EXPECT_NE(m.GetUserInGroup(101, 1), nullptr);
         EXPECT_NE(t.FindUserItem(101, t.FindGroupNode(1)), nullptr);
     }},
    {"moving to the strangers asks and deletes the friend", nullptr, [](FriendTree&, Tree& t) { t.MoveOrCopyToGroup(2, 101, 1, true); },
     {"5/4 " + U32(101) + U16(0), "5/27 " + U32(101) + Zeros(212)}, {L"真的要删除 Amy吗？"}, {},
     [](CRelationManager& m, Tree& t) {
         EXPECT_NE(m.GetUserInGroup(101, 2), nullptr);
         EXPECT_EQ(m.GetFriend(101), nullptr);
         EXPECT_NE(t.FindUserItem(101, t.FindGroupNode(2)), nullptr);
     }},
    {"moving into a group that holds him is refused", nullptr, [](FriendTree&, Tree& t) { t.MoveOrCopyToGroup(11, 104, 1, true); },
     {}, {}, {L"Dan已经存在于该分组中！"}, nullptr},
    {"a new group takes the first free id, 11 between 10 and 12",
     [](CRelationManager& m, CRecordingHost&) {
         m.DeleteFriendGroup(11);
         m.AddFriendGroup(12, "x");
     },
     [](FriendTree&, Tree& t) { t.RunCommand(Tree::ID_ADD_GROUP); }, {"5/6 " + U16(11) + Zeros(33)}, {}, {},
     [](CRelationManager& m, Tree& t) {
         EXPECT_NE(m.GetFriendGroup(11), nullptr);
         ASSERT_NE(t.FindGroupNode(11), nullptr);
         EXPECT_EQ(t.GetNextItem(t.FindGroupNode(11), true), t.FindGroupNode(2)) << "right before the strangers";
     }},
    {"the 16th custom group is refused",
     [](CRelationManager& m, CRecordingHost&) {
         for (uint16_t id = 12; id <= 24; ++id)
             m.AddFriendGroup(id, "g");
     },
     [](FriendTree&, Tree& t) { t.RunCommand(Tree::ID_ADD_GROUP); }, {}, {}, {L"对不起，最大只能创建15个自定义分组！"}, nullptr},
    {"deleting a group: 5/4 for a member also in my friends, 5/5 for the others, then 5/7", nullptr,
     [](FriendTree&, Tree& t) {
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
         HitGroup(t, 12);
         t.RunCommand(Tree::ID_DELETE_GROUP);
     },
     {"5/7 " + U16(12)}, {}, {}, nullptr},
    {"a system group cannot be deleted", nullptr,
     [](FriendTree&, Tree& t) {
         HitGroup(t, 1);
         t.RunCommand(Tree::ID_DELETE_GROUP);
     },
     {}, {}, {L"系统分组不能删除。"}, nullptr},
    {"moving a group up sends 5/47 and waits for the reply", nullptr,
     [](FriendTree&, Tree& t) {
         HitGroup(t, 10);
         t.RunCommand(Tree::ID_GROUP_UP);
     },
     {"5/47 " + U16(10) + U8(1) + U8(0)}, {}, {}, [](CRelationManager& m, Tree&) { EXPECT_EQ(m.GetFriendGroup(10)->m_order, 1); }},
    {"the last group does not move down", nullptr,
     [](FriendTree&, Tree& t) {
         HitGroup(t, 10);
         t.RunCommand(Tree::ID_GROUP_DOWN);
     },
     {}, {}, {}, nullptr},
    {"black-listing: 5/37 and the cleared remark 5/27", nullptr,
     [](FriendTree& f, Tree& t) { Hit(f, t, 101, 1); t.RunCommand(Tree::ID_ADD_TO_BLACK); },
     {"5/37 " + U32(101), "5/27 " + U32(101) + Zeros(212)}, {L"您真的要把 Amy加入到黑名单吗？"}, {},
     [](CRelationManager& m, Tree& t) {
         EXPECT_NE(m.GetUserInGroup(101, 3), nullptr);
         EXPECT_EQ(m.GetUserInGroup(101, 1), nullptr);
         EXPECT_NE(t.FindUserItem(101, t.FindGroupNode(3)), nullptr);
         EXPECT_EQ(t.FindUserItem(101, t.FindGroupNode(1)), nullptr);
     }},
    {"taking someone off the black list tells the server: 5/4 with group 3", nullptr,
     [](FriendTree& f, Tree& t) { Hit(f, t, 301, 3); t.RunCommand(Tree::ID_BLACK_DELETE); }, {"5/4 " + U32(301) + U16(3)}, {}, {},
     [](CRelationManager& m, Tree& t) {
         EXPECT_EQ(m.GetUser(301), nullptr);
         EXPECT_EQ(t.FindUserItem(301, t.FindGroupNode(3)), nullptr);
     }},
    {"a black-listed user dropped on the strangers: 5/5 from 3 to 2", nullptr,
     [](FriendTree& f, Tree& t) {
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
         t.OnDragItemToRoot(t.FindGroupNode(10), static_cast<FriendTreeCommands&>(f).UserItem(201, 2));
     },
     {"5/10 " + U32(201) + U32(10)}, {}, {},
     [](CRelationManager& m, Tree& t) {
         EXPECT_EQ(m.GetUserInGroup(201, 10), nullptr);
         EXPECT_EQ(t.FindUserItem(201, t.FindGroupNode(10)), nullptr);
     }},
    {"dropping while offline fails", [](CRelationManager&, CRecordingHost& h) { h.m_wOwnState = 1; },
     [](FriendTree& f, Tree& t) {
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

void PrintTo(const stCommandCase& c, std::ostream* os)
{
    *os << c.name;
}

TEST_P(FriendTreeCommands, SendsItsRecordsAndChangesTheModel)
{
    Run(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Table, FriendTreeCommands, ::testing::ValuesIn(kCommandCases));

} // namespace