// The screen capture over a known screen: a window paints colour bands
// and a 1-pixel grid over the whole screen, the capture freezes it, the
// selection is dragged with mouse messages, and what reaches the
// clipboard or the requester is compared pixel for pixel with the
// pattern. Also the capture's naming rules and the information box's
// place.
#include "IM/CatchScreen/CatchScreen.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/ScreenOrder.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
COLORREF Pattern(int x, int y)
{
    if (x % 16 == 0 || y % 16 == 0)
        return RGB(255, 255, 255);
    return RGB((x / 64 * 40) & 0xFF, (y / 64 * 50) & 0xFF, 128);
}

LRESULT CALLBACK PatternProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return ::DefWindowProcW(hWnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(hWnd, &ps);
    int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    CPixelBuffer picture(cx, cy);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            picture.At(x, y) = PixelOfColour(Pattern(x, y));
    HBITMAP hBmp = picture.ToBitmap();
    HDC hMem = ::CreateCompatibleDC(hdc);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    ::BitBlt(hdc, 0, 0, cx, cy, hMem, 0, 0, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::DeleteObject(hBmp);
    ::EndPaint(hWnd, &ps);
    return 0;
}

class CRecordedRequester : public IInsertImage {
public:
    void InsertImage(const wchar_t* pszPath) override { calls.push_back(std::wstring(L"insert ") + pszPath); }
    void OnCatchScreenEnd() override { calls.push_back(L"end"); }
    std::vector<std::wstring> calls;
};

class CatchScreenWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = PatternProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"CatchScreenPattern";
        ::RegisterClassW(&wc);
        m_hPattern = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, Cx(), Cy(), nullptr,
                                       nullptr, wc.hInstance, nullptr);
        ASSERT_TRUE(m_hPattern);
        ::UpdateWindow(m_hPattern);
        ASSERT_TRUE(PumpUntil([] { return ScreenPixel(17, 17) == Pattern(17, 17); }));
        m_pSelf = Singleton<CMainCharacter>::NewInstance();
        m_pSelf->m_id = 4242;
    }
    void TearDown() override
    {
        Singleton<CCatchScreen>::RemoveInstance();
        Singleton<CMainCharacter>::RemoveInstance();
        ::DestroyWindow(m_hPattern);
    }

    static int Cx() { return ::GetSystemMetrics(SM_CXSCREEN); }
    static int Cy() { return ::GetSystemMetrics(SM_CYSCREEN); }
    static COLORREF ScreenPixel(int x, int y)
    {
        HDC hdc = ::GetDC(nullptr);
        COLORREF c = ::GetPixel(hdc, x, y);
        ::ReleaseDC(nullptr, hdc);
        return c;
    }
    static CCatchScreen* Engine() { return CCatchScreen::GetSingleton(); }

    // Starts a capture and waits for the restart timer's selecting state.
    void Start(IInsertImage* pRequester = nullptr)
    {
        ASSERT_TRUE(CCatchScreen::Launch(pRequester));
        ASSERT_TRUE(PumpUntil([] { return Engine()->GetState() == CCatchScreen::STATE_SELECTING; }));
    }
    void Post(UINT msg, WPARAM flags, CPoint pt)
    {
        ::PostMessageW(Engine()->Overlay().GetSafeHwnd(), msg, flags, MAKELPARAM(pt.x, pt.y));
    }
    void Drag(CPoint from, CPoint to)
    {
        Post(WM_MOUSEMOVE, 0, from);
        Post(WM_LBUTTONDOWN, MK_LBUTTON, from);
        Post(WM_MOUSEMOVE, MK_LBUTTON, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        Post(WM_MOUSEMOVE, MK_LBUTTON, to);
        Post(WM_LBUTTONUP, 0, to);
        PumpPending();
    }
    void WaitEnded()
    {
        ASSERT_TRUE(PumpUntil([] { return Engine() == nullptr; }));
    }
    static CPixelBuffer ClipboardPicture()
    {
        CPixelBuffer picture;
        if (!::OpenClipboard(nullptr))
            return picture;
        picture = CPixelBuffer::FromBitmap(static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP)));
        ::CloseClipboard();
        return picture;
    }
    // The pixels of the picture that differ from the pattern at (left, top).
    static int Mismatches(const CPixelBuffer& picture, int left, int top, const RECT* pOnly = nullptr)
    {
        int n = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                POINT pt = {x, y};
                if (pOnly && !::PtInRect(pOnly, pt))
                    continue;
                if (picture.Pixel(x, y) != Pattern(left + x, top + y))
                    ++n;
            }
        return n;
    }

    HWND m_hPattern = nullptr;
    CMainCharacter* m_pSelf = nullptr;
};
} // namespace

TEST_F(CatchScreenWindow, FinishWithoutRequesterCopiesTheSelectionOnly)
{
    Start();
    EXPECT_FALSE(CCatchScreen::Launch(nullptr)) << "a second capture is refused";
    Drag(CPoint(100, 80), CPoint(300, 230));
    ASSERT_EQ(CRect(100, 80, 300, 230), Engine()->GetSelection());
    Engine()->Finish();
    WaitEnded();
    CPixelBuffer picture = ClipboardPicture();
    ASSERT_EQ(200, picture.Width());
    ASSERT_EQ(150, picture.Height());
    EXPECT_EQ(0, Mismatches(picture, 100, 80)) << "no frame, no handles";
}

TEST_F(CatchScreenWindow, SelectionMovedPastTheEdgeIsClipped)
{
    Start();
    Drag(CPoint(Cx() - 120, Cy() - 100), CPoint(Cx() - 40, Cy() - 40));
    // A drag inside the selection moves it, here partly off the screen.
    Drag(CPoint(Cx() - 80, Cy() - 70), CPoint(Cx() - 20, Cy() - 30));
    ASSERT_EQ(CRect(Cx() - 60, Cy() - 60, Cx() + 20, Cy()), Engine()->GetSelection());
    Engine()->Finish();
    WaitEnded();
    CPixelBuffer picture = ClipboardPicture();
    ASSERT_EQ(60, picture.Width());
    ASSERT_EQ(60, picture.Height());
    EXPECT_EQ(0, Mismatches(picture, Cx() - 60, Cy() - 60));
}

TEST_F(CatchScreenWindow, RectangleLiesInsideAndTheBorderStaysScreen)
{
    Start();
    Drag(CPoint(200, 200), CPoint(400, 360));
    Engine()->AddRect();
    EXPECT_EQ(CCatchScreen::STATE_EDITING, Engine()->GetState());
    Drag(CPoint(230, 230), CPoint(330, 300));
    Engine()->Finish();
    WaitEnded();
    CPixelBuffer picture = ClipboardPicture();
    ASSERT_EQ(200, picture.Width());
    RECT inner = {2, 2, 198, 158};
    EXPECT_EQ(Mismatches(picture, 200, 200), Mismatches(picture, 200, 200, &inner))
        << "the 2-pixel border is the screen's";
    EXPECT_GT(picture.CountColour(inner, RGB(255, 0, 0)), 300) << "the rectangle's outline";
    EXPECT_EQ(RGB(255, 0, 0), picture.Pixel(30, 30));
    EXPECT_EQ(Pattern(201, 201), picture.Pixel(1, 1));
}

TEST_F(CatchScreenWindow, RequesterGetsAJpegNamedByTheGuidThenTheEnd)
{
    CRecordedRequester requester;
    Start(&requester);
    Drag(CPoint(50, 50), CPoint(150, 120));
    Engine()->Finish();
    WaitEnded();
    ASSERT_EQ(2u, requester.calls.size());
    ASSERT_EQ(0u, requester.calls[0].find(L"insert "));
    std::wstring path = requester.calls[0].substr(7);
    EXPECT_NE(std::wstring::npos, path.find(L"\\4242\\CatchScreen\\{"));
    EXPECT_EQ(L".jpg", path.substr(path.size() - 4));
    EXPECT_EQ(38u + 4u, path.size() - path.rfind(L'\\') - 1);
    CImage image;
    ASSERT_TRUE(SUCCEEDED(image.Load(path.c_str())));
    EXPECT_EQ(100, image.GetWidth());
    EXPECT_EQ(70, image.GetHeight());
    EXPECT_EQ(L"end", requester.calls[1]);
    ::DeleteFileW(path.c_str());
}

TEST_F(CatchScreenWindow, ExitAloneOnlyEndsAndEscEndsToo)
{
    CRecordedRequester requester;
    Start(&requester);
    Engine()->Exit();
    WaitEnded();
    EXPECT_EQ(std::vector<std::wstring>{L"end"}, requester.calls);

    Start(&requester);
    ::PostMessageW(Engine()->Overlay().GetSafeHwnd(), WM_HOTKEY, CCatchScreenDlg::HOTKEY_ESCAPE, 0);
    WaitEnded();
    EXPECT_EQ(2u, requester.calls.size());
}

TEST_F(CatchScreenWindow, UndoKeepsTheSelectionThenSelectsAgain)
{
    Start();
    Drag(CPoint(200, 200), CPoint(400, 360));
    Engine()->AddRect();
    Drag(CPoint(230, 230), CPoint(330, 300));
    EXPECT_FALSE(Engine()->IsUndoDone());
    Engine()->UnDo();
    EXPECT_TRUE(Engine()->IsUndoDone());
    EXPECT_EQ(CCatchScreen::STATE_EDITING, Engine()->GetState());
    EXPECT_EQ(CRect(200, 200, 400, 360), Engine()->GetSelection());
    Engine()->UnDo();
    ASSERT_TRUE(PumpUntil([] { return Engine()->GetState() == CCatchScreen::STATE_SELECTING; }));
    EXPECT_FALSE(Engine()->IsUndoDone()) << "a restart greys 还原 again";
    EXPECT_FALSE(Engine()->Canvas().ReDo());
}

TEST_F(CatchScreenWindow, OverlayWhileTheSelectionIsDrawn)
{
    Start();
    // The information box follows the real pointer.
    ::SetCursorPos(300, 230);
    Post(WM_MOUSEMOVE, 0, CPoint(100, 80));
    Post(WM_LBUTTONDOWN, MK_LBUTTON, CPoint(100, 80));
    Post(WM_MOUSEMOVE, MK_LBUTTON, CPoint(300, 230));
    PumpPending();
    Engine()->Overlay().UpdateWindow();
    ASSERT_TRUE(PumpUntil([] { return ScreenPixel(100, 80) == RGB(0, 0, 0); }));
    EXPECT_TRUE(MatchesReference(CaptureScreen(RECT{80, 60, 400, 330}), L"CatchScreenSelecting", {8, 24}));
    Engine()->Exit();
    WaitEnded();
}

TEST(CatchScreenRules, GuidToStringKeepsLeadingZeros)
{
    struct Case {
        GUID guid;
        const wchar_t* text;
    } cases[] = {
        {{0x1, 0x2, 0x3, {0, 1, 2, 3, 4, 5, 6, 7}}, L"{00000001-0002-0003-0001-020304050607}"},
        {{0xABCDEF01, 0xA0B0, 0xFFFF, {0xAB, 0xCD, 0xEF, 0x10, 0x0A, 0xFF, 0x00, 0x99}},
         L"{ABCDEF01-A0B0-FFFF-ABCD-EF100AFF0099}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, GuidToString(c.guid));
}

TEST(CatchScreenRules, SaveNameGetsTheFilterExtensionOnlyWhenMissing)
{
    struct Case {
        const wchar_t* typed;
        int nFilter;
        const wchar_t* saved;
    } cases[] = {
        {L"C:\\a\\shot", 2, L"C:\\a\\shot.bmp"},     {L"C:\\a\\shot.png", 1, L"C:\\a\\shot.png"},
        {L"C:\\a\\shot.PNG", 1, L"C:\\a\\shot.PNG"}, {L"C:\\a\\shot.png", 2, L"C:\\a\\shot.png.bmp"},
        {L"C:\\a\\shot", 3, L"C:\\a\\shot.gif"},     {L"C:\\a\\shot.jpeg", 4, L"C:\\a\\shot.jpeg"},
        {L"C:\\a\\shot", 4, L"C:\\a\\shot.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.saved, CatchSaveFileName(c.typed, c.nFilter)) << c.nFilter;
}

TEST(CatchScreenRules, InformationBoxFlipsAtTheRightAndBottomEdges)
{
    const CRect client(0, 0, 800, 600);
    const CSize box(60, 72);
    struct Case {
        CPoint pt;
        CRect rc;
    } cases[] = {
        {{100, 100}, {103, 103, 163, 175}},
        {{780, 100}, {717, 103, 777, 175}},
        {{100, 590}, {103, 515, 163, 587}},
        {{780, 590}, {717, 515, 777, 587}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rc, CCatchScreenDlg::PlaceInfoBox(c.pt, box, client)) << c.pt.x << "," << c.pt.y;
}
