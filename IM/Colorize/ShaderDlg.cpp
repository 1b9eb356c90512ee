/*
 * Shows nine shading swatches and turns a click into a scheme change. The swatch index ties
 * everything together: it selects the picture, the preset and the shading images. A click writes
 * the record, refreshes the skin colours and then hands the values to the palette manager.
 */
#include "IM/Colorize/ShaderDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Colorize/PaletteManager.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Config/UserParameter.h"

IMPLEMENT_DYNAMIC(CShaderDlg, CDialog)

BEGIN_MESSAGE_MAP(CShaderDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {
const UINT kFirstSwatchID = 200;
const stSwatchPanel kPanel = {6, 6, 130, 140, 6, 3, 32};
} // namespace

// The first and last presets are equal, so those two picks differ only in their shading images.
const stSchemePreset CShaderDlg::kPresets[SWATCH_COUNT] = {
    {0, 150, 0.0f},  {143, 253, 0.93f}, {156, 227, 0.85f}, {251, 220, 1.0f}, {15, 225, 0.9f},
    {191, 220, 0.6f}, {67, 40, 0.92f},  {0, 0, 1.0f},      {0, 150, 0.0f},
};

// Must match kPanel: the first picture starts at 6 + 6 = 12 across and 6 + 3 + 3 = 12 down, the
// first point past the excluded edge 11.
const stSwatchGrid CShaderDlg::kGrid = {11, 11, 136, 146, 42, 3, 3, 6, 6, 46};

CShaderDlg::CShaderDlg() = default;

CShaderDlg::~CShaderDlg() = default;

BOOL CShaderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < SWATCH_COUNT; ++i)
        m_bmpSwatch[i].Attach(AfxLoadScreenBitmap(g_AppResources.hPanelset, MAKEINTRESOURCEW(kFirstSwatchID + i)));
    return TRUE;
}

BOOL CShaderDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CShaderDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // A bitmap of its own per paint.
    CBitmap bmpPage;
    PaintSwatchPage(&dc, bmpPage, rc, kPanel, kGrid, m_bmpSwatch, SWATCH_COUNT, m_nHoverSwatch);
}

void CShaderDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    TrackSwatchHover(*this, kGrid, point, m_nHoverSwatch, m_nLastHoverSwatch);
    CDialog::OnMouseMove(nFlags, point);
}

void CShaderDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonUp(nFlags, point);
    const int nSwatch = kGrid.SwatchAt(point);
    if (!IsSchemeUserLoggedOn() || nSwatch < 0)
        return;
    const stSchemePreset& preset = kPresets[nSwatch];
    // Has to come before SetColorize, which writes the user's settings file from values already
    // stored.
    WriteSchemePreset(preset);
    CFreeUIHelper::UpdateColorizeTable();
    CFreeUIHelper::RecolorizeSkinBitmaps();
    Invalidate(FALSE);
    CPaletteManager* pManager = CPaletteManager::GetSingleton();
    if (!pManager)
        return;
    pManager->SetColorize(::GetParent(m_hWnd), preset.byHue, preset.bySaturation, preset.fAmount);
    if (CUserParameter* pUser = CUserParameter::GetSingleton())
        pUser->m_nShaderIndex = nSwatch;
    pManager->SetShader(nSwatch);
}
