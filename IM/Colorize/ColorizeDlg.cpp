/*
 * Shows eight colour swatches and three sliders that edit the logged-on user's colour scheme. A
 * swatch click or slider move writes the scheme record first, then refreshes the colour table and
 * skin bitmaps, and finally passes the change to the palette manager under the parent window's
 * handle. That order matters because the table and the spreading step read the record back.
 * Painting fills one page bitmap, whose handle the sliders borrow as their background.
 */
#include "IM/Colorize/ColorizeDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Colorize/PaletteManager.h"
#include "IM/Colorize/PaletteIds.h"
#include "IM/Skin/AppResources.h"

IMPLEMENT_DYNAMIC(CColorizeDlg, CDialog)

BEGIN_MESSAGE_MAP(CColorizeDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

namespace {
const UINT kFirstSwatchID = 117;
const stSwatchPanel kPanel = {6, 8, 130, 65, 6, 5, 20};
const int kSliderX = 2;
const int kSliderWidth = 136;
const int kSliderHeight = 20;

// The skin's own colours: no tint at all.
bool IsSkinOwn(const stSchemePreset& scheme)
{
    // These values must stay equal to the scheme of the first preset, or picking that swatch would
    // no longer be recognised when the sliders are next initialised.
    return scheme.byHue == 0 && scheme.bySaturation == 150 && scheme.fAmount == 0.0f;
}

} // namespace

// Each entry holds the scheme to store, the hue and saturation slider positions, and the amount in
// hundredths for later slider moves. The first entry stores hue 0 and amount 0 but puts the hue
// slider at 140 and keeps 115, so moving a slider from there starts tinting at 1.15.
const CColorizeDlg::stColourPreset CColorizeDlg::kPresets[SWATCH_COUNT] = {
    {{0, 150, 0.0f}, 140, 150, 115},     {{17, 230, 1.2f}, 17, 230, 120},    {{50, 0, 1.2f}, 50, 0, 120},
    {{60, 140, 1.2f}, 60, 140, 120},     {{110, 140, 1.1f}, 110, 140, 110},  {{160, 140, 1.15f}, 160, 140, 115},
    {{187, 150, 1.15f}, 187, 150, 115},  {{210, 150, 1.15f}, 210, 150, 115},
};

const stSwatchGrid CColorizeDlg::kGrid = {11, 13, 136, 73, 30, 4, 2, 6, 8, 34};

CColorizeDlg::CColorizeDlg() = default;

CColorizeDlg::~CColorizeDlg()
{
    // The sliders only borrow the page bitmap's handle. Without the detach, their bitmap objects
    // would delete a GDI object that m_bmpPage still holds.
    for (CSkinSliderCtrl* pSlider : {&m_sliderHue, &m_sliderSaturation, &m_sliderBright})
        pSlider->m_bmpParentBack.Detach();
}

void CColorizeDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HUE_SLIDER, m_sliderHue);
    DDX_Control(pDX, IDC_SATURATION_SLIDER, m_sliderSaturation);
    DDX_Control(pDX, IDC_BRIGHTNESS_SLIDER, m_sliderBright);
}

BOOL CColorizeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Swatch pictures have consecutive resource ids, 117 to 124, in the order of kPresets.
    for (int i = 0; i < SWATCH_COUNT; ++i)
        m_bmpSwatch[i].Attach(AfxLoadScreenBitmap(g_AppResources.hPanelset, MAKEINTRESOURCEW(kFirstSwatchID + i)));
    InitSliders();
    return TRUE;
}

void CColorizeDlg::InitSliders()
{
    const stSchemePreset record = ReadSchemeRecord();
    const bool bSkinOwn = IsSkinOwn(record);
    // No slider shows the amount, so hue and saturation moves write 1.15 until a swatch supplies
    // its own value.
    m_nAmountHundredths = 115;
    struct stSlider {
        CSkinSliderCtrl* pSlider;
        UINT nThumb;
        int nTop;
        int nMax;
        int nPos;
    };
    // The skin's own scheme has hue 0, so its sliders take the first preset's positions, 140 and
    // 150, instead. Brightness is signed while the range starts at 0, hence the offset, which
    // OnHScroll subtracts again.
    const stSlider kSliders[] = {
        {&m_sliderHue, 252, 78, 255, bSkinOwn ? 140 : record.byHue},
        {&m_sliderSaturation, 253, 98, 255, bSkinOwn ? 150 : record.bySaturation},
        {&m_sliderBright, 250, 118, 40, ReadSchemeBrightness() + SLIDER_OFFSET},
    };
    for (const stSlider& s : kSliders) {
        s.pSlider->SetThumbBitmap(g_AppResources.hPixbank, s.nThumb);
        s.pSlider->m_crBack = kPalettePageBack;
        s.pSlider->MoveWindow(kSliderX, s.nTop, kSliderWidth, kSliderHeight);
        s.pSlider->SetRange(0, s.nMax);
        s.pSlider->SetPos(s.nPos);
        s.pSlider->m_bColorizeEnabled = false;
    }
    InitToolTips();
}

void CColorizeDlg::InitToolTips()
{
    // Repeated slider initialisation keeps the existing tooltip, since a window object cannot be
    // created twice.
    if (m_toolTip.GetSafeHwnd())
        return;
    m_toolTip.Create(this, TTS_ALWAYSTIP);
    m_toolTip.Activate(TRUE);
    for (CSkinSliderCtrl* pSlider : {&m_sliderHue, &m_sliderSaturation, &m_sliderBright}) {
        TOOLINFOW ti = {};
        // The V2 size leaves out the last field of the structure, which older common controls
        // would reject.
        ti.cbSize = TTTOOLINFOW_V2_SIZE;
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = m_hWnd;
        ti.uId = reinterpret_cast<UINT_PTR>(pSlider->m_hWnd);
        // The text is requested through TTN_NEEDTEXTW, sent to this dialog and answered in
        // OnNotify.
        ti.lpszText = LPSTR_TEXTCALLBACKW;
        m_toolTip.SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

BOOL CColorizeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    // The code is tested first because other notifications carry different structures, in which
    // uFlags must not be read.
    if (pInfo->hdr.code != TTN_NEEDTEXTW || !(pInfo->uFlags & TTF_IDISHWND))
        return CDialog::OnNotify(wParam, lParam, pResult);
    // With TTF_IDISHWND, idFrom carries the slider's window handle rather than a control id.
    const HWND hTool = reinterpret_cast<HWND>(pInfo->hdr.idFrom);
    const wchar_t* pszText = hTool == m_sliderHue.m_hWnd          ? L"色相"
                             : hTool == m_sliderSaturation.m_hWnd ? L"饱和度"
                             : hTool == m_sliderBright.m_hWnd     ? L"明度"
                                                                  : nullptr;
    if (!pszText)
        return CDialog::OnNotify(wParam, lParam, pResult);
    // String literals outlive the call, so the tooltip can keep the pointer.
    pInfo->lpszText = const_cast<wchar_t*>(pszText);
    *pResult = 0;
    return TRUE;
}

HWND CColorizeDlg::PaletteHwnd() const
{
    return ::GetParent(m_hWnd);
}

BOOL CColorizeDlg::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased and leaves the drawing to OnPaint, which avoids a flash
    // between the two.
    return TRUE;
}

void CColorizeDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    PaintSwatchPage(&dc, m_bmpPage, rc, kPanel, kGrid, m_bmpSwatch, SWATCH_COUNT, m_nHoverSwatch);
    // Must follow PaintSwatchPage, so that the sliders receive the page bitmap just drawn.
    SetSliderBackground();
}

void CColorizeDlg::SetSliderBackground()
{
    for (CSkinSliderCtrl* pSlider : {&m_sliderHue, &m_sliderSaturation, &m_sliderBright}) {
        // Attach expects an empty object, so the handle borrowed at the previous paint is released
        // first, without deleting it.
        pSlider->m_bmpParentBack.Detach();
        pSlider->m_bmpParentBack.Attach(m_bmpPage.GetSafeHandle());
        pSlider->Invalidate(FALSE);
    }
}

void CColorizeDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    TrackSwatchHover(*this, kGrid, point, m_nHoverSwatch, m_nLastHoverSwatch);
    CDialog::OnMouseMove(nFlags, point);
}

void CColorizeDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonUp(nFlags, point);
    // The panel less its left and top edges: a release right of the last
    // column still re-applies the current scheme.
    if (!IsSchemeUserLoggedOn() || point.x < 6 || point.x > 136 || point.y < 8 || point.y > 73 || point.x <= 11 ||
        point.y <= 13)
        return;
    // Points with x from 12 to 136 and y from 14 to 73 get here. A negative index means no swatch
    // was hit: the record stays unchanged, but the refresh below still runs.
    const int nSwatch = kGrid.SwatchAt(point);
    if (nSwatch >= 0) {
        for (CSkinSliderCtrl* pSlider : {&m_sliderHue, &m_sliderSaturation, &m_sliderBright})
            pSlider->Invalidate(TRUE);
        const stColourPreset& preset = kPresets[nSwatch];
        WriteSchemePreset(preset.scheme);
        m_sliderHue.SetPos(preset.nHueSlider);
        m_sliderSaturation.SetPos(preset.nSaturationSlider);
        // This position stands for brightness 0.
        m_sliderBright.SetPos(SLIDER_OFFSET);
        // Later hue or saturation moves keep this swatch's strength: 120 becomes an amount of 1.2.
        m_nAmountHundredths = preset.nHundredths;
    }
    CFreeUIHelper::UpdateColorizeTable();
    CFreeUIHelper::RecolorizeSkinBitmaps();
    Invalidate(TRUE);
    SpreadColorize();
}

void CColorizeDlg::SpreadColorize()
{
    CPaletteManager* pManager = CPaletteManager::GetSingleton();
    if (!pManager)
        return;
    // Reading the record back lets swatch clicks and slider moves share this step, so the record
    // must be written before the call.
    const stSchemePreset record = ReadSchemeRecord();
    pManager->SetColorize(PaletteHwnd(), record.byHue, record.bySaturation, record.fAmount);
}

void CColorizeDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    const HWND hBar = pScrollBar ? pScrollBar->m_hWnd : nullptr;
    if (hBar && (hBar == m_sliderHue.m_hWnd || hBar == m_sliderSaturation.m_hWnd)) {
        // Both positions are written whichever slider moved. Moving hue to 141 right after opening
        // on the skin's own scheme stores hue 141, saturation 150 and amount 1.15.
        WriteSchemePreset({static_cast<uint8_t>(m_sliderHue.GetPos()), static_cast<uint8_t>(m_sliderSaturation.GetPos()),
                           static_cast<float>(m_nAmountHundredths) / 100.0f});
        if (g_pColorizeManager)
            g_pColorizeManager->UpdateColorizeTable();
        CFreeUIHelper::RecolorizeSkinBitmaps();
        SpreadColorize();
        Invalidate(FALSE);
    } else if (hBar && hBar == m_sliderBright.m_hWnd) {
        const int nBright = m_sliderBright.GetPos() - SLIDER_OFFSET;
        WriteSchemeBrightness(nBright);
        if (g_pColorizeManager)
            g_pColorizeManager->UpdateColorizeTable();
        CFreeUIHelper::RecolorizeSkinBitmaps();
        // Brightness has its own call to the palette manager, because SpreadColorize carries only
        // hue, saturation and amount.
        if (CPaletteManager* pManager = CPaletteManager::GetSingleton())
            pManager->SetBright(PaletteHwnd(), nBright);
        Invalidate(FALSE);
    }
    CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}
