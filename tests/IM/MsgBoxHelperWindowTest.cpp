// The shell's window helpers: SysMsgBox running the real box (no hook), how
// each button set ends, and the visibility test.
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Shell/MsgBoxHelper.h"
#include "Support/MessagePump.h"
#include "Support/MessageRecorder.h"
#include "Support/PixelBuffer.h"
#include "Support/ScopedSeam.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/Log.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const UINT_PTR kDriveTimer = 91;

// How the driver ends the box once it shows.
enum Action { FIRST_BUTTON, SECOND_BUTTON, CLOSE_MESSAGE };

// What the driver saw of the box before it acted.
struct stSeenBox {
    bool bShown = false;
    // True when no window of this thread held the mouse capture while the box was up.
    bool bCaptureFree = false;
    std::wstring caption;
    bool bFirstVisible = false;
    bool bSecondVisible = false;
    std::wstring firstText;
    std::wstring secondText;
    CPixelBuffer shot;
};

// Drives the one box SysMsgBox runs from inside its modal loop: a thread
// timer finds the thread's visible dialog, waits until its picture settles,
// notes it and ends it. Without the hook SysMsgBox shows the real box.
class CBoxDriver {
public:
    explicit CBoxDriver(Action action) : m_action(action)
    {
        // A timer callback gets no pointer to its owner, so the driver is reached through this
        // static. It is set before the timer starts, and only one driver may exist at a time.
        ms_pDriver = this;
        // Without a window SetTimer ignores the given ID and returns one of its own, so the
        // returned value is kept for KillTimer.
        m_nTimer = SetTimer(nullptr, kDriveTimer, 10, &CBoxDriver::OnTimer);
    }
    ~CBoxDriver()
    {
        // KillTimer does not remove a timer message that is already queued; clearing the pointer
        // afterwards makes OnTimer ignore such a late one.
        KillTimer(nullptr, m_nTimer);
        ms_pDriver = nullptr;
    }
    // A copy would kill the same timer a second time and clear the pointer under the driver still
    // in use.
    CBoxDriver(const CBoxDriver&) = delete;
    CBoxDriver& operator=(const CBoxDriver&) = delete;

    const stSeenBox& Seen() const { return m_seen; }

private:
    // Returning TRUE goes on to the next window and FALSE ends the search, so the first visible
    // window of the standard dialog class #32770 is taken. With no match the caller's handle stays
    // null.
    static BOOL CALLBACK FindBox(HWND hWnd, LPARAM lParam)
    {
        wchar_t szClass[16] = {};
        GetClassNameW(hWnd, szClass, 16);
        if (!IsWindowVisible(hWnd) || wcscmp(szClass, L"#32770") != 0)
            return TRUE;
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }

    static std::wstring TextOf(HWND hWnd)
    {
        wchar_t szText[128] = {};
        GetWindowTextW(hWnd, szText, 128);
        return szText;
    }

    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        if (ms_pDriver)
            ms_pDriver->Tick();
    }

    // Each tick looks for the box and photographs it. Once the picture has settled, it notes the
    // state and ends the box, all before the modal loop gets control back.
    void Tick()
    {
        // The timer keeps ticking after the box was told to close, and the box may still be up
        // then; without this flag it would be clicked twice.
        if (m_bActed)
            return;
        HWND hBox = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &CBoxDriver::FindBox, reinterpret_cast<LPARAM>(&hBox));
        if (!hBox)
            return;
        // Two ticks in a row with the same picture: the box has drawn itself.
        const bool bGoOn = m_capture.Settle(hBox);
        m_seen.shot = m_capture.Shot();
        if (!bGoOn)
            return;
        m_bActed = true;
        // The buttons are found by IDOK and IDCANCEL in all three sets, also where they read "是"
        // and "否".
        HWND hFirst = GetDlgItem(hBox, IDOK);
        HWND hSecond = GetDlgItem(hBox, IDCANCEL);
        m_seen.bShown = true;
        m_seen.bCaptureFree = GetCapture() == nullptr;
        m_seen.caption = TextOf(hBox);
        m_seen.bFirstVisible = IsWindowVisible(hFirst) != FALSE;
        m_seen.bSecondVisible = IsWindowVisible(hSecond) != FALSE;
        m_seen.firstText = TextOf(hFirst);
        m_seen.secondText = TextOf(hSecond);
        if (m_action == CLOSE_MESSAGE) {
            // The message is posted, not sent, so the box closes from its own loop after this
            // callback has returned.
            PostMessageW(hBox, WM_CLOSE, 0, 0);
            return;
        }
        Click(m_action == FIRST_BUTTON ? hFirst : hSecond);
    }

    // Client coordinates start at 0, so half of right and bottom is the centre: a button of 70 by
    // 22 is hit at (35, 11). Press and release are queued in this order and make one whole click.
    static void Click(HWND hButton)
    {
        RECT rc = {};
        GetClientRect(hButton, &rc);
        const LPARAM centre = MAKELPARAM(rc.right / 2, rc.bottom / 2);
        PostMessageW(hButton, WM_LBUTTONDOWN, MK_LBUTTON, centre);
        PostMessageW(hButton, WM_LBUTTONUP, 0, centre);
    }

    static CBoxDriver* ms_pDriver;
    Action m_action;
    // Members are initialised before the constructor's body, so the hook is already off when the
    // timer starts, and it stays off until the destructor's body has run.
    CScopedSeam<APP_MESSAGEBOX_HOOK> m_realBoxes{appSetMessageBoxHook, nullptr};
    UINT_PTR m_nTimer;
    CSettledCapture m_capture;
    bool m_bActed = false;
    stSeenBox m_seen;
};

CBoxDriver* CBoxDriver::ms_pDriver = nullptr;

// The driver must exist before SysMsgBox is called, because that call blocks until the driver ends
// the box. What was seen is copied out before the driver goes.
int RunBox(Action action, int nButtonSet, const std::wstring& text, stSeenBox* pSeen)
{
    CBoxDriver driver(action);
    const int nResult = SysMsgBox(text, nullptr, 2, kCaption, nButtonSet);
    *pSeen = driver.Seen();
    return nResult;
}

class MsgBoxHelper : public ::testing::Test {
protected:
    void SetUp() override { LoadAppResources(); }
};
} // namespace

TEST_F(MsgBoxHelper, EachButtonSetEndsByItsButtonsAndByClosing)
{
    struct Case {
        const char* name;
        int nButtonSet;
        Action action;
        int nResult;
    };
    // Closing gives IDCANCEL in each set, even in the one without a visible second button, and the
    // yes-and-no set answers IDOK and IDCANCEL rather than IDYES and IDNO.
    const Case kCases[] = {
        {"one button: OK", 0, FIRST_BUTTON, IDOK},
        {"one button: closed", 0, CLOSE_MESSAGE, IDCANCEL},
        {"two buttons: OK", 1, FIRST_BUTTON, IDOK},
        {"two buttons: Cancel", 1, SECOND_BUTTON, IDCANCEL},
        {"two buttons: closed", 1, CLOSE_MESSAGE, IDCANCEL},
        {"yes and no: yes", 2, FIRST_BUTTON, IDOK},
        {"yes and no: no", 2, SECOND_BUTTON, IDCANCEL},
        {"yes and no: closed", 2, CLOSE_MESSAGE, IDCANCEL},
    };
    // Both arrays are indexed by the button set, so set 2 expects "是" and "否". The second entry
    // for set 0 is never compared, as that button is hidden.
    const wchar_t* kFirst[] = {L"确定", L"确定", L"是"};
    const wchar_t* kSecond[] = {L"取消", L"取消", L"否"};
    for (const Case& c : kCases) {
        stSeenBox seen;
        EXPECT_EQ(c.nResult, RunBox(c.action, c.nButtonSet, L"您确定要继续执行该操作吗？", &seen)) << c.name;
        // If the driver never found the box, the remaining fields hold only their defaults and
        // comparing them would say nothing.
        ASSERT_TRUE(seen.bShown) << c.name;
        EXPECT_EQ(kCaption, seen.caption) << c.name;
        EXPECT_TRUE(seen.bFirstVisible) << c.name;
        EXPECT_EQ(c.nButtonSet != 0, seen.bSecondVisible) << c.name;
        EXPECT_EQ(kFirst[c.nButtonSet], seen.firstText) << c.name;
        if (c.nButtonSet != 0) {
            EXPECT_EQ(kSecond[c.nButtonSet], seen.secondText) << c.name;
        }
    }
}

TEST_F(MsgBoxHelper, BoxTakesTheMouseFromADrag)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
    owner.SetCapture();
    // The capture must really be held before the box opens; otherwise the check for a free capture
    // would pass without proving anything.
    ASSERT_EQ(owner.GetSafeHwnd(), GetCapture());
    stSeenBox seen;
    EXPECT_EQ(IDOK, RunBox(FIRST_BUTTON, 0, L"上传自定义头像失败", &seen));
    EXPECT_TRUE(seen.bCaptureFree);
    owner.DestroyWindow();
}

// Both texts share the line feed in the middle and differ only in the one at the end, so a
// difference between the pictures would come from that last one.
TEST_F(MsgBoxHelper, TextWithoutAFinalLineFeedLooksTheSame)
{
    stSeenBox plain, withFeed;
    ASSERT_EQ(IDOK, RunBox(FIRST_BUTTON, 1, L"您已经对设置作了修改，\n是否保存？", &plain));
    ASSERT_EQ(IDOK, RunBox(FIRST_BUTTON, 1, L"您已经对设置作了修改，\n是否保存？\n", &withFeed));
    const stImageComparison comparison = CompareImages(plain.shot, withFeed.shot, 0);
    EXPECT_TRUE(comparison.Matches({})) << comparison.nDiffering << " pixels differ";
}

TEST_F(MsgBoxHelper, VisibilityOfAWindowObject)
{
    EXPECT_FALSE(IsWndVisible(nullptr));
    CWnd wnd;
    // The window is created without WS_VISIBLE, so it exists but is hidden: a valid window object
    // alone must not count as visible.
    ASSERT_TRUE(wnd.CreateEx(0, L"STATIC", L"tip", WS_POPUP, CRect(0, 0, 40, 20), nullptr, 0));
    EXPECT_FALSE(IsWndVisible(&wnd));
    wnd.ShowWindow(SW_SHOWNOACTIVATE);
    EXPECT_TRUE(IsWndVisible(&wnd));
    wnd.DestroyWindow();
}
