/*
 * Docks a dialog to the left, right or top screen edge while it is dragged, slides it out of sight
 * when the cursor leaves, and brings it back when the cursor touches that edge. Four timers drive
 * this: the leave watch calls StartHide, the slide in ends by starting the edge watch, and the
 * edge watch calls StartShow, which slides the window out and starts the leave watch again. The
 * slide position, the targets and m_bShown are shared between these steps, so a change to one step
 * must keep what the next one reads.
 */
#include "FreeUI/DockWnd.h"

#include "FreeUI/FreeUIInput.h"
#include "WySystem/Log.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDockWnd, CDialog)

BEGIN_MESSAGE_MAP(CDockWnd, CDialog)
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
    ON_WM_MOVING()
    ON_WM_ACTIVATE()
    ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChange)
END_MESSAGE_MAP()

namespace {

const UINT kDockTemplate = 133;
const UINT kSlidePeriod = 1;
const UINT kWatchPeriod = 10;
// What stays on screen of a hidden window.
const int kVisibleRim = 2;
// Pixels moved per slide tick, vertically for the top edge and horizontally for the sides.
const int kTopStep = 50;
const int kSideStep = 20;
// How near the dock edge the cursor brings a hidden window out.
const int kEdgeReach = 5;

// Set by ShowFromEdge: the window stays out until the cursor has been
// over it, whichever dock window asked.
bool g_bPopped = false;

CRect DesktopRect()
{
    CRect rc;
    ::GetClientRect(::GetDesktopWindow(), &rc);
    return rc;
}

int TaskbarHeight()
{
    HWND hTray = ::FindWindowW(L"Shell_TrayWnd", nullptr);
    RECT rc = {0, 0, 0, 0};
    // Without a taskbar window the rectangle stays zero and the height is 0.
    if (hTray)
        ::GetWindowRect(hTray, &rc);
    return rc.bottom - rc.top;
}

enum class ESlide { Arrived, Passed, Moving };

// One step of a slide. A step that passes the target stops on it, and the
// slide ends on the tick after the one that arrived.
ESlide Step(int& nPos, int nTarget, int nStep)
{
    // Hiding a window 400 high at the top has target -398 and step -50. Seven ticks reach -350,
    // the eighth would reach -400 and is set to -398 (Passed), and the ninth reports Arrived. A
    // step that lands exactly on the target still counts as Moving.
    auto beyond = [&](int n) { return nStep > 0 ? n > nTarget : n < nTarget; };
    if (nPos == nTarget || beyond(nPos))
        return ESlide::Arrived;
    nPos += nStep;
    if (!beyond(nPos))
        return ESlide::Moving;
    nPos = nTarget;
    return ESlide::Passed;
}

POINT CursorPos()
{
    POINT pt = {0, 0};
    FreeUIInput().GetCursorPos(&pt);
    return pt;
}

} // namespace

CDockWnd::CDockWnd() : CDialog(kDockTemplate, nullptr), m_rcDesktop(DesktopRect()) {}

CDockWnd::~CDockWnd() = default;

BOOL CDockWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A drag that starts without a press on the client (the system caption)
    // still docks with the window's own size.
    m_rcNormal = WindowRect();
    return TRUE;
}

BOOL CDockWnd::CanAutoHide()
{
    return TRUE;
}

BOOL CDockWnd::CanAutoShow()
{
    return TRUE;
}

void CDockWnd::OnDockSlideEnd(int, BOOL) {}

CRect CDockWnd::WindowRect() const
{
    CRect rc;
    GetWindowRect(&rc);
    return rc;
}

bool CDockWnd::CursorInWindow() const
{
    return WindowRect().PtInRect(CursorPos()) != FALSE;
}

void CDockWnd::StartTimer(UINT_PTR nIDEvent)
{
    FreeUIInput().SetTimer(m_hWnd, nIDEvent, nIDEvent == TIMER_SLIDE_OUT || nIDEvent == TIMER_SLIDE_IN ? kSlidePeriod : kWatchPeriod);
}

void CDockWnd::StopTimer(UINT_PTR nIDEvent)
{
    FreeUIInput().KillTimer(m_hWnd, nIDEvent);
}

void CDockWnd::MoveToSlide()
{
    // No activation: a window sliding in after losing it must not take it back.
    SetWindowPos(nullptr, m_nSlideX, m_nSlideY, m_nSlideCX, m_nSlideCY, SWP_NOZORDER | SWP_NOACTIVATE);
}

// -- dragging to an edge -----------------------------------------------------

void CDockWnd::OnMoving(UINT nSide, LPRECT pRect)
{
    if (!m_bDockEnabled) {
        CDialog::OnMoving(nSide, pRect);
        return;
    }
    if (!WY_CHECK(pRect, "pRect"))
        return;
    const int nW = m_rcNormal.Width(), nH = m_rcNormal.Height();
    const int nDW = m_rcDesktop.Width(), nDH = m_rcDesktop.Height();
    // The drag rectangle is edited in place, which is how WM_MOVING lets a window change where it
    // will land.
    CRect& r = *reinterpret_cast<CRect*>(pRect);
    // A docked side is tested first and holds on more easily than it is gained. With a width of
    // 300 on a 1920 desktop, docking left needs left <= -150, but staying docked only left <= 0.
    // On the right the limits are 2070 and 1920.
    if (m_nDockSide == DOCK_LEFT && r.left <= 0) {
        r.SetRect(0, 0, nW, nDH);
    } else if (m_nDockSide == DOCK_RIGHT && r.right >= nDW) {
        r.SetRect(nDW - nW, 0, nDW, nDH);
    } else if (r.left <= -(nW / 2)) {
        m_nDockSide = DOCK_LEFT;
        r.SetRect(0, 0, nW, nDH);
    } else if (r.right >= nDW + nW / 2) {
        m_nDockSide = DOCK_RIGHT;
        r.SetRect(nDW - nW, 0, nDW, nDH);
    } else if (r.top <= 0 && m_nDockSide != DOCK_LEFT && m_nDockSide != DOCK_RIGHT) {
        m_nDockSide = DOCK_TOP;
        r.top = 0;
        r.bottom = nH;
    } else {
        // Side docking stretched the window to the desktop height, so leaving a side restores the
        // normal size at the dragged position.
        if (m_nDockSide == DOCK_LEFT || m_nDockSide == DOCK_RIGHT) {
            r.right = r.left + nW;
            r.bottom = r.top + nH;
        }
        m_nDockSide = DOCK_NONE;
    }
}

void CDockWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bDockEnabled)
        StartTimer(TIMER_WATCH_LEAVE);
    // Saved only while undocked, because a docked window has the stretched size and would
    // overwrite the one to restore.
    if (m_nDockSide == DOCK_NONE)
        m_rcNormal = WindowRect();
    CDialog::OnLButtonDown(nFlags, point);
}

// -- sliding in --------------------------------------------------------------

void CDockWnd::StartHide()
{
    // m_bShown turns false only when the slide in reaches its target, so a second call during the
    // slide restarts it from the current place.
    if (CursorInWindow() || !m_bShown)
        return;
    const CRect r = WindowRect();
    const int nSideHeight = m_rcDesktop.Height() - TaskbarHeight();
    switch (m_nDockSide) {
    case DOCK_TOP:
        m_nSlideX = r.left, m_nSlideY = 0, m_nSlideCX = r.Width(), m_nSlideCY = r.Height();
        // The target leaves the rim visible: a height of 400 gives -398. At the right edge a
        // window spanning 1620 to 1920 gets the target 1918.
        m_nTargetY = -r.Height() + kVisibleRim;
        break;
    case DOCK_LEFT:
        m_nSlideX = r.left, m_nSlideY = 0, m_nSlideCX = r.Width(), m_nSlideCY = nSideHeight;
        m_nTargetX = -r.Width() + kVisibleRim;
        break;
    case DOCK_RIGHT:
        m_nSlideX = r.left, m_nSlideY = 0, m_nSlideCX = r.Width(), m_nSlideCY = nSideHeight;
        m_nTargetX = r.right - kVisibleRim;
        break;
    default: return;
    }
    StartTimer(TIMER_SLIDE_IN);
}

bool CDockWnd::SlideAxis(bool bOut, int** ppPos, int* pTarget, int* pStep)
{
    const int nSign = bOut ? 1 : -1;
    switch (m_nDockSide) {
    case DOCK_TOP: *ppPos = &m_nSlideY, *pTarget = m_nTargetY, *pStep = nSign * kTopStep; return true;
    case DOCK_LEFT: *ppPos = &m_nSlideX, *pTarget = m_nTargetX, *pStep = nSign * kSideStep; return true;
    // The right edge is mirrored: coming out means moving left, so the sign is turned round.
    case DOCK_RIGHT: *ppPos = &m_nSlideX, *pTarget = m_nTargetX, *pStep = -nSign * kSideStep; return true;
    default: return false;
    }
}

void CDockWnd::Slide(bool bOut)
{
    const UINT_PTR nTimer = bOut ? TIMER_SLIDE_OUT : TIMER_SLIDE_IN;
    int* pPos = nullptr;
    int nTarget = 0, nStep = 0;
    // With no dock side there is nothing to move; the timer is stopped and the end still reported.
    if (!SlideAxis(bOut, &pPos, &nTarget, &nStep)) {
        StopTimer(nTimer);
        OnDockSlideEnd(0, !bOut);
        return;
    }
    const ESlide step = Step(*pPos, nTarget, nStep);
    // This runs on the passing tick and again on the arriving one, which is harmless as starting a
    // timer with the same id only resets it. OnDockSlideEnd waits for Arrived, so it is called
    // once per slide.
    if (step != ESlide::Moving) {
        m_bShown = bOut;
        if (!bOut)
            StartTimer(TIMER_WATCH_EDGE);
    }
    if (step == ESlide::Arrived) {
        StopTimer(nTimer);
        OnDockSlideEnd(0, !bOut);
    }
    MoveToSlide();
}

void CDockWnd::OnWatchLeave()
{
    // The watch is already running while the window slides out; it waits here until the slide has
    // set m_bShown.
    if (!m_bShown)
        return;
    // A held left button may be a drag in progress, so hiding waits for its release.
    if (FreeUIKeyDown(VK_LBUTTON) || CursorInWindow())
        return;
    StopTimer(TIMER_WATCH_LEAVE);
    if (m_bDockEnabled)
        StartHide();
}

void CDockWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    if (nState == WA_INACTIVE && m_bDockEnabled)
        StartHide();
    CDialog::OnActivate(nState, pWndOther, bMinimized);
}

// -- sliding out -------------------------------------------------------------

void CDockWnd::OnWatchEdge()
{
    if (!CanAutoShow())
        return;
    const POINT pt = CursorPos();
    const int nScreenW = ::GetSystemMetrics(SM_CXSCREEN);
    // On a screen 1920 wide the right edge reacts from x = 1916, and the top edge at y = 0 to 4.
    if ((m_nDockSide == DOCK_RIGHT && nScreenW - pt.x < kEdgeReach) || (m_nDockSide == DOCK_TOP && pt.y < kEdgeReach) ||
        (m_nDockSide == DOCK_LEFT && pt.x < kEdgeReach))
        StartShow(false);
}

void CDockWnd::StartShow(bool bForced)
{
    if (!m_bDockEnabled)
        return;
    const CRect r = WindowRect();
    if (!bForced) {
        // The cursor must also be within the window's horizontal span, so a window hidden at the
        // top stays in when the cursor touches the edge beside it.
        const POINT pt = CursorPos();
        if (pt.x < r.left || pt.x > r.right)
            return;
    }
    if (m_bShown)
        return;
    // The moving coordinate is not set here: it continues from where the slide in left it, as does
    // y = 0 for the side edges.
    switch (m_nDockSide) {
    case DOCK_TOP:
        m_nTargetY = 0;
        m_nSlideX = r.left;
        break;
    case DOCK_LEFT: m_nTargetX = 0; break;
    case DOCK_RIGHT: m_nTargetX = m_rcDesktop.Width() - r.Width(); break;
    default: return;
    }
    m_nSlideCX = r.Width();
    m_nSlideCY = r.Height();
    StartTimer(TIMER_SLIDE_OUT);
    // Left running, the edge watch would call StartShow again during the slide, as m_bShown is
    // still false.
    StopTimer(TIMER_WATCH_EDGE);
    StartTimer(TIMER_WATCH_LEAVE);
}

void CDockWnd::ShowFromEdge()
{
    if (m_nDockSide == DOCK_NONE)
        return;
    // A docked window has its top at 0 or above the screen. One found lower is treated as
    // undocked, and StartShow then starts no slide.
    if (WindowRect().top > 0)
        m_nDockSide = DOCK_NONE;
    StartShow(true);
    // This must follow StartShow, which starts the leave watch; with it running, the window would
    // hide again before the cursor had reached it.
    StopTimer(TIMER_WATCH_LEAVE);
    StopTimer(TIMER_WATCH_EDGE);
    SetFocus();
    g_bPopped = true;
}

void CDockWnd::ResumeDockTimer()
{
    if (!g_bPopped)
        return;
    g_bPopped = false;
    StartTimer(TIMER_WATCH_LEAVE);
}

BOOL CDockWnd::PreTranslateMessage(MSG* pMsg)
{
    if (g_bPopped && pMsg->message == WM_MOUSEMOVE && m_bDockEnabled) {
        g_bPopped = false;
        StartTimer(TIMER_WATCH_LEAVE);
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CDockWnd::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case TIMER_SLIDE_OUT:
        SetForegroundWindow();
        Slide(true);
        break;
    case TIMER_SLIDE_IN:
        // A refusal pauses the slide rather than ending it: the timer goes on and the window moves
        // once hiding is allowed.
        if (CanAutoHide())
            Slide(false);
        break;
    case TIMER_WATCH_LEAVE: OnWatchLeave(); break;
    case TIMER_WATCH_EDGE: OnWatchEdge(); break;
    default: CDialog::OnTimer(nIDEvent); break;
    }
}

// -- settings and the display ------------------------------------------------

void CDockWnd::EnableDock(BOOL bEnable)
{
    // Reduced to TRUE or FALSE so that the comparison with the stored flag holds for other nonzero
    // values.
    bEnable = bEnable ? TRUE : FALSE;
    if (bEnable == m_bDockEnabled)
        return;
    m_bDockEnabled = bEnable;
    if (bEnable || m_nDockSide == DOCK_NONE)
        return;
    // A slide or an edge watch left running would move or report a window
    // that is no longer docked.
    for (UINT_PTR nTimer : {TIMER_SLIDE_OUT, TIMER_SLIDE_IN, TIMER_WATCH_EDGE})
        StopTimer(nTimer);
    const CRect r = WindowRect();
    // A window docked at the top keeps its x and size and is placed at y = 1, in full view even if
    // it was hidden.
    if (m_nDockSide == DOCK_TOP)
        SetWindowPos(nullptr, r.left, 1, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    else
        SetWindowPos(nullptr, 1, m_rcNormal.top, m_rcNormal.Width(), m_rcNormal.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    m_nDockSide = DOCK_NONE;
    m_bShown = TRUE;
}

LRESULT CDockWnd::OnDisplayChange(WPARAM, LPARAM)
{
    const CRect rcNew = DesktopRect();
    CRect r = WindowRect();
    // Only a window that starts beyond the new right edge is moved. Going from 1920 to 1280 wide
    // shifts it by -640, so one at 1620 lands at 980.
    if (r.left >= rcNew.Width()) {
        const int nShift = rcNew.Width() - m_rcDesktop.Width();
        r.OffsetRect(nShift, 0);
        m_rcNormal.OffsetRect(nShift, 0);
        r.bottom = std::min<LONG>(r.bottom, rcNew.Height());
        m_rcNormal.bottom = std::min<LONG>(m_rcNormal.bottom, rcNew.Height());
        MoveWindow(&r, TRUE);
    }
    // Stored last, because the shift above needs the old width.
    m_rcDesktop = rcNew;
    return 0;
}
