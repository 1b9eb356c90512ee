// The movie control as the player hosts it: made from the Flash ProgID out
// of the library beside the program, stepped frame by frame through its
// timer messages, refusing what it cannot play, and drawn "showAll".
#include "AxHostWnd.h"
#include "Platform/Outside/MovieControl/MovieControl.h"
#include "PlayerProcess.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

namespace {
const wchar_t kFlashProgID[] = L"ShockwaveFlash.ShockwaveFlash.1";

// Owns one BSTR, the type the control's setters take. Copying is deleted because two owners would
// free the same string twice. An empty text gives a string of length zero, not a null pointer.
class CBstr {
public:
    explicit CBstr(const std::wstring& text) : m_bstr(::SysAllocString(text.c_str())) {}
    ~CBstr() { ::SysFreeString(m_bstr); }
    CBstr(const CBstr&) = delete;
    CBstr& operator=(const CBstr&) = delete;
    BSTR Get() const { return m_bstr; }

private:
    BSTR m_bstr;
};

std::wstring Fixture(const wchar_t* pszName)
{
    return BuildProgramFolder() + L"..\\fixtures\\movies\\" + pszName;
}

class MovieControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::CoInitialize(nullptr);
        // A popup has no frame, so the client area is the whole rectangle: 240 - 40 = 200 wide and
        // 160 - 40 = 120 high, the sizes the tests below count on.
        ASSERT_TRUE(m_host.Create(nullptr, {40, 40, 240, 160}, kFlashProgID, WS_POPUP | WS_VISIBLE, 0));
        ASSERT_HRESULT_SUCCEEDED(m_host.QueryControl(IID_IShockwaveFlash, reinterpret_cast<void**>(&m_pFlash)));
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp failed half way, so the pointer may be null. It is
        // released before the host goes and before COM closes on this thread.
        if (m_pFlash)
            m_pFlash->Release();
        m_host.Destroy();
        ::CoUninitialize();
    }

    HRESULT LoadMovie(const std::wstring& path)
    {
        CBstr movie(path);
        return m_pFlash->put_Movie(movie.Get());
    }
    long Frame()
    {
        // Starts from -1, which is no frame number, so a getter that fails without writing cannot
        // pass for frame 0.
        long n = -1;
        EXPECT_HRESULT_SUCCEEDED(m_pFlash->get_FrameNum(&n));
        return n;
    }
    HWND ControlWindow() const { return ::GetWindow(m_host.GetHwnd(), GW_CHILD); }
    // Sent, not posted: the call returns after the control has handled the timer message, so the
    // next Frame() sees its effect without pumping.
    void Step() { ::SendMessageW(ControlWindow(), WM_TIMER, kMovieFrameTimer, 0); }

    CAxHostWnd m_host;
    IShockwaveFlash* m_pFlash = nullptr;
};

TEST_F(MovieControl, FillsItsHostWithAChildWindowThatFollowsTheHostsSize)
{
    HWND hControl = ControlWindow();
    ASSERT_TRUE(hControl);
    RECT rc = {};
    ::GetClientRect(hControl, &rc);
    EXPECT_EQ(200, rc.right);
    EXPECT_EQ(120, rc.bottom);
    ::SetWindowPos(m_host.GetHwnd(), nullptr, 0, 0, 90, 70, SWP_NOMOVE | SWP_NOZORDER);
    ::GetClientRect(hControl, &rc);
    EXPECT_EQ(90, rc.right);
    EXPECT_EQ(70, rc.bottom);
}

TEST_F(MovieControl, FramesStepOnTimerMessagesAndStopOnTheLastWithoutLooping)
{
    ASSERT_HRESULT_SUCCEEDED(m_pFlash->put_Loop(VARIANT_FALSE));
    ASSERT_HRESULT_SUCCEEDED(LoadMovie(Fixture(L"steps.swf")));
    long nTotal = 0;
    ASSERT_HRESULT_SUCCEEDED(m_pFlash->get_TotalFrames(&nTotal));
    EXPECT_EQ(4, nTotal);
    EXPECT_EQ(0, Frame());
    Step();
    EXPECT_EQ(0, Frame()) << "a stopped movie holds its frame";
    ASSERT_HRESULT_SUCCEEDED(m_pFlash->Play());
    // Frames count from 0, so the four are 0 to 3: three steps reach the last one, and the step
    // after the loop must leave it there.
    for (long n = 1; n < 4; ++n) {
        Step();
        EXPECT_EQ(n, Frame());
    }
    Step();
    EXPECT_EQ(3, Frame());
}

// Looping is not set here and so is the control's default. Four steps go 1, 2, 3 and back to 0,
// the fifth to 1.
TEST_F(MovieControl, LoopingMovieStartsAgainAfterItsLastFrame)
{
    ASSERT_HRESULT_SUCCEEDED(LoadMovie(Fixture(L"steps.swf")));
    ASSERT_HRESULT_SUCCEEDED(m_pFlash->Play());
    for (int i = 0; i < 4; ++i)
        Step();
    EXPECT_EQ(0, Frame());
    Step();
    EXPECT_EQ(1, Frame());
    ASSERT_HRESULT_SUCCEEDED(m_pFlash->Stop());
    Step();
    EXPECT_EQ(1, Frame());
}

// Each frame of the steps movie stays 655 s.
TEST_F(MovieControl, KeepsAFrameForItsDelay)
{
    ASSERT_HRESULT_SUCCEEDED(LoadMovie(Fixture(L"steps.swf")));
    ASSERT_HRESULT_SUCCEEDED(m_pFlash->Play());
    // No Step() here: while messages are pumped, just the control's own timing could move the
    // frame.
    PumpFor(300);
    EXPECT_EQ(0, Frame());
}

TEST_F(MovieControl, PlaysByItsOwnClockToTheLastFrame)
{
    ASSERT_HRESULT_SUCCEEDED(m_pFlash->put_Loop(VARIANT_FALSE));
    ASSERT_HRESULT_SUCCEEDED(LoadMovie(Fixture(L"short.swf")));
    ASSERT_HRESULT_SUCCEEDED(m_pFlash->Play());
    // With looping off the movie rests on frame 5, so polling cannot miss it as it could a passing
    // frame.
    EXPECT_TRUE(PumpUntil([&] { return Frame() == 5; }));
}

TEST_F(MovieControl, RefusesWhatItCannotPlayAndThenHasNoMovie)
{
    ASSERT_HRESULT_SUCCEEDED(LoadMovie(Fixture(L"steps.swf")));
    struct stCase {
        const char* pszName;
        std::wstring path;
    };
    const stCase kCases[] = {
        {"missing file", Fixture(L"missing.swf")},
        {"text file", Fixture(L"notgif.swf")},
        {"a folder", BuildProgramFolder()},
        {"empty path", L""},
    };
    // Each case starts with a playable movie loaded, by the load above the table or the reload at
    // the end of the loop, so E_UNEXPECTED shows that the failed load dropped the earlier movie.
    for (const stCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_HRESULT_FAILED(LoadMovie(c.path));
        long n = 0;
        EXPECT_EQ(E_UNEXPECTED, m_pFlash->get_FrameNum(&n));
        EXPECT_EQ(E_UNEXPECTED, m_pFlash->get_TotalFrames(&n));
        EXPECT_EQ(E_UNEXPECTED, m_pFlash->Play());
        ASSERT_HRESULT_SUCCEEDED(LoadMovie(Fixture(L"steps.swf")));
    }
}

TEST_F(MovieControl, TakesOnlyTheSettingsItHas)
{
    CBstr transparent(L"transparent"), window(L"Window"), direct(L"direct"), showAll(L"showAll"), noScale(L"noScale");
    EXPECT_EQ(S_OK, m_pFlash->put_WMode(transparent.Get()));
    EXPECT_EQ(S_OK, m_pFlash->put_WMode(window.Get()));
    EXPECT_EQ(E_INVALIDARG, m_pFlash->put_WMode(direct.Get()));
    EXPECT_EQ(S_OK, m_pFlash->put_Scale(showAll.Get()));
    EXPECT_EQ(E_NOTIMPL, m_pFlash->put_Scale(noScale.Get()));
    // Colours fit 24 bits, and -1 is taken as well; 0x1000000 is one more than the largest,
    // 0xFFFFFF, and is refused.
    EXPECT_EQ(S_OK, m_pFlash->put_BackgroundColor(0xFFFEFF));
    EXPECT_EQ(S_OK, m_pFlash->put_BackgroundColor(-1));
    EXPECT_EQ(E_INVALIDARG, m_pFlash->put_BackgroundColor(0x1000000));
    EXPECT_EQ(S_OK, m_pFlash->put_EmbedMovie(VARIANT_TRUE));
}

// Frames 0 and 3 of the steps movie, 120 pixels square, fitted into 200 x
// 120 over the background: a band of background on each side.
TEST_F(MovieControl, DrawsTheFrameFittedAndCentredOverItsBackground)
{
    // Red is the high byte here, 0x33, but the low byte of a COLORREF, so the pixels below match
    // only if the control swaps the order.
    ASSERT_HRESULT_SUCCEEDED(m_pFlash->put_BackgroundColor(0x336699));
    ASSERT_HRESULT_SUCCEEDED(LoadMovie(Fixture(L"steps.swf")));
    const CPixelBuffer first = CaptureWindow(ControlWindow());
    // The 120 pixel square keeps its size in a height of 120 and leaves (200 - 120) / 2 = 40
    // columns a side; columns 5 and 194 lie in the two bands.
    EXPECT_EQ(RGB(0x33, 0x66, 0x99), first.Pixel(5, 60));
    EXPECT_EQ(RGB(0x33, 0x66, 0x99), first.Pixel(194, 60));
    EXPECT_TRUE(MatchesReference(first, L"showall-first"));
    ASSERT_HRESULT_SUCCEEDED(m_pFlash->Play());
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_TRUE(MatchesReference(CaptureWindow(ControlWindow()), L"showall-last"));
}

TEST(MovieHost, HostsNothingForAnUnknownProgID)
{
    ::CoInitialize(nullptr);
    CAxHostWnd host;
    // Create succeeds although no control can be made; the failure shows in QueryControl and in
    // the missing child window.
    ASSERT_TRUE(host.Create(nullptr, {0, 0, 50, 50}, L"Some.Other.Control", WS_POPUP, 0));
    IUnknown* pControl = nullptr;
    EXPECT_EQ(E_FAIL, host.QueryControl(IID_IUnknown, reinterpret_cast<void**>(&pControl)));
    EXPECT_FALSE(::GetWindow(host.GetHwnd(), GW_CHILD));
    host.Destroy();
    ::CoUninitialize();
}
} // namespace
