/*
 * Drives a notice window with two timers, one for the slide and one for closing. PlaceAtTrayCorner
 * has to come before StartSlide, because each tick takes its path and window size from there. The
 * tick that arrives stops the slide, enables the window and starts the close timer, whose own tick
 * goes through OnCancel to DestroyWindow.
 */
#include "IM/Notice/TraySlideDlg.h"

IMPLEMENT_DYNAMIC(CTraySlideDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CTraySlideDlg, CSkinDialog)
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSEHOVER, OnMouseHover)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

CTraySlideDlg::CTraySlideDlg(UINT nIDTemplate, bool bHoverHolds)
    : CSkinDialog(nIDTemplate, nullptr, ExitButton), m_bHoverHolds(bHoverHolds)
{
}

CTraySlideDlg::~CTraySlideDlg() = default;

void CTraySlideDlg::PlaceAtTrayCorner(int cx, int cy, int cxWindow, int cyWindow)
{
    m_slide.Reset(GetTraySlidePlace(cx, cy));
    m_cxWindow = cxWindow;
    m_cyWindow = cyWindow;
    const POINT pt = m_slide.Current();
    SetWindowPos(nullptr, pt.x, pt.y, cxWindow, cyWindow, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTraySlideDlg::StartSlide()
{
    // Setting a timer id that is already running replaces that timer, so a repeated call does not
    // double the speed. A path of 200 pixels takes 100 ticks, nominally 1.8 seconds.
    SetTimer(TIMER_SLIDE, kSlidePeriodMs, nullptr);
    m_bSlideTimer = true;
}

void CTraySlideDlg::RestartCloseTimer()
{
    const UINT nDelay = GetCloseDelayMs();
    if (!nDelay)
        return;
    SetTimer(TIMER_CLOSE, nDelay, nullptr);
    m_bCloseTimer = true;
}

void CTraySlideDlg::StopCloseTimer()
{
    KillTimer(TIMER_CLOSE);
    m_bCloseTimer = false;
}

void CTraySlideDlg::StepSlide()
{
    const bool bArrived = m_slide.Step();
    const POINT pt = m_slide.Current();
    SetWindowPos(nullptr, pt.x, pt.y, m_cxWindow, m_cyWindow, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!bArrived)
        return;
    KillTimer(TIMER_SLIDE);
    m_bSlideTimer = false;
    EnableWindow(TRUE);
    RestartCloseTimer();
}

void CTraySlideDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_SLIDE) {
        StepSlide();
        return;
    }
    if (nIDEvent == TIMER_CLOSE) {
        StopCloseTimer();
        OnCancel();
        return;
    }
    CSkinDialog::OnTimer(nIDEvent);
}

void CTraySlideDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    CSkinDialog::OnMouseMove(nFlags, point);
    if (!m_bHoverHolds) {
        // Only a running close timer is set back; a move during the slide must not start it before
        // the notice has arrived.
        if (m_bCloseTimer)
            RestartCloseTimer();
        return;
    }
    // A request is spent once its message has come, so each move renews it. Resting for 1 ms
    // already counts as a hover.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_HOVER | TME_LEAVE, m_hWnd, 1};
    ::TrackMouseEvent(&tme);
}

LRESULT CTraySlideDlg::OnMouseHover(WPARAM, LPARAM)
{
    if (m_bHoverHolds)
        StopCloseTimer();
    return 0;
}

LRESULT CTraySlideDlg::OnMouseLeave(WPARAM, LPARAM)
{
    if (m_bHoverHolds)
        RestartCloseTimer();
    return 0;
}

void CTraySlideDlg::OnOK()
{
    // EndDialog would merely hide a dialog made with Create; destroying the window is what leads
    // to PostNcDestroy.
    DestroyWindow();
}

void CTraySlideDlg::OnCancel()
{
    DestroyWindow();
}
