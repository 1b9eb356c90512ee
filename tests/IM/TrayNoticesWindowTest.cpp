// The notices of the tray corner and the system message window: where they
// slide for each taskbar, what they show of the server's text and of the
// friend, how they close, and how they look.
#include "FreeUI/windowlessre/FreeRichEditMessages.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Notice/NoticeDlgIds.h"
#include "IM/Notice/SysMessageDlg.h"
#include "IM/Notice/SysNotifyDlg.h"
#include "IM/Notice/SysOnLineMsgDlg.h"
#include "IM/Notice/TrayCorner.h"
#include "IM/Notice/WebHelper.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/ScopedSeam.h"
#include "Support/Window/ReferenceImage.h"

#include "IMTestSupport.h"
#include "TestTrayScreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
const uint32_t kFriend = 1001;
const uint32_t kOwnID = 9000;
// This id lies above 2147483647, the largest signed 32-bit value. Formatted as a signed number it
// would read -1294967295, so the notice has to treat ids as unsigned from end to end.
const uint32_t kBigFriend = 3000000001u;
// SetUp adds this friend without a nickname, so the notice must fall back to the id as the name.
const uint32_t kNamelessFriend = 1005;

// All three bars are meant for an 800 x 600 screen. This one fills the bottom 30 rows, the next
// fills the right 60 columns, and the floating one touches no edge.
const RECT kBottomBar = {0, 570, 800, 600};
const RECT kRightBar = {740, 0, 800, 600};
const RECT kFloatingBar = {200, 300, 400, 330};

std::vector<std::wstring> g_opened;
// Stands in for ShellExecuteW and records only the file argument, so no browser starts. The list
// is global because a plain function pointer cannot carry the fixture with it.
HINSTANCE WINAPI RecordOpen(HWND, LPCWSTR, LPCWSTR pszFile, LPCWSTR, LPCWSTR, INT)
{
    g_opened.push_back(pszFile);
    // ShellExecuteW reports success with a value above 32, so 42 makes the caller see a successful
    // open.
    return reinterpret_cast<HINSTANCE>(42);
}

CRect WindowRect(CWnd& wnd)
{
    CRect rc;
    wnd.GetWindowRect(&rc);
    return rc;
}

// Ticks the slide until it arrives (bounded).
void SlideIn(CTraySlideDlg& dlg)
{
    // Timer messages are sent directly, so no test waits for the real clock. At 2 pixels a tick
    // the longest way here, 240 pixels, takes about 120 ticks. The bound of 400 only keeps a slide
    // that never arrives from hanging the run.
    for (int i = 0; i < 400 && dlg.m_bSlideTimer; ++i)
        dlg.SendMessage(WM_TIMER, CTraySlideDlg::TIMER_SLIDE, 0);
}

// Gives each test a skin, a bottom taskbar, an own user and three friends, and takes them down
// again. The notices read their friend from process-wide singletons, so whatever SetUp creates
// must be gone before the next test.
class TrayNotices : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        CCommonDlgManager::NewInstance();
        // The skin folder is set up before any window exists, since the notices are drawn from it.
        m_logon = std::make_unique<CTestLogon>(BuiltSkinFolder());
        SetTestTaskbar(kBottomBar);
        // The notice's head is the logged-on user's view of his friend.
        Singleton<CMainCharacter>::NewInstance()->m_id = kOwnID;
        Singleton<CHeadImageManager>::NewInstance();
        m_pRelations = Singleton<CRelationManager>::NewInstance();
        m_pRelations->AddFriend(kFriend, 1, "");
        strcpy(m_pRelations->GetUser(kFriend)->m_nickName, "Alice");
        m_pRelations->GetUser(kFriend)->m_headNumber = 5;
        m_pRelations->GetUser(kFriend)->m_state = 6;
        m_pRelations->AddFriend(kBigFriend, 1, "");
        strcpy(m_pRelations->GetUser(kBigFriend)->m_nickName, "Big");
        m_pRelations->AddFriend(kNamelessFriend, 1, "");
        // The list outlives the fixture object, so addresses opened by an earlier test would
        // otherwise be counted here.
        g_opened.clear();
    }
    void TearDown() override
    {
        // Windows go first, while the skin and the friend models they use still exist, and the
        // pump then handles what their destruction left in the queue. GetInstance returns null
        // once a notice has closed itself, hence the checks.
        if (CSysOnLineMsgDlg* p = CSysOnLineMsgDlg::GetInstance())
            p->DestroyWindow();
        if (CSysNotifyDlg* p = CSysNotifyDlg::GetInstance())
            p->DestroyWindow();
        PumpPending();
        Singleton<CRelationManager>::RemoveInstance();
        Singleton<CHeadImageManager>::RemoveInstance();
        Singleton<CMainCharacter>::RemoveInstance();
        m_logon.reset();
        CCommonDlgManager::RemoveInstance();
    }

    // Both seams are members, so they are in place before SetUp and are undone only after
    // TearDown. Windows still closing there therefore never reach the real screen or shell.
    CScopedSeam<PFN_GETTRAYSCREEN> m_screen{SetTrayScreenSource, TestTrayScreen};
    CScopedSeam<PFN_SHELLEXECUTEW> m_open{SetShellExecuteForOpenURL, RecordOpen};
    std::unique_ptr<CTestLogon> m_logon;
    CRelationManager* m_pRelations = nullptr;
};
} // namespace

// A notice of 240 x 145 rests against the taskbar and starts hidden behind it. With the bottom bar
// the target is 800 - 240 = 560 and 570 - 145 = 425, and the start is at 570. With the right bar
// it is 740 - 240 = 500 and 600 - 145 = 455, and the start is at x 740, so the slide runs
// sideways. A floating or absent bar gives the top left corner, entered from one height below.
TEST(TraySlidePlace, TargetsForEachTaskbar)
{
    CScopedSeam screen(SetTrayScreenSource, TestTrayScreen);
    struct Case {
        const char* name;
        RECT rcTaskbar;
        POINT ptTarget;
        POINT ptStart;
        bool bHorizontal;
    };
    const Case kCases[] = {
        {"bottom", kBottomBar, {560, 425}, {560, 570}, false},
        {"right", kRightBar, {500, 455}, {740, 455}, true},
        {"floating", kFloatingBar, {0, 0}, {0, 145}, false},
        {"none", {0, 0, 0, 0}, {0, 0}, {0, 145}, false},
    };
    for (const Case& c : kCases) {
        SetTestTaskbar(c.rcTaskbar);
        const stTraySlidePlace place = GetTraySlidePlace(240, 145);
        EXPECT_EQ(c.ptTarget.x, place.ptTarget.x) << c.name;
        EXPECT_EQ(c.ptTarget.y, place.ptTarget.y) << c.name;
        EXPECT_EQ(c.ptStart.x, place.ptStart.x) << c.name;
        EXPECT_EQ(c.ptStart.y, place.ptStart.y) << c.name;
        EXPECT_EQ(c.bHorizontal, place.bHorizontal) << c.name;
    }
}

// The distance of 5 pixels is odd on purpose: y runs 25, 23, 21 and then 20, where a full step
// would overshoot to 19. Step returns true once the target is reached and goes on doing so without
// moving, so a late timer tick does no harm.
TEST(TraySlidePlace, StepsTwoPixelsAndStopsOnTheTarget)
{
    stTraySlidePlace place;
    place.ptTarget = {10, 20};
    place.ptStart = {10, 25};
    CTraySlide slide;
    slide.Reset(place);
    EXPECT_FALSE(slide.Step());
    EXPECT_EQ(23, slide.Current().y);
    EXPECT_FALSE(slide.Step());
    EXPECT_TRUE(slide.Step()) << "the last step is cut to the target";
    EXPECT_EQ(20, slide.Current().y);
    EXPECT_TRUE(slide.Step());
    EXPECT_EQ(20, slide.Current().y);
}

TEST_F(TrayNotices, OnlineNoticeSlidesUpAndClosesOnItsTimer)
{
    CSysOnLineMsgDlg::PopOnLineMsg(kFriend);
    CSysOnLineMsgDlg* pDlg = CSysOnLineMsgDlg::GetInstance();
    ASSERT_TRUE(pDlg);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    // The window keeps its full size while hidden: 570 + 145 = 715, which is below the 600 rows of
    // the screen.
    EXPECT_EQ(CRect(560, 570, 800, 715), WindowRect(*pDlg)) << "starts below the corner";
    EXPECT_TRUE(pDlg->m_bSlideTimer);
    // Time spent sliding must not count against the time the notice is shown, so the close timer
    // may not run yet.
    EXPECT_FALSE(pDlg->m_bCloseTimer);
    SlideIn(*pDlg);
    EXPECT_EQ(CRect(560, 425, 800, 570), WindowRect(*pDlg));
    EXPECT_TRUE(pDlg->m_bCloseTimer) << "the close timer starts at the target";
    // The conditional yields null exactly when the notice is the foreground window, so the
    // comparison fails in that case and holds in every other.
    EXPECT_EQ(pDlg->GetSafeHwnd(), ::GetForegroundWindow() == pDlg->GetSafeHwnd() ? nullptr : pDlg->GetSafeHwnd())
        << "the notice never takes the focus";
    // The timer message is sent by hand instead of waiting out the delay. The pump lets the
    // closing finish before the instance is asked for.
    pDlg->SendMessage(WM_TIMER, CTraySlideDlg::TIMER_CLOSE, 0);
    PumpPending();
    EXPECT_EQ(nullptr, CSysOnLineMsgDlg::GetInstance()) << "the notice deleted itself";
}

TEST_F(TrayNotices, OnlineNoticeFromTheRightAndForAFloatingTaskbar)
{
    SetTestTaskbar(kRightBar);
    CSysOnLineMsgDlg::PopOnLineMsg(kFriend);
    CSysOnLineMsgDlg* pDlg = CSysOnLineMsgDlg::GetInstance();
    ASSERT_TRUE(pDlg);
    // The start lies partly off the screen, as 740 + 240 = 980 passes the right edge at 800. Only
    // x changes during this slide.
    EXPECT_EQ(CRect(740, 455, 980, 600), WindowRect(*pDlg));
    SlideIn(*pDlg);
    EXPECT_EQ(CRect(500, 455, 740, 600), WindowRect(*pDlg)) << "left of the taskbar at the bottom";
    // The first notice is destroyed so that the next pop has to create a window and read the place
    // for the new taskbar.
    pDlg->DestroyWindow();

    SetTestTaskbar(kFloatingBar);
    CSysOnLineMsgDlg::PopOnLineMsg(kFriend);
    pDlg = CSysOnLineMsgDlg::GetInstance();
    ASSERT_TRUE(pDlg);
    EXPECT_EQ(CRect(0, 145, 240, 290), WindowRect(*pDlg));
    SlideIn(*pDlg);
    EXPECT_EQ(CRect(0, 0, 240, 145), WindowRect(*pDlg));
}

TEST_F(TrayNotices, OnlineNoticeNamesAndIds)
{
    // No notice exists yet, so this shows that an unknown id creates none. The same call at the
    // end of the test finds one open and must not touch it.
    CSysOnLineMsgDlg::PopOnLineMsg(424242);
    EXPECT_EQ(nullptr, CSysOnLineMsgDlg::GetInstance()) << "a user the model does not know is not shown";

    struct Case {
        uint32_t dwUserID;
        const wchar_t* pszName;
        const wchar_t* pszLink;
    };
    const Case kCases[] = {
        {kFriend, L"Alice", L"(1001)"},
        {kBigFriend, L"Big", L"(3000000001)"},
        {kNamelessFriend, L"1005", L"(1005)"},
    };
    // The previous notice is left open between the cases, so the second and third also check that
    // a pop moves on to the new friend. The instance is fetched again each time, so the test does
    // not depend on the window being reused.
    for (const Case& c : kCases) {
        CSysOnLineMsgDlg::PopOnLineMsg(c.dwUserID);
        CSysOnLineMsgDlg* pDlg = CSysOnLineMsgDlg::GetInstance();
        ASSERT_TRUE(pDlg);
        EXPECT_STREQ(c.pszName, pDlg->m_strName.GetString());
        CString link;
        pDlg->m_lnkID.GetWindowText(link);
        EXPECT_STREQ(c.pszLink, link.GetString());
    }
    CSysOnLineMsgDlg::PopOnLineMsg(424242);
    ASSERT_TRUE(CSysOnLineMsgDlg::GetInstance());
    // The last case of the loop was the nameless friend, so that id must still be shown.
    EXPECT_EQ(kNamelessFriend, CSysOnLineMsgDlg::GetInstance()->m_dwUserID) << "an unknown user leaves the notice as it was";
}

TEST_F(TrayNotices, CloseAllSwitchesNoticesOffUntilLogon)
{
    CSysOnLineMsgDlg::PopOnLineMsg(kFriend);
    ASSERT_TRUE(CSysOnLineMsgDlg::GetInstance());
    CSysOnLineMsgDlg::GetInstance()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ONLINE_CLOSE_ALL, BN_CLICKED), 0);
    PumpPending();
    EXPECT_EQ(nullptr, CSysOnLineMsgDlg::GetInstance());
    EXPECT_TRUE(CSysOnLineMsgDlg::AreNoticesSwitchedOff());
    // The switch is static and would outlast this test, leaving later notices suppressed. The
    // checks above it are EXPECT, not ASSERT, so this line runs even when one of them fails.
    CSysOnLineMsgDlg::SwitchNoticesOn();
    EXPECT_FALSE(CSysOnLineMsgDlg::AreNoticesSwitchedOff());
}

TEST_F(TrayNotices, OnlineNoticeLooksAsItsReference)
{
    CSysOnLineMsgDlg::PopOnLineMsg(kFriend);
    CSysOnLineMsgDlg* pDlg = CSysOnLineMsgDlg::GetInstance();
    ASSERT_TRUE(pDlg);
    // The slide is finished first so that the picture is taken at the resting place.
    SlideIn(*pDlg);
    pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(50);
    // The second redraw paints again after 50 ms of messages, so the capture shows the settled
    // state and not a half-handled one.
    pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const CPixelBuffer shot = CaptureWindow(pDlg->GetSafeHwnd());
    EXPECT_EQ(240, shot.Width());
    EXPECT_TRUE(MatchesReference(shot, L"OnLineNotice_alice", {8, 40}));
}

TEST_F(TrayNotices, ServerTextThatLooksLikeRtfStaysPlainText)
{
    CSysMessageDlg* pDlg = CSysMessageDlg::GetSingleDialogAndShowIt(CWnd::GetDesktopWindow());
    ASSERT_TRUE(pDlg);
    // Rich edit controls can take text that begins this way as formatting and embedded objects. If
    // that happened, the shown text would lose its braces and control words and differ from the
    // input.
    const std::string kRtf = "{\\rtf1\\ansi {\\b bold}\\par {\\object\\objemb x}}";
    pDlg->ShowMessage(kRtf);
    EXPECT_EQ(kRtf, pDlg->GetShownText());
    const std::string kPlain = "\xCF\xB5\xCD\xB3\xCF\xFB\xCF\xA2 text";  // 系统消息 in code page 936
    // The double-byte characters must come back byte for byte, which also shows that a second
    // message replaces the first and is not appended to it.
    pDlg->ShowMessage(kPlain);
    EXPECT_EQ(kPlain, pDlg->GetShownText());
    EXPECT_EQ(pDlg, CSysMessageDlg::GetSingleDialogAndShowIt(CWnd::GetDesktopWindow())) << "one window";
    // Unlike the tray notices, which delete themselves, this window is only hidden, so its pointer
    // remains valid for the checks that follow.
    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYSMSG_CLOSE, BN_CLICKED), 0);
    EXPECT_FALSE(pDlg->IsWindowVisible());
    EXPECT_EQ(pDlg, CSysMessageDlg::s_tSingleDialog) << "closing hides; the object stays";
}

TEST_F(TrayNotices, AnnouncementClosesItselfUnlessThePointerRestsOnIt)
{
    CSysNotifyDlg::PopSysNotify("Server maintenance tonight", true, 2);
    CSysNotifyDlg* pDlg = CSysNotifyDlg::GetInstance();
    ASSERT_TRUE(pDlg);
    EXPECT_EQ(L"Server maintenance tonight", pDlg->GetShownText());
    SlideIn(*pDlg);
    const CRect rc = WindowRect(*pDlg);
    // The place is still computed for the full size. The window is smaller by 2 each way, so its
    // right edge is at 798 and its bottom at 568.
    EXPECT_EQ(800, rc.right + 2) << "the window is 2 pixels smaller than its place";
    EXPECT_EQ(570, rc.bottom + 2);
    EXPECT_TRUE(pDlg->m_bCloseTimer);
    // The hover and leave messages are sent directly, so the result does not depend on where the
    // real pointer is.
    pDlg->SendMessage(WM_MOUSEHOVER, 0, 0);
    EXPECT_FALSE(pDlg->m_bCloseTimer) << "hovering holds it open";
    pDlg->SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(pDlg->m_bCloseTimer) << "leaving restarts the delay";

    // The same window now takes a new text and a new auto-close setting. It slides in again, and
    // leaving it must no longer start the delay that the first announcement used.
    CSysNotifyDlg::PopSysNotify("again", false, 0);
    EXPECT_EQ(pDlg, CSysNotifyDlg::GetInstance()) << "one announcement";
    EXPECT_EQ(L"again", pDlg->GetShownText());
    SlideIn(*pDlg);
    pDlg->SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(pDlg->m_bCloseTimer) << "without auto-close it stays";
    // Auto-close decides only whether the timer is started; the close message itself still ends
    // the window.
    pDlg->SendMessage(WM_TIMER, CTraySlideDlg::TIMER_CLOSE, 0);
    PumpPending();
    EXPECT_EQ(nullptr, CSysNotifyDlg::GetInstance());
}

TEST_F(TrayNotices, AnnouncementLinksOpenOnlyWebAddresses)
{
    const std::string kText = "see http://news.vorna.example/a and file://c:/windows/x.exe";
    CSysNotifyDlg::PopSysNotify(kText, false, 0);
    CSysNotifyDlg* pDlg = CSysNotifyDlg::GetInstance();
    ASSERT_TRUE(pDlg);
    // Builds the notification a rich edit sends when the button is released over a link. The text
    // is plain ASCII, so byte offsets equal character positions: the web address covers 4 to 31
    // and the file address 36 to 59.
    auto click = [&](const char* pszLink) {
        const LONG nStart = static_cast<LONG>(kText.find(pszLink));
        ENLINK link = {};
        link.nmhdr.hwndFrom = pDlg->m_edit.GetSafeHwnd();
        link.nmhdr.idFrom = IDC_NOTIFY_TEXT;
        link.nmhdr.code = EN_LINK;
        link.msg = WM_LBUTTONUP;
        link.chrg = {nStart, nStart + static_cast<LONG>(strlen(pszLink))};
        // The structure lives on the stack, which works because SendMessage returns only after the
        // handler is done with it.
        pDlg->m_edit.SendMessage(WM_FREEUI_RE_NOTIFY, EN_LINK, reinterpret_cast<LPARAM>(&link));
    };
    click("http://news.vorna.example/a");
    click("file://c:/windows/x.exe");
    // Comparing the whole list checks two things at once: the web address was opened exactly once,
    // and the file address not at all.
    EXPECT_EQ(std::vector<std::wstring>{L"http://news.vorna.example/a"}, g_opened);
}

TEST_F(TrayNotices, AnnouncementLooksAsItsReference)
{
    CSysNotifyDlg::PopSysNotify("\xCF\xB5\xCD\xB3\xCE\xAC\xBB\xA4 22:00", false, 0);  // 系统维护
    CSysNotifyDlg* pDlg = CSysNotifyDlg::GetInstance();
    ASSERT_TRUE(pDlg);
    SlideIn(*pDlg);
    pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(50);
    pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const CPixelBuffer shot = CaptureWindow(pDlg->GetSafeHwnd());
    EXPECT_TRUE(MatchesReference(shot, L"Announcement_plain", {8, 40}));
}
