// The animation manager on a timer the test drives: frames per tick, the
// one-shot end and the shared timer, registering again, windows that go,
// and the recoloured frames after a scheme change.
#include "FreeUI/ColorizeParam.h"
#include "IM/Face/AnimationManager.h"
#include "IM/Skin/AppResources.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Steps the animation manager by hand and checks what it draws. The fixture builds the manager on
// a message-only host window; a test then registers windows, adds frames and starts them, in that
// order, because a registered window without frames does not start. A tick calls the manager's
// timer routine and forces the repaint, whose handler has the manager draw and records the frame
// number. Windows reach the manager through its singleton, so the fixture must build it before a
// window is created. The colour test draws into a memory bitmap instead and compares pixels.
const UINT kRingFrames[] = {192, 193, 194};
const CRect kRect(0, 0, 172, 175);

// A shown window whose every paint goes through the manager and notes the
// frame it drew.
class CAnimatedWindow {
public:
    CAnimatedWindow()
    {
        // A second registration of the same class name fails and leaves the first in force, so
        // later windows in the process reuse the class.
        static const wchar_t kClass[] = L"AnimationManagerTestWindow";
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        ::RegisterClassW(&wc);
        // The window procedure does not read the this pointer passed here; it finds the object
        // through GWLP_USERDATA, set after creation returns. UpdateWindow follows that, so the
        // first paint already reaches the object but records nothing, as the window is not
        // registered yet.
        m_hWnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, kClass, L"", WS_POPUP | WS_VISIBLE, 40, 40, 200, 200, nullptr, nullptr,
                                   wc.hInstance, this);
        ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ::UpdateWindow(m_hWnd);
    }
    ~CAnimatedWindow() { Destroy(); }
    void Destroy()
    {
        if (m_hWnd)
            ::DestroyWindow(m_hWnd);
        // Clearing the handle lets a test destroy the window early without the destructor doing it
        // a second time.
        m_hWnd = nullptr;
    }

    HWND m_hWnd = nullptr;
    std::vector<int> m_painted;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        auto* pSelf = reinterpret_cast<CAnimatedWindow*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        // Messages sent during creation arrive before the user data is set, so a null pointer has
        // to go to the default procedure.
        if (nMsg != WM_PAINT || !pSelf)
            return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
        // BeginPaint validates the update region. Without it Windows would keep producing WM_PAINT
        // for the same area.
        PAINTSTRUCT ps;
        HDC hDC = ::BeginPaint(hWnd, &ps);
        CAnimationManager* pAnimations = CAnimationManager::GetSingleton();
        pAnimations->PaintAniWnd(hWnd, hDC);
        if (const stAniWnd* pAni = pAnimations->GetAniWnd(hWnd))
            pSelf->m_painted.push_back(pAni->nCurFrame);
        ::EndPaint(hWnd, &ps);
        return 0;
    }
};

// A scheme of the test's choosing.
class CSchemeSource : public IAppColorizeManager {
public:
    CSchemeSource()
    {
        // The identity table is filled before the object becomes the global scheme source, so
        // nobody can reach it with the table unset. The destructor sets the global to null instead
        // of restoring an earlier source, so two of these must not overlap.
        UpdateColorizeTable();
        g_pColorizeManager = this;
    }
    ~CSchemeSource() { g_pColorizeManager = nullptr; }
    void GetColorizeParam(stCOLORIZEPARAM& param) override { param = m_param; }
    void UpdateColorizeTable() override
    {
        for (int i = 0; i < 256; ++i)
            m_byColorizeTable[i] = static_cast<uint8_t>(i);
    }
    stCOLORIZEPARAM m_param{};
};

// The tests run no message loop, so the real timer's WM_TIMER is never dispatched and frames
// advance only through direct calls to OnAniTimer. Test windows are locals of the test body and
// are gone before TearDown runs.
class AnimationManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        m_hHost = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        // A fatal failure here makes gtest skip the test body, so no test runs without a manager.
        ASSERT_NE(nullptr, m_hHost);
        m_pAnimations.reset(new CAnimationManager(m_hHost));
    }
    void TearDown() override
    {
        // The manager goes first, while the host window it was given still exists.
        m_pAnimations.reset();
        ::DestroyWindow(m_hHost);
    }
    void Register(CAnimatedWindow& wnd, DWORD dwDelay, size_t nFrames = 3)
    {
        // The entry must exist before images are added, since AddImage ignores an unregistered
        // window. nFrames may be at most 3, the length of kRingFrames.
        m_pAnimations->AddAniWnd(wnd.m_hWnd, &kRect, dwDelay);
        for (size_t i = 0; i < nFrames; ++i)
            m_pAnimations->AddImage(wnd.m_hWnd, g_AppResources.hPanelset, kRingFrames[i]);
    }
    // One tick of timer 301 with the repaints it asks for.
    void Tick(CAnimatedWindow& wnd)
    {
        // UpdateWindow sends WM_PAINT at once if the tick invalidated the window, so a tick leaves
        // one entry in m_painted.
        m_pAnimations->OnAniTimer();
        ::UpdateWindow(wnd.m_hWnd);
    }
    // The real timer on the host: killing it tells whether it ran.
    bool HostTimerRan() { return ::KillTimer(m_hHost, CAnimationManager::TIMER_ANIMATION) != FALSE; }

    HWND m_hHost = nullptr;
    std::unique_ptr<CAnimationManager> m_pAnimations;
};

TEST_F(AnimationManager, ThreeFramesAt200msShowTwoTicksEachAndLoop)
{
    CAnimatedWindow wnd;
    Register(wnd, 200);
    const stAniWnd* pAni = m_pAnimations->GetAniWnd(wnd.m_hWnd);
    ASSERT_NE(nullptr, pAni);
    EXPECT_EQ(3, pAni->FrameCount());
    EXPECT_FALSE(pAni->bRunning);
    EXPECT_FALSE(m_pAnimations->IsTimerRunning());
    m_pAnimations->StartAniWnd(wnd.m_hWnd);
    EXPECT_TRUE(pAni->bRunning);
    EXPECT_TRUE(m_pAnimations->IsTimerRunning());
    // Drops whatever was recorded earlier, so that the list holds just the thirteen ticks.
    wnd.m_painted.clear();
    for (int i = 0; i < 13; ++i)
        Tick(wnd);
    // The first frame's first tick was spent before; then 600 ms a round.
    const std::vector<int> expected = {1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 1, 1};
    // With the tick already spent, thirteen make fourteen: two rounds of six, then both ticks of
    // frame 1 again.
    EXPECT_EQ(expected, wnd.m_painted);
    // This check comes last because asking kills the host's timer.
    EXPECT_TRUE(HostTimerRan());
}

TEST_F(AnimationManager, AOneShotStopsOnItsLastFrameAndTheTimerWhenItRanAlone)
{
    CAnimatedWindow alone, other;
    Register(alone, 200);
    Register(other, 100);
    // Registered animations loop by default, as the test above shows; clearing the flag makes this
    // one stop at its end.
    m_pAnimations->ClearAniWndFlag(alone.m_hWnd);
    m_pAnimations->StartAniWnd(alone.m_hWnd);
    for (int i = 0; i < 8; ++i)
        Tick(alone);
    // The tick that would pass the last frame stops the animation there.
    EXPECT_EQ((std::vector<int>{1, 2, 2, 3, 3, 3, 3, 3}), alone.m_painted);
    const stAniWnd* pAni = m_pAnimations->GetAniWnd(alone.m_hWnd);
    EXPECT_FALSE(pAni->bRunning);
    // Frame numbers count from 1, so 3 is the last of three. The sixth tick would have wrapped to
    // 1; the seventh and eighth still repaint the stopped window.
    EXPECT_EQ(3, pAni->nCurFrame);
    EXPECT_FALSE(m_pAnimations->IsTimerRunning());
    EXPECT_FALSE(HostTimerRan());

    // Beside another running animation the timer goes on.
    m_pAnimations->StartAniWnd(other.m_hWnd);
    m_pAnimations->StartAniWnd(alone.m_hWnd);
    // Six ticks were enough for the first run to reach its stop, so they are enough here.
    for (int i = 0; i < 6; ++i)
        Tick(alone);
    EXPECT_FALSE(pAni->bRunning);
    EXPECT_TRUE(m_pAnimations->IsTimerRunning());
    // Stopping the last running animation also stops the shared timer.
    m_pAnimations->StopAniWnd(other.m_hWnd);
    EXPECT_FALSE(m_pAnimations->IsTimerRunning());
}

TEST_F(AnimationManager, RegisteringAgainDropsTheFramesAndKeepsTheRectangle)
{
    CAnimatedWindow wnd;
    Register(wnd, 200);
    const CRect rcMoved(10, 20, 60, 70);
    m_pAnimations->MoveAniWnd(wnd.m_hWnd, &rcMoved);
    const CRect rcOther(0, 0, 5, 5);
    m_pAnimations->AddAniWnd(wnd.m_hWnd, &rcOther, 300);
    const stAniWnd* pAni = m_pAnimations->GetAniWnd(wnd.m_hWnd);
    EXPECT_EQ(0, pAni->FrameCount());
    EXPECT_EQ(300u, pAni->dwDelay);
    // The second registration replaces the delay, but its rectangle (0, 0, 5, 5) is ignored in
    // favour of the one set by MoveAniWnd.
    EXPECT_EQ(rcMoved, pAni->rect);
    // Without frames a start changes nothing, the timer included.
    m_pAnimations->StartAniWnd(wnd.m_hWnd);
    EXPECT_FALSE(pAni->bRunning);
    EXPECT_FALSE(m_pAnimations->IsTimerRunning());
    m_pAnimations->AddImage(wnd.m_hWnd, g_AppResources.hPanelset, kRingFrames[0]);
    m_pAnimations->StartAniWnd(wnd.m_hWnd);
    EXPECT_TRUE(pAni->bRunning);
}

TEST_F(AnimationManager, ADestroyedWindowLeavesAtTheNextTick)
{
    CAnimatedWindow kept, gone;
    Register(kept, 100);
    Register(gone, 100);
    m_pAnimations->StartAniWnd(gone.m_hWnd);
    // Destroy clears the member, so the handle is copied first to look the entry up afterwards.
    const HWND hGone = gone.m_hWnd;
    gone.Destroy();
    EXPECT_NE(nullptr, m_pAnimations->GetAniWnd(hGone));
    m_pAnimations->OnAniTimer();
    EXPECT_EQ(nullptr, m_pAnimations->GetAniWnd(hGone));
    // This window was registered but never started: it keeps its entry, yet does not hold the
    // timer.
    EXPECT_NE(nullptr, m_pAnimations->GetAniWnd(kept.m_hWnd));
    // Nothing runs any more, so nothing is left to stop the timer.
    EXPECT_FALSE(m_pAnimations->IsTimerRunning());
}

TEST_F(AnimationManager, StartingAnUnregisteredWindowStillStartsTheTimer)
{
    CAnimatedWindow wnd;
    m_pAnimations->StartAniWnd(wnd.m_hWnd);
    EXPECT_EQ(nullptr, m_pAnimations->GetAniWnd(wnd.m_hWnd));
    EXPECT_TRUE(m_pAnimations->IsTimerRunning());
    EXPECT_TRUE(HostTimerRan());
    // Every other call ignores it.
    m_pAnimations->AddImage(wnd.m_hWnd, g_AppResources.hPanelset, kRingFrames[0]);
    m_pAnimations->SetAniWndFlag(wnd.m_hWnd, FALSE);
    m_pAnimations->PaintAniWnd(wnd.m_hWnd, nullptr);
    // None of the calls above creates an entry as a side effect.
    EXPECT_EQ(nullptr, m_pAnimations->GetAniWnd(wnd.m_hWnd));
}

TEST_F(AnimationManager, AfterASchemeChangeTheFramesAreDrawnRecoloured)
{
    CAnimatedWindow wnd;
    Register(wnd, 100, 1);
    m_pAnimations->StartAniWnd(wnd.m_hWnd);
    // A dot of the ring's first frame, and a corner the mask leaves alone.
    const POINT ptDot = {86, 47};
    const POINT ptCorner = {2, 2};
    auto drawn = [&](POINT pt) {
        CClientDC screen(nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        // The bitmap is made from the screen DC because a fresh memory DC holds a monochrome
        // bitmap, and one compatible with that would lose the colours.
        bitmap.CreateCompatibleBitmap(&screen, kRect.Width(), kRect.Height());
        CBitmap* pOld = dc.SelectObject(&bitmap);
        dc.FillSolidRect(&kRect, RGB(255, 255, 255));
        m_pAnimations->PaintAniWnd(wnd.m_hWnd, dc.GetSafeHdc());
        const COLORREF cr = ::GetPixel(dc.GetSafeHdc(), pt.x, pt.y);
        // The old bitmap goes back in before the locals are destroyed: bitmap is deleted ahead of
        // dc, and GDI cannot delete a bitmap that is still selected.
        dc.SelectObject(pOld);
        return cr;
    };
    const COLORREF crPlain = drawn(ptDot);
    EXPECT_EQ(RGB(52, 128, 196), crPlain) << std::hex << crPlain;
    EXPECT_EQ(RGB(255, 255, 255), drawn(ptCorner));

    CSchemeSource scheme;
    scheme.m_param.byHue = 0;
    scheme.m_param.bySaturation = 220;
    scheme.m_param.fAmount = 1.0f;
    EXPECT_EQ(crPlain, drawn(ptDot)) << "not before the window is told";
    // The frames are recoloured by this call and not while painting, so a new scheme stays
    // invisible until it is made for the window.
    m_pAnimations->ColorizeAniWnd(wnd.m_hWnd);
    const COLORREF crTinted = drawn(ptDot);
    // Hue 0 is red. The plain dot, with red 52 and blue 196, would fail this, since red would have
    // to exceed 256.
    EXPECT_GT(GetRValue(crTinted), GetBValue(crTinted) + 60) << std::hex << crTinted;
    EXPECT_EQ(RGB(255, 255, 255), drawn(ptCorner));
}

} // namespace
