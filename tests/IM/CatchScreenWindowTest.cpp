// The screen capture over a known screen: a window paints colour bands
// and a 1-pixel grid over the whole screen, the capture freezes it, the
// selection is dragged with mouse messages, and what reaches the
// clipboard, the requester or a saved file is compared pixel for pixel
// with the pattern. The tool windows are driven by their own mouse
// messages, the save dialog by a timer inside its loop. Also the capture's
// naming and placing rules.
#include "IM/CatchScreen/CatchScreen.h"
#include "IM/CatchScreen/CatchToolLayout.h"
#include "IM/IMTestSupport.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/ScreenOrder.h"
#include "Support/TempDir.h"
#include "Support/Window/FileDialogAnswerer.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The colour depends on the position alone, so a copied pixel can be checked without keeping the
// original picture. Every 16th row and column is white, which makes a copy shifted by one pixel
// show up as mismatches.
COLORREF Pattern(int x, int y)
{
    if (x % 16 == 0 || y % 16 == 0)
        return RGB(255, 255, 255);
    // For example (201, 201) lies in band 3 both ways and gives RGB(120, 150, 128). The mask wraps
    // larger values: band 7 across gives 280, kept as 24. Blue stays at 128, so pure red or pure
    // green in a picture can only have been drawn by a tool.
    return RGB((x / 64 * 40) & 0xFF, (y / 64 * 50) & 0xFF, 128);
}

// The pattern as the overlay shows it outside the selection.
COLORREF Dimmed(COLORREF c)
{
    // The dimming works on a pixel with red in the high byte, while a COLORREF keeps red in the
    // low one. The colour is therefore converted on the way in and taken apart by shifts on the
    // way out.
    const uint32_t dw = CatchDimmedPixel(PixelOfColour(c));
    return RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF);
}

LRESULT CALLBACK PatternProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return ::DefWindowProcW(hWnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(hWnd, &ps);
    int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    // The picture is composed in memory and copied to the window in one blit, which avoids a
    // separate GDI call for each screen pixel.
    CPixelBuffer picture(cx, cy);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            picture.At(x, y) = PixelOfColour(Pattern(x, y));
    HBITMAP hBmp = picture.ToBitmap();
    HDC hMem = ::CreateCompatibleDC(hdc);
    // The old bitmap is kept so that it can be selected back before the cleanup, since a bitmap
    // still selected into a device context cannot be deleted.
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    ::BitBlt(hdc, 0, 0, cx, cy, hMem, 0, 0, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::DeleteObject(hBmp);
    ::EndPaint(hWnd, &ps);
    return 0;
}

// Both callbacks write into one list, so a test can check their order as well as their number. The
// path is copied into the entry behind the 7 characters of "insert ", which the JPEG test cuts off
// again.
class CRecordedRequester : public IInsertImage {
public:
    void InsertImage(const wchar_t* pszPath) override { calls.push_back(std::wstring(L"insert ") + pszPath); }
    void OnCatchScreenEnd() override { calls.push_back(L"end"); }
    std::vector<std::wstring> calls;
};

// Each test runs over the pattern window: Start launches a capture, Drag marks or draws, and
// Finish or Exit ends it. WaitEnded then waits for the engine instance to disappear, after which
// ClipboardPicture and Mismatches compare the result with the pattern. The engine goes away with
// its capture, so references taken from it must not be used after WaitEnded.
class CatchScreenWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadAppResources(); }
    void SetUp() override
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = PatternProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        // The class stays registered after the first test. Later registrations fail, but the
        // window creation still finds the class by its name.
        wc.lpszClassName = L"CatchScreenPattern";
        ::RegisterClassW(&wc);
        m_hPattern = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, Cx(), Cy(), nullptr,
                                       nullptr, wc.hInstance, nullptr);
        ASSERT_TRUE(m_hPattern);
        ::UpdateWindow(m_hPattern);
        // The capture copies whatever the screen shows, so the pattern must really be visible
        // before a test starts one. Point (17, 17) is off the white grid and reads RGB(0, 0, 128).
        ASSERT_TRUE(PumpUntil([] { return ScreenPixel(17, 17) == Pattern(17, 17); }));
        // The id given here reappears as a folder name in the path handed to the requester.
        m_pSelf = Singleton<CMainCharacter>::NewInstance();
        m_pSelf->m_id = 4242;
    }
    void TearDown() override
    {
        // The engine is removed first, while the character and the pattern window still exist.
        // This also clears a capture left behind by a test that stopped at a failed assertion.
        Singleton<CCatchScreen>::RemoveInstance();
        Singleton<CMainCharacter>::RemoveInstance();
        ::DestroyWindow(m_hPattern);
    }

    static int Cx() { return ::GetSystemMetrics(SM_CXSCREEN); }
    static int Cy() { return ::GetSystemMetrics(SM_CYSCREEN); }
    // This reads what is really on the screen, whichever window painted it, so a caller usually
    // has to poll with PumpUntil until the painting has arrived.
    static COLORREF ScreenPixel(int x, int y)
    {
        HDC hdc = ::GetDC(nullptr);
        COLORREF c = ::GetPixel(hdc, x, y);
        ::ReleaseDC(nullptr, hdc);
        return c;
    }
    // The result is null once a capture has ended, and WaitEnded relies on that. Ask again after
    // each end instead of keeping the pointer.
    static CCatchScreen* Engine() { return CCatchScreen::GetSingleton(); }

    // Starts a capture and waits for the restart timer's selecting state.
    void Start(IInsertImage* pRequester = nullptr)
    {
        // Launch refuses while another capture is running, so a test that captures twice must wait
        // for the first one to end.
        ASSERT_TRUE(CCatchScreen::Launch(pRequester));
        ASSERT_TRUE(PumpUntil([] { return Engine()->GetState() == CCatchScreen::STATE_SELECTING; }));
    }
    void Post(UINT msg, WPARAM flags, CPoint pt)
    {
        ::PostMessageW(Engine()->Overlay().GetSafeHwnd(), msg, flags, MAKELPARAM(pt.x, pt.y));
    }
    // What a drag does depends on the engine's state: it marks an area, moves a marked one when it
    // begins inside it, or draws with the chosen tool. From (100, 80) to (300, 230) the pointer
    // passes through (200, 155), so the handlers see movement and not just two end points.
    void Drag(CPoint from, CPoint to)
    {
        Post(WM_MOUSEMOVE, 0, from);
        Post(WM_LBUTTONDOWN, MK_LBUTTON, from);
        Post(WM_MOUSEMOVE, MK_LBUTTON, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        Post(WM_MOUSEMOVE, MK_LBUTTON, to);
        // No button flag goes with the release, because the flags tell which buttons are down
        // after the event.
        Post(WM_LBUTTONUP, 0, to);
        // The messages were only posted. Pumping here lets the tests examine the selection or the
        // tool windows as soon as Drag returns.
        PumpPending();
    }
    void WaitEnded()
    {
        ASSERT_TRUE(PumpUntil([] { return Engine() == nullptr; }));
    }
    static void PostTo(CWnd& wnd, UINT msg, WPARAM flags, CPoint pt)
    {
        ::PostMessageW(wnd.GetSafeHwnd(), msg, flags, MAKELPARAM(pt.x, pt.y));
    }
    // A click as the system delivers it to a window, in its client
    // coordinates.
    static void Click(CWnd& wnd, CPoint pt)
    {
        PostTo(wnd, WM_LBUTTONDOWN, MK_LBUTTON, pt);
        PostTo(wnd, WM_LBUTTONUP, 0, pt);
        PumpPending();
    }
    static void ClickButton(UINT nID)
    {
        // The click is posted straight to the button's own window, so its position is relative to
        // the button and the place of the tool bar does not matter.
        CFreeUIButton* pButton = Engine()->ToolBar().Button(nID);
        ASSERT_TRUE(pButton);
        Click(*pButton, CPoint(10, 10));
    }
    // Only the window's own style bit is read, so the answer does not depend on whether its
    // parents are visible.
    static bool Shown(CWnd& wnd) { return (::GetWindowLongW(wnd.GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) != 0; }
    static CPoint Where(CWnd& wnd)
    {
        CRect rc;
        wnd.GetWindowRect(&rc);
        return rc.TopLeft();
    }
    static std::wstring ToggleText()
    {
        // The text comes from the overlay's own list of menu items. If the command is not in it,
        // the empty string makes the comparison in the test fail.
        for (const auto& pItem : Engine()->Overlay().Menu().m_vecItems)
            if (pItem->nID == ID_CATCH_TOGGLE_TOOLBAR)
                return pItem->strText.GetString();
        return L"";
    }
    static CPixelBuffer ClipboardPicture()
    {
        CPixelBuffer picture;
        // If the clipboard cannot be opened the picture stays empty, and the size checks in the
        // tests report it.
        if (!::OpenClipboard(nullptr))
            return picture;
        // The bitmap belongs to the clipboard, so its pixels are read before the clipboard is
        // closed and the handle is not deleted here.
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
                // The optional rectangle is in picture coordinates, and its right and bottom edges
                // are excluded. The pattern is read at the shifted place: for a selection at (100,
                // 80), picture pixel (0, 0) must equal Pattern(100, 80).
                POINT pt = {x, y};
                if (pOnly && !::PtInRect(pOnly, pt))
                    continue;
                if (picture.Pixel(x, y) != Pattern(left + x, top + y))
                    ++n;
            }
        return n;
    }

    HWND m_hPattern = nullptr;
    // The singleton owns this object and TearDown removes it through the singleton, so it is not
    // deleted here.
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
    // The right and bottom edges of the selection are exclusive: 300 - 100 = 200 columns and 230 -
    // 80 = 150 rows.
    ASSERT_EQ(200, picture.Width());
    ASSERT_EQ(150, picture.Height());
    EXPECT_EQ(0, Mismatches(picture, 100, 80)) << "no frame, no handles";
}

// Between the start and the prepared selection the overlay already shows
// the frozen screen, not an empty window.
TEST_F(CatchScreenWindow, OverlayShowsTheFrozenScreenFromItsFirstPaint)
{
    // The engine is started directly, without the wait in Start, because the moment before the
    // selecting state is the one examined here.
    CCatchScreen* pEngine = Singleton<CCatchScreen>::NewInstance();
    ASSERT_TRUE(pEngine->StartCatchScreen(nullptr));
    ::ShowWindow(m_hPattern, SW_HIDE);
    // UpdateWindow has the overlay paint at once without running the message queue, so the restart
    // timer cannot fire in between and the state is still STATE_NONE. The pattern window is hidden
    // by now, so its colours can only come from the frozen copy.
    pEngine->Overlay().UpdateWindow();
    EXPECT_EQ(CCatchScreen::STATE_NONE, pEngine->GetState());
    EXPECT_TRUE(PumpUntil([] {
        return ScreenPixel(17, 17) == Dimmed(Pattern(17, 17)) && ScreenPixel(Cx() - 3, Cy() - 5) == Dimmed(Pattern(Cx() - 3, Cy() - 5));
    })) << "the frozen screen, dimmed as it will be while the area is chosen";
    pEngine->Exit();
    WaitEnded();
}

TEST_F(CatchScreenWindow, SelectionMovedPastTheEdgeIsClipped)
{
    Start();
    Drag(CPoint(Cx() - 120, Cy() - 100), CPoint(Cx() - 40, Cy() - 40));
    // A drag inside the selection moves it, here partly off the screen.
    Drag(CPoint(Cx() - 80, Cy() - 70), CPoint(Cx() - 20, Cy() - 30));
    // The second drag goes 60 right and 40 down, which takes the left edge from Cx - 120 to Cx -
    // 60 and the right edge from Cx - 40 to Cx + 20. The selection keeps its size of 80 by 60 even
    // off the screen. Clipping happens only in the picture, which is 80 - 20 = 60 wide.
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
    // Choosing a tool moves the engine into editing, so the next drag inside the selection draws
    // instead of moving it.
    EXPECT_EQ(CCatchScreen::STATE_EDITING, Engine()->GetState());
    Drag(CPoint(230, 230), CPoint(330, 300));
    Engine()->Finish();
    WaitEnded();
    CPixelBuffer picture = ClipboardPicture();
    ASSERT_EQ(200, picture.Width());
    // The selection is 200 by 160, so this leaves out 2 pixels on each side. Equal counts for the
    // whole picture and for the inner part mean that no mismatch lies in the border.
    RECT inner = {2, 2, 198, 158};
    EXPECT_EQ(Mismatches(picture, 200, 200), Mismatches(picture, 200, 200, &inner))
        << "the 2-pixel border is the screen's";
    // The outline of a 100 by 70 rectangle has about 2 * (100 + 70) = 340 pixels, so more than 300
    // red ones show it nearly whole. Its corner at screen (230, 230) is picture pixel (30, 30).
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
    // A GUID in braces has 32 digits, 4 hyphens and 2 braces, 38 characters in all, and ".jpg"
    // adds 4.
    EXPECT_EQ(38u + 4u, path.size() - path.rfind(L'\\') - 1);
    CImage image;
    ASSERT_TRUE(SUCCEEDED(image.Load(path.c_str())));
    // JPEG is lossy, so only the size is compared here and not the pixels. The file outlives the
    // capture, and the test deletes it itself.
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

    // The same requester is used again, so its list grows to two entries: one end from Exit and
    // one from Esc. The hotkey message is posted directly here, without a key being pressed.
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
    // The first undo takes back the only drawing and leaves the area marked. The second finds
    // nothing more to take back and goes to selecting, which also empties what could be redone.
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
    // The button is not released in this test, because the overlay is examined while the area is
    // still being drawn.
    Post(WM_MOUSEMOVE, 0, CPoint(100, 80));
    Post(WM_LBUTTONDOWN, MK_LBUTTON, CPoint(100, 80));
    Post(WM_MOUSEMOVE, MK_LBUTTON, CPoint(300, 230));
    PumpPending();
    Engine()->Overlay().UpdateWindow();
    // The pattern is white at this corner, since 80 is a multiple of 16. Black there shows that
    // the overlay has drawn the selection's frame, so the picture can be taken.
    ASSERT_TRUE(PumpUntil([] { return ScreenPixel(100, 80) == RGB(0, 0, 0); }));
    EXPECT_TRUE(MatchesReference(CaptureScreen(RECT{80, 60, 400, 330}), L"CatchScreenSelecting", {8, 24}));
    Engine()->Exit();
    WaitEnded();
}

TEST(CatchScreenRules, GuidToStringKeepsLeadingZeros)
{
    // Each part is padded to its full width, so 0x1 becomes 00000001. The eight bytes at the end
    // are split into two before the last hyphen and six after it.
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
    // The extension is compared without regard to case and only with what the chosen filter
    // accepts. With filter 2 "shot.png" therefore becomes "shot.png.bmp", while filter 4 leaves
    // "shot.jpeg" alone although it would add ".jpg" itself.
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
    // The box stands 3 pixels from the pointer. At x = 780 it would end at 780 + 3 + 60 = 843,
    // beyond 800, so it goes to the other side at 780 - 3 - 60 = 717. The vertical direction is
    // decided separately: at y = 590 the top becomes 590 - 3 - 72 = 515.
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

TEST_F(CatchScreenWindow, TheToolBarComesWithTheSelectionAndTheToolWindowsFollowIt)
{
    Start();
    // The reference holds through ReStart, which keeps the same engine, but not beyond the end of
    // the capture.
    CCatchScreen& e = *Engine();
    EXPECT_FALSE(Shown(e.ToolBar()) || Shown(e.ColorBar()) || Shown(e.FontSizeDlg())) << "nothing while selecting";
    Drag(CPoint(100, 80), CPoint(400, 260));
    EXPECT_TRUE(Shown(e.ToolBar())) << "the tool bar after marking";
    EXPECT_FALSE(Shown(e.ColorBar()) || Shown(e.FontSizeDlg()));
    // The tool bar stands 2 pixels below the selection's bottom edge at 260, with the left edges
    // aligned.
    EXPECT_EQ(CPoint(100, 262), Where(e.ToolBar()));
    EXPECT_EQ(L"隐藏编辑工具栏", ToggleText());

    // A tool chosen from the menu brings the colour bar under the tool bar.
    ::SendMessageW(e.Overlay().GetSafeHwnd(), WM_COMMAND, ID_CATCH_ADD_RECT, 0);
    EXPECT_TRUE(Shown(e.ToolBar()));
    EXPECT_TRUE(Shown(e.ColorBar()));
    EXPECT_FALSE(Shown(e.FontSizeDlg()));
    // The colour bar follows 2 pixels below the tool bar, which is 21 high: 262 + 21 + 2 = 285.
    EXPECT_EQ(CPoint(100, 285), Where(e.ColorBar()));

    ::SendMessageW(e.Overlay().GetSafeHwnd(), WM_COMMAND, ID_CATCH_TOGGLE_TOOLBAR, 0);
    EXPECT_EQ(L"显示编辑工具栏", ToggleText());
    EXPECT_FALSE(Shown(e.ToolBar()));
    // With the tool bar hidden, the colour bar moves up into its place.
    EXPECT_EQ(CPoint(100, 262), Where(e.ColorBar()));

    e.AddText();
    EXPECT_FALSE(Shown(e.ToolBar())) << "hidden stays hidden";
    EXPECT_TRUE(Shown(e.FontSizeDlg()));
    EXPECT_EQ(CPoint(100 + e.ColorBar().ClientSize().cx, 262), Where(e.FontSizeDlg())) << "right of the colour bar";

    e.ToggleEditToolBar();
    EXPECT_EQ(L"隐藏编辑工具栏", ToggleText());
    EXPECT_TRUE(Shown(e.ToolBar()));
    EXPECT_TRUE(Shown(e.ColorBar()) && Shown(e.FontSizeDlg())) << "what was shown stays";
    EXPECT_EQ(CPoint(100, 262), Where(e.ToolBar()));
    EXPECT_EQ(CPoint(100, 285), Where(e.ColorBar()));

    // A new selection hides them all until it is marked.
    e.ReStart();
    // The restart goes through a timer, so the state has to be awaited before the windows are
    // checked and a new area is marked.
    ASSERT_TRUE(PumpUntil([] { return Engine()->GetState() == CCatchScreen::STATE_SELECTING; }));
    EXPECT_FALSE(Shown(e.ToolBar()) || Shown(e.ColorBar()) || Shown(e.FontSizeDlg()));
    Drag(CPoint(120, 100), CPoint(300, 200));
    EXPECT_TRUE(Shown(e.ToolBar()));
    EXPECT_EQ(CPoint(120, 202), Where(e.ToolBar()));
    e.Exit();
    WaitEnded();
}

TEST_F(CatchScreenWindow, ColourBarLosesItsWidthCellsButForThePencil)
{
    Start();
    Drag(CPoint(100, 80), CPoint(400, 260));
    // The pencil comes up twice, the second time after narrower tools, to show that the bar grows
    // back to 204 as well as shrinking to 155. The height must be the same for every tool.
    struct Case {
        const char* name;
        void (CCatchScreen::*pfnTool)();
        int nWidth;
    } cases[] = {
        {"rectangle", &CCatchScreen::AddRect, 155}, {"ellipse", &CCatchScreen::AddEllpse, 155},
        {"pencil", &CCatchScreen::AddPencil, 204},  {"arrow", &CCatchScreen::AddArrow, 155},
        {"text", &CCatchScreen::AddText, 155},      {"pencil again", &CCatchScreen::AddPencil, 204},
    };
    for (const Case& c : cases) {
        (Engine()->*c.pfnTool)();
        EXPECT_EQ(c.nWidth, Engine()->ColorBar().ClientSize().cx) << c.name;
        EXPECT_EQ(36, Engine()->ColorBar().ClientSize().cy) << c.name;
    }
    Engine()->Exit();
    WaitEnded();
}

TEST_F(CatchScreenWindow, ColourAndPenWidthReachTheStroke)
{
    Start();
    Drag(CPoint(200, 200), CPoint(400, 360));
    Engine()->AddPencil();
    CCatchScreenColorBar& bar = Engine()->ColorBar();
    EXPECT_EQ(RGB(255, 0, 0), bar.GetCurrentColor());
    EXPECT_EQ(1, bar.GetPenCell());
    // Colour cells begin at x = 35 and repeat every 15 pixels, so column 4 starts at 95. With
    // eight to a row this is cell 8 + 4 = 12.
    Click(bar, CPoint(100, 25)); // row 1, column 4: pure green
    EXPECT_EQ(RGB(0, 255, 0), bar.GetCurrentColor());
    Click(bar, CPoint(194, 10)); // the third pen width
    EXPECT_EQ(2, bar.GetPenCell());
    EXPECT_EQ(7, Engine()->PencilTool().m_nPenWidth);
    Click(bar, CPoint(179, 25)); // the second eraser width
    EXPECT_EQ(1, bar.GetEraserCell());
    EXPECT_EQ(5, Engine()->PencilTool().m_nEraserWidth);
    EXPECT_EQ(7, Engine()->PencilTool().m_nPenWidth) << "the eraser leaves the pen alone";

    Drag(CPoint(230, 280), CPoint(330, 280));
    Engine()->Finish();
    WaitEnded();
    CPixelBuffer picture = ClipboardPicture();
    ASSERT_EQ(200, picture.Width());
    // One column is cut through the middle of the stroke: picture x = 80 is screen x = 280,
    // between the ends at 230 and 330. The green pixels in it give the thickness, with one pixel
    // of tolerance either way.
    RECT column = {80, 0, 81, picture.Height()};
    int nThick = picture.CountColour(column, RGB(0, 255, 0));
    EXPECT_GE(nThick, 6) << "a stroke 7 pixels wide";
    EXPECT_LE(nThick, 8);
}

// A click opens a text box that takes the keys at once; finishing with
// the box still open puts its text into the picture without its dotted
// frame and handles, and without the edit over it.
TEST_F(CatchScreenWindow, AnOpenTextBoxTakesKeysAtOnceAndLeavesNoFrameInThePicture)
{
    Start();
    Drag(CPoint(100, 80), CPoint(400, 260));
    Engine()->AddText();
    Post(WM_LBUTTONDOWN, MK_LBUTTON, CPoint(150, 120));
    Post(WM_LBUTTONUP, 0, CPoint(150, 120));
    PumpPending();
    CDrawToolText& text = Engine()->TextTool();
    ASSERT_EQ(CDrawToolText::MODE_SHOWN, text.m_nMode);
    HWND hEdit = ::GetDlgItem(Engine()->Overlay().GetSafeHwnd(), CDrawToolText::EDIT_ID);
    ASSERT_TRUE(hEdit);
    // The focus must be in the edit without a second click, since the characters below go to
    // whichever window has it.
    EXPECT_EQ(hEdit, ::GetFocus()) << "the box has the keys";
    for (wchar_t ch : std::wstring(L"Hi"))
        ::PostMessageW(::GetFocus(), WM_CHAR, ch, 1);
    PumpPending();
    EXPECT_EQ(2, ::GetWindowTextLengthW(hEdit));
    Engine()->Overlay().UpdateWindow();
    PumpPending();

    // The box is deliberately left open, so finishing itself has to take over the text and remove
    // the edit.
    Engine()->Finish();
    WaitEnded();
    const CPixelBuffer picture = ClipboardPicture();
    ASSERT_EQ(300, picture.Width());
    // The box ran from (150, 120) 100 wide and a line high: its border and
    // the handle squares round it, in picture coordinates.
    const CRect rcBox(50, 40, 150, 64);
    // Each strip reaches 3 pixels outside the box and 1 pixel into it, enough for the border line.
    // A comparison inside the strips must find only the pattern.
    const RECT kBorders[] = {
        {rcBox.left - 3, rcBox.top - 3, rcBox.right + 3, rcBox.top + 1},
        {rcBox.left - 3, rcBox.bottom - 1, rcBox.right + 3, rcBox.bottom + 3},
        {rcBox.left - 3, rcBox.top - 3, rcBox.left + 1, rcBox.bottom + 3},
        {rcBox.right - 1, rcBox.top - 3, rcBox.right + 3, rcBox.bottom + 3},
    };
    for (const RECT& rc : kBorders)
        EXPECT_EQ(0, Mismatches(picture, 100, 80, &rc)) << rc.left << "," << rc.top << ": no frame pixels";
    // One pixel is left off each side so that a remaining border could not pass for text.
    RECT inside = {rcBox.left + 1, rcBox.top + 1, rcBox.right - 1, rcBox.bottom - 1};
    EXPECT_GT(Mismatches(picture, 100, 80, &inside), 0) << "the text is in the picture";
}

TEST_F(CatchScreenWindow, FontSizePickerSetsTheNextTextBox)
{
    Start();
    Drag(CPoint(200, 200), CPoint(500, 400));
    Engine()->AddText();
    CCatchScreenFontSizeDlg& picker = Engine()->FontSizeDlg();
    EXPECT_EQ(130, picker.ClientSize().cx);
    EXPECT_EQ(13, picker.SizeCombo().GetCount());
    EXPECT_EQ(2, picker.SizeCombo().GetCurSel()) << "shows 10";
    EXPECT_EQ(12, Engine()->TextTool().m_nFontSize) << "while the tool begins at 12";

    // Picked as the combo tells its parent.
    picker.SizeCombo().SetCurSel(12);
    ::SendMessageW(picker.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_CATCH_FONT_SIZE, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(picker.SizeCombo().GetSafeHwnd()));
    // Selecting an entry by code does not make a combo box notify its parent, so the test sends
    // the notification itself. Index 12 is the last of the 13 entries.
    EXPECT_EQ(20, Engine()->TextTool().m_nFontSize);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, CPoint(250, 250));
    Post(WM_LBUTTONUP, 0, CPoint(250, 250));
    PumpPending();
    // The box is twice as high as the font size: 40 for 20, just as the box in the test above was
    // 24 high for 12.
    EXPECT_EQ(40, Engine()->TextTool().m_rect.Height());
    Engine()->Exit();
    WaitEnded();
}

TEST_F(CatchScreenWindow, ToolBarButtonsRunTheirCommands)
{
    Start();
    Drag(CPoint(200, 200), CPoint(400, 360));
    Engine()->ToggleEditToolBar();
    CCatchScreenToolBarDlg& bar = Engine()->ToolBar();
    EXPECT_EQ(CSize(210, 21), bar.ClientSize());
    EXPECT_FALSE(bar.Button(IDC_CATCH_BTN_REDO)->IsWindowEnabled()) << "no redo before an undo";

    ClickButton(IDC_CATCH_BTN_PENCIL);
    EXPECT_EQ(CCatchScreen::STATE_EDITING, Engine()->GetState());
    EXPECT_EQ(204, Engine()->ColorBar().ClientSize().cx);
    // The bar remembers the button of the tool in use, which must follow the click.
    EXPECT_EQ(bar.Button(IDC_CATCH_BTN_PENCIL), bar.CurrentButton());
    ClickButton(IDC_CATCH_BTN_RECT);
    EXPECT_EQ(155, Engine()->ColorBar().ClientSize().cx);
    EXPECT_FALSE(Shown(Engine()->FontSizeDlg()));
    ClickButton(IDC_CATCH_BTN_TEXT);
    EXPECT_TRUE(Shown(Engine()->FontSizeDlg()));

    ClickButton(IDC_CATCH_BTN_RECT);
    Drag(CPoint(230, 230), CPoint(330, 300));
    ClickButton(IDC_CATCH_BTN_UNDO);
    EXPECT_TRUE(Engine()->IsUndoDone());
    // Undo is what enables redo. The click on redo that follows depends on it, because a disabled
    // button would not carry out its command.
    EXPECT_TRUE(bar.Button(IDC_CATCH_BTN_REDO)->IsWindowEnabled());
    ClickButton(IDC_CATCH_BTN_REDO);
    ClickButton(IDC_CATCH_BTN_FINISH);
    WaitEnded();
    CPixelBuffer picture = ClipboardPicture();
    ASSERT_EQ(200, picture.Width());
    EXPECT_EQ(RGB(255, 0, 0), picture.Pixel(30, 30)) << "the rectangle came back with redo";
}

TEST_F(CatchScreenWindow, ToolBarExitEndsTheCaptureAndARestartGreysRedo)
{
    CRecordedRequester requester;
    Start(&requester);
    Drag(CPoint(200, 200), CPoint(400, 360));
    Engine()->ToggleEditToolBar();
    ClickButton(IDC_CATCH_BTN_RECT);
    Drag(CPoint(230, 230), CPoint(330, 300));
    ClickButton(IDC_CATCH_BTN_UNDO);
    ClickButton(IDC_CATCH_BTN_UNDO);
    // The first undo removes the rectangle and the second starts the selection again, as when the
    // engine's own UnDo is called twice.
    ASSERT_TRUE(PumpUntil([] { return Engine()->GetState() == CCatchScreen::STATE_SELECTING; }));
    EXPECT_FALSE(Engine()->ToolBar().Button(IDC_CATCH_BTN_REDO)->IsWindowEnabled());
    EXPECT_FALSE(Shown(Engine()->ToolBar()));
    Engine()->ToggleEditToolBar();
    ClickButton(IDC_CATCH_BTN_EXIT);
    WaitEnded();
    EXPECT_EQ(std::vector<std::wstring>{L"end"}, requester.calls);
}

namespace {
// The picture of the menu the overlay tracks, taken from inside the menu's
// loop, which is then closed.
CPixelBuffer g_menuPicture;

// A timer procedure gets no pointer from its caller, so the picture is passed through a global.
// The menu's own loop delivers the timer messages, which lets this run while the menu is open.
void CALLBACK TakeMenuAndEnd(HWND, UINT, UINT_PTR nID, DWORD)
{
    // This is the system's window class for menus. When no menu is visible yet, the timer is left
    // running and the next tick tries again.
    HWND hMenu = ::FindWindowW(L"#32768", nullptr);
    if (!hMenu || !::IsWindowVisible(hMenu))
        return;
    ::KillTimer(nullptr, nID);
    ::UpdateWindow(hMenu);
    RECT rc;
    ::GetWindowRect(hMenu, &rc);
    g_menuPicture = CaptureScreen(rc);
    ::EndMenu();
}
} // namespace

TEST_F(CatchScreenWindow, RedoIsGreyInTheMenuUntilAnUndo)
{
    Start();
    Drag(CPoint(200, 200), CPoint(400, 360));
    auto redoGreyed = [this] {
        g_menuPicture = CPixelBuffer();
        // Without a window the system chooses the timer's id, so the returned value is needed to
        // stop it. The second KillTimer covers the case in which no menu appeared.
        UINT_PTR nTimer = ::SetTimer(nullptr, 0, 100, TakeMenuAndEnd);
        Post(WM_RBUTTONUP, 0, CPoint(300, 300));
        // Handling the click enters the menu's loop, so this call does not return until the timer
        // has closed the menu.
        PumpPending();
        ::KillTimer(nullptr, nTimer);
        // The state is read after the menu has closed, from the menu object itself, which keeps
        // the greying set when it was opened.
        CMenu* pPopup = Engine()->Overlay().Menu().GetSubMenu(0);
        return (pPopup->GetMenuState(ID_CATCH_REDO, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    EXPECT_TRUE(redoGreyed());
    EXPECT_TRUE(MatchesReference(g_menuPicture, L"CatchScreenMenu", {8, 24}));
    Engine()->AddRect();
    Drag(CPoint(230, 230), CPoint(330, 300));
    Engine()->UnDo();
    EXPECT_FALSE(redoGreyed());
    Engine()->ReStart();
    ASSERT_TRUE(PumpUntil([] { return Engine()->GetState() == CCatchScreen::STATE_SELECTING; }));
    Drag(CPoint(200, 200), CPoint(400, 360));
    EXPECT_TRUE(redoGreyed()) << "greyed again after a restart";
    Engine()->Exit();
    WaitEnded();
}

TEST_F(CatchScreenWindow, OverlayWithItsToolWindows)
{
    Start();
    ::SetCursorPos(Cx() - 10, Cy() - 10);
    // The pointer was put in the bottom right corner first, because helpers that follow it would
    // otherwise appear in the captured area.
    Drag(CPoint(100, 80), CPoint(400, 260));
    Engine()->AddText();
    Engine()->Overlay().UpdateWindow();
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureScreen(RECT{80, 60, 420, 340}), L"CatchScreenEditing", {8, 24}));
    Engine()->Exit();
    WaitEnded();
}

// The file tests add a temporary folder for each test and an answerer that works the save dialog.
// The dialog blocks its caller, so the answers have to be prepared before it opens.
class CatchScreenSave : public CatchScreenWindow {
protected:
    // Saves through the dialog, choosing the filter (from 1, as the
    // dialog counts) and typing the name; true when the capture ended.
    bool SaveAs(const std::wstring& name, int nFilter)
    {
        // The message below returns only when the dialog has closed, so the answerer must exist
        // before it is sent. The filter box counts from 0, which makes filter 2 entry 1.
        CFileDialogAnswerer answerer([&](HWND hDlg) {
            CFileDialogAnswerer::ChooseFilter(hDlg, nFilter - 1);
            ::SetDlgItemTextW(hDlg, CFileDialogAnswerer::FILE_NAME_BOX, m_dir.File(name).c_str());
            CFileDialogAnswerer::PressButton(hDlg, IDOK);
        });
        ::SendMessageW(Engine()->Overlay().GetSafeHwnd(), WM_COMMAND, ID_CATCH_SAVE, 0);
        EXPECT_TRUE(answerer.Answered());
        // A save that is cancelled or refused leaves the capture running. In that case there is no
        // end to wait for, and the test can try again on the same selection.
        if (Engine()->IsRunning())
            return false;
        WaitEnded();
        return true;
    }
    static CSize PictureSize(const std::wstring& path)
    {
        CImage image;
        if (FAILED(image.Load(path.c_str())))
            return CSize();
        return CSize(image.GetWidth(), image.GetHeight());
    }
    // Whether a window other than the overlay could take Esc now.
    static bool EscapeFree()
    {
        // A hotkey can be registered only while nobody else holds the same key, so success means
        // that Esc is free. It is released at once, or the probe itself would keep the key from
        // the capture.
        bool bFree = ::RegisterHotKey(nullptr, 77, 0, VK_ESCAPE) != FALSE;
        if (bFree)
            ::UnregisterHotKey(nullptr, 77);
        return bFree;
    }

    CTempDir m_dir;
};

TEST_F(CatchScreenSave, BmpFilterWritesShotBmpAndTypedPngStays)
{
    Start();
    Drag(CPoint(100, 80), CPoint(300, 230));
    ASSERT_TRUE(SaveAs(L"shot", 2));
    EXPECT_EQ(CSize(200, 150), PictureSize(m_dir.File(L"shot.bmp")));
    // A bitmap file starts with these two letters, so the content is checked as well as the
    // extension.
    EXPECT_EQ(0, ReadWholeFile(m_dir.File(L"shot.bmp")).compare(0, 2, "BM"));

    Start();
    Drag(CPoint(100, 80), CPoint(300, 230));
    ASSERT_TRUE(SaveAs(L"shot.png", 1));
    EXPECT_EQ(CSize(200, 150), PictureSize(m_dir.File(L"shot.png")));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(m_dir.File(L"shot.png.png").c_str()));
}

TEST_F(CatchScreenSave, AnExistingFileIsAskedAbout)
{
    WriteWholeFile(m_dir.File(L"shot.bmp"), "old");
    Start();
    Drag(CPoint(100, 80), CPoint(300, 230));
    CMessageBoxAnswerer boxes;
    // The answers are used up in order: the first save is refused and the second one replaces the
    // file.
    boxes.Then(IDCANCEL).Then(IDOK);
    EXPECT_FALSE(SaveAs(L"shot", 2)) << "refused: the capture stays";
    EXPECT_EQ("old", ReadWholeFile(m_dir.File(L"shot.bmp")));
    ASSERT_EQ(1u, boxes.Shown().size());
    // The question names the file with its added extension, although only "shot" was typed. The
    // check for an existing file therefore works on the completed name.
    EXPECT_EQ(m_dir.File(L"shot.bmp") + L" 已存在，要替换它吗？", boxes.Shown()[0].text);
    EXPECT_EQ(L"Vorna提示", boxes.Shown()[0].caption);

    EXPECT_TRUE(SaveAs(L"shot", 2));
    EXPECT_EQ(CSize(200, 150), PictureSize(m_dir.File(L"shot.bmp")));
}

TEST_F(CatchScreenSave, CancelKeepsTheCaptureAndEscStillEndsIt)
{
    CRecordedRequester requester;
    Start(&requester);
    Drag(CPoint(100, 80), CPoint(300, 230));
    EXPECT_FALSE(EscapeFree());
    bool bFreeInDialog = false;
    {
        CFileDialogAnswerer answerer([&](HWND hDlg) {
            // The probe has to run inside the dialog's loop, since the capture holds the key both
            // before and after it. The result is kept and checked once the dialog is closed.
            bFreeInDialog = EscapeFree();
            CFileDialogAnswerer::PressButton(hDlg, IDCANCEL);
        });
        Engine()->SaveImage();
        EXPECT_TRUE(answerer.Answered());
    }
    EXPECT_TRUE(bFreeInDialog) << "Esc belongs to the dialog while it is open";
    ASSERT_TRUE(Engine() && Engine()->IsRunning());
    EXPECT_TRUE(requester.calls.empty());
    EXPECT_FALSE(EscapeFree()) << "and to the capture again after it";

    // Real key events are sent this time, so the test passes only if the hotkey was truly
    // registered again. The release is included so that Esc does not stay pressed for later tests.
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_ESCAPE;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(2u, ::SendInput(2, keys, sizeof(INPUT)));
    WaitEnded();
    EXPECT_EQ(std::vector<std::wstring>{L"end"}, requester.calls);
}

TEST(CatchScreenRules, ToolWindowsGoBelowInsideOrAboveTheSelection)
{
    // Below a selection ending at 300, the tool bar goes to 302 and the colour bar to 302 + 21 + 2
    // = 325, with the picker at x = 100 + 155 = 255. A bottom edge at 1010 leaves no room, as 1010
    // + 2 + 21 = 1033 exceeds 1024. If the top edge at 20 leaves none either, the windows start 2
    // pixels inside the selection.
    const CRect client(0, 0, 1280, 1024);
    const CSize bar(210, 21), colours(155, 36), picker(130, 36);
    // This stands for a window that gets no place, and the placed helper below returns the same
    // value for it.
    const CPoint none(-1, -1);
    struct Case {
        const char* visible; // T tool bar, B colour bar, F font-size picker
        CRect selection;
        CPoint toolBar, colorBar, fontSize;
    } cases[] = {
        // Below, with room to spare.
        {"TBF", {100, 100, 400, 300}, {100, 302}, {100, 325}, {255, 325}},
        {"TB", {100, 100, 400, 300}, {100, 302}, {100, 325}, none},
        {"T", {100, 100, 400, 300}, {100, 302}, none, none},
        {"BF", {100, 100, 400, 300}, none, {100, 302}, {255, 302}},
        {"B", {100, 100, 400, 300}, none, {100, 302}, none},
        {"T", {-50, 100, 200, 300}, {0, 302}, none, none},
        // Room neither below nor above: inside the top-left corner.
        {"TBF", {100, 20, 400, 1010}, {102, 22}, {102, 45}, {257, 45}},
        {"TB", {100, 20, 400, 1010}, {102, 22}, {102, 45}, none},
        {"T", {100, 20, 400, 1010}, {102, 22}, none, none},
        {"BF", {100, 20, 400, 1010}, none, {102, 22}, {257, 22}},
        {"B", {100, 20, 400, 1010}, none, {102, 22}, none},
        // Above, kept on the screen at the right edge.
        {"TBF", {1200, 500, 1300, 1010}, {1070, 477}, {995, 439}, {1150, 439}},
        {"TB", {1200, 500, 1300, 1010}, {1070, 477}, {1125, 439}, none},
        {"T", {1200, 500, 1300, 1010}, {1070, 477}, none, none},
        {"BF", {1200, 500, 1300, 1010}, none, {995, 462}, {1150, 462}},
        {"B", {1200, 500, 1300, 1010}, none, {1125, 462}, none},
        // Sets without a rule, and an empty selection, place nothing.
        {"F", {100, 100, 400, 300}, none, none, none},
        {"TF", {100, 100, 400, 300}, none, none, none},
        {"TBF", {100, 100, 100, 300}, none, none, none},
    };
    for (const Case& c : cases) {
        stCatchTools tools;
        std::string visible = c.visible;
        tools.toolBar = {visible.find('T') != std::string::npos, bar};
        tools.colorBar = {visible.find('B') != std::string::npos, colours};
        tools.fontSize = {visible.find('F') != std::string::npos, picker};
        // Above a selection at (1200, 500) the tool bar gets y = 500 - 2 - 21 = 477 and x = 1280 -
        // 210 = 1070. The colour bar stands above that at 477 - 2 - 36 = 439. It and the picker
        // are held to the screen as one row: 1280 - 155 - 130 = 995, with the picker at 1150.
        PlaceCatchTools(c.selection, client, tools);
        auto placed = [](const stCatchToolWindow& wnd) { return wnd.bPlaced ? wnd.pt : CPoint(-1, -1); };
        SCOPED_TRACE(std::string(c.visible) + " at " + std::to_string(c.selection.top));
        EXPECT_EQ(c.toolBar, placed(tools.toolBar));
        EXPECT_EQ(c.colorBar, placed(tools.colorBar));
        EXPECT_EQ(c.fontSize, placed(tools.fontSize));
    }
}

TEST(CatchScreenRules, ColourBarCellsUnderThePointer)
{
    using Bar = CCatchScreenColorBar;
    // Colour cells cover 11 pixels, so x = 45 still hits the first and 46 falls into the gap.
    // Point (50, 20) is row 1, column 1, index 8 + 1 = 9. Pens and erasers start at x = 159 and
    // also repeat every 15 pixels, pens in the upper row and erasers in the lower, with a gap
    // between the rows at y = 17.
    struct Case {
        CPoint pt;
        Bar::HitKind kind;
        int nIndex;
    } cases[] = {
        {{35, 5}, Bar::HIT_COLOUR, 0},    {{45, 15}, Bar::HIT_COLOUR, 0},  {{46, 10}, Bar::HIT_NONE, -1},
        {{50, 20}, Bar::HIT_COLOUR, 9},   {{149, 30}, Bar::HIT_COLOUR, 15}, {{10, 10}, Bar::HIT_NONE, -1},
        {{159, 5}, Bar::HIT_PEN, 0},      {{199, 15}, Bar::HIT_PEN, 2},    {{174, 25}, Bar::HIT_ERASER, 1},
        {{189, 30}, Bar::HIT_ERASER, 2},  {{158, 5}, Bar::HIT_NONE, -1},   {{170, 17}, Bar::HIT_NONE, -1},
    };
    for (const Case& c : cases) {
        Bar::stHit hit = Bar::HitTest(c.pt);
        EXPECT_EQ(c.kind, hit.kind) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(c.nIndex, hit.nIndex) << c.pt.x << "," << c.pt.y;
    }
    EXPECT_EQ(RGB(0, 255, 0), Bar::CellColour(12));
    EXPECT_EQ(RGB(132, 130, 0), Bar::CellColour(3));
}

// The whole screen is dimmed until an area is marked, then all but the
// area with its frame and handles; the picture taken is never dimmed.
TEST_F(CatchScreenWindow, TheScreenIsDimmedOutsideTheSelection)
{
    Start();
    EXPECT_TRUE(PumpUntil([] { return ScreenPixel(250, 150) == Dimmed(Pattern(250, 150)); })) << "nothing marked yet";
    Drag(CPoint(100, 80), CPoint(400, 260));
    Engine()->Overlay().UpdateWindow();
    // Two points lie just inside opposite corners of the area and the others outside it. Point
    // (250, 300) is chosen below the tool bar, which covers y from 262 to 283 and would hide the
    // dimmed screen.
    const struct {
        CPoint pt;
        bool bDimmed;
    } kCases[] = {{{250, 150}, false}, {{110, 90}, false}, {{390, 250}, false}, {{50, 50}, true}, {{250, 300}, true},
                  {{450, 150}, true},  {{Cx() - 3, Cy() - 5}, true}};
    for (const auto& c : kCases) {
        const COLORREF expected = c.bDimmed ? Dimmed(Pattern(c.pt.x, c.pt.y)) : Pattern(c.pt.x, c.pt.y);
        EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(c.pt.x, c.pt.y) == expected; }, 2000)) << c.pt.x << "," << c.pt.y;
    }
    Engine()->Finish();
    WaitEnded();
    const CPixelBuffer picture = ClipboardPicture();
    ASSERT_EQ(300, picture.Width());
    EXPECT_EQ(0, Mismatches(picture, 100, 80));
}

// One helper at a time by the pointer: the hint with the pixel colour on
// its second line while nothing is marked, the information box alone while
// the area is drawn, wide enough for its numbers, and the hint for the
// marked area once the button is up.
TEST_F(CatchScreenWindow, TheHelpersTakeTurnsAndShowTheirWholeText)
{
    Start();
    HWND hTip = nullptr;
    auto tipShown = [&] {
        // The handle is cleared on each call so that a tip that has gone is not taken for a
        // visible one. When a tip is found, the handle stays set for tipLines, which must
        // therefore be called after a successful tipShown.
        hTip = nullptr;
        ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND h, LPARAM l) {
            wchar_t sz[64] = {};
            ::GetClassNameW(h, sz, 64);
            if (lstrcmpiW(sz, TOOLTIPS_CLASSW) == 0 && ::IsWindowVisible(h))
                *reinterpret_cast<HWND*>(l) = h;
            return TRUE;
        }, reinterpret_cast<LPARAM>(&hTip));
        return hTip != nullptr;
    };
    auto tipLines = [&] {
        CRect rc;
        ::GetClientRect(hTip, &rc);
        HDC hdc = ::GetDC(hTip);
        // The tip's own font has to be selected, or the metrics would describe the default font of
        // the device context.
        HGDIOBJ hOld = ::SelectObject(hdc, reinterpret_cast<HFONT>(::SendMessageW(hTip, WM_GETFONT, 0, 0)));
        TEXTMETRICW tm{};
        ::GetTextMetricsW(hdc, &tm);
        ::SelectObject(hdc, hOld);
        ::ReleaseDC(hTip, hdc);
        // Half a line is added so that the division rounds to the nearest count and small margins
        // do not matter. With a line height of 16, a client height of 34 gives (34 + 8) / 16 = 2.
        return (rc.Height() + tm.tmHeight / 2) / tm.tmHeight;
    };
    ::SetCursorPos(300, 230);
    Post(WM_MOUSEMOVE, 0, CPoint(300, 230));
    // MFC passes mouse messages on to its tooltips while translating them, so the pump has to call
    // that step or no tip would appear.
    ASSERT_TRUE(PumpUntil(tipShown, kPumpWaitMs, AfxPreTranslateMessage));
    // Point (300, 230) lies in band 4 across and band 3 down, so the text must name 160, 150 and
    // 128.
    const COLORREF under = Pattern(300, 230);
    wchar_t expected[96];
    swprintf(expected, 96, L"按住左键不放选择截图区域 当前像素 RGB(%d,%d,%d)", GetRValue(under), GetGValue(under), GetBValue(under));
    EXPECT_EQ(expected, Engine()->Overlay().GetTipText()) << "the screen's colour, not the dimmed one";
    EXPECT_EQ(2, tipLines()) << "the hint whole on one line, the colour on the next";
    EXPECT_TRUE(MatchesReference(CaptureScreen(RECT{260, 200, 560, 300}), L"CatchScreenHint", {8, 24}));

    Post(WM_LBUTTONDOWN, MK_LBUTTON, CPoint(100, 80));
    Post(WM_MOUSEMOVE, MK_LBUTTON, CPoint(300, 230));
    // A tip may come up with a delay, so its absence counts only after a real wait.
    PumpFor(1200, AfxPreTranslateMessage);
    EXPECT_FALSE(tipShown()) << "the information box alone while the area is drawn";

    Post(WM_LBUTTONUP, 0, CPoint(300, 230));
    Post(WM_MOUSEMOVE, 0, CPoint(300, 230));
    ASSERT_TRUE(PumpUntil(tipShown, kPumpWaitMs, AfxPreTranslateMessage));
    EXPECT_EQ(L"双击任何区域完成截图，或右击截图区域使用更多功能", Engine()->Overlay().GetTipText());
    EXPECT_EQ(1, tipLines());
    Engine()->Exit();
    WaitEnded();
}
