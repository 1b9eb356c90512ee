// The emoticon picture window on a window of its own: loading sizes the
// window and its buffers, frames keep their delay on a driven clock, Stop
// shows the background, unreadable pictures leave nothing to draw, and
// presses reach the parent.
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/WyPictureEx.h"

#include "FreeUITestSupport.h"
#include "GifProcesserTestIds.h"
#include "RichEditTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/MessageRecorder.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

class Picture : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSkins();
        ASSERT_TRUE(CreateTestParent(m_parent, 200, 200));
        m_pPicture = std::make_unique<CWyPictureEx>();
        // The picture reads its time from m_dwNow, which moves only when a test adds to it, so
        // frame changes don't depend on how fast the test runs.
        m_pPicture->m_tick = [this] { return m_dwNow; };
        ASSERT_TRUE(m_pPicture->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(5, 5, 25, 25), &m_parent, 501));
    }
    void TearDown() override
    {
        if (m_pPicture->m_hWnd)
            m_pPicture->DestroyWindow();
        // The picture object is released while the parent window still exists, and its clock
        // refers to this fixture, which outlives it.
        m_pPicture.reset();
        if (m_parent.m_hWnd)
            m_parent.DestroyWindow();
    }
    // Reads the frame buffer rather than the screen. The point (10, 10) lies inside both the
    // initial 20 x 20 window and the 120 x 80 picture.
    COLORREF FramePixel() const { return ::GetPixel(m_pPicture->m_hFrameDC, 10, 10); }
    CSize WindowSize() const
    {
        CRect rc;
        m_pPicture->GetWindowRect(&rc);
        return rc.Size();
    }

    CTempDir m_folder;
    CWnd m_parent;
    std::unique_ptr<CWyPictureEx> m_pPicture;
    DWORD m_dwNow = 1000;
};

TEST_F(Picture, AnimatedPictureKeepsEachFrameForItsDelay)
{
    std::wstring path = m_folder.File(L"face.gif");
    // The GIF delay is in hundredths of a second, so 12 stands for the 120 ms used below.
    ASSERT_TRUE(WriteTwoFrameGif(path, kRed, kBlue, 12, 120, 80));
    EXPECT_EQ(1, m_pPicture->Load(path.c_str()));
    EXPECT_TRUE(m_pPicture->m_bAnimated);
    EXPECT_TRUE(m_pPicture->m_bReady);
    EXPECT_EQ(CSize(120, 80), m_pPicture->m_sizePicture);
    EXPECT_EQ(CSize(120, 80), WindowSize()) << "the picture sizes the window";

    EXPECT_FALSE(m_pPicture->Draw()) << "an animated picture answers FALSE";
    EXPECT_TRUE(m_pPicture->m_bPlaying);
    // Later checks compare with this pixel, so they need only a change of frame and not an exact
    // colour from the encoder.
    COLORREF crFirst = FramePixel();
    m_dwNow += 100;
    m_pPicture->SendMessage(WM_TIMER, 1);
    EXPECT_EQ(crFirst, FramePixel()) << "100 ms is short of a 120 ms frame";
    m_dwNow += 20;
    // The clock now stands at the full 120 ms, so only the timer's id can hold the frame back;
    // timer 1 at the same moment then moves it on.
    m_pPicture->SendMessage(WM_TIMER, 2);
    EXPECT_EQ(crFirst, FramePixel()) << "another timer is not the frame timer";
    m_pPicture->SendMessage(WM_TIMER, 1);
    EXPECT_NE(crFirst, FramePixel()) << "at 120 ms the next frame";

    m_pPicture->ClearBackground();
    m_pPicture->Stop();
    EXPECT_FALSE(m_pPicture->m_bPlaying);
    // Stop has to put the background into the frame buffer itself, since that is what FramePixel
    // reads.
    EXPECT_EQ(RGB(255, 255, 255), FramePixel()) << "Stop shows the background";
    EXPECT_FALSE(m_pPicture->Draw());
    EXPECT_TRUE(m_pPicture->m_bPlaying) << "Draw starts it again";
    EXPECT_NE(RGB(255, 255, 255), FramePixel());

    // Unloaded while playing. Draw answers FALSE for a loaded animation too, so the two flags are
    // what show that the picture is gone.
    m_pPicture->UnLoad();
    EXPECT_FALSE(m_pPicture->m_bReady);
    EXPECT_FALSE(m_pPicture->m_bAnimated);
    EXPECT_FALSE(m_pPicture->Draw());
}

TEST_F(Picture, PicturesThatCannotBeReadLeaveNothingToDraw)
{
    std::wstring missing = m_folder.File(L"none.gif");
    m_pPicture->Load(missing.c_str());
    EXPECT_FALSE(m_pPicture->m_bReady);
    EXPECT_EQ(nullptr, m_pPicture->m_hFrameBmp);
    // The size is still that of the rectangle given to Create, since a failed load has no picture
    // size to apply.
    EXPECT_EQ(CSize(20, 20), WindowSize()) << "the window keeps its size";
    EXPECT_FALSE(m_pPicture->Draw());
    m_pPicture->Load(nullptr);
    EXPECT_FALSE(m_pPicture->m_bReady) << "a null name is an empty one";
}

TEST_F(Picture, ResourcePictureIsShownAndPressesReachTheParent)
{
    EXPECT_EQ(1, m_pPicture->LoadFromResource(::GetModuleHandleW(nullptr), IDR_TEST_FACE));
    EXPECT_TRUE(m_pPicture->m_bReady);
    EXPECT_EQ(m_pPicture->m_sizePicture, WindowSize());
    m_pPicture->Draw();

    // Messages left over from creating and loading are cleared before the recorder starts, so they
    // can't enter the counts.
    PumpPending();
    CMessageRecorder recorder(m_parent.m_hWnd);
    m_pPicture->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    m_pPicture->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3));
    // Notices that were posted reach the parent only once the queue is pumped, so this must come
    // before the counting.
    PumpPending();
    EXPECT_EQ(1, recorder.Count(WM_FREEUI_PICTURELBUTTONDOWN));
    EXPECT_EQ(1, recorder.Count(WM_FREEUI_PICTURERBUTTONDOWN));
}

} // namespace
