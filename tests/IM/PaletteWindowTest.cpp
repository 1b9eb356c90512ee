// The colour scheme pop-up: where its swatches are hit, what each preset
// and slider writes into the user's record, and when the pop-up hides.
#include "FreeUI/FreeUIInput.h"
#include "IM/Colorize/AppColorizeManager.h"
#include "IM/Colorize/PaletteDlg.h"
#include "IM/Colorize/PaletteManager.h"
#include "IM/Notice/DelayUpdateDlg.h"
#include "IM/Notice/NoticeDlgIds.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/MainCharSettingsFile.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
// The same id goes into the folder path, the settings path and m_pSelf->m_id, so all three must
// agree for the record to belong to the logged-on user.
const uint32_t kSelfID = 6002;

// The cursor where the test puts it; timers are the system's.
class CPlacedCursor : public IFreeUIInput {
public:
    // No key or mouse button is ever reported as held down.
    SHORT GetAsyncKeyState(int) override { return 0; }
    BOOL GetCursorPos(LPPOINT lpPoint) override
    {
        *lpPoint = pt;
        return TRUE;
    }
    // The null callback makes the system deliver ticks as WM_TIMER messages to hWnd. The tests
    // also send WM_TIMER themselves, so they need not wait for the interval to pass.
    UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT nElapse) override { return ::SetTimer(hWnd, nIDEvent, nElapse, nullptr); }
    BOOL KillTimer(HWND hWnd, UINT_PTR nIDEvent) override { return ::KillTimer(hWnd, nIDEvent); }

    // Screen coordinates, the same space as the rectangle in CTestHost::HitTestPaletteButton.
    POINT pt = {0, 0};
};

// The buddy-list window: a plain pop-up whose top-left 20 x 20 pixels are
// the palette button.
class CTestHost : public IPaletteHost {
public:
    CTestHost()
    {
        LPCWSTR pszClass = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        // The window covers (100, 100)-(300, 400) on the screen. Its right edge at 300 is where
        // the first placement check expects the palette to begin.
        m_window.CreateEx(WS_EX_TOOLWINDOW, pszClass, L"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 300, nullptr, nullptr);
    }
    ~CTestHost() { m_window.DestroyWindow(); }
    HWND GetPaletteHostHwnd() override { return m_window.m_hWnd; }
    // The rectangle is fixed on the screen and does not follow m_window when a test moves it.
    // PtInRect leaves out the right and bottom edges, so 119 is the last coordinate inside.
    bool HitTestPaletteButton(POINT pt) override { return CRect(100, 100, 120, 120).PtInRect(pt) != FALSE; }

    CWnd m_window;
};

// SetUp installs the globals first and makes the palette last; TearDown undoes the steps in
// exactly the reverse order, so the palette is gone before the managers, the user's record and the
// cursor it was made with.
class Palette : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        FreeUISetInput(&m_cursor);
        CCommonDlgManager::NewInstance();
        m_pManager = CPaletteManager::NewInstance();
        m_logon = std::make_unique<CTestLogon>(BuiltSkinFolder());
        // User files go below the temporary folder from here on. The root must be set before the
        // two path helpers are called, and "users" must exist before the user's own folder,
        // because CreateDirectoryW makes one level at a time.
        SetUserPathRoot(m_program.Path());
        ::CreateDirectoryW(m_program.File(L"users").c_str(), nullptr);
        ::CreateDirectoryW(GetUserFolderPath(kSelfID).c_str(), nullptr);
        m_pSelf = Singleton<CMainCharacter>::NewInstance();
        m_pSelf->m_id = kSelfID;
        CheckMainCharVersion(GetMainCharSettingPath(kSelfID).c_str());
        // This saturation is what the tests later expect on the slider and in the record once the
        // skin's own colours are chosen.
        m_pSelf->m_sysSet.colorizeSet.byValue = 150;
        m_pUser = Singleton<CUserParameter>::NewInstance();
        m_colorize.UpdateColorizeTable();
        g_pColorizeManager = &m_colorize;
        m_pPalette = std::make_unique<CPaletteDlg>(&m_host);
    }
    void TearDown() override
    {
        // A test that never opens the palette has no window to destroy.
        if (m_pPalette->m_hWnd)
            m_pPalette->DestroyWindow();
        m_pPalette.reset();
        g_pColorizeManager = nullptr;
        Singleton<CUserParameter>::RemoveInstance();
        Singleton<CMainCharacter>::RemoveInstance();
        SetUserPathRoot(L"");
        m_logon.reset();
        CPaletteManager::RemoveInstance();
        CCommonDlgManager::RemoveInstance();
        FreeUISetInput(nullptr);
    }
    void Open()
    {
        // (110, 110) lies on the palette button, as it would for a real click. TogglePalette also
        // hides, so the palette must be hidden when Open is called.
        m_cursor.pt = {110, 110};
        m_pPalette->TogglePalette();
        PumpPending();
    }
    // Sends the button-up alone, without a press before it; the pages pick a swatch on release.
    // The point is in the page's client coordinates.
    static void Release(CWnd& page, CPoint pt) { page.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y)); }
    // Returns a reference to the live record, so each call sees what the last click or slider
    // wrote.
    const stSysColorizeSetInfo& Record() const { return m_pSelf->m_sysSet.colorizeSet; }

    CPlacedCursor m_cursor;
    CTestHost m_host;
    CTempDir m_program;
    CAppColorizeManager m_colorize;
    // These three pointers are borrowed: the objects belong to their singletons and go away
    // through RemoveInstance in TearDown.
    CPaletteManager* m_pManager = nullptr;
    CMainCharacter* m_pSelf = nullptr;
    CUserParameter* m_pUser = nullptr;
    std::unique_ptr<CTestLogon> m_logon;
    std::unique_ptr<CPaletteDlg> m_pPalette;
};
} // namespace

TEST(PaletteSwatches, HitTablesOfBothPages)
{
    struct Case {
        const char* name;
        const stSwatchGrid* pGrid;
        CPoint pt;
        int nSwatch;
    };
    // Swatches are numbered row by row: four columns of colours, three of shadings. (12, 43) is
    // row 1, column 0 of the colours, hence 4, and (60, 60) is row 1, column 1 of the shadings,
    // hence 1 * 3 + 1 = 4. A point outside the grid gives -1.
    const stSwatchGrid* pColour = &CColorizeDlg::kGrid;
    const stSwatchGrid* pShading = &CShaderDlg::kGrid;
    const Case kCases[] = {
        {"colour first", pColour, {12, 14}, 0},
        {"colour left edge", pColour, {11, 14}, -1},
        {"colour top edge", pColour, {12, 13}, -1},
        {"colour second column", pColour, {41, 14}, 1},
        {"colour last column", pColour, {130, 14}, 3},
        {"colour right of the last column", pColour, {133, 14}, -1},
        {"colour second row", pColour, {12, 43}, 4},
        {"colour last", pColour, {130, 72}, 7},
        {"colour below", pColour, {12, 74}, -1},
        {"shading first", pShading, {12, 12}, 0},
        {"shading left edge", pShading, {11, 12}, -1},
        {"shading second column", pShading, {53, 12}, 1},
        {"shading centre", pShading, {60, 60}, 4},
        {"shading last", pShading, {136, 136}, 8},
        {"shading below the grid", pShading, {12, 137}, -1},
        {"shading right", pShading, {137, 12}, -1},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.nSwatch, c.pGrid->SwatchAt(c.pt)) << c.name;
    // A cell is larger than the step between swatches: 34 pixels against 30 for the colours, 46
    // against 42 for the shadings. Neighbouring cells therefore overlap by 4 pixels, and a cell
    // cannot be used as a hit area.
    EXPECT_EQ(CRect(36, 38, 70, 72), CColorizeDlg::kGrid.Cell(5));
    EXPECT_EQ(CRect(48, 48, 94, 94), CShaderDlg::kGrid.Cell(4));
}

TEST_F(Palette, OpensBesideItsHostOnTheShadingPageAndTheButtonHidesIt)
{
    Open();
    ASSERT_TRUE(m_pPalette->IsWindowVisible());
    CRect rc;
    m_pPalette->GetWindowRect(&rc);
    // The palette is 143 x 178 and starts at the host's right edge, 100 + 200 = 300, level with
    // its top.
    EXPECT_EQ(CRect(300, 100, 443, 278), rc);
    EXPECT_EQ(0, m_pPalette->m_tab.m_nActiveTab);
    EXPECT_EQ(2, m_pPalette->m_tab.GetTabCount());
    // Hides the palette again, so that the next Open shows it instead of toggling it away.
    m_pPalette->TogglePalette();

    // A host against the screen's right edge has the palette on its left.
    const int nScreenRight = ::GetSystemMetrics(SM_CXSCREEN);
    // The host now ends exactly at the screen's edge, leaving no room on its right. The palette's
    // left edge becomes the host's left minus 143, which is nScreenRight - 343.
    m_host.m_window.SetWindowPos(nullptr, nScreenRight - 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Open();
    m_pPalette->GetWindowRect(&rc);
    EXPECT_EQ(CRect(nScreenRight - 343, 100, nScreenRight - 200, 278), rc);
    m_pPalette->TogglePalette();
    m_host.m_window.SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Open();

    // A press on the palette button: the deactivation waits for the timer,
    // which sees the cursor on the button and leaves the palette alone.
    m_pPalette->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(1, m_pPalette->m_nHidePending);
    m_pPalette->SendMessage(WM_TIMER, CPaletteDlg::TIMER_HIDE, 0);
    EXPECT_EQ(0, m_pPalette->m_nHidePending);
    EXPECT_TRUE(m_pPalette->IsWindowVisible());
    m_pPalette->TogglePalette();
    EXPECT_FALSE(m_pPalette->IsWindowVisible()) << "the button's own click hides it";
    // A tick that arrives after the palette was hidden must not bring it back.
    m_pPalette->SendMessage(WM_TIMER, CPaletteDlg::TIMER_HIDE, 0);
    EXPECT_FALSE(m_pPalette->IsWindowVisible());

    // Elsewhere on the host: hidden at the next tick.
    Open();
    // Inside the host's (100, 100)-(300, 400) but off the button, so the deactivation still waits
    // for the timer, and the tick then hides.
    m_cursor.pt = {200, 300};
    m_pPalette->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_TRUE(m_pPalette->IsWindowVisible());
    m_pPalette->SendMessage(WM_TIMER, CPaletteDlg::TIMER_HIDE, 0);
    EXPECT_FALSE(m_pPalette->IsWindowVisible());
}

TEST_F(Palette, AClickOnAnotherApplicationHidesAndFinishesTheSpread)
{
    // Gives the manager a window to recolour later. The assertion on the waiting count matters:
    // without a waiting window, the zero at the end would prove nothing.
    CDelayUpdateDlg registered(0);
    ASSERT_TRUE(registered.Create(IDD_DELAY_UPDATE, nullptr));
    Open();
    m_pManager->SetColorize(m_pPalette->m_hWnd, 60, 140, 1.2f);
    ASSERT_LT(0u, m_pManager->GetWaitingCount());
    // Outside both the host and the palette. Here the palette hides within WM_ACTIVATE itself,
    // with no tick, and nothing is left waiting.
    m_cursor.pt = {900, 700};
    m_pPalette->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(m_pPalette->IsWindowVisible());
    EXPECT_EQ(0u, m_pManager->GetWaitingCount());
    registered.DestroyWindow();
}

TEST_F(Palette, ColourPresetsWriteTheRecordAndMoveTheSliders)
{
    Open();
    CColorizeDlg& page = m_pPalette->m_colorizeDlg;
    // The sliders have positions to show even while the record asks for the skin's own colours:
    // hue 140 and amount 115, which is 1.15 in hundredths. Brightness 20 is the middle of its
    // slider and means no change.
    EXPECT_EQ(140, page.m_sliderHue.GetPos()) << "the skin's own colours";
    EXPECT_EQ(150, page.m_sliderSaturation.GetPos());
    EXPECT_EQ(20, page.m_sliderBright.GetPos());
    EXPECT_EQ(115, page.m_nAmountHundredths);
    // Runs downwards to end on preset 0, the skin's own colours, whose values the checks after the
    // loop spell out.
    for (int i = CColorizeDlg::SWATCH_COUNT - 1; i >= 0; --i) {
        const CColorizeDlg::stColourPreset& preset = CColorizeDlg::kPresets[i];
        // A marker: finding 0 afterwards shows that the preset itself cleared the brightness.
        m_pSelf->m_sysSet.colorizeSet.dwValue1 = 7;
        // Swatch 5, for example, is column 1 of row 1, so the release lands at (42, 44).
        Release(page, CPoint(12 + 30 * (i % 4), 14 + 30 * (i / 4)));
        EXPECT_EQ(preset.scheme.byHue, Record().byFlag) << i;
        EXPECT_EQ(preset.scheme.bySaturation, Record().byValue) << i;
        EXPECT_FLOAT_EQ(preset.scheme.fAmount, Record().fValue) << i;
        EXPECT_EQ(0u, Record().dwValue1) << i;
        EXPECT_EQ(preset.nHueSlider, page.m_sliderHue.GetPos()) << i;
        EXPECT_EQ(preset.nSaturationSlider, page.m_sliderSaturation.GetPos()) << i;
        EXPECT_EQ(20, page.m_sliderBright.GetPos()) << i;
        EXPECT_EQ(preset.nHundredths, page.m_nAmountHundredths) << i;
        EXPECT_EQ(CPaletteManager::PENDING_COLORIZE, m_pManager->GetPendingKind()) << i;
    }
    EXPECT_EQ(0, Record().byFlag);
    EXPECT_EQ(150, Record().byValue);
    EXPECT_FLOAT_EQ(0.0f, Record().fValue);

    // Right of the last column: the scheme is spread again, unchanged.
    m_pManager->ColorizeAllWindows(m_pPalette->m_hWnd);
    // 99 is a marker as well. It survives the release, so no preset was written, yet the
    // recolouring is pending again.
    m_pSelf->m_sysSet.colorizeSet.byFlag = 99;
    Release(page, CPoint(133, 14));
    EXPECT_EQ(99, Record().byFlag);
    EXPECT_EQ(CPaletteManager::PENDING_COLORIZE, m_pManager->GetPendingKind());
}

TEST_F(Palette, SlidersWriteHueSaturationAndBrightness)
{
    Open();
    CColorizeDlg& page = m_pPalette->m_colorizeDlg;
    page.m_sliderHue.SetPos(100);
    // SetPos does not notify the parent, so the scroll message is sent by hand. lParam tells the
    // page which slider moved.
    page.SendMessage(WM_HSCROLL, SB_THUMBPOSITION, reinterpret_cast<LPARAM>(page.m_sliderHue.m_hWnd));
    EXPECT_EQ(100, Record().byFlag);
    EXPECT_EQ(150, Record().byValue);
    EXPECT_FLOAT_EQ(1.15f, Record().fValue) << "the skin's own colours move to the default amount";

    struct Case {
        int nPos;
        int nBright;
    };
    // The brightness is the position minus 20: 0 gives -20, 40 gives 20 and 25 gives 5. The
    // record's field is unsigned, so -20 is held as 0xFFFFFFEC and needs the cast to read as
    // negative.
    for (const Case& c : {Case{0, -20}, Case{40, 20}, Case{25, 5}}) {
        page.m_sliderBright.SetPos(c.nPos);
        page.SendMessage(WM_HSCROLL, SB_THUMBPOSITION, reinterpret_cast<LPARAM>(page.m_sliderBright.m_hWnd));
        EXPECT_EQ(c.nBright, static_cast<int32_t>(Record().dwValue1)) << c.nPos;
        EXPECT_EQ(CPaletteManager::PENDING_BRIGHT, m_pManager->GetPendingKind()) << c.nPos;
    }
    EXPECT_EQ(100, Record().byFlag) << "brightness leaves the tint";

    // Asks for a tip the way the tooltip control does. With TTF_IDISHWND, idFrom carries the
    // slider's window handle and not a control id.
    NMTTDISPINFOW info = {};
    info.hdr.hwndFrom = page.m_toolTip.m_hWnd;
    info.hdr.code = TTN_NEEDTEXTW;
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(page.m_sliderSaturation.m_hWnd);
    info.uFlags = TTF_IDISHWND;
    page.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(nullptr, info.lpszText);
    EXPECT_STREQ(L"饱和度", info.lpszText);
}

TEST_F(Palette, ShadingPresetsWriteTheRecordAndTheShadingIndex)
{
    Open();
    CShaderDlg& page = m_pPalette->m_shaderDlg;
    // Runs upwards to end on swatch 8, which restores the skin's own colours. Swatch 5 is column 2
    // of row 1, so its release lands at (96, 54).
    for (int i = 0; i < CShaderDlg::SWATCH_COUNT; ++i) {
        const stSchemePreset& preset = CShaderDlg::kPresets[i];
        Release(page, CPoint(12 + 42 * (i % 3), 12 + 42 * (i / 3)));
        EXPECT_EQ(preset.byHue, Record().byFlag) << i;
        EXPECT_EQ(preset.bySaturation, Record().byValue) << i;
        EXPECT_FLOAT_EQ(preset.fAmount, Record().fValue) << i;
        EXPECT_EQ(i, m_pUser->m_nShaderIndex) << i;
    }
    EXPECT_EQ(0, Record().byFlag) << "swatch 8 restores the skin's own colours";
    EXPECT_EQ(150, Record().byValue);
    // x = 137 is the first pixel right of the shading grid, so the index stays at the 8 the loop
    // left.
    Release(page, CPoint(137, 12));
    EXPECT_EQ(8, m_pUser->m_nShaderIndex) << "a release beside the grid picks nothing";
}

TEST_F(Palette, LooksAsItsReferences)
{
    Open();
    // (60, 60) puts the hover mark on shading swatch 4; on the other page, (45, 20) puts it on
    // colour swatch 1.
    m_pPalette->m_shaderDlg.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(60, 60));
    // Repaints the pages along with the palette before the capture, so that the hover mark is in
    // the picture.
    m_pPalette->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_pPalette->m_hWnd), L"Palette_shading_hover", {8, 40}));

    m_pPalette->m_tab.SetActiveTab(1);
    m_pPalette->m_colorizeDlg.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(45, 20));
    m_pPalette->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_pPalette->m_hWnd), L"Palette_colours_hover", {8, 40}));
}
