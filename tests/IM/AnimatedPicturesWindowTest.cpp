// The animated picture control over GIFs the test makes (frames, delays,
// disposal, missing control extensions, truncation) and a JPEG, its thread
// seen through the wait it is handed; and the level icons, with pictures
// of two levels.
#include "IM/Face/GifBlocks.h"
#include "IM/Face/LevelPlayCtrl.h"
#include "IM/Face/PictureEx.h"
#include "IM/Skin/AppResources.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"
#include "Support/LogCapture.h"
#include "Support/Window/ReferenceImage.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

// The order gives the index constants below their meaning. Index 3, the red, doubles as the
// transparent index, so red shows up where a hole fails to be one.
const COLORREF kPalette[4] = {RGB(255, 255, 0), RGB(0, 0, 255), RGB(0, 160, 0), RGB(200, 0, 0)};
const int kYellow = 0, kBlue = 1, kGreen = 2;

// One frame for MakeGif. The delay is in hundredths of a second, and disposal 1 leaves the frame
// in place.
struct stFrameSpec {
    int nLeft = 0, nTop = 0, nWidth = 8, nHeight = 8;
    int nIndex = kBlue;
    bool bControl = true;
    int nDelay = 10;
    int nDisposal = 1;
    // Index 3 is see-through in a frame with bHoles; its middle pixel green.
    bool bHoles = false;
};

// GIF numbers take two bytes, low byte first: 5000 is 0x1388 and gives 88 13.
std::string Word(int n)
{
    return std::string{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF)};
}

// Image data in codes of 3 bits, a clear code after every two pixels, so
// the code table never grows.
std::string ImageData(const std::vector<int>& pixels)
{
    std::string bytes;
    unsigned acc = 0;
    int nBits = 0;
    // Codes are packed from the low bits up and do not stop at byte ends. The codes 4, 1, 1 make 4
    // + 8 + 64 = 0x4C as the first byte and carry one bit over.
    auto put = [&](int code) {
        acc |= static_cast<unsigned>(code) << nBits;
        nBits += 3;
        while (nBits >= 8) {
            bytes += static_cast<char>(acc & 0xFF);
            acc >>= 8;
            nBits -= 8;
        }
    };
    for (size_t i = 0; i < pixels.size(); ++i) {
        // With two bits a pixel the codes 0 to 3 are colours, 4 is the clear code and 5 the end
        // code. A table that grew would make the decoder read 4 bits where 3 were written.
        if (i % 2 == 0)
            put(4);
        put(pixels[i]);
    }
    put(5);
    if (nBits)
        bytes += static_cast<char>(acc & 0xFF);
    std::string out(1, '\x02');
    // A block begins with its length in one byte, so it holds 255 at most; a length of 0 ends the
    // data. An 8 by 8 frame has 32 + 64 + 1 = 97 codes, 291 bits or 37 bytes, and takes 1 + 1 + 37
    // + 1 = 40 bytes in all.
    for (size_t i = 0; i < bytes.size(); i += 255) {
        const std::string block = bytes.substr(i, 255);
        out += static_cast<char>(block.size());
        out += block;
    }
    return out + std::string(1, '\0');
}

std::string MakeGif(int nWidth, int nHeight, const std::vector<stFrameSpec>& frames)
{
    // Signature, size, flags, background index and aspect take 13 bytes. The flags announce a
    // table of four colours, the 12 bytes that follow. The background is yellow, which no frame
    // below is painted with.
    std::string gif = "GIF89a" + Word(nWidth) + Word(nHeight) + "\x81" + std::string(1, static_cast<char>(kYellow)) + '\0';
    for (COLORREF cr : kPalette)
        gif += std::string{static_cast<char>(GetRValue(cr)), static_cast<char>(GetGValue(cr)), static_cast<char>(GetBValue(cr))};
    for (const stFrameSpec& f : frames) {
        // The disposal sits above the two lowest bits, and the lowest one switches the transparent
        // index on: disposal 2 with holes gives 8 | 1 = 9. The index 3 is written in both cases
        // and counts just when that bit is set.
        if (f.bControl)
            gif += std::string("\x21\xF9\x04", 3) + static_cast<char>((f.nDisposal << 2) | (f.bHoles ? 1 : 0)) + Word(f.nDelay) +
                   "\x03" + '\0';
        gif += "\x2C" + Word(f.nLeft) + Word(f.nTop) + Word(f.nWidth) + Word(f.nHeight) + '\0';
        std::vector<int> pixels(static_cast<size_t>(f.nWidth * f.nHeight), f.bHoles ? 3 : f.nIndex);
        if (f.bHoles)
            pixels[static_cast<size_t>((f.nHeight / 2) * f.nWidth + f.nWidth / 2)] = f.nIndex;
        gif += ImageData(pixels);
    }
    return gif + "\x3B";
}

// Delays of 0 and 4 lie below the shortest wait the control keeps, 50 above it. The length matters
// too: 25 bytes of head, three frames of 8 + 10 + 40 = 58 and the end byte make 200, and the
// walker test cuts at offsets counted from this.
std::string ThreeFrames()
{
    stFrameSpec a, b, c;
    a.nDelay = 0;
    b.nDelay = 4;
    b.nIndex = kGreen;
    c.nDelay = 50;
    return MakeGif(8, 8, {a, b, c});
}

// A JPEG through the picture library.
std::string MakeJpeg()
{
    CImage image;
    image.Create(12, 10, 24);
    IStream* pStream = nullptr;
    ::CreateStreamOnHGlobal(nullptr, TRUE, &pStream);
    image.Save(pStream, Gdiplus::ImageFormatJPEG);
    HGLOBAL hGlobal = nullptr;
    ::GetHGlobalFromStream(pStream, &hGlobal);
    STATSTG stat = {};
    // The length comes from the stream, since the memory block under it can be larger than what
    // was written. The bytes are copied out before Release, which frees the block with the stream.
    pStream->Stat(&stat, STATFLAG_NONAME);
    const char* p = static_cast<const char*>(::GlobalLock(hGlobal));
    std::string bytes(p, static_cast<size_t>(stat.cbSize.QuadPart));
    ::GlobalUnlock(hGlobal);
    pStream->Release();
    return bytes;
}

// The memory is freed before the picture is used, so whatever the tests check afterwards happens
// without it.
bool LoadBytes(CPictureEx& picture, const std::string& bytes)
{
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    memcpy(::GlobalLock(hGlobal), bytes.data(), bytes.size());
    ::GlobalUnlock(hGlobal);
    const bool bLoaded = picture.Load(hGlobal, static_cast<DWORD>(bytes.size()));
    ::GlobalFree(hGlobal);
    return bLoaded;
}

// The waits of the animation thread, in order; the thread is held at the
// wait that makes the list as long as the test asked for.
class CWaitLog {
public:
    explicit CWaitLog(size_t nHoldAt) : m_nHoldAt(nHoldAt), m_hReached(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~CWaitLog()
    {
        ::CloseHandle(m_hReached);
        if (m_hThread)
            ::CloseHandle(m_hThread);
    }
    // The function given out keeps a pointer to this log and runs on the animation thread, so the
    // animation has to be stopped before the log goes.
    CPictureEx::WaitFunction Function()
    {
        return [this](HANDLE hExit, DWORD dwMs) {
            bool bHold;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_waits.push_back(dwMs);
                bHold = m_waits.size() == m_nHoldAt;
                // GetCurrentThread() gives a pseudo handle that means whichever thread uses it;
                // the duplicate is a real one, through which the test can see that this thread has
                // ended.
                if (bHold)
                    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &m_hThread, 0, FALSE,
                                      DUPLICATE_SAME_ACCESS);
            }
            // Waits other than the held one report their time as over at once, so a run of long
            // delays costs no real time.
            if (!bHold)
                return static_cast<DWORD>(WAIT_TIMEOUT);
            ::SetEvent(m_hReached);
            // Held here, as a real frame would be, until Stop wakes it.
            m_dwHeldResult = ::WaitForSingleObject(hExit, dwMs);
            return m_dwHeldResult;
        };
    }
    bool WaitReached() { return ::WaitForSingleObject(m_hReached, 20000) == WAIT_OBJECT_0; }
    std::vector<DWORD> Waits()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_waits;
    }

    HANDLE m_hThread = nullptr;
    DWORD m_dwHeldResult = 0;

private:
    std::mutex m_mutex;
    size_t m_nHoldAt;
    HANDLE m_hReached;
    std::vector<DWORD> m_waits;
};

class AnimatedPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ::OleInitialize(nullptr);
        LoadAppResources();
    }
    void SetUp() override
    {
        LPCWSTR pszClass = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(m_parent.CreateEx(WS_EX_TOOLWINDOW, pszClass, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 60, 60, 240, 60,
                                      nullptr, nullptr));
        // Created without any extent: loading a picture sizes the control.
        ASSERT_TRUE(m_picture.Create(L"", WS_CHILD | WS_VISIBLE, CRect(4, 4, 4, 4), &m_parent, 100));
    }
    void TearDown() override
    {
        m_picture.DestroyWindow();
        m_parent.DestroyWindow();
    }

    CWnd m_parent;
    CPictureEx m_picture;
};

TEST_F(AnimatedPictures, TheWalkerCountsFramesAndNeverReadsPastTheData)
{
    const std::string three = ThreeFrames();
    const auto* p = reinterpret_cast<const uint8_t*>(three.data());
    stGifLayout layout;
    ASSERT_TRUE(WalkGifBlocks(p, three.size(), layout));
    ASSERT_EQ(3u, layout.frames.size());
    EXPECT_EQ(RGB(255, 255, 0), layout.crBackground);
    EXPECT_EQ(12u, layout.nColorTableSize);
    EXPECT_EQ(50u, layout.frames[2].nDelay);

    struct Case {
        const char* name;
        std::string data;
        bool bWalks;
        size_t nFrames;
    };
    stFrameSpec wide;
    wide.nWidth = 5000;
    wide.nHeight = 1;
    // The first frame runs from byte 25 up to 83, so the stray byte at 83 stands where the next
    // block would begin, and a cut at 93 falls two bytes into the second descriptor, after its
    // control extension. Data that breaks off keeps the frames complete until then, but a file
    // without a full colour table, or with a frame 5000 wide, is refused altogether.
    const Case kCases[] = {
        {"whole", three, true, 3},
        {"cut in the third frame's data", three.substr(0, three.size() - 6), true, 2},
        {"cut in the second frame's descriptor", three.substr(0, 13 + 12 + 8 + 60), true, 1},
        {"cut in the colour table", three.substr(0, 20), false, 0},
        {"a stray byte after the first frame ends it", std::string(three).insert(83, "\x55"), true, 1},
        {"no GIF", "GIF90a" + three.substr(6), false, 0},
        {"a frame wider than a picture may be", MakeGif(8, 8, {stFrameSpec(), wide}), false, 0},
    };
    for (const Case& c : kCases) {
        const auto* pData = reinterpret_cast<const uint8_t*>(c.data.data());
        // Exactly the bytes given: anything read beyond would be outside.
        std::vector<uint8_t> exact(pData, pData + c.data.size());
        EXPECT_EQ(c.bWalks, WalkGifBlocks(exact.data(), exact.size(), layout)) << c.name;
        if (c.bWalks) {
            EXPECT_EQ(c.nFrames, layout.frames.size()) << c.name;
        }
    }

    // A cut frame stands alone at its own size.
    stFrameSpec inner;
    inner.nLeft = 3;
    inner.nTop = 2;
    inner.nWidth = 4;
    inner.nHeight = 5;
    const std::string offset = MakeGif(8, 8, {stFrameSpec(), inner});
    ASSERT_TRUE(WalkGifBlocks(reinterpret_cast<const uint8_t*>(offset.data()), offset.size(), layout));
    // The frame sat at (3, 2) in an 8 by 8 picture; cut out, it becomes a picture of 4 by 5 with
    // the frame at (0, 0) and the end byte after it.
    const std::vector<uint8_t> cut = CutGifFrame(reinterpret_cast<const uint8_t*>(offset.data()), layout, layout.frames[1]);
    stGifLayout single;
    ASSERT_TRUE(WalkGifBlocks(cut.data(), cut.size(), single));
    ASSERT_EQ(1u, single.frames.size());
    EXPECT_EQ(4, single.nWidth);
    EXPECT_EQ(5, single.nHeight);
    EXPECT_EQ(0, single.frames[0].nLeft);
    EXPECT_EQ(0, single.frames[0].nTop);
    EXPECT_EQ(0x3B, cut.back());
}

TEST_F(AnimatedPictures, StillsShowWithoutAThreadAndBadDataLoadsNothing)
{
    const std::string three = ThreeFrames();
    struct Case {
        const char* name;
        std::string data;
        bool bLoads;
        bool bGif;
        int nFrames;
        SIZE size;
    };
    // nFrames is the count of an animation: a still, even a GIF of one frame, has 0, and Draw()
    // shows it without a thread.
    const Case kCases[] = {
        {"one frame", MakeGif(6, 5, {stFrameSpec{0, 0, 6, 5}}), true, true, 0, {6, 5}},
        {"a JPEG", MakeJpeg(), true, false, 0, {12, 10}},
        {"three frames", three, true, true, 3, {8, 8}},
        {"cut before the first frame ends", three.substr(0, 40), false, false, 0, {0, 0}},
        {"not a picture", "plain text, nothing to show", false, false, 0, {0, 0}},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.bLoads, LoadBytes(m_picture, c.data)) << c.name;
        EXPECT_EQ(c.bLoads, m_picture.IsReady()) << c.name;
        EXPECT_EQ(c.bGif, m_picture.IsGif()) << c.name;
        EXPECT_EQ(c.nFrames, m_picture.GetFrameCount()) << c.name;
        EXPECT_EQ(c.size.cx, m_picture.GetPictureSize().cx) << c.name;
        EXPECT_EQ(c.size.cy, m_picture.GetPictureSize().cy) << c.name;
        // A still is drawn at once; an animation starts its thread instead.
        EXPECT_EQ(c.bLoads && c.nFrames == 0, m_picture.Draw()) << c.name;
        EXPECT_EQ(c.nFrames > 0, m_picture.HasThread()) << c.name;
        if (c.bLoads) {
            CRect rc;
            m_picture.GetWindowRect(&rc);
            EXPECT_EQ(c.size.cx, rc.Width()) << c.name;
        }
        m_picture.UnLoad();
        EXPECT_FALSE(m_picture.HasThread()) << c.name;
    }
}

TEST_F(AnimatedPictures, EachFrameWaitsItsDelayAndShortOnesA100ms)
{
    stFrameSpec timed, bare;
    timed.nDelay = 20;
    bare.bControl = false;
    bare.nIndex = kGreen;
    struct Case {
        const char* name;
        std::string data;
        std::vector<DWORD> waits;
    };
    // Delays are hundredths of a second, waits milliseconds: 20 gives 200 and 50 gives 500, while
    // 0, 4 and a missing control extension give 100. The lists go round twice to show the
    // animation starting over.
    const Case kCases[] = {
        {"delays 0, 4 and 50, twice round", ThreeFrames(), {100, 100, 500, 100, 100, 500}},
        {"a frame without a control extension", MakeGif(8, 8, {timed, bare}), {200, 100, 200, 100}},
    };
    for (const Case& c : kCases) {
        // Held at the last expected wait, so the list cannot grow past the length it is compared
        // with.
        CWaitLog log(c.waits.size());
        m_picture.SetWaitFunction(log.Function());
        ASSERT_TRUE(LoadBytes(m_picture, c.data)) << c.name;
        EXPECT_FALSE(m_picture.Draw()) << c.name;
        ASSERT_TRUE(log.WaitReached()) << c.name;
        m_picture.Stop();
        EXPECT_EQ(c.waits, log.Waits()) << c.name;
        EXPECT_FALSE(m_picture.IsPlaying()) << c.name;
    }
}

TEST_F(AnimatedPictures, DisposalTwoClearsTheFrameToTheBackgroundFirst)
{
    stFrameSpec full, patch;
    patch.nLeft = 2;
    patch.nTop = 2;
    patch.nWidth = 4;
    patch.nHeight = 4;
    patch.bHoles = true;
    patch.nIndex = kGreen;
    for (int nDisposal : {1, 2}) {
        patch.nDisposal = nDisposal;
        // Held at the second frame's wait: the second frame is drawn.
        CWaitLog log(2);
        m_picture.SetWaitFunction(log.Function());
        ASSERT_TRUE(LoadBytes(m_picture, MakeGif(8, 8, {full, patch})));
        m_picture.Draw();
        ASSERT_TRUE(log.WaitReached());
        // (2, 2) is a transparent corner of the patch and shows what lies beneath: the first
        // frame's blue, or the yellow background when the patch has disposal 2. (4, 4) is the
        // patch's green middle, and (7, 7) is outside it and stays blue in both runs.
        const COLORREF crHole = nDisposal == 2 ? RGB(255, 255, 0) : RGB(0, 0, 255);
        EXPECT_EQ(crHole, m_picture.GetComposedPixel(2, 2)) << nDisposal;
        EXPECT_EQ(RGB(0, 160, 0), m_picture.GetComposedPixel(4, 4)) << nDisposal;
        EXPECT_EQ(RGB(0, 0, 255), m_picture.GetComposedPixel(7, 7)) << "outside the frame, " << nDisposal;
        m_picture.Stop();
    }
}

TEST_F(AnimatedPictures, StopDuringATenSecondFrameReturnsWithTheThreadEnded)
{
    stFrameSpec slow, next;
    slow.nDelay = 1000;
    next.nIndex = kGreen;
    CWaitLog log(1);
    m_picture.SetWaitFunction(log.Function());
    ASSERT_TRUE(LoadBytes(m_picture, MakeGif(8, 8, {slow, next})));
    m_picture.Draw();
    ASSERT_TRUE(log.WaitReached());
    EXPECT_EQ(std::vector<DWORD>{10000}, log.Waits());
    m_picture.Stop();
    // Woken by the event, not by the end of the frame, and gone.
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), log.m_dwHeldResult);
    ASSERT_NE(nullptr, log.m_hThread);
    // A wait of 0 ms succeeds just when the thread has ended already, so Stop() itself must have
    // waited for it.
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), ::WaitForSingleObject(log.m_hThread, 0));
    EXPECT_FALSE(m_picture.HasThread());
    // What it drew with can go now.
    m_picture.UnLoad();
    EXPECT_FALSE(m_picture.IsReady());
}

// The level icons over a coloured parent.
class LevelIcons : public AnimatedPictures {
protected:
    void SetUp() override
    {
        AnimatedPictures::SetUp();
        ASSERT_TRUE(m_level.Create(&m_parent, CRect(6, 20, 150, 36), 1584));
        CClientDC screen(nullptr);
        // Made from the screen's DC: a new memory DC holds a monochrome bitmap, and one compatible
        // with it would have no colours.
        m_background.CreateCompatibleBitmap(&screen, 240, 60);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap* pOld = dc.SelectObject(&m_background);
        for (int x = 0; x < 240; x += 8)
            dc.FillSolidRect(x, 0, 8, 60, (x / 8) % 2 ? RGB(214, 232, 244) : RGB(240, 246, 251));
        // Deselected before the DC goes, as a bitmap can be selected into one DC at a time.
        dc.SelectObject(pOld);
    }

    CLevelPlayCtrl m_level;
    CBitmap m_background;
};

// Assertions reported in SetLevel, as the assertion log keeps them.
int LevelReports()
{
    // The dump can hold reports of earlier levels too, so the caller compares the count before and
    // after.
    const std::string dump = LoggedBy(DumpCachLog);
    int n = 0;
    for (size_t pos = 0; (pos = dump.find("LevelPlayCtrl.cpp:", pos)) != std::string::npos; ++pos)
        ++n;
    return n;
}

TEST_F(LevelIcons, TheLevelIsWrittenInBaseFour)
{
    const UINT k16 = CLevelPlayCtrl::GIF_LEVEL_16, k4 = CLevelPlayCtrl::GIF_LEVEL_4, k1 = CLevelPlayCtrl::GIF_LEVEL_1;
    struct Case {
        unsigned short wLevel;
        std::vector<UINT> icons;
        int nWidth;
        int nReports;
    };
    // 63 is 3 * 16 + 3 * 4 + 3, nine icons of 17 pixels or 153; 5 is 4 + 1, two icons or 34. The
    // two levels outside 1 to 63 are reported once and brought to the nearest end: 70 shows as 63,
    // 0 as 1.
    const Case kCases[] = {
        {63, {k16, k16, k16, k4, k4, k4, k1, k1, k1}, 153, 0},
        {16, {k16}, 17, 0},
        {5, {k4, k1}, 34, 0},
        {70, {k16, k16, k16, k4, k4, k4, k1, k1, k1}, 153, 1},
        {0, {k1}, 17, 1},
    };
    for (const Case& c : kCases) {
        const int nBefore = LevelReports();
        m_level.SetLevel(c.wLevel);
        EXPECT_EQ(c.nReports, LevelReports() - nBefore) << c.wLevel;
        EXPECT_EQ(c.icons, m_level.GetIconIDs()) << c.wLevel;
        CRect rc;
        m_level.GetWindowRect(&rc);
        m_parent.ScreenToClient(&rc);
        EXPECT_EQ(CRect(6, 20, 6 + c.nWidth, 36), rc) << c.wLevel;
    }
}

TEST_F(LevelIcons, LevelsLookAsTheirReferences)
{
    for (unsigned short wLevel : {63, 5}) {
        m_level.SetLevel(wLevel);
        m_level.SetParentBkBitmap(static_cast<HBITMAP>(m_background.GetSafeHandle()));
        // The picture is taken before the icons' timer can come round.
        m_level.UpdateWindow();
        EXPECT_TRUE(MatchesReference(CaptureWindow(m_level.m_hWnd), L"LevelIcons_" + std::to_wstring(wLevel)))
            << wLevel;
    }
}

// Every control with animated icons plays on its own, and one going
// leaves the others playing.
TEST_F(LevelIcons, EachControlPlaysUntilAnotherGoes)
{
    auto plays = [](CLevelPlayCtrl& ctrl) {
        const CPixelBuffer first = CaptureWindow(ctrl.m_hWnd);
        // The icons change on timer messages, which arrive while this pumps; pixels that stay as
        // in the first picture until the wait is over make it false.
        return PumpUntil([&] { return CaptureWindow(ctrl.m_hWnd).Pixels() != first.Pixels(); });
    };
    m_level.SetLevel(5);
    {
        // Lives in a scope of its own so that it is destroyed before m_level is checked once more.
        // Level 21 is 16 + 4 + 1, three icons.
        CLevelPlayCtrl second;
        ASSERT_TRUE(second.Create(&m_parent, CRect(6, 40, 150, 56), 1585));
        second.SetLevel(21);
        EXPECT_TRUE(plays(m_level));
        EXPECT_TRUE(plays(second));
    }
    EXPECT_TRUE(plays(m_level));
}

} // namespace
