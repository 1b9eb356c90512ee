/*
 * Runs the colour pop-up's window: it creates the two pages and the tab strip, places the pop-up
 * beside its host and decides when it hides. Two timers end in OnTimer, its own hide timer and the
 * palette manager's spread timer, which the manager sets on this window. OnActivate either hides
 * at once and drains the spread, or sets m_nHidePending and leaves the choice to the next hide
 * tick. The window is created on the first toggle, so methods that may run earlier test m_hWnd.
 */
#include "IM/Colorize/PaletteDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"
#include "IM/Colorize/PaletteIds.h"
#include "IM/Colorize/PaletteManager.h"
#include "IM/Skin/AppResources.h"

IMPLEMENT_DYNAMIC(CPaletteDlg, CDialog)

BEGIN_MESSAGE_MAP(CPaletteDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_ACTIVATE()
END_MESSAGE_MAP()

namespace {
const COLORREF kPaletteFrame = RGB(98, 165, 236);
// Leaves room for the two one-pixel frames OnPaint draws around the tab strip.
const int kTabInset = 2;
} // namespace

CPaletteDlg::CPaletteDlg(IPaletteHost* pHost) : m_pHost(pHost)
{
}

CPaletteDlg::~CPaletteDlg()
{
    if (m_hWnd && m_nHideTimerRunning)
        KillTimer(TIMER_HIDE);
}

HWND CPaletteDlg::HostHwnd() const
{
    return m_pHost ? m_pHost->GetPaletteHostHwnd() : nullptr;
}

void CPaletteDlg::TogglePalette()
{
    if (m_hWnd && IsWindowVisible()) {
        ShowWindow(SW_HIDE);
        return;
    }
    const HWND hHost = HostHwnd();
    if (!m_hWnd && !Create(IDD_PALETTE, CWnd::FromHandle(hHost)))
        return;
    CRect rcHost(0, 0, 0, 0);
    if (hHost)
        ::GetWindowRect(hHost, &rcHost);
    // The size is known here because OnInitDialog has set it during Create.
    CRect rcSelf;
    GetWindowRect(&rcSelf);
    // Beside the host, on its left where the screen ends on its right: put
    // against the screen's edge it would cover the host's caption buttons
    // and the palette button itself.
    int x = rcHost.right;
    // With a screen 1920 wide and a host from 1600 to 1850, 1850 + 143 = 1993 does not fit, so x
    // becomes 1600 - 143 = 1457.
    if (x + rcSelf.Width() > ::GetSystemMetrics(SM_CXSCREEN))
        x = rcHost.left - rcSelf.Width();
    SetWindowPos(nullptr, x, rcHost.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(SW_SHOW);
    m_tab.SetActiveTab(0);
}

BOOL CPaletteDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_colorizeDlg.Create(IDD_COLORIZE_PAGE, this);
    m_shaderDlg.Create(IDD_SHADER_PAGE, this);
    // The size must be set before the client rectangle is read, since the tab strip is laid out
    // from it.
    SetWindowPos(nullptr, 0, 0, PALETTE_WIDTH, PALETTE_HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(kTabInset, kTabInset);
    m_tab.Create(L"FreeTab", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rc, this, IDC_PALETTE_TAB);
    m_tab.m_nContentMode = 1;
    m_tab.m_bAnimate = false;
    m_tab.m_bShowDropDown = false;
    // The insertion order fixes the indexes: 0 is the shading page, which SetActiveTab(0) here and
    // in TogglePalette relies on.
    m_tab.InsertTab(&m_shaderDlg, L"底纹");
    m_tab.InsertTab(&m_colorizeDlg, L"调色");
    m_tab.SetActiveTab(0);
    m_tab.m_nTabHeight = TAB_HEIGHT;
    m_tab.RecalcLayout();
    m_tab.Invalidate();
    if (!m_nHideTimerRunning) {
        SetTimer(TIMER_HIDE, TIMER_HIDE_MS, nullptr);
        m_nHideTimerRunning = 1;
    }
    LoadTabSkin();
    SetFocus();
    // FALSE tells the dialog manager that the focus has been set here; TRUE would let it move the
    // focus to its default control.
    return FALSE;
}

void CPaletteDlg::LoadTabSkin()
{
    const HINSTANCE hVeneer = g_AppResources.hVeneer;
    m_tab.LoadHoverTabBitmaps(hVeneer);
    m_tab.LoadNormalTabBitmaps(hVeneer);
    m_tab.LoadActiveTabBitmaps(hVeneer);
    m_tab.LoadSkinBitmaps(hVeneer);
}

void CPaletteDlg::Repaint()
{
    if (m_tab.m_hWnd)
        m_tab.Invalidate(FALSE);
    if (m_hWnd)
        Invalidate(FALSE);
}

void CPaletteDlg::TakeScheme(const CColourChange& change)
{
    ColourSkinnedChildren(*this, change);
    Repaint();
}

BOOL CPaletteDlg::OnEraseBkgnd(CDC*)
{
    // Reporting the background as erased avoids a flash of the default brush.
    return TRUE;
}

void CPaletteDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const COLORREF crFrame = CFreeUIHelper::ColorizeColor(kPaletteFrame);
    dc.Draw3dRect(&rc, crFrame, crFrame);
    rc.DeflateRect(1, 1);
    dc.Draw3dRect(&rc, RGB(255, 255, 255), RGB(255, 255, 255));
}

void CPaletteDlg::HideAndFinish()
{
    ShowWindow(SW_HIDE);
    if (CPaletteManager* pManager = CPaletteManager::GetSingleton())
        pManager->ColorizeAllWindows(m_hWnd);
}

void CPaletteDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    POINT pt = {0, 0};
    FreeUIInput().GetCursorPos(&pt);
    const HWND hHost = HostHwnd();
    CRect rcHost;
    if (hHost && ::GetWindowRect(hHost, &rcHost) && rcHost.PtInRect(pt)) {
        // The decision waits for timer 1: the click may be the palette
        // button's, which hides the palette itself.
        if (IsWindowVisible())
            m_nHidePending = 1;
        return;
    }
    HideAndFinish();
}

void CPaletteDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == CPaletteManager::kTimerID) {
        if (CPaletteManager* pManager = CPaletteManager::GetSingleton())
            pManager->ColorizeNextWindow(m_hWnd);
        return;
    }
    if (nIDEvent != TIMER_HIDE) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    if (!m_nHidePending)
        return;
    // Cleared before the test, so each loss of activation is judged once, by where the cursor is
    // at this tick.
    m_nHidePending = 0;
    POINT pt = {0, 0};
    FreeUIInput().GetCursorPos(&pt);
    if (HostHwnd() && !(m_pHost && m_pHost->HitTestPaletteButton(pt)))
        ShowWindow(SW_HIDE);
}
