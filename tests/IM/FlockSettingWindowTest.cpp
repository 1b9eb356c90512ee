// The flock settings window as its openers open it, against the scripted
// server: what each tab asks for and how often, the member page after each
// reply, what saving sends, the question on closing, answers for another
// flock, and the window on each tab against its reference picture.
#include "IM/Flock/FlockHeadImageManager.h"
#include "IM/Flock/Settings/FlockSettingDlg.h"
#include "IM/Flock/Settings/FlockSettingDlgManager.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/WindowLifeManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/DataList/DataList.h"
#include "Support/LogCapture.h"
#include "Support/MessagePump.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/StringConv.h"

#include "FindPageTestKit.h"
#include "FlockSettingTestKit.h"
#include "SentRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using findtest::U32;

// The logged-on user kOwn is also the creator named in FlockData. Only kFlock is put into the
// model; kOther serves solely for answers that must not fit the open window.
const uint32_t kOwn = 70001;
const uint32_t kFlock = 30001;
const uint32_t kOther = 30002;
const uint32_t kMember = 70013;

// Builds the basic data a reply would carry. The texts are in the OEM code page, as the model's
// flock name is, and the name equals the one the fixture gave the flock. Since nothing but the id
// depends on the argument, an answer for kOther differs from a fitting one by the flock alone.
stFlockInfoGroupUserCmd FlockData(uint32_t dwFlockID)
{
    stFlockInfoGroupUserCmd info;
    info.dwFlockID = dwFlockID;
    appCopyText(info.szName, appWideToAnsi(L"Vorna玩家群", CP_OEMCP).c_str());
    info.dwCreatorID = kOwn;
    info.wKind = 7;
    info.wSubKind = 11;
    appCopyText(info.szAnnouncement, appWideToAnsi(L"周六晚上八点开黑", CP_OEMCP).c_str());
    info.dwMemberLimit = 200;
    return info;
}
} // namespace

// Adds the window's managers and two members to the shared fixture. Tests open the window through
// Open or the manager's static calls, drive it by messages, and read its pages directly.
class FlockSettingWindow : public CFlockWindowFixture {
protected:
    FlockSettingWindow() : CFlockWindowFixture(kOwn, kFlock) {}

    void SetUp() override
    {
        CFlockWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        Singleton<CWindowLifeManager>::NewInstance();
        m_pManager = Singleton<CFlockSettingDlgManager>::NewInstance();
        // State 6 is online and 1 is offline throughout these tests. The two members added here
        // are the two rows the member page must list.
        m_pRelations->AddUserToFlock(kFlock, kOwn, FLOCKMASK_CREATOR, "", false)->m_state = 6;
        m_pRelations->AddUserToFlock(kFlock, kMember, 0, "", false)->m_state = 6;
        // Equal versions mean the member list is current, so the member tab waits for states only.
        // A test that raises the server version makes the list old.
        Flock().m_version = 3;
        Flock().m_serverVersion = 3;
    }
    void TearDown() override
    {
        // The window goes first and its pending messages are pumped while both managers still
        // exist, because Window() looks it up through m_pManager. The managers are then removed in
        // the reverse order of their creation.
        if (CFlockSettingDlg* pDlg = Window())
            pDlg->DestroyWindow();
        PumpPending();
        Singleton<CFlockSettingDlgManager>::RemoveInstance();
        Singleton<CWindowLifeManager>::RemoveInstance();
        CFlockWindowFixture::TearDown();
    }

    // Null when no window is open for kFlock, which is how the tests check that it closed or never
    // opened.
    CFlockSettingDlg* Window() { return m_pManager->FindFlockSettingDlg(kFlock); }

    // Opens as the openers do; what it sends is checked.
    CFlockSettingDlg& Open(IFlockWindows::EPage page, const std::vector<std::string>& sent, const char* pszCase)
    {
        // An empty list of records means that the opening must send nothing. The window must exist
        // afterwards because the result is dereferenced, so tests expecting no window call the
        // manager directly.
        ExpectSentRecords(m_server, [&] { CFlockSettingDlgManager::OpenFlockSetting(kFlock, true, page); }, sent, pszCase);
        PumpPending();
        return *Window();
    }
    void ClickTab(int nTab, const std::vector<std::string>& sent, const char* pszCase)
    {
        // SendMessage returns only after the dialog has handled the click, so whatever the handler
        // sends falls inside the checked call. Posted messages run in the pump that follows.
        ExpectSentRecords(m_server, [&] { Window()->SendMessage(WM_SKINTAB_CLICKED, 0, nTab); }, sent, pszCase);
        PumpPending();
    }
    // The member data came: the reply's key runs its oldest callback.
    void MembersReply(uint8_t byKey)
    {
        // One call runs one callback, so two requests need two calls before both are answered.
        m_pHelper->PopReplyCallBack(byKey, kFlock);
        PumpPending();
    }
    CPixelBuffer Shot(CFlockSettingDlg& dlg)
    {
        // Pending messages are handled before the forced redraw, so late changes of layout or text
        // are in the picture, and again after it, before the capture.
        PumpPending();
        dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        return CaptureWindow(dlg.m_hWnd);
    }

    CFlockSettingDlgManager* m_pManager = nullptr;
    // An answer must be queued with Then before the action that opens the box, since the box is
    // modal inside that action. Shown() keeps growing over a test, so loops compare its size
    // before and after.
    CMessageBoxAnswerer m_answers;
};

// The request for the basic data. A window sends it when the data tab is first shown, and
// returning to that tab sends nothing more.
const std::string kAskFlockData = SentCmd(6, 27, U32(kFlock));

TEST_F(FlockSettingWindow, OpeningTwiceShowsOneWindowAndAsksOnce)
{
    CFlockSettingDlg& dlg = Open(IFlockWindows::PAGE_BASE, {kAskFlockData}, "first opening");
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(CFlockSettingDlg::TAB_COUNT, dlg.m_tab.GetTabCount());
    EXPECT_EQ(L"群设置-Vorna玩家群", findtest::Text(dlg));
    // The empty list checks that the existing window comes back without a second request.
    CFlockSettingDlg& again = Open(IFlockWindows::PAGE_BASE, {}, "second opening");
    EXPECT_EQ(&dlg, &again);
    EXPECT_EQ(&dlg.m_baseSet, dlg.m_pCurPage);
}

TEST_F(FlockSettingWindow, ANonMemberGetsTheBasicDataAloneForTheWindowsLife)
{
    // Called directly because Open goes through OpenFlockSetting, which would give a member's
    // window.
    ExpectSentRecords(m_server, [&] { CFlockSettingDlgManager::OpenFlockBaseData(kFlock); }, {kAskFlockData}, "non-member");
    CFlockSettingDlg& dlg = *Window();
    EXPECT_EQ(1, dlg.m_tab.GetTabCount());
    EXPECT_EQ(L"群资料", std::wstring(dlg.m_tab.GetText(0).GetString()));
    // A member's opening later keeps the single tab; the request flags
    // stayed as InitTab found them.
    Open(IFlockWindows::PAGE_BASE, {}, "as a member");
    EXPECT_EQ(1, dlg.m_tab.GetTabCount());
}

TEST_F(FlockSettingWindow, NothingOpensWhileOffline)
{
    m_pMe->m_state = 1;
    // Open cannot be used here: it dereferences the window, and none may exist.
    ExpectSentRecords(m_server, [&] { CFlockSettingDlgManager::OpenFlockSetting(kFlock, true, IFlockWindows::PAGE_BASE); }, {},
                      "offline");
    EXPECT_EQ(nullptr, Window());
}

TEST_F(FlockSettingWindow, EachMemberTabAsksAgainAndEachReplyShowsThePage)
{
    // The server version decides which reply the page waits for: 3 against the local 3 takes the
    // states, 5 against 3 takes the whole list.
    const struct {
        uint32_t dwServerVersion;
        uint8_t byKey;
        const char* name;
    } kCases[] = {{3, CFlockCmdHelper::REPLY_MEMBER_STATES, "current list: states"},
                  {5, CFlockCmdHelper::REPLY_MEMBER_LIST, "old list: the whole list"}};
    for (const auto& c : kCases) {
        Flock().m_serverVersion = c.dwServerVersion;
        CFlockSettingDlg& dlg = Open(IFlockWindows::PAGE_BASE, {kAskFlockData}, c.name);
        // The record carries the local version, 3, in both cases; the server's 5 does not appear
        // in it.
        const std::string ask = SentCmd(6, 7, U32(kFlock) + U32(3));
        ClickTab(CFlockSettingDlg::TAB_MEMBERS, {ask}, c.name);
        ClickTab(CFlockSettingDlg::TAB_MEMBERS, {ask}, c.name);
        // Both clicks left a callback under the expected key, and neither changed the page.
        EXPECT_EQ(2u, m_pHelper->GetReplyCount(c.byKey)) << c.name;
        EXPECT_EQ(&dlg.m_baseSet, dlg.m_pCurPage) << c.name << ": the page waits for the reply";
        for (int nReply = 0; nReply < 2; ++nReply) {
            // Going back to the data tab before each reply proves that the second callback
            // switches the page too, and not merely that the first one left it there.
            dlg.SendMessage(WM_SKINTAB_CLICKED, 0, CFlockSettingDlg::TAB_BASE);
            MembersReply(c.byKey);
            EXPECT_EQ(&dlg.m_memberManage, dlg.m_pCurPage) << c.name << ", reply " << nReply;
            EXPECT_EQ(CFlockSettingDlg::TAB_MEMBERS, dlg.m_tab.m_nSelectedTab) << c.name;
            EXPECT_EQ(2, dlg.m_memberManage.m_list.GetItemCount()) << c.name;
        }
        // Closing here makes the next case start with a new window, which asks for the flock data
        // again.
        dlg.DestroyWindow();
        PumpPending();
        EXPECT_EQ(nullptr, Window()) << c.name;
    }
}

TEST_F(FlockSettingWindow, AReplyAfterTheWindowClosedOpensNothing)
{
    CFlockSettingDlg& dlg = Open(IFlockWindows::PAGE_BASE, {kAskFlockData}, "opening");
    ClickTab(CFlockSettingDlg::TAB_MEMBERS, {SentKind(6, 7)}, "members");
    dlg.DestroyWindow();
    PumpPending();
    // The callback queued by the click outlives the window, so the reply still runs it and must
    // cope with finding no window.
    MembersReply(CFlockCmdHelper::REPLY_MEMBER_STATES);
    EXPECT_EQ(nullptr, Window());
}

TEST_F(FlockSettingWindow, TheCardTabAsksForTheOwnCardUntilItCame)
{
    // Opening straight on the card page asks for the card alone; the flock data is asked for when
    // its own tab is first clicked.
    CFlockSettingDlg& dlg = Open(IFlockWindows::PAGE_CARD, {SentCmd(6, 50, U32(kFlock) + U32(kOwn))}, "card not yet come");
    EXPECT_EQ(&dlg.m_cardSet, dlg.m_pCurPage);
    EXPECT_EQ(CFlockSettingDlg::TAB_CARD, dlg.m_tab.m_nSelectedTab);
    // A non-zero allowance marks the own card as come. It is set in the model directly, in place
    // of a reply, and the later click on the card tab then sends nothing.
    Flock().m_pictureAllowance = 1;
    ClickTab(CFlockSettingDlg::TAB_BASE, {kAskFlockData}, "the data");
    ClickTab(CFlockSettingDlg::TAB_CARD, {}, "card came");
}

TEST_F(FlockSettingWindow, TheSettingsTabAsksForTheJoinRuleAndTheModeOnce)
{
    CFlockSettingDlg& dlg = Open(IFlockWindows::PAGE_NOTIFY, {SentCmd(6, 9, U32(kFlock)), SentCmd(6, 44, U32(kFlock))}, "first");
    EXPECT_EQ(&dlg.m_msgNotifySet, dlg.m_pCurPage);
    // Leaving for another tab and returning shows that the two requests belong to the window's
    // life and not to each showing of the page.
    ClickTab(CFlockSettingDlg::TAB_CARD, {SentKind(6, 50)}, "the card");
    ClickTab(CFlockSettingDlg::TAB_NOTIFY, {}, "again");
    dlg.UpdateAddWayDlgInfo(kFlock, 3);
    EXPECT_EQ(3, dlg.m_msgNotifySet.m_byAddWayFilled) << "the visible page takes the rule";
}

TEST_F(FlockSettingWindow, SavingSendsOnlyWhatTheShownPagesHold)
{
    // Neither the data nor the settings tab was shown: the card alone.
    CFlockSettingDlg& dlg = Open(IFlockWindows::PAGE_CARD, {SentKind(6, 50)}, "card");
    ASSERT_TRUE(dlg.m_baseSet.GetSafeHwnd()) << "the data page exists from the start";
    // The records 6/28 and 6/45, which a save with all three pages shown also sends, must be
    // missing here. Having a window handle therefore does not make the data page count as shown.
    ExpectSentRecords(m_server, [&] { dlg.SendMessage(WM_COMMAND, IDC_FLOCKSET_SAVE); }, {SentKind(6, 52), SentKind(6, 37)},
                      "saved");
    PumpPending();
    EXPECT_EQ(nullptr, Window()) << "saving closes";
}

TEST_F(FlockSettingWindow, EnterAndTabClicksWhileOfflineChangeNothing)
{
    CFlockSettingDlg& dlg = Open(IFlockWindows::PAGE_BASE, {kAskFlockData}, "opening");
    // Enter reaches a dialog as the command IDOK, which must neither send nor close.
    ExpectSentRecords(m_server, [&] { dlg.SendMessage(WM_COMMAND, IDOK); }, {}, "Enter");
    PumpPending();
    ASSERT_EQ(&dlg, Window()) << "only the button saves and closes";
    m_pMe->m_state = 1;
    ClickTab(CFlockSettingDlg::TAB_CARD, {}, "offline");
    m_pMe->m_state = 6;
    EXPECT_EQ(&dlg.m_baseSet, dlg.m_pCurPage);
    // The click made offline must not have used up the request: the same tab asks for the card
    // now.
    ClickTab(CFlockSettingDlg::TAB_CARD, {SentKind(6, 50)}, "online again");
    EXPECT_EQ(&dlg.m_cardSet, dlg.m_pCurPage);
}

TEST_F(FlockSettingWindow, AFailedDataCheckKeepsTheWindowOnTheDataTab)
{
    CFlockSettingDlg& dlg = Open(IFlockWindows::PAGE_NOTIFY, {SentKind(6, 9), SentKind(6, 44)}, "settings");
    ClickTab(CFlockSettingDlg::TAB_BASE, {kAskFlockData}, "the data");
    const stFlockInfoGroupUserCmd info = FlockData(kFlock);
    dlg.UpdateBaseDlgInfo(&info);
    // A blank name fails the data page's check. The window then moves to the settings tab, so that
    // the failed save has to bring it back to the data tab.
    dlg.m_baseSet.m_edtName.SetWindowText(L"");
    ClickTab(CFlockSettingDlg::TAB_NOTIFY, {}, "back to the settings");
    m_answers.Then(IDOK);
    ExpectSentRecords(m_server, [&] { dlg.SendMessage(WM_COMMAND, IDC_FLOCKSET_SAVE); }, {}, "blank name");
    PumpPending();
    // Stops the test before back() would be called on an empty list.
    ASSERT_FALSE(m_answers.Shown().empty());
    EXPECT_EQ(L"请填写群的名称！", m_answers.Shown().back().text);
    ASSERT_EQ(&dlg, Window());
    EXPECT_EQ(&dlg.m_baseSet, dlg.m_pCurPage);
    EXPECT_EQ(CFlockSettingDlg::TAB_BASE, dlg.m_tab.m_nSelectedTab);
}

TEST_F(FlockSettingWindow, ClosingAsksOnlyAfterTheUserChangedSomething)
{
    // Each row is one window's life: filled or not, typed or not, offline or not, then the answer
    // to the question and what must follow. The saving row expects four records because the data,
    // card and settings pages were all shown.
    const struct {
        bool bFilled;
        const wchar_t* pszTyped;  // into the name box; null: nothing typed
        bool bOffline;
        int nAnswer;  // 0: no question
        bool bStays;
        std::vector<std::string> sent;
        const char* name;
    } kCases[] = {
        {false, nullptr, false, 0, false, {}, "nothing filled"},
        {true, nullptr, false, 0, false, {}, "only looked at the filled pages"},
        {true, L"新群名", false, IDOK, false, {SentKind(6, 28), SentKind(6, 52), SentKind(6, 37), SentKind(6, 45)}, "是 saves"},
        {true, L"新群名", false, IDCANCEL, false, {}, "否 closes"},
        {true, L"新群名", false, CSysMsgDlg::IDCLOSEBOX, true, {}, "the box's close button keeps the window"},
        {false, L"新群名", false, IDCANCEL, false, {}, "typed before the data came"},
        {true, L"新群名", true, 0, false, {}, "offline closes at once"},
    };
    for (const auto& c : kCases) {
        CFlockSettingDlg& dlg = Open(IFlockWindows::PAGE_BASE, {kAskFlockData}, c.name);
        if (c.bFilled) {
            const stFlockInfoGroupUserCmd info = FlockData(kFlock);
            dlg.UpdateBaseDlgInfo(&info);
            PumpPending();
        }
        // The other pages were looked at too; their fills are no change.
        ClickTab(CFlockSettingDlg::TAB_CARD, {SentKind(6, 50)}, c.name);
        ClickTab(CFlockSettingDlg::TAB_NOTIFY, {SentKind(6, 9), SentKind(6, 44)}, c.name);
        // These answers fill the settings page after it was shown; a fill counted as a user's
        // change would raise the question in the second row.
        dlg.UpdateAddWayDlgInfo(kFlock, 1);
        dlg.UpdateNotifySetDlgInfo(kFlock, 5);
        ClickTab(CFlockSettingDlg::TAB_BASE, {}, c.name);
        if (c.pszTyped) {
            dlg.m_baseSet.m_edtName.SetWindowText(c.pszTyped);
            PumpPending();
        }
        if (c.nAnswer)
            m_answers.Then(c.nAnswer);
        // Set only after the tab clicks, which are ignored offline, and put back below so that the
        // next case can open its window.
        m_pMe->m_state = c.bOffline ? 1 : 6;
        // Boxes of earlier rows stay in the list. The fourth row, for example, starts with one box
        // and must end with two.
        const size_t nBoxes = m_answers.Shown().size();
        ExpectSentRecords(m_server, [&] { dlg.SendMessage(WM_COMMAND, IDC_FLOCKSET_CANCEL); }, c.sent, c.name);
        PumpPending();
        m_pMe->m_state = 6;
        const std::vector<stShownBox> shown = m_answers.Shown();
        ASSERT_EQ(nBoxes + (c.nAnswer ? 1 : 0), shown.size()) << c.name;
        if (c.nAnswer)
            EXPECT_EQ(L"您已经对设置作了修改，是否保存？", shown.back().text) << c.name;
        EXPECT_EQ(c.bStays, Window() != nullptr) << c.name;
        // Only the row answered with the box's close button still has its window here; it must go,
        // or the next opening would find it and send nothing.
        if (Window())
            Window()->DestroyWindow();
        PumpPending();
    }
}

TEST_F(FlockSettingWindow, AnswersForAnotherFlockAreReportedAndChangeNothing)
{
    CFlockSettingDlg& dlg = Open(IFlockWindows::PAGE_BASE, {kAskFlockData}, "opening");
    // The log may already hold such reports, so the test counts the increase: one for each of the
    // three updates.
    const size_t nBefore = AssertionReports("FALSE");
    const stFlockInfoGroupUserCmd info = FlockData(kOther);
    dlg.UpdateBaseDlgInfo(&info);
    dlg.UpdateAddWayDlgInfo(kOther, 3);
    dlg.UpdateNotifySetDlgInfo(kOther, 2);
    PumpPending();
    EXPECT_EQ(nBefore + 3, AssertionReports("FALSE"));
    EXPECT_EQ(L"", findtest::Text(dlg.m_baseSet.m_edtName));
    EXPECT_FALSE(dlg.IsModified());
}

TEST_F(FlockSettingWindow, TheWindowOnEachTabMatchesItsPicture)
{
    const stFlockInfoGroupUserCmd info = FlockData(kFlock);
    CFlockSettingDlg& dlg = Open(IFlockWindows::PAGE_BASE, {kAskFlockData}, "data");
    dlg.UpdateBaseDlgInfo(&info);
    EXPECT_TRUE(MatchesReference(Shot(dlg), L"FlockSettingBase", {8, 60}));
    ClickTab(CFlockSettingDlg::TAB_MEMBERS, {SentKind(6, 7)}, "members");
    // The member page appears only with the reply; without it the picture would still show the
    // data page.
    MembersReply(CFlockCmdHelper::REPLY_MEMBER_STATES);
    EXPECT_TRUE(MatchesReference(Shot(dlg), L"FlockSettingMembers", {8, 60}));
    ClickTab(CFlockSettingDlg::TAB_CARD, {SentKind(6, 50)}, "card");
    EXPECT_TRUE(MatchesReference(Shot(dlg), L"FlockSettingCard", {8, 60}));
    ClickTab(CFlockSettingDlg::TAB_NOTIFY, {SentKind(6, 9), SentKind(6, 44)}, "settings");
    // Both answers are fed before the picture so that it shows the settings filled.
    dlg.UpdateAddWayDlgInfo(kFlock, 1);
    dlg.UpdateNotifySetDlgInfo(kFlock, 1);
    EXPECT_TRUE(MatchesReference(Shot(dlg), L"FlockSettingNotify", {8, 60}));
}
