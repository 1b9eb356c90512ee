// The tray icon through a recorder in place of the shell's notification
// area: the icon each waiting notice shows, the heads of senders, the
// notices of unknown senders, the boss key, the mouse before logon and the
// main frame's connecting animation.
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Logon/LogonExDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Shell/MainFrame.h"
#include "IM/Shell/MainFrameTimers.h"
#include "IM/Shell/Ntray.h"
#include "IM/Shell/ShellIds.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IM/ShellServices/ShellState.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMTestSupport.h"
#include "Platform/Afx/Afx.h"
#include "ShellNotifyRecorder.h"
#include "Support/HiddenTestFrame.h"
#include "Support/LogCapture.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Icons are drawn over this colour, so transparent parts come out alike on both sides of a
// comparison and an icon that drew nothing can be recognised.
const COLORREF kBack = RGB(255, 0, 255);
const uint32_t kKnownUser = 1001;
// Leads to bitmap 696 + 4 * 5 = 716 in HeadPixels.
const uint32_t kKnownHead = 5;
const uint32_t kUnknownUser = 4242;
const uint32_t kOwnID = 9000;

CPixelBuffer Blank()
{
    return CPixelBuffer(16, 16, PixelOfColour(kBack));
}

// Two icons with the same picture have different handles, so the tests compare what they draw. The
// icon stays the caller's; only the bitmap and device context made here are released.
CPixelBuffer IconPixels(HICON hIcon)
{
    CPixelBuffer back = Blank();
    HBITMAP hBitmap = back.ToBitmap();
    HDC hDC = ::CreateCompatibleDC(nullptr);
    // The former bitmap is kept to be selected back, because a bitmap cannot be deleted while it
    // is selected into a device context.
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    ::DrawIconEx(hDC, 0, 0, hIcon, 16, 16, 0, nullptr, DI_NORMAL);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    CPixelBuffer pixels = CPixelBuffer::FromBitmap(hBitmap);
    ::DeleteObject(hBitmap);
    return pixels;
}

CPixelBuffer LibraryIconPixels(UINT nID)
{
    // Loaded without LR_SHARED, so the icon belongs to this function and is destroyed below.
    // LoadAppResources must have run, or the library handle is not set.
    HICON hIcon = static_cast<HICON>(::LoadImageW(g_AppResources.hPixbank, MAKEINTRESOURCEW(nID), IMAGE_ICON, 16, 16, 0));
    CPixelBuffer pixels = IconPixels(hIcon);
    ::DestroyIcon(hIcon);
    return pixels;
}

// The small head of the library, as the head-image manager gives it plainly.
CPixelBuffer HeadPixels(uint32_t n)
{
    // The heads lie four resource ids apart: head 1 is 700, head 2 is 704 and head 62 is 944.
    HBITMAP hHead = static_cast<HBITMAP>(::LoadImageW(g_AppResources.hCameo, MAKEINTRESOURCEW(696 + 4 * n), IMAGE_BITMAP, 0, 0,
                                                      LR_CREATEDIBSECTION));
    CPixelBuffer head = CPixelBuffer::FromBitmap(hHead);
    ::DeleteObject(hHead);
    return head;
}

// Equal pictures of 16 x 16 pixels that show something besides the
// background.
::testing::AssertionResult SamePixels(const CPixelBuffer& a, const CPixelBuffer& b)
{
    // Checked first, because the count of 256 and the loops below hold only for 16 x 16 pixels.
    if (a.Width() != 16 || a.Height() != 16 || b.Width() != 16 || b.Height() != 16)
        return ::testing::AssertionFailure() << "sizes " << a.Width() << "x" << a.Height() << ", " << b.Width() << "x" << b.Height();
    // All 256 pixels in the background colour mean an empty picture. Two empty pictures would be
    // equal and prove nothing.
    if (a.CountColour(CRect(0, 0, 16, 16), kBack) == 256)
        return ::testing::AssertionFailure() << "nothing drawn";
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.At(x, y) != b.At(x, y))
                return ::testing::AssertionFailure() << "differ at " << x << "," << y << ": " << std::hex << a.At(x, y) << " " << b.At(x, y);
        }
    }
    return ::testing::AssertionSuccess();
}

// The tests drive the global g_TrayIcon, whose calls to the shell end up in m_tray. A notice is
// first put in the queue, then TestNotifyQueue makes the tray look at it, and FlashedIcon steps
// the flashing by hand without waiting for a timer.
class TrayIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, since the icons and heads are loaded from these libraries.
        LoadAppResources();
        m_pMe = Singleton<CMainCharacter>::NewInstance();
        m_pMe->m_id = kOwnID;
        Singleton<CHeadImageManager>::NewInstance();
        m_pRelations = Singleton<CRelationManager>::NewInstance();
        m_pQueue = Singleton<CIMInfoNotifyQueue>::NewInstance();
        m_pRelations->AddFriend(kKnownUser, 1, "");
        m_pRelations->GetUser(kKnownUser)->m_headNumber = kKnownHead;
        // Taken from the test program's own resources. The fixture owns the handle, and tests
        // compare against it directly to recognise the standard icon.
        m_hStandard = static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_TRAY_NORMAL), IMAGE_ICON, 16, 16, 0));
        ASSERT_TRUE(g_TrayIcon.Create(CWnd::FromHandle(m_notifyWnd.GetHwnd()), L"Vorna", m_hStandard));
        // Drops the call that added the icon, so the tests count only what they cause themselves.
        m_tray.calls.clear();
    }
    void TearDown() override
    {
        // The tray icon is global and outlives the test, so it is taken down before the icon
        // handle it shows is destroyed.
        g_TrayIcon.RemoveIcon();
        ::DestroyIcon(m_hStandard);
        Singleton<CIMInfoNotifyQueue>::RemoveInstance();
        Singleton<CRelationManager>::RemoveInstance();
        Singleton<CHeadImageManager>::RemoveInstance();
        Singleton<CMainCharacter>::RemoveInstance();
    }

    // The icon that flashes: one tick shows the empty phase, the next the icon.
    HICON FlashedIcon()
    {
        // There is a flash window only while the tray flashes, so null here means that no notice
        // is being shown.
        HWND hFlash = g_TrayIcon.GetFlashWindow();
        if (!hFlash)
            return nullptr;
        ::SendMessageW(hFlash, WM_TIMER, 1, 0);
        // The empty phase has to come first. If an icon is still there the result is null, and the
        // caller's check reports it.
        if (m_tray.LastIcon() != nullptr)
            return nullptr;
        ::SendMessageW(hFlash, WM_TIMER, 1, 0);
        return m_tray.LastIcon();
    }

    void Notify(uint32_t dwKind, uint16_t wCode, uint32_t dwID)
    {
        m_pQueue->PushNotify(stIMInfoNotifyItem(dwKind, wCode, dwID));
    }

    // A member, so the recorder is already in place when SetUp creates the tray icon.
    CShellNotifyRecorder m_tray;
    CHiddenTestFrame m_notifyWnd;
    CMainCharacter* m_pMe = nullptr;
    CRelationManager* m_pRelations = nullptr;
    CIMInfoNotifyQueue* m_pQueue = nullptr;
    HICON m_hStandard = nullptr;
};
} // namespace

TEST_F(TrayIconTest, EachNoticeFlashesItsIcon)
{
    struct Case {
        const char* name;
        uint32_t dwKind;
        uint16_t wCode;
        uint32_t dwID;
        UINT nLibraryIcon;  // 0: the known user's head
    };
    // The three system messages belong together: code 202 shows the head only if the person is
    // known, and code 105 shows the general icon even for a known person. Likewise, background
    // notice 1 has its own icon and notice 2 the general one.
    const Case kCases[] = {
        {"discussion group", IMNOTIFY_DISCUSSGROUP, 0, 9, 466},
        {"flock", IMNOTIFY_FLOCK, 0, 9, 480},
        {"newer version", IMNOTIFY_BACKGROUND, 0, 1, 719},
        {"other background notice", IMNOTIFY_BACKGROUND, 0, 2, 516},
        {"system message", IMNOTIFY_SYSTEM, 105, kKnownUser, 516},
        {"system message of an unknown person", IMNOTIFY_SYSTEM, 202, kUnknownUser, 516},
        {"system message of a known person", IMNOTIFY_SYSTEM, 202, kKnownUser, 0},
        {"private message", IMNOTIFY_PRIVATE, 0, kKnownUser, 0},
        {"temporary chat", IMNOTIFY_TEMPCHAT, 0, kKnownUser, 0},
    };
    for (const Case& c : kCases) {
        stIMInfoNotifyItem old;
        // With true each call takes a notice out, and false comes back once the queue is empty. A
        // notice left from the previous case could otherwise decide the icon.
        while (m_pQueue->GetLastNotify(true, old)) {
        }
        Notify(c.dwKind, c.wCode, c.dwID);
        g_TrayIcon.TestNotifyQueue();
        HICON hIcon = FlashedIcon();
        ASSERT_NE(nullptr, hIcon) << c.name;
        const CPixelBuffer expected = c.nLibraryIcon ? LibraryIconPixels(c.nLibraryIcon) : HeadPixels(kKnownHead);
        EXPECT_TRUE(SamePixels(expected, IconPixels(hIcon))) << c.name;
    }
}

TEST_F(TrayIconTest, AnUnknownKindOrAnEmptyQueueShowsTheStandardIcon)
{
    // No icon belongs to kind 9, so the tray stays with the standard one although something waits.
    Notify(9, 0, 1);
    g_TrayIcon.TestNotifyQueue();
    EXPECT_FALSE(g_TrayIcon.IsFlashing());
    EXPECT_EQ(m_hStandard, m_tray.LastIcon());

    Notify(IMNOTIFY_FLOCK, 0, 3);
    g_TrayIcon.TestNotifyQueue();
    EXPECT_TRUE(g_TrayIcon.IsFlashing());
    stIMInfoNotifyItem item;
    // The notice is taken away behind the tray's back. The flashing ends only when TestNotifyQueue
    // looks again.
    while (m_pQueue->GetLastNotify(true, item)) {
    }
    g_TrayIcon.TestNotifyQueue();
    EXPECT_FALSE(g_TrayIcon.IsFlashing());
    EXPECT_EQ(m_hStandard, m_tray.LastIcon());
}

TEST_F(TrayIconTest, AMessageFromAnUnknownSenderAloneIsLoggedAndShowsTheStandardIcon)
{
    struct Case {
        uint32_t dwKind;
        const wchar_t* line;
    };
    const Case kCases[] = {
        {IMNOTIFY_PRIVATE, L"异常单聊消息，用户ID为：4242，找不到该用户对象"},
        {IMNOTIFY_TEMPCHAT, L"异常临时会话消息，用户ID为：4242，找不到该用户对象"},
    };
    for (const Case& c : kCases) {
        stIMInfoNotifyItem item;
        while (m_pQueue->GetLastNotify(true, item)) {
        }
        // Something else flashed before.
        HICON pair[2] = {::CopyIcon(m_hStandard), nullptr};
        // An icon and a null make the tray flash. This way the test shows that the flashing is
        // stopped, and not just that it did not begin.
        g_TrayIcon.SetIcon(pair);
        Notify(c.dwKind, 0, kUnknownUser);
        // Cleared after SetIcon, so the last icon seen below was set by TestNotifyQueue.
        m_tray.calls.clear();
        const std::string logged = LoggedBy([] { g_TrayIcon.TestNotifyQueue(); });
        // The log is kept in the system code page, so the expected line is converted before the
        // search.
        EXPECT_NE(std::string::npos, logged.find(appWideToAnsi(c.line))) << logged;
        EXPECT_FALSE(g_TrayIcon.IsFlashing());
        EXPECT_EQ(m_hStandard, m_tray.LastIcon());
    }
}

TEST_F(TrayIconTest, WithOthersWaitingAnUnknownSenderLeavesTheTrayAsItIs)
{
    Notify(IMNOTIFY_FLOCK, 0, 3);
    g_TrayIcon.TestNotifyQueue();
    // Remembered to show later that the flashing went on undisturbed: a flash that was stopped and
    // started again should not pass for the same one.
    HWND hFlashing = g_TrayIcon.GetFlashWindow();
    ASSERT_NE(nullptr, hFlashing);
    // Two notices wait now, and the newest has no user behind it. Unlike the test before, this one
    // is neither logged nor answered with the standard icon.
    Notify(IMNOTIFY_PRIVATE, 0, kUnknownUser);
    m_tray.calls.clear();
    const std::string logged = LoggedBy([] { g_TrayIcon.TestNotifyQueue(); });
    EXPECT_EQ(std::string::npos, logged.find(appWideToAnsi(L"异常单聊消息"))) << logged;
    EXPECT_TRUE(m_tray.calls.empty());
    EXPECT_EQ(hFlashing, g_TrayIcon.GetFlashWindow());
}

TEST_F(TrayIconTest, TheFlashingHeadIsTheHeadManagersPicture)
{
    struct Case {
        uint32_t dwHead;
        uint32_t dwShown;
    };
    // Heads 2 and 62 are shown as they are, while 0 and 63 fall back to head 1.
    for (const Case& c : {Case{0, 1}, Case{2, 2}, Case{62, 62}, Case{63, 1}}) {
        stIMInfoNotifyItem old;
        while (m_pQueue->GetLastNotify(true, old)) {
        }
        // The head is changed before the tray looks at the queue, because the icon is made at that
        // point.
        m_pRelations->GetUser(kKnownUser)->m_headNumber = c.dwHead;
        Notify(IMNOTIFY_PRIVATE, 0, kKnownUser);
        g_TrayIcon.TestNotifyQueue();
        HICON hIcon = FlashedIcon();
        ASSERT_NE(nullptr, hIcon) << c.dwHead;
        EXPECT_TRUE(SamePixels(HeadPixels(c.dwShown), IconPixels(hIcon))) << c.dwHead;
    }
}

TEST_F(TrayIconTest, TheBossKeyHidesTheVisibleWindowsAndBringsBackExactlyThose)
{
    std::vector<HWND> windows;
    // Three small windows, of which the middle one is not shown. It must still be hidden at the
    // end, which a toggle that simply showed every window would fail.
    for (int i = 0; i < 3; ++i)
        windows.push_back(::CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP, i * 20, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
    ::ShowWindow(windows[0], SW_SHOWNOACTIVATE);
    ::ShowWindow(windows[2], SW_SHOWNOACTIVATE);
    // Carries what the first toggle hid over to the second, so both calls need the same object.
    stHideWindowsInfo info;
    ToggleBossKeyHide(info);
    EXPECT_TRUE(info.bHidden);
    EXPECT_TRUE(g_TrayIcon.IsHidden());
    EXPECT_EQ(1, m_tray.Count(NIM_DELETE));
    for (HWND hWnd : windows)
        EXPECT_FALSE(::IsWindowVisible(hWnd));
    // Hidden, the tray follows no notice.
    Notify(IMNOTIFY_FLOCK, 0, 3);
    // The notice is not lost: it stays in the queue, and the second toggle makes the tray flash
    // for it with no further call from the test.
    g_TrayIcon.TestNotifyQueue();
    EXPECT_FALSE(g_TrayIcon.IsFlashing());

    ToggleBossKeyHide(info);
    EXPECT_FALSE(info.bHidden);
    EXPECT_FALSE(g_TrayIcon.IsHidden());
    // SetUp's own add was cleared from the recorder, so this one comes from the second toggle.
    EXPECT_EQ(1, m_tray.Count(NIM_ADD));
    EXPECT_TRUE(::IsWindowVisible(windows[0]));
    EXPECT_FALSE(::IsWindowVisible(windows[1]));
    EXPECT_TRUE(::IsWindowVisible(windows[2]));
    // Back in the tray, it shows what waits.
    EXPECT_TRUE(g_TrayIcon.IsFlashing());
    for (HWND hWnd : windows)
        ::DestroyWindow(hWnd);
}

TEST_F(TrayIconTest, ARestartedShellGetsTheIconAgainUnlessTheBossKeyHidIt)
{
    g_TrayIcon.UpdateShowIcon();
    // The icon is removed and then added with the same tip and picture, in this order, so an icon
    // that survived does not stand in the way of the new one.
    ASSERT_EQ(2u, m_tray.calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_DELETE), m_tray.calls[0].dwMessage);
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), m_tray.calls[1].dwMessage);
    EXPECT_EQ(L"Vorna", m_tray.calls[1].tip);
    EXPECT_EQ(m_hStandard, m_tray.calls[1].hIcon);
    g_TrayIcon.HideIcon();
    // Hiding the icon made a call of its own. It is cleared, so an empty list means that
    // UpdateShowIcon did nothing.
    m_tray.calls.clear();
    g_TrayIcon.UpdateShowIcon();
    EXPECT_TRUE(m_tray.calls.empty());
}

TEST_F(TrayIconTest, BeforeLogonADoubleClickShowsTheLogonWindow)
{
    // With this flag the logon window is created but stays hidden, which gives the double click
    // something to show. It is shared state, so it is set back right after the call, before a
    // failed check could leave the test.
    GetShellState().bStartedForGame = true;
    CLogonExDlg* pLogon = CLogonExDlg::ShowLogonDlg();
    GetShellState().bStartedForGame = false;
    ASSERT_NE(nullptr, pLogon);
    PumpPending();
    ASSERT_FALSE(pLogon->IsWindowVisible());
    // 7 is not the id of this tray icon, so the message is left alone and the result is 0; with
    // the right id it is 1.
    EXPECT_EQ(0, g_TrayIcon.OnTrayNotification(7, WM_LBUTTONDBLCLK));
    EXPECT_FALSE(pLogon->IsWindowVisible());
    EXPECT_EQ(1, g_TrayIcon.OnTrayNotification(CTrayNotifyIcon::kIconID, WM_LBUTTONDBLCLK));
    EXPECT_TRUE(pLogon->IsWindowVisible());
    CLogonExDlg::CloseLogonDlg();
    // The window is gone from here on, and pLogon must not be used any more.
    EXPECT_EQ(nullptr, CLogonExDlg::GetInstance());
}

class TrayAnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pMainChar = Singleton<CMainCharacter>::NewInstance();
        // Not deleted by the fixture: the frame deletes itself when its window is destroyed.
        m_pFrame = new CMainFrame;
        ASSERT_TRUE(m_pFrame->CreateHidden());
        m_pFrame->AddTrayIcon();
    }
    void TearDown() override
    {
        // Null when a test has already destroyed the frame, or when SetUp did not get as far as
        // making it.
        if (m_pFrame)
            m_pFrame->DestroyWindow();
        Singleton<CMainCharacter>::RemoveInstance();
    }
    // Sends the timer message straight to the frame, so a test decides how many frames go by and
    // does not wait for real time.
    void Tick() { ::SendMessageW(m_pFrame->GetSafeHwnd(), WM_TIMER, TIMER_TRAY_ANIMATION, 0); }

    CShellNotifyRecorder m_tray;
    CMainCharacter* m_pMainChar = nullptr;
    CMainFrame* m_pFrame = nullptr;
};

TEST_F(TrayAnimationTest, FramesGoRoundAndTheStopKeepsOrEndsTheLastOne)
{
    ASSERT_TRUE(g_TrayIcon.IsCreated());
    EXPECT_EQ(L"Vorna", m_tray.calls.at(0).tip);
    ::SendMessageW(m_pFrame->GetSafeHwnd(), WM_MAINFRAME_TRAY_ANIMATE, 0, 0);
    // Runs one tick more than there are frames. On the last one i % kAnimationFrames is 0 again,
    // which shows that the animation starts over.
    for (int i = 0; i <= CMainFrame::kAnimationFrames; ++i) {
        Tick();
        EXPECT_EQ(m_pFrame->GetAnimationIcon(i % CMainFrame::kAnimationFrames), m_tray.LastIcon()) << i;
    }
    const size_t nCalls = m_tray.calls.size();
    ::SendMessageW(m_pFrame->GetSafeHwnd(), WM_MAINFRAME_TRAY_ANIMATE_STOP, 0, 0);
    // A stop with 0 makes no call to the shell, so the last frame stays in the tray; only the
    // counter goes back to the start.
    EXPECT_EQ(nCalls, m_tray.calls.size());
    EXPECT_EQ(0, m_pFrame->GetAnimationFrame());

    // Stopped for an offline user, the tray shows the normal icon.
    m_pMainChar->m_state = 1;
    // Puts an animation frame into the tray again, so that the normal icon after the stop with 1
    // is a real change.
    Tick();
    ::SendMessageW(m_pFrame->GetSafeHwnd(), WM_MAINFRAME_TRAY_ANIMATE_STOP, 1, 0);
    EXPECT_EQ(m_pFrame->GetNormalIcon(), m_tray.LastIcon());
}

TEST_F(TrayAnimationTest, TheShellRestartingReAddsTheIcon)
{
    m_tray.calls.clear();
    ::SendMessageW(m_pFrame->GetSafeHwnd(), ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    // One call to delete and one to add, the same pair that UpdateShowIcon makes.
    ASSERT_EQ(2u, m_tray.calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), m_tray.calls[1].dwMessage);
}

TEST_F(TrayAnimationTest, TheIconGoesWithTheFrame)
{
    // The frame deletes itself with its window.
    m_pFrame->DestroyWindow();
    // Keeps TearDown from destroying a frame that no longer exists.
    m_pFrame = nullptr;
    EXPECT_FALSE(g_TrayIcon.IsCreated());
    EXPECT_EQ(1, m_tray.Count(NIM_DELETE));
}

namespace {
// The main window and its buddy list as the tray reaches them once the
// user has logged on: what they were asked to do.
class CFakeBuddyList : public CIMDlg {
public:
    void PopStateMenu(CPoint pt) override
    {
        ++nStateMenus;
        ptStateMenu = pt;
    }
    void PopMainMenu(CPoint) override { ++nMainMenus; }
    bool IsBusy() const override { return false; }
    void OnPersonalSetting() override {}
    void CheckNickName() override {}

    int nStateMenus = 0;
    int nMainMenus = 0;
    CPoint ptStateMenu;
};

class CFakeMainDlg : public CIMMainDlg {
public:
    // Hands out the member, so menus asked for through the main window are counted in buddy.
    CIMDlg* GetBuddyList() override { return &buddy; }
    void ShowMainDlg() override { ++nShown; }
    void QuitApp(int) override {}
    bool IsDockedAtEdge() const override { return false; }
    void ShowFromEdge() override {}
    void RefreshAfterRelogon() override {}

    CFakeBuddyList buddy;
    int nShown = 0;
};

// Adds a queue and a fake main window to the frame with its tray icon. Clicks enter through the
// frame's window as the shell would send them, and the counters in the fakes show where they
// ended.
class TrayClickTest : public TrayAnimationTest {
protected:
    void SetUp() override
    {
        TrayAnimationTest::SetUp();
        m_pQueue = Singleton<CIMInfoNotifyQueue>::NewInstance();
        m_pMain = new CFakeMainDlg;
        // Both fakes get a real but plain window, since the code under test deals with dialogs
        // that have a window handle.
        m_pMain->CreateEx(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
        m_pMain->buddy.CreateEx(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The buddy list is a member of the main dialog, so its window goes first, then the
        // dialog's, and only then is the object deleted. Unlike the frame, it is deleted here by
        // hand.
        m_pMain->buddy.DestroyWindow();
        m_pMain->DestroyWindow();
        delete m_pMain;
        Singleton<CIMInfoNotifyQueue>::RemoveInstance();
        TrayAnimationTest::TearDown();
    }
    LRESULT Mouse(UINT nMsg)
    {
        // The icon's id goes in wParam and the mouse message in lParam, the way the shell reports
        // to the owner of a tray icon.
        return ::SendMessageW(m_pFrame->GetSafeHwnd(), WM_TRAY_NOTIFY, CTrayNotifyIcon::kIconID, nMsg);
    }
    // The single click's timer came due; false when it was not running.
    bool ClickTimerFires()
    {
        // KillTimer succeeds only if the timer was running, which tells the two cases apart. It
        // also keeps the real timer from firing a second time after the message sent by hand.
        if (!::KillTimer(m_pFrame->GetSafeHwnd(), TIMER_TRAY_CLICK))
            return false;
        ::SendMessageW(m_pFrame->GetSafeHwnd(), WM_TIMER, TIMER_TRAY_CLICK, 0);
        return true;
    }

    CIMInfoNotifyQueue* m_pQueue = nullptr;
    CFakeMainDlg* m_pMain = nullptr;
};
} // namespace

TEST_F(TrayClickTest, ASingleClickPopsThePresenceMenuWhenNothingWaits)
{
    // The press alone does not open anything yet: it starts the timer, which leaves time for a
    // second click.
    Mouse(WM_LBUTTONDOWN);
    ASSERT_TRUE(ClickTimerFires());
    EXPECT_EQ(1, m_pMain->buddy.nStateMenus);
    // The menu opens where the button was pressed, not where the mouse is when the timer comes
    // due.
    EXPECT_EQ(g_TrayIcon.m_ptLastPress, m_pMain->buddy.ptStateMenu);
    EXPECT_EQ(0, m_pMain->nShown);

    m_pQueue->PushNotify(stIMInfoNotifyItem(IMNOTIFY_FLOCK, 0, 3));
    Mouse(WM_LBUTTONDOWN);
    ASSERT_TRUE(ClickTimerFires());
    // Still 1 from the first half: with a notice waiting, the click shows the main window and
    // opens no menu.
    EXPECT_EQ(1, m_pMain->buddy.nStateMenus);
    EXPECT_EQ(1, m_pMain->nShown);
}

TEST_F(TrayClickTest, ADoubleClickWithMessagesWaitingOpensThemAndNoMenu)
{
    m_pQueue->PushNotify(stIMInfoNotifyItem(IMNOTIFY_FLOCK, 0, 3));
    Mouse(WM_LBUTTONDOWN);
    EXPECT_EQ(1, Mouse(WM_LBUTTONDBLCLK));
    // The press had started the timer and the double click ended it. Otherwise the single click's
    // action would follow the double click.
    EXPECT_FALSE(ClickTimerFires());
    EXPECT_EQ(1, m_pMain->nShown);
    EXPECT_EQ(0, m_pMain->buddy.nStateMenus);
    EXPECT_TRUE(g_TrayIcon.IsFlashing());

    // The right button opens the main menu even though a notice is waiting.
    Mouse(WM_RBUTTONUP);
    EXPECT_EQ(1, m_pMain->buddy.nMainMenus);
}
