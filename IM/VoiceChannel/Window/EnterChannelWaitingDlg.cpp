/*
 * Runs the waiting box as a modeless dialog: ShowFor creates it when it has no window,
 * OnInitDialog loads the bitmaps and starts the timer, and each tick marks the next animation
 * frame as due and repaints. Painting puts background, frame and cancel button together off
 * screen, recolours the result and then adds the texts. The mouse handlers move the cancel button
 * through its states; a release inside it, the cancel command and Escape all end in GiveUp. That
 * only calls the owner's callback, so taking the window down is left to the owner.
 */
#include "IM/VoiceChannel/Window/EnterChannelWaitingDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Window/ChannelBitmaps.h"
#include "Voice/VoiceChannel.h"

#include <string>
#include <utility>

namespace {
const POINT kCancelAt = {180, 60};
const POINT kAnimationAt = {14, 35};
const RECT kIDRect = {40, 66, 200, 120};
const int kTextLeft = 40, kTextRight = 200;
} // namespace

BEGIN_MESSAGE_MAP(CEnterChannelWaitingDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CEnterChannelWaitingDlg::CEnterChannelWaitingDlg(std::function<void()> onCancel)
    : CDialog(IDD), m_onCancel(std::move(onCancel))
{
}

void CEnterChannelWaitingDlg::ShowFor(CWnd* pOwner, uint64_t qwChannelID)
{
    m_qwChannelID = qwChannelID;
    if (!GetSafeHwnd() && !Create(IDD, pOwner))
        return;
    // A box already on screen keeps its place: a repeated call neither moves nor centres it again.
    if (IsWindowVisible())
        return;
    // Create has already run OnInitDialog by now, so the background is loaded and its size can set
    // the window's.
    const SIZE size = m_bmpBack.GetSafeHandle() ? CFreeUIHelper::GetBitmapSize(&m_bmpBack) : SIZE{kWidth, kHeight};
    MoveWindow(0, 0, size.cx, size.cy);
    CenterWindow(CWnd::GetDesktopWindow());
    ShowWindow(SW_SHOW);
    BringWindowToTop();
}

BOOL CEnterChannelWaitingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadBitmaps();
    StartAnimation();
    return TRUE;
}

// The background from the program, the cancel button's states from the
// skin; the corners cut along the background.
void CEnterChannelWaitingDlg::LoadBitmaps()
{
    LoadChannelBitmap(m_bmpBack, ::GetModuleHandleW(nullptr), BITMAP_BACK);
    // The order must follow STATE_NORMAL, STATE_HOVER and STATE_PRESSED, because Draw indexes
    // m_bmpCancel with m_nCancelState.
    const UINT cancel[3] = {BITMAP_CANCEL, BITMAP_CANCEL_HOVER, BITMAP_CANCEL_PRESSED};
    for (int i = 0; i < 3; ++i)
        LoadChannelBitmap(m_bmpCancel[i], g_AppResources.hVeneer, cancel[i]);
    // Without the button's picture the rectangle is empty and no point lies in it, so the mouse
    // cannot cancel then; Escape still can.
    const SIZE cancelSize = m_bmpCancel[0].GetSafeHandle() ? CFreeUIHelper::GetBitmapSize(&m_bmpCancel[0]) : SIZE{0, 0};
    m_rcCancel = CRect(kCancelAt, cancelSize);
    if (!m_bmpBack.GetSafeHandle())
        return;
    const SIZE back = CFreeUIHelper::GetBitmapSize(&m_bmpBack);
    const int w = back.cx, h = back.cy;
    const POINT outline[] = {{0, 3}, {3, 0}, {w - 3, 0}, {w, 3}, {w, h - 4}, {w - 4, h}, {3, h}, {0, h - 4}};
    if (HRGN hRgn = ::CreatePolygonRgn(outline, 8, WINDING)) {
        // Once SetWindowRgn succeeds the system owns the region, so it is deleted here only after
        // a failure.
        if (!::SetWindowRgn(m_hWnd, hRgn, TRUE))
            ::DeleteObject(hRgn);
    }
}

void CEnterChannelWaitingDlg::StartAnimation()
{
    if (!m_pImage && g_wyImageDll.CreateImageObj)
        m_pImage.reset(g_wyImageDll.CreateImageObj());
    CRect rcClient;
    GetClientRect(&rcClient);
    SIZE size = {0, 0};
    if (m_pImage) {
        m_pImage->LoadResource(g_AppResources.hVeneer, GIF_WAITING, "GIF", 1);
        if (!m_pImage->GetSize(&size))
            size = SIZE{0, 0};
    }
    // Without a picture or its size the rectangle is empty and Draw skips the animation, but its
    // top still places the text line in OnPaint.
    m_rcAnimation = CRect(CPoint(rcClient.left + kAnimationAt.x, rcClient.top + kAnimationAt.y), size);
    SetTimer(TIMER_ANIMATE, kAnimateMs, nullptr);
}

void CEnterChannelWaitingDlg::OnDestroy()
{
    KillTimer(TIMER_ANIMATE);
    m_pImage.reset();
    CDialog::OnDestroy();
}

void CEnterChannelWaitingDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_ANIMATE || !m_pImage)
        return;
    // Only a tick moves the animation on. A repaint for another reason, such as a hover change,
    // passes false to DrawNextFrame and so does not speed it up.
    m_bAdvance = true;
    Invalidate(FALSE);
}

BOOL CEnterChannelWaitingDlg::OnEraseBkgnd(CDC*)
{
    // Erasing is skipped because OnPaint copies the whole client area; a separate erase would
    // flicker.
    return TRUE;
}

void CEnterChannelWaitingDlg::OnPaint()
{
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty() || !CMainVoiceChannel::GetSingleton())
        return;
    CDC dc;
    dc.CreateCompatibleDC(&paint);
    CBitmap buffer;
    buffer.CreateCompatibleBitmap(&paint, rc.Width(), rc.Height());
    CBitmap* pOld = dc.SelectObject(&buffer);
    Draw(dc, rc);
    // The buffer leaves the DC before it is recoloured, since a bitmap can be selected into only
    // one DC at a time.
    dc.SelectObject(pOld);
    CBitmap recoloured;
    CFreeUIHelper::ColorizeBitmap(recoloured, buffer);
    pOld = dc.SelectObject(&recoloured);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kTextColour);
    CFont* pOldFont = g_pDefaultFont ? dc.SelectObject(g_pDefaultFont) : nullptr;
    // The line hangs above the animation: with its top at 35 the text runs from 15 to 30. The
    // texts are drawn after the recolouring, so they keep kTextColour.
    CRect rcText(kTextLeft, m_rcAnimation.top - 20, kTextRight, m_rcAnimation.top - 5);
    dc.DrawText(L"正在进入频道，请稍后.....", -1, &rcText, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    const std::wstring id = L"ID:" + std::to_wstring(CMainVoiceChannel::GetSingleton()->GetChannelID());
    CRect rcID(kIDRect);
    dc.DrawText(id.c_str(), -1, &rcID, DT_LEFT | DT_NOPREFIX);
    CRect rcCancelText(m_rcCancel.left, m_rcCancel.top + 5, m_rcCancel.right, m_rcCancel.top + 20);
    dc.DrawText(L"取消", -1, &rcCancelText, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (pOldFont)
        dc.SelectObject(pOldFont);
    paint.BitBlt(0, 0, rc.Width(), rc.Height(), &dc, 0, 0, SRCCOPY);
    dc.SelectObject(pOld);
}

// Background, the animation's frame and the cancel button's state.
void CEnterChannelWaitingDlg::Draw(CDC& dc, const CRect& rc)
{
    if (m_bmpBack.GetSafeHandle())
        CFreeUIHelper::DrawImage(&dc, &m_bmpBack, 0, 0);
    else
        dc.FillSolidRect(&rc, RGB(255, 255, 255));
    if (m_pImage && !m_rcAnimation.IsRectEmpty()) {
        m_pImage->DrawNextFrame(dc.GetSafeHdc(), &m_rcAnimation, m_bAdvance);
        m_bAdvance = false;
    }
    CBitmap& cancel = m_bmpCancel[m_nCancelState];
    COLORREF crKey = CFreeUIHelper::ColorizeColor(FREEUI_KEY_COLOR);
    CFreeUIHelper::GetColorizedKeyColor(FREEUI_KEY_COLOR, crKey);
    if (cancel.GetSafeHandle())
        CFreeUIHelper::DrawTransparentImage(&cancel, &dc, m_rcCancel.TopLeft(), crKey);
}

void CEnterChannelWaitingDlg::SetCancelState(int nState)
{
    if (nState == m_nCancelState)
        return;
    m_nCancelState = nState;
    InvalidateRect(&m_rcCancel, FALSE);
}

// A pressed button is left alone here, so dragging off it keeps the pressed look until the release
// decides.
void CEnterChannelWaitingDlg::OnMouseMove(UINT, CPoint point)
{
    const bool bInside = m_rcCancel.PtInRect(point) != FALSE;
    if (bInside && m_nCancelState == STATE_NORMAL)
        SetCancelState(STATE_HOVER);
    else if (!bInside && m_nCancelState == STATE_HOVER)
        SetCancelState(STATE_NORMAL);
}

void CEnterChannelWaitingDlg::OnLButtonDown(UINT, CPoint point)
{
    if (m_rcCancel.PtInRect(point))
        SetCancelState(STATE_PRESSED);
}

void CEnterChannelWaitingDlg::OnLButtonUp(UINT, CPoint point)
{
    if (!m_rcCancel.PtInRect(point)) {
        SetCancelState(STATE_NORMAL);
        return;
    }
    // The look is set first and GiveUp comes last, because the callback may take the window down.
    SetCancelState(STATE_HOVER);
    GiveUp();
}

void CEnterChannelWaitingDlg::GiveUp()
{
    if (m_onCancel)
        m_onCancel();
}

BOOL CEnterChannelWaitingDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != IDC_WAITING_CANCEL)
        return CDialog::OnCommand(wParam, lParam);
    GiveUp();
    return TRUE;
}

// Escape gives the entry up as "取消" does.
void CEnterChannelWaitingDlg::OnCancel()
{
    // The base handler is not called: it would end the dialog, while this box stays until its
    // owner removes it.
    GiveUp();
}
