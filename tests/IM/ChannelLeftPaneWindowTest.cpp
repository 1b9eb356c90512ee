// The channel window's left pane on the screen, over the channel fixture:
// the mode requests that reach the test server, the answers that change
// the panes only in my own room, the mode bar's tab 2 with its arrow zone,
// the manager list's order and the greying of its menu, the find bar's
// buttons, the full-text tip that lets clicks through to the tree, and the
// entering-wait box that gives up only on a release inside "取消".
#include "FakeServer/FakeServer.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/VoiceChannel/Panes/VoiceChannelChatLeftDlg.h"
#include "IM/VoiceChannel/Tree/FullTextShowTips.h"
#include "IM/VoiceChannel/Tree/MemberTreeMenuIds.h"
#include "IM/VoiceChannel/Window/EnterChannelWaitingDlg.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/PointerDrag.h"
#include "Support/Window/ReferenceImage.h"
#include "TreeTestSupport.h"
#include "Voice/ChannelFixture.h"
#include "Voice/MainConnectionRig.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {
using namespace channel_fixture;

class CTestPane : public CVoiceChannelChatLeftDlg {
public:
    POINT CursorPos() const override { return m_ptCursor; }
    void Notice(const std::wstring& text) override { m_notices.push_back(text); }
    void TrackModeMenu() override { ++m_nMenus; }

    POINT m_ptCursor = {0, 0};
    std::vector<std::wstring> m_notices;
    int m_nMenus = 0;
};

// A parent that notes the mode bar's releases.
class CTabSpy : public CTestHost {
public:
    CTabSpy() : CTestHost(300, 60) {}
    std::vector<int> m_tabs;

protected:
    afx_msg LRESULT OnTab(WPARAM wParam, LPARAM)
    {
        m_tabs.push_back(static_cast<int>(wParam));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTabSpy, CTestHost)
    ON_MESSAGE(CChannelManagerModeBar::WM_TAB_RELEASED, OnTab)
END_MESSAGE_MAP()

LPARAM At(CPoint pt)
{
    return MAKELPARAM(pt.x, pt.y);
}

class ChannelLeftPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        // The pane reads its colours from the skin's colour file.
        wcsncpy(Singleton<CSkinParameter>::NewInstance()->m_szCurSkinPath, BuiltSkinFolder().c_str(), 260);
        Singleton<CHeadImageManager>::NewInstance();
        ASSERT_TRUE(m_pane.Create(CTestPane::IDD, &m_host));
        m_pane.MoveWindow(0, 0, 250, 420);
        m_pane.ShowWindow(SW_SHOW);
        m_pane.m_tree.ClearAll();
        m_pane.m_tree.InitMemberListTree(false);
    }
    void TearDown() override
    {
        m_pane.DestroyWindow();
        Singleton<CHeadImageManager>::RemoveInstance();
        Singleton<CSkinParameter>::RemoveInstance();
    }
    CVoiceChannel& Model() { return m_fixture.Model(); }
    // The middle of a tab, or of its arrow zone, on the screen.
    POINT OnTab2(bool bArrow)
    {
        const CRect& rc = m_pane.m_modeBar.m_rcTab[CChannelManagerModeBar::TAB_MODE];
        CPoint pt(bArrow ? rc.right - 5 : rc.left + 10, rc.CenterPoint().y);
        m_pane.m_modeBar.ClientToScreen(&pt);
        return pt;
    }
    void ReleaseOnTab2(bool bArrow)
    {
        m_pane.m_ptCursor = OnTab2(bArrow);
        CPoint pt = m_pane.m_ptCursor;
        m_pane.m_modeBar.ScreenToClient(&pt);
        m_pane.m_modeBar.SendMessage(WM_LBUTTONUP, 0, At(pt));
    }
    std::wstring ModeText() const { return m_pane.m_modeBar.m_strText[CChannelManagerModeBar::TAB_MODE]; }

    CTreeResources m_resources;
    CFakeInput m_input;
    CChannelFixture m_fixture;
    CTestHost m_host{270, 440};
    CTestPane m_pane;
};

// A press on the pane's background, with the button held, drags the window
// it lies in by the pointer's travel; one handled after its release moves
// nothing.
TEST_F(ChannelLeftPane, APressOnTheBackgroundDragsTheWindow)
{
    const POINT at = BodyPoint(m_pane.m_hWnd);
    const SIZE moved = DragWithPointer(m_pane.m_hWnd, at, {30, 20});
    EXPECT_EQ(30, moved.cx);
    EXPECT_EQ(20, moved.cy);
    EXPECT_TRUE(LatePressLetsTheQuitThrough(m_pane.m_hWnd, at));
}

TEST_F(ChannelLeftPane, OnlyAnotherModeIsAskedForAndTheRecordReachesTheServer)
{
    CMainConnectionRig rig;
    CFakeServer server;
    ASSERT_TRUE(server.Start());
    server.Expect(13, 79);
    ASSERT_TRUE(rig.Connect(server.GetPort()));
    Place(Model(), kMe, kFirst, POWER_VISITOR);
    Model().FindSubChannel(kFirst)->byMicMode = SubChannel::MIC_MANAGERS;
    m_pane.RequestChangeChannelMode(SubChannel::MIC_MANAGERS);
    m_pane.RequestChangeChannelMode(SubChannel::MIC_QUEUE);
    ASSERT_TRUE(server.WaitDone()) << server.GetError();
    const std::string record = server.Received().at(0);
    ASSERT_GE(record.size(), 17u) << "the frame may pad the record";
    const uint64_t qwID = kChannelID;
    EXPECT_EQ(std::string("\x0D\x4F", 2), record.substr(0, 2));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&qwID), 8), record.substr(6, 8));
    EXPECT_EQ(std::string("\x0A\x00\x03", 3), record.substr(14, 3)) << "my sub-channel, then the mode; the same mode went first and sent nothing";
}

TEST_F(ChannelLeftPane, AnswersChangeThePanesOnlyForMyRoom)
{
    SubChannel& hall = Model().m_hall;
    EXPECT_EQ(L"自由模式", ModeText());
    EXPECT_EQ(CTestPane::UPPER_MANAGERS, m_pane.UpperPane());
    EXPECT_TRUE(m_pane.m_managerList.IsWindowVisible());

    m_pane.ChangeChannelModeReturn(kFirst, SubChannel::MIC_QUEUE, 1, kOwner);
    EXPECT_EQ(L"自由模式", ModeText()) << "an answer for another room changes nothing";
    EXPECT_EQ(CTestPane::UPPER_MANAGERS, m_pane.UpperPane());

    m_pane.ChangeChannelModeReturn(0, SubChannel::MIC_QUEUE, 1, 0);
    EXPECT_EQ(L"麦序模式", ModeText());
    EXPECT_EQ(CTestPane::UPPER_MIC, m_pane.UpperPane()) << "the queue shows without its pane's class";
    EXPECT_EQ(CChannelManagerModeBar::TAB_MODE, m_pane.m_modeBar.m_nCurrent);
    EXPECT_FALSE(m_pane.m_managerList.IsWindowVisible());

    hall.micQueue = {kOwner, kGeneral};
    hall.byControlledMic = 1;
    hall.byGrabMicAllowed = 0;
    m_pane.ChangeChannelModeReturn(0, SubChannel::MIC_FREE, 1, 999);
    EXPECT_EQ(L"自由模式", ModeText()) << "a changer who left still changes the panes";
    EXPECT_EQ(CTestPane::UPPER_MANAGERS, m_pane.UpperPane()) << "the queue pane was up";
    EXPECT_TRUE(hall.micQueue.empty());
    EXPECT_EQ(0, hall.byControlledMic);
    EXPECT_EQ(1, hall.byGrabMicAllowed);

    m_pane.ShowSpeakerList();
    m_pane.ChangeChannelModeReturn(0, SubChannel::MIC_MANAGERS, 1, kOwner);
    EXPECT_EQ(L"主席模式", ModeText());
    EXPECT_EQ(CTestPane::UPPER_SPEAKERS, m_pane.UpperPane()) << "the queue pane was not up";

    m_pane.ChangeChannelModeReturn(0, SubChannel::MIC_QUEUE, 3, kOwner);
    m_pane.ChangeChannelModeReturn(0, SubChannel::MIC_QUEUE, 0, kOwner);
    EXPECT_EQ((std::vector<std::wstring>{L"您没有改变当前频道模式的权限！", L"转换频道模式失败！"}), m_pane.m_notices);
    EXPECT_EQ(L"主席模式", ModeText());
}

TEST_F(ChannelLeftPane, Tab2ShowsTheQueueOnlyInMode3AndItsArrowOpensTheMenuForManagers)
{
    ReleaseOnTab2(false);
    EXPECT_EQ(CTestPane::UPPER_MANAGERS, m_pane.UpperPane()) << "mode 1: the pane stays";
    EXPECT_EQ(CChannelManagerModeBar::TAB_MODE, m_pane.m_modeBar.m_nCurrent) << "the bar moves its highlight itself";
    Model().m_hall.byMicMode = SubChannel::MIC_QUEUE;
    m_pane.ShowManagerList();
    ReleaseOnTab2(false);
    EXPECT_EQ(CTestPane::UPPER_MIC, m_pane.UpperPane());

    ReleaseOnTab2(true);
    EXPECT_EQ(0, m_pane.m_nMenus) << "a visitor gets no mode menu";
    Place(Model(), kMe, 0, POWER_VISITOR, STAFF_SUPER_ADMIN);
    ReleaseOnTab2(true);
    EXPECT_EQ(1, m_pane.m_nMenus) << "the super administrator does";
    EXPECT_EQ(CTestPane::UPPER_MIC, m_pane.UpperPane()) << "the arrow does not switch the pane";
}

TEST_F(ChannelLeftPane, ManagerRowsGoStaffThenPowerThenNameAndADemotedManagerLosesHisRow)
{
    CChannelManagerList& list = m_pane.m_managerList;
    list.ResetManagerList();
    EXPECT_EQ((std::vector<uint32_t>{kSuperAdmin, kOfficial, kService, kOwner, kGeneral, kSubManager, kSecondManager, kInherited,
                                     kHallManager}),
              list.RowUsers())
        << "staff 1, 3, 2, then the power held in the own room; equal names by id";
    strcpy(Model().FindSubChannel(kFirst)->managers[kSubManager].szNickName, "abd");
    strcpy(Model().FindSubChannel(kSecond)->managers[kSecondManager].szNickName, "abc");
    list.ReLoadMangerList();
    EXPECT_EQ((std::vector<uint32_t>{kSuperAdmin, kOfficial, kService, kOwner, kGeneral, kSecondManager, kSubManager, kInherited,
                                     kHallManager}),
              list.RowUsers())
        << "\"abc\" before \"abd\"";
    EXPECT_EQ(0, CChannelManagerList::CompareUsers(Model(), kOwner, kOwner));
    EXPECT_EQ(-1, CChannelManagerList::CompareUsers(Model(), kMember, kGuest)) << "two without a record go by id";
    EXPECT_EQ(1, CChannelManagerList::CompareUsers(Model(), kGuest, kMember));

    ChannelMember demoted = *Model().FindMember(kHallManager);
    demoted.byPower = POWER_MEMBER;
    list.AddManager(demoted);
    demoted.byPower = POWER_GUEST;
    list.AddManager(*Model().FindMember(kGuest));
    EXPECT_EQ(8, list.GetItemCount()) << "the demoted manager's row went, a guest gets none";
    EXPECT_EQ(7, list.DeleteManager(kOwner));
}

// The hall's power list names plain members too; their records give no row.
TEST_F(ChannelLeftPane, APlainMembersRecordGivesNoManagerRow)
{
    CChannelManagerList& list = m_pane.m_managerList;
    stChannelMaster& record = Model().m_hall.managers[kMember];
    record.dwUserID = kMember;
    record.byPower = POWER_MEMBER;
    stChannelMaster& guest = Model().m_hall.managers[kGuest];
    guest.dwUserID = kGuest;
    guest.byPower = POWER_GUEST;
    list.ResetManagerList();
    const std::vector<uint32_t> rows = list.RowUsers();
    EXPECT_EQ(0, std::count(rows.begin(), rows.end(), kMember));
    EXPECT_EQ(0, std::count(rows.begin(), rows.end(), kGuest));
    EXPECT_EQ(1, std::count(rows.begin(), rows.end(), kHallManager)) << "a manager keeps his";
}

TEST_F(ChannelLeftPane, TheManagerMenuGreysByMyPowerOverTheTarget)
{
    const CVoiceChannel& model = Model();
    const auto look = [&](uint32_t dwMe, uint32_t dwTarget) {
        return CChannelManagerList::MenuLook(model, *model.FindMember(dwMe), *model.FindMember(dwTarget));
    };
    struct Case {
        uint32_t dwMe, dwTarget;
        unsigned nItem;
        bool bEnabled;
    };
    const Case kCases[] = {
        {kOwner, kGeneral, ID_MEMBER_REVOKE_GENERAL, true},
        {kHallManager, kGeneral, ID_MEMBER_REVOKE_GENERAL, false},
        {kSuperAdmin, kGeneral, ID_MEMBER_REVOKE_GENERAL, true},
        {kOwner, kOwner, ID_MEMBER_SECRET_CHAT, false},
        {kOwner, kOwner, ID_MANAGER_ADD_FRIEND, false},
        {kOwner, kGeneral, ID_MEMBER_INFO, true},
        {kOwner, kSubManager, ID_MEMBER_REVOKE_SUB_MANAGER, true},
        {kOwner, kHallManager, ID_MEMBER_REVOKE_SUB_MANAGER, false},
        {kOwner, kHallManager, ID_MEMBER_REVOKE_HALL_MANAGER, true},
        {kGeneral, kHallManager, ID_MEMBER_REVOKE_HALL_MANAGER, true},
        {kSubManager, kHallManager, ID_MEMBER_REVOKE_HALL_MANAGER, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.bEnabled, look(c.dwMe, c.dwTarget).IsEnabled(c.nItem)) << c.dwMe << " over " << c.dwTarget << ": " << c.nItem;
}

TEST_F(ChannelLeftPane, TheModeBarReportsEveryReleaseAndMinusOneOutsideTheTabs)
{
    CTabSpy spy;
    CChannelManagerModeBar bar;
    ASSERT_TRUE(bar.Create(CChannelManagerModeBar::IDD, &spy));
    bar.MoveWindow(0, 0, 300, bar.BarHeight());
    const CRect rcLast = bar.m_rcTab[CChannelManagerModeBar::TAB_MODE];
    bar.SendMessage(WM_LBUTTONUP, 0, At(CPoint(rcLast.right + 5, 5)));
    EXPECT_EQ(0, bar.m_nCurrent) << "outside the tabs nothing changes";
    bar.SendMessage(WM_LBUTTONUP, 0, At(bar.m_rcTab[1].CenterPoint()));
    EXPECT_EQ(1, bar.m_nCurrent);
    bar.SendMessage(WM_LBUTTONUP, 0, At(bar.m_rcTab[1].CenterPoint()));
    EXPECT_EQ((std::vector<int>{-1, 1, 1}), spy.m_tabs) << "every release is told";
    bar.DestroyWindow();
}

TEST_F(ChannelLeftPane, FindBarButtonsAndTheExpandButtonsStates)
{
    CChannelFindAndLocMyPosBarDlg& bar = m_pane.m_findBar;
    CRect rcFind;
    bar.m_btnFind.GetWindowRect(&rcFind);
    EXPECT_TRUE(bar.IsPointOnFindButton(rcFind.CenterPoint().x, rcFind.CenterPoint().y));
    EXPECT_FALSE(bar.IsPointOnFindButton(rcFind.right + 3, rcFind.CenterPoint().y));
    CChannelFindAndLocMyPosBarDlg loose;
    EXPECT_FALSE(loose.IsPointOnFindButton(rcFind.CenterPoint().x, rcFind.CenterPoint().y)) << "without its window";

    EXPECT_EQ(457u, bar.ExpandIcon());
    EXPECT_STREQ(L"展开所有频道", bar.ExpandTip()) << "the tip names what a click does";
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIND_BAR_EXPAND, BN_CLICKED), reinterpret_cast<LPARAM>(bar.m_btnExpand.m_hWnd));
    EXPECT_TRUE(m_pane.m_bAllExpanded);
    EXPECT_EQ(476u, bar.ExpandIcon());
    EXPECT_STREQ(L"收起所有频道", bar.ExpandTip());
    EXPECT_FALSE(m_pane.m_tree.FindChannelItem(kFirst)->m_bCollapsed);
    EXPECT_FALSE(m_pane.m_tree.FindChannelItem(kSecond)->m_bCollapsed);
}

TEST_F(ChannelLeftPane, ThePaneInMode3)
{
    m_pane.m_managerList.ResetManagerList();
    m_pane.OnChannelModeChange(SubChannel::MIC_QUEUE, 0);
    m_pane.ShowManagerList();
    CSettledCapture capture;
    ASSERT_TRUE(PumpUntil([&] { return capture.Take(m_pane.m_hWnd); }));
    EXPECT_TRUE(MatchesReference(capture.Shot(), L"ChannelLeftPane", {8, 40}));
}

TEST_F(ChannelLeftPane, TheFullTextTipNeverTakesTheFocusAndLetsClicksThrough)
{
    wyCommonTreeCtrlItem* hMember = m_pane.m_tree.FindMemberItem(kOwner);
    ASSERT_NE(nullptr, hMember);
    RECT rcItem;
    m_pane.m_tree.GetActualClient(hMember, rcItem);
    CRect rcTip(rcItem.left + 20, rcItem.top, rcItem.left + 150, rcItem.bottom);
    m_pane.m_tree.ClientToScreen(&rcTip);
    CFullTextShowTips tip;
    ASSERT_TRUE(tip.Create(&m_host, rcTip));
    tip.m_strText = L"一个名字很长很长的子频道";
    tip.m_crBack = RGB(221, 244, 255);
    tip.SetWindowPos(nullptr, rcTip.left, rcTip.top, rcTip.Width(), rcTip.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
    tip.ShowWindow(SW_SHOWNOACTIVATE);
    EXPECT_NE(tip.m_hWnd, ::GetActiveWindow());
    EXPECT_EQ(m_pane.m_tree.m_hWnd, ::WindowFromPoint(rcTip.CenterPoint())) << "the tree is what lies under the tip";
    MouseClicksAt(rcTip.CenterPoint(), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([&] { return m_pane.m_tree.GetSelectedItem() == hMember; })) << "the click reached the tree";
    CSettledCapture capture;
    ASSERT_TRUE(PumpUntil([&] { return capture.Take(tip.m_hWnd); }));
    EXPECT_TRUE(MatchesReference(capture.Shot(), L"FullTextShowTips", {8, 40}));
}

TEST_F(ChannelLeftPane, TheWaitBoxGivesUpOnlyOnAReleaseInsideCancel)
{
    int nCancels = 0;
    CEnterChannelWaitingDlg box([&] { ++nCancels; });
    box.ShowFor(&m_host, kChannelID);
    ASSERT_TRUE(box.GetSafeHwnd());
    box.KillTimer(CEnterChannelWaitingDlg::TIMER_ANIMATE);
    EXPECT_TRUE(box.HasAnimation());
    const CPoint inside = box.CancelRect().CenterPoint();
    const CPoint outside(box.CancelRect().left - 30, inside.y);
    box.SendMessage(WM_MOUSEMOVE, 0, At(inside));
    EXPECT_EQ(CEnterChannelWaitingDlg::STATE_HOVER, box.CancelState());
    box.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(inside));
    EXPECT_EQ(CEnterChannelWaitingDlg::STATE_PRESSED, box.CancelState());
    box.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(outside));
    EXPECT_EQ(CEnterChannelWaitingDlg::STATE_PRESSED, box.CancelState()) << "a pressed state stays";
    box.SendMessage(WM_LBUTTONUP, 0, At(outside));
    EXPECT_EQ(CEnterChannelWaitingDlg::STATE_NORMAL, box.CancelState());
    EXPECT_EQ(0, nCancels) << "pressed on 取消, released outside";

    CSettledCapture capture;
    ASSERT_TRUE(PumpUntil([&] { return capture.Take(box.m_hWnd); }));
    EXPECT_TRUE(MatchesReference(capture.Shot(), L"EnterChannelWaiting", {8, 40}));

    box.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(inside));
    box.SendMessage(WM_LBUTTONUP, 0, At(inside));
    EXPECT_EQ(CEnterChannelWaitingDlg::STATE_HOVER, box.CancelState());
    EXPECT_EQ(1, nCancels);
    box.DestroyWindow();
}
} // namespace
