/*
 * Replaces a control's system scroll bars with skinned ones by wrapping the control in windows of
 * its own. SkinWindow builds those windows and hooks the control's window procedure. When the
 * control computes its frame, the hook places the skin bars and posts a message, and OnLayout then
 * sizes the clip window. Erases and a timer carry the control's scroll state to the bars, while
 * Forward carries the bars' requests back. The hook finds its container through the control's user
 * data, so nothing else may use that slot while the control is wrapped.
 */
#include "FreeUI/SkinScrollControlContainer.h"

#include "FreeUI/FreeUIInput.h"

#include "WySystem/Log.h"

#include <tuple>

BEGIN_MESSAGE_MAP(CSkinScrollControlContainer, CWnd)
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_FREEUI_SKINSCROLL_LAYOUT, OnLayout)
END_MESSAGE_MAP()

namespace {
// An erase of the control also triggers a sync; the timer picks up changes that come without one.
const int kResyncMs = 500;
// A style bit the container has always carried; nothing relies on it.
const DWORD kContainerStyleBit = 0x100;

SCROLLINFO ControlScrollInfo(HWND hControl, int nBar)
{
    // Zeroed first, so a call that fills nothing in yields range, page and position 0.
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    ::GetScrollInfo(hControl, nBar, &si);
    return si;
}

// Track position and mask are left out, so a drag alone does not make two bars differ.
bool SameBar(const SCROLLINFO& a, const SCROLLINFO& b)
{
    return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
}

bool IsShown(const CWnd& wnd)
{
    // Reads the window's own style bit. IsWindowVisible would also need the ancestors shown and
    // would spoil the layout under a hidden parent.
    return (wnd.GetStyle() & WS_VISIBLE) != 0;
}

// The window's rectangle in its parent's client coordinates.
CRect RectInParent(HWND hWnd)
{
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    ::MapWindowPoints(nullptr, ::GetParent(hWnd), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}
} // namespace

CSkinScrollControlContainer* CSkinScrollControlContainer::CreateScrollContainer(CWnd* pWnd, HBITMAP hBmp)
{
    auto* pContainer = new CSkinScrollControlContainer;
    pContainer->SkinWindow(pWnd, hBmp);
    if (pContainer->m_hWnd)
        return pContainer;
    delete pContainer;
    return nullptr;
}

CSkinScrollControlContainer* CSkinScrollControlContainer::FromControl(HWND hControl)
{
    if (!hControl)
        return nullptr;
    // Non-zero user data is taken for a container pointer, so pass only windows whose
    // GWLP_USERDATA is zero or was set by SkinWindow.
    return reinterpret_cast<CSkinScrollControlContainer*>(::GetWindowLongPtrW(hControl, GWLP_USERDATA));
}

HWND CSkinScrollControlContainer::Control() const
{
    // Found by its place in the window tree, not by a stored handle, so the control must stay the
    // clip window's only child.
    return m_wndClip.m_hWnd ? ::GetWindow(m_wndClip.m_hWnd, GW_CHILD) : nullptr;
}

BOOL CSkinScrollControlContainer::SkinWindow(CWnd* pWnd, HBITMAP hBmp)
{
    if (!WY_CHECK(m_hWnd == nullptr, "m_hWnd == NULL"))
        return TRUE;
    m_hBmp = hBmp;
    BITMAP bm = {};
    // Nine square cells lie side by side: a bitmap 144 pixels wide gives bars of 16. Without a
    // bitmap the default width stays.
    if (hBmp && ::GetObjectW(hBmp, sizeof(bm), &bm))
        m_nBarWidth = bm.bmWidth / 9;
    CWnd* pParent = pWnd->GetParent();
    if (!WY_CHECK(pParent, "pParent"))
        return TRUE;
    HWND hControl = pWnd->m_hWnd;
    CRect rc = RectInParent(hControl);
    CRect rcInner(0, 0, rc.Width(), rc.Height());
    UINT nID = pWnd->GetDlgCtrlID();
    DWORD dwStyle = pWnd->GetStyle(), dwExStyle = pWnd->GetExStyle();
    DWORD dwContainerStyle = WS_CHILD | kContainerStyleBit | (dwStyle & WS_VISIBLE);
    DWORD dwContainerExStyle = (dwExStyle & WS_EX_TOOLWINDOW) ? WS_EX_TOOLWINDOW | WS_EX_TOPMOST : 0;
    // The border moves out to the container.
    if (dwStyle & WS_BORDER) {
        pWnd->ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
        dwContainerStyle |= WS_BORDER;
        // Both sides come off at once: with a 1-pixel border, a control of 200 by 100 becomes 198
        // by 98 inside the container.
        rcInner.DeflateRect(0, 0, 2 * ::GetSystemMetrics(SM_CXBORDER), 2 * ::GetSystemMetrics(SM_CXBORDER));
    }
    if (dwExStyle & WS_EX_CLIENTEDGE) {
        pWnd->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
        dwContainerExStyle |= WS_EX_CLIENTEDGE;
        rcInner.DeflateRect(0, 0, 2 * ::GetSystemMetrics(SM_CXEDGE), 2 * ::GetSystemMetrics(SM_CXEDGE));
    }
    if (!CreateEx(dwContainerExStyle, AfxRegisterWndClass(0), L"WndX", dwContainerStyle, rc, pParent, nID))
        return TRUE;
    const CRect none(0, 0, 0, 0);
    // The children start empty. They must exist before the hook goes in, because the control's
    // first frame computation already moves the bars.
    m_wndClip.Create(AfxRegisterWndClass(0), L"ScrollWnd", WS_CHILD | WS_VISIBLE, none, this, CLIP_ID);
    m_horzBar.Create(WS_CHILD, none, this, HORZ_BAR_ID);
    m_vertBar.Create(WS_CHILD | SBS_VERT, none, this, VERT_BAR_ID);
    m_horzBar.SetBitmap(hBmp);
    m_vertBar.SetBitmap(hBmp);
    ::SetParent(hControl, m_wndClip.m_hWnd);
    ::SetWindowLongPtrW(hControl, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The user data is set before the procedure is swapped, since the hook passes nothing on to
    // the old procedure unless it finds a container.
    m_pfnOldProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hControl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ScrollContainerHookProc)));
    // The control computes its frame anew, through the hook.
    ::MoveWindow(hControl, 0, 0, rcInner.Width(), rcInner.Height(), TRUE);
    FreeUIInput().SetTimer(m_hWnd, TIMER_RESYNC, kResyncMs);
    return TRUE;
}

// The old procedure goes back first: as long as the hook is installed, it needs the user data.
void CSkinScrollControlContainer::Unhook(HWND hControl)
{
    ::SetWindowLongPtrW(hControl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOldProc));
    ::SetWindowLongPtrW(hControl, GWLP_USERDATA, 0);
}

BOOL CSkinScrollControlContainer::RemoveScrollContainer(CWnd* pWnd)
{
    HWND hControl = CWnd::GetSafeHwnd(pWnd);
    CSkinScrollControlContainer* pContainer = FromControl(hControl);
    if (!pContainer)
        return TRUE;
    CRect rc = RectInParent(pContainer->m_hWnd);
    // Unhooked before the move, so that the frame computed in the new place is the control's own
    // and no longer moves the skin bars.
    pContainer->Unhook(hControl);
    ::SetParent(hControl, ::GetParent(pContainer->m_hWnd));
    ::MoveWindow(hControl, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
    // Ends in PostNcDestroy, which deletes the container, so the pointer is dead after this call.
    pContainer->DestroyWindow();
    return TRUE;
}

LRESULT CALLBACK CSkinScrollControlContainer::ScrollContainerHookProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CSkinScrollControlContainer* pContainer = FromControl(hWnd);
    if (!pContainer)
        return 0;
    // Kept in a local because Unhook clears the user data before the old procedure gets its last
    // message.
    WNDPROC pfnOld = pContainer->m_pfnOldProc;
    if (nMsg == WM_NCDESTROY) {
        // The control goes on its own (a container that goes unhooks the
        // control first): the container follows once the control is gone.
        pContainer->Unhook(hWnd);
        pContainer->PostMessage(WM_CLOSE);
        return ::CallWindowProcW(pfnOld, hWnd, nMsg, wParam, lParam);
    }
    // The old procedure runs first, so OnControlFrame finds a finished client rectangle to adjust.
    LRESULT lResult = ::CallWindowProcW(pfnOld, hWnd, nMsg, wParam, lParam);
    // Without this test, an erase caused by a forwarded scroll would sync the bar in the middle of
    // the request.
    if (pContainer->m_bForwarding)
        return lResult;
    // Only with wParam TRUE does WM_NCCALCSIZE carry NCCALCSIZE_PARAMS; otherwise lParam is a
    // plain RECT.
    if (nMsg == WM_ERASEBKGND)
        pContainer->OnControlErase(hWnd);
    else if (nMsg == WM_NCCALCSIZE && wParam)
        pContainer->OnControlFrame(hWnd, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
    return lResult;
}

bool CSkinScrollControlContainer::SyncBar(CSkinScrollBar& bar, int nBar)
{
    SCROLLINFO si = ControlScrollInfo(Control(), nBar);
    if (SameBar(si, bar.m_si))
        return false;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    bar.SendMessage(SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
    return true;
}

void CSkinScrollControlContainer::OnControlErase(HWND hControl)
{
    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrW(hControl, GWL_STYLE));
    for (auto [pBar, nBar, dwBit] : {std::tuple{&m_vertBar, SB_VERT, static_cast<DWORD>(WS_VSCROLL)},
                                     std::tuple{&m_horzBar, SB_HORZ, static_cast<DWORD>(WS_HSCROLL)}}) {
        // The enabled state is set only after a change. With a range of 0 to 9, a page of 10
        // disables the bar and a page of 9 enables it.
        if (!(dwStyle & dwBit) || !SyncBar(*pBar, nBar))
            continue;
        // A page that covers the whole range leaves nothing to scroll.
        pBar->EnableWindow(pBar->m_si.nMax >= static_cast<int>(pBar->m_si.nPage));
    }
}

void CSkinScrollControlContainer::OnControlFrame(HWND hControl, NCCALCSIZE_PARAMS* pParams)
{
    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrW(hControl, GWL_STYLE));
    DWORD dwExStyle = static_cast<DWORD>(::GetWindowLongPtrW(hControl, GWL_EXSTYLE));
    bool bVert = dwStyle & WS_VSCROLL, bHorz = dwStyle & WS_HSCROLL, bLeft = dwExStyle & WS_EX_LEFTSCROLLBAR;
    // Changing this rectangle changes the client area the system will use. With system bars of 17
    // and skin bars of 16, a control 200 wide has its client's right edge moved from 183 to 184,
    // and the skin bar takes 184 to 200.
    RECT& c = pParams->rgrc[0];
    int w = m_nBarWidth;
    // The client grows over all but a skin bar's width of each system bar.
    int nGrow = ::GetSystemMetrics(SM_CXVSCROLL) - w;
    if (bVert) {
        if (bLeft)
            c.left -= nGrow;
        else
            c.right += nGrow;
    }
    if (bHorz)
        c.bottom += nGrow;
    CRect rcVert = bLeft ? CRect(c.left - w, 0, c.left, c.bottom) : CRect(c.right, 0, c.right + w, c.bottom);
    CRect rcHorz = bLeft ? CRect(c.left, c.bottom, c.right, c.bottom + w) : CRect(0, c.bottom, c.right, c.bottom + w);
    m_nCorner = bVert && bHorz ? (bLeft ? 1 : 2) : 0;
    m_vertBar.MoveWindow(&rcVert, TRUE);
    m_vertBar.ShowWindow(bVert ? SW_SHOWNA : SW_HIDE);
    m_horzBar.MoveWindow(&rcHorz, TRUE);
    m_horzBar.ShowWindow(bHorz ? SW_SHOWNA : SW_HIDE);
    // Posted, because the new frame takes effect only after this message returns, and OnLayout
    // moves the control. It tests both values only for zero.
    PostMessage(WM_FREEUI_SKINSCROLL_LAYOUT, dwStyle & WS_VSCROLL, dwExStyle & WS_EX_LEFTSCROLLBAR);
}

LRESULT CSkinScrollControlContainer::OnLayout(WPARAM wParam, LPARAM lParam)
{
    HWND hControl = Control();
    if (!hControl)
        return 0;
    m_bForwarding = TRUE;
    CRect rc;
    GetClientRect(&rc);
    if (IsShown(m_horzBar))
        rc.bottom -= m_nBarWidth;
    int x = 0;
    if (wParam) {
        // For a left bar of 16, the clip window starts at 16 and the control sits at -16 inside
        // it, so the control's left edge stays at the container's 0 and its bar is cut off.
        if (lParam) {
            rc.left += m_nBarWidth;
            x = -m_nBarWidth;
        } else {
            rc.right -= m_nBarWidth;
        }
    }
    // The control's own bars fall outside the clip window; the skin bars
    // sit in that strip.
    m_wndClip.MoveWindow(&rc, TRUE);
    ::SetWindowPos(hControl, nullptr, x, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_bForwarding = FALSE;
    return 0;
}

void CSkinScrollControlContainer::OnSize(UINT, int cx, int cy)
{
    Default();
    HWND hControl = Control();
    // The control gets the full client size, bar strips included; its frame computation then
    // places the bars again. During CreateEx there is no clip window yet, so Control() is null.
    if (cx && cy && hControl)
        ::MoveWindow(hControl, 0, 0, cx, cy, TRUE);
}

void CSkinScrollControlContainer::Forward(UINT nMsg, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    HWND hControl = Control();
    if (!hControl)
        return;
    m_bForwarding = TRUE;
    ::SendMessageW(hControl, nMsg, MAKEWPARAM(nSBCode, nPos), 0);
    m_bForwarding = FALSE;
    // While the thumb is dragged, the bar keeps its own state. After other requests it takes over
    // the position the control really settled on, which may differ from the one asked for.
    if (nSBCode == SB_THUMBTRACK || !pScrollBar)
        return;
    SCROLLINFO si = ControlScrollInfo(hControl, nMsg == WM_VSCROLL ? SB_VERT : SB_HORZ);
    pScrollBar->SendMessage(SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
}

void CSkinScrollControlContainer::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    Forward(WM_VSCROLL, nSBCode, nPos, pScrollBar);
}

void CSkinScrollControlContainer::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    Forward(WM_HSCROLL, nSBCode, nPos, pScrollBar);
}

void CSkinScrollControlContainer::OnTimer(UINT_PTR)
{
    if (!Control())
        return;
    // A bar being dragged is skipped, so a resync cannot change its range or position under the
    // mouse.
    if (IsShown(m_vertBar) && !m_vertBar.m_bDrag)
        SyncBar(m_vertBar, SB_VERT);
    if (IsShown(m_horzBar) && !m_horzBar.m_bDrag)
        SyncBar(m_horzBar, SB_HORZ);
}

void CSkinScrollControlContainer::OnPaint()
{
    CPaintDC dc(this);
    if (m_nCorner == 0 || !m_hBmp)
        return;
    CRect rc;
    GetClientRect(&rc);
    int w = m_nBarWidth;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    HGDIOBJ hOld = ::SelectObject(mem, m_hBmp);
    int x = m_nCorner == 1 ? rc.left : rc.right - w;
    // The corner is the ninth column, and its row depends on the side: with cells of 16 the source
    // is (128, 0) for bottom-right and (128, 16) for bottom-left.
    int nRow = m_nCorner == 1 ? 1 : 0;
    dc.BitBlt(x, rc.bottom - w, w, w, &mem, 8 * w, nRow * w, SRCCOPY);
    ::SelectObject(mem, hOld);
}

// WM_DESTROY reaches the container before its children go, so Control() still finds the control
// here.
void CSkinScrollControlContainer::OnDestroy()
{
    FreeUIInput().KillTimer(m_hWnd, TIMER_RESYNC);
    // A control still wrapped goes with the container: unhook it first.
    if (HWND hControl = Control(); hControl && FromControl(hControl) == this)
        Unhook(hControl);
    CWnd::OnDestroy();
}

void CSkinScrollControlContainer::PostNcDestroy()
{
    delete this;
}
