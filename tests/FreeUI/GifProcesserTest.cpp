// The frame sources of the rich edit's pictures: frame timing on a driven
// clock, the shared frame cache, the animation thread's life, and the caps
// that keep outside pictures from sizing anything before they are checked.
#include "FreeUI/WyImageDll.h"
#include "FreeUI/windowlessre/FreeRichEditMessages.h"
#include "FreeUI/windowlessre/WyGifProcesser.h"

#include "FreeUITestSupport.h"
#include "GifProcesserTestIds.h"
#include "RichEditTestSupport.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A message-only window the animation thread posts to.
class CNotifyWindow {
public:
    CNotifyWindow() { m_hWnd = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr); }
    ~CNotifyWindow() { ::DestroyWindow(m_hWnd); }
    HWND Get() const { return m_hWnd; }
    // Takes the update messages waiting for the window.
    int TakeUpdates() const
    {
        // The filter takes this one message and leaves others queued. Removing what it counts
        // makes each call report only the updates posted since the last one.
        int n = 0;
        MSG msg;
        while (::PeekMessageW(&msg, m_hWnd, WM_FREEUI_RE_UPDATEGIF, WM_FREEUI_RE_UPDATEGIF, PM_REMOVE))
            ++n;
        return n;
    }

private:
    HWND m_hWnd;
};

// Runs each test on a clock that moves only when the test calls Step, so no result depends on real
// time. A test has to stop its pictures before it ends: TearDown fails if the animation thread
// still runs or a cache entry is left.
class GifProcesser : public ::testing::Test {
protected:
    void SetUp() override
    {
        BindImageLibrary();
        WyGifProcesser::SetAnimationClock(&m_clock);
    }
    void TearDown() override
    {
        EXPECT_FALSE(WyGifProcesser::IsAnimationRunning());
        // The clock is a member of the fixture, so the pointer to it has to go before the fixture
        // does.
        WyGifProcesser::SetAnimationClock(nullptr);
        EXPECT_EQ(0u, WyGifProcesser::GetCacheCount());
    }

    std::unique_ptr<WyGifProcesser> LoadFile(const std::wstring& path)
    {
        auto p = std::make_unique<WyGifProcesser>();
        // EXPECT rather than ASSERT, because a gtest ASSERT can't return from a function with a
        // result. After a failed load the caller still gets the object.
        EXPECT_TRUE(p->Load(path.c_str(), m_window.Get())) << Narrow(path);
        return p;
    }

    CDrivenAnimationClock m_clock;
    CNotifyWindow m_window;
    CTempDir m_folder;
};

TEST_F(GifProcesser, FrameLastsWholeTicksNotShorterThanItsDelay)
{
    struct Case {
        int nDelay;  // hundredths of a second
        int nLastsMs;
    };
    // Delays round up to whole 80 ms ticks, with one tick as the minimum: 10 is 100 ms and takes
    // two ticks, 16 is exactly 160 ms and still takes two, 17 is 170 ms and takes three.
    const Case kCases[] = {{0, 80}, {5, 80}, {10, 160}, {16, 160}, {17, 240}};
    for (const Case& c : kCases) {
        SCOPED_TRACE("delay " + std::to_string(c.nDelay));
        std::wstring path = m_folder.File(L"delay" + std::to_wstring(c.nDelay) + L".gif");
        ASSERT_TRUE(WriteTwoFrameGif(path, RGB(255, 0, 0), RGB(0, 0, 255), c.nDelay));
        auto p = LoadFile(path);
        ASSERT_TRUE(p->IsAnimated());
        p->Play();
        // Tests that drive the clock wait here between Play and the first Step, since Play starts
        // the thread that the steps are meant for.
        m_clock.AwaitThread();
        int nTicks = 0;
        // The limit of ten ticks ends the loop for a picture that never advances; the duration
        // check below then fails instead of the test hanging.
        while (p->GetCurFrame() == 0 && nTicks < 10) {
            m_clock.Step();
            ++nTicks;
            // A tick that leaves the frame alone must post nothing, and the tick that changes it
            // must post exactly one update.
            EXPECT_EQ(p->GetCurFrame() == 1 ? 1 : 0, m_window.TakeUpdates()) << "after tick " << nTicks;
        }
        EXPECT_EQ(c.nLastsMs, nTicks * static_cast<int>(WyGifProcesser::kTickMs));
        p->Stop();
    }
}

TEST_F(GifProcesser, HiddenPictureKeepsCountingWithoutRepaints)
{
    std::wstring path = m_folder.File(L"hidden.gif");
    ASSERT_TRUE(WriteTwoFrameGif(path, RGB(255, 0, 0), RGB(0, 0, 255), 0));
    auto p = LoadFile(path);
    p->m_bVisible = FALSE;
    p->Play();
    m_clock.AwaitThread();
    m_clock.Step();
    EXPECT_EQ(1u, p->GetCurFrame());
    m_clock.Step();
    // Delay 0 gives each frame one tick, so the second step wraps from frame 1 back to frame 0.
    EXPECT_EQ(0u, p->GetCurFrame());
    // Nothing was taken from the queue since Play, so this zero covers both steps.
    EXPECT_EQ(0, m_window.TakeUpdates());
    p->m_bVisible = TRUE;
    m_clock.Step();
    EXPECT_EQ(1, m_window.TakeUpdates());
    p->Stop();
}

TEST_F(GifProcesser, TwoVisiblePicturesOfOneWindowPostOneUpdatePerTick)
{
    std::wstring path = m_folder.File(L"pair.gif");
    ASSERT_TRUE(WriteTwoFrameGif(path, RGB(255, 0, 0), RGB(0, 0, 255), 0));
    auto first = LoadFile(path);
    auto second = LoadFile(path);
    first->Play();
    second->Play();
    m_clock.AwaitThread();
    m_clock.Step();
    // Both pictures change frame on this tick, but they share a window and one repaint message
    // serves them both.
    EXPECT_EQ(1, m_window.TakeUpdates());
    first->Stop();
    // The thread belongs to all playing pictures together: the second one still plays, so the
    // first Stop must not end it.
    EXPECT_TRUE(WyGifProcesser::IsAnimationRunning());
    second->Stop();
}

TEST_F(GifProcesser, LastStopEndsTheThreadAndALaterPictureStartsAnother)
{
    std::wstring path = m_folder.File(L"again.gif");
    ASSERT_TRUE(WriteTwoFrameGif(path, RGB(255, 0, 0), RGB(0, 0, 255), 0));
    auto first = LoadFile(path);
    first->Play();
    m_clock.AwaitThread();
    EXPECT_TRUE(WyGifProcesser::IsAnimationRunning());
    first->Stop();
    EXPECT_FALSE(WyGifProcesser::IsAnimationRunning());

    auto later = LoadFile(path);
    later->Play();
    m_clock.AwaitThread();
    ASSERT_TRUE(WyGifProcesser::IsAnimationRunning());
    m_clock.Step();
    EXPECT_EQ(1u, later->GetCurFrame());
    later->Stop();
    EXPECT_FALSE(WyGifProcesser::IsAnimationRunning());
}

TEST_F(GifProcesser, StillPicturesAreDrawnButNeverStarted)
{
    std::wstring oneFrame = m_folder.File(L"one.gif");
    ASSERT_TRUE(WriteGifBytes(oneFrame, HandMadeGif(1, 1, 1)));
    auto gif = LoadFile(oneFrame);
    auto png = std::make_unique<WyGifProcesser>();
    ASSERT_TRUE(png->Load(::GetModuleHandleW(nullptr), IDR_TEST_STILL, "PNG", m_window.Get()));
    // Play is called on both although neither has a second frame; it has to return without
    // starting the thread.
    for (WyGifProcesser* p : {gif.get(), png.get()}) {
        EXPECT_FALSE(p->IsAnimated());
        p->Play();
        EXPECT_FALSE(WyGifProcesser::IsAnimationRunning());
    }
    CTestCanvas canvas(16, 16, RGB(0, 0, 0));
    RECT rc = {0, 0, 16, 16};
    png->Draw(canvas.GetDC(), &rc);
    // The canvas starts black, so a blue centre can only come from the drawn picture.
    EXPECT_EQ(Rgb(RGB(0, 0, 255)), Rgb(canvas.Pixel(8, 8)));
    // Stop is needed even though nothing played, because it also gives up the cache entry that
    // Load took.
    gif->Stop();
    png->Stop();
}

// Resources share by module, type and id; files by path.
TEST_F(GifProcesser, CacheSharesOneDecodeUntilItsLastPictureStops)
{
    HMODULE hExe = ::GetModuleHandleW(nullptr);
    WyGifProcesser face1, face2, still;
    ASSERT_TRUE(face1.Load(hExe, IDR_TEST_FACE, "GIF", m_window.Get()));
    ASSERT_TRUE(face2.Load(hExe, IDR_TEST_FACE, "GIF", m_window.Get()));
    ASSERT_TRUE(still.Load(hExe, IDR_TEST_FACE, "PNG", m_window.Get()));
    EXPECT_EQ(face1.m_wyPictureEx, face2.m_wyPictureEx);
    EXPECT_NE(face1.m_wyPictureEx, still.m_wyPictureEx);
    EXPECT_TRUE(face1.IsAnimated());
    EXPECT_FALSE(still.IsAnimated());
    // Three loads make two entries: the faces share one, while the same id under type "PNG" is
    // another picture with its own.
    EXPECT_EQ(2u, WyGifProcesser::GetCacheCount());

    face1.Stop();
    EXPECT_EQ(2u, WyGifProcesser::GetCacheCount());
    CTestCanvas canvas(16, 16, RGB(0, 0, 0));
    RECT rc = {0, 0, 16, 16};
    // The first face has stopped, so drawing the second shows that the shared decode outlived it.
    face2.Draw(canvas.GetDC(), &rc);
    EXPECT_EQ(Rgb(RGB(255, 0, 0)), Rgb(canvas.Pixel(8, 8)));
    face2.Stop();
    still.Stop();
    EXPECT_EQ(0u, WyGifProcesser::GetCacheCount());

    std::wstring path = m_folder.File(L"shared.gif");
    ASSERT_TRUE(WriteTwoFrameGif(path, RGB(255, 0, 0), RGB(0, 0, 255), 0));
    auto a = LoadFile(path);
    auto b = LoadFile(path);
    EXPECT_EQ(a->m_wyPictureEx, b->m_wyPictureEx);
    EXPECT_EQ(1u, WyGifProcesser::GetCacheCount());
    a->Stop();
    b->Stop();
}

// Counts the image objects made: a refused picture never reaches the
// image library.
PFN_CreateImageObj g_pfnRealCreate = nullptr;
// Set back to 0 before each case, so it counts the objects of a single Load.
int g_nImageObjects = 0;
IWyImageObject* CountingCreateImageObj()
{
    ++g_nImageObjects;
    return g_pfnRealCreate();
}

TEST_F(GifProcesser, OutsidePicturesBeyondTheCapsOrBrokenAreRefused)
{
    g_pfnRealCreate = g_wyImageDll.CreateImageObj;
    // The real function has to be saved first, since the counting one calls through the saved
    // pointer.
    g_wyImageDll.CreateImageObj = CountingCreateImageObj;
    // A destructor puts the real function back on every way out, including the early return of a
    // failed ASSERT; otherwise later tests would go on counting.
    struct CRestore {
        ~CRestore() { g_wyImageDll.CreateImageObj = g_pfnRealCreate; }
    } restore;
    std::vector<uint8_t> truncated = HandMadeGif(2, 1, 1);
    truncated.resize(truncated.size() - 4);
    std::vector<uint8_t> junk(64, 0x5A);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool bAccepted;
    };
    // The counts and sides are tried at the cap and one above it. The pixel cap is about the sum
    // over all frames: 1000 frames of 1024 x 64 make 65,536,000 pixels.
    const Case kCases[] = {
        {"two frames", HandMadeGif(2, 1, 1), true},
        {"frame cap", HandMadeGif(WyGifProcesser::kMaxFrames, 1, 1), true},
        {"one frame over the cap", HandMadeGif(WyGifProcesser::kMaxFrames + 1, 1, 1), false},
        {"wider than the cap", HandMadeGif(1, WyGifProcesser::kMaxSide + 1, 1), false},
        {"taller than the cap", HandMadeGif(1, 1, WyGifProcesser::kMaxSide + 1), false},
        {"frames over the pixel cap", HandMadeGif(1000, 1024, 64), false},
        {"cut inside a frame", truncated, false},
        {"not a picture", junk, false},
        {"PNG wider than the cap", PngHeader(WyGifProcesser::kMaxSide + 1, 8), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::wstring path = m_folder.File(L"caps.gif");
        ASSERT_TRUE(WriteGifBytes(path, c.bytes));
        g_nImageObjects = 0;
        WyGifProcesser p;
        EXPECT_EQ(c.bAccepted, p.Load(path.c_str(), m_window.Get()) != FALSE);
        EXPECT_EQ(c.bAccepted, p.m_wyPictureEx != nullptr);
        // An accepted picture makes one image object. A refused one makes none, which shows that
        // the check ran before the image library was asked for anything.
        EXPECT_EQ(c.bAccepted ? 1 : 0, g_nImageObjects);
        // Each case writes to the same path and files are cached by path, so the entry must go
        // before the next case loads, or that case would get this decode.
        p.Stop();
    }
}

} // namespace
