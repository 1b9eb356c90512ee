/*
 * Paints a one-line notice with an animated picture in front of it. ShowNotify stores the text as
 * the window text and starts a timer; OnTimer counts how long the current frame has been up and
 * sets m_bAdvance, and the next Draw uses that flag up. Hide stops the timer and leaves only the
 * background.
 */
#include "IM/Chat/InputNotifyWnd.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WyImageDll.h"
#include "IM/Skin/AppResources.h"

BEGIN_MESSAGE_MAP(CInputNotifyWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {
const COLORREF kBack = RGB(250, 253, 255);
const COLORREF kText = RGB(153, 153, 153);
const wchar_t kClassName[] = L"InputNotifyWnd";
} // namespace

CInputNotifyWnd::CInputNotifyWnd() = default;

CInputNotifyWnd::~CInputNotifyWnd()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CInputNotifyWnd::Create(CWnd* pParent, const RECT& rect, UINT nID)
{
    CFreeUIHelper::RegisterWindowClass(kClassName);
    return CWnd::Create(kClassName, L"", WS_CHILD | WS_VISIBLE, rect, pParent, nID);
}

void CInputNotifyWnd::ShowNotify(LPCWSTR pszText)
{
    SetWindowText(pszText ? pszText : L"");
    // Made once and kept. Without the image library's function the notice shows as text alone, and
    // the next ShowNotify tries again.
    if (!m_pImage && g_wyImageDll.CreateImageObj) {
        m_pImage.reset(g_wyImageDll.CreateImageObj());
        if (m_pImage)
            m_pImage->LoadResource(g_AppResources.hPixbank, GIF_TYPING, "GIF", 1);
    }
    m_bShowing = true;
    m_nShownMs = 0;
    SetTimer(TIMER_ANIMATE, ANIMATE_MS, nullptr);
    Invalidate(FALSE);
}

void CInputNotifyWnd::Hide(LPCWSTR pszText)
{
    SetWindowText(pszText ? pszText : L"");
    m_bShowing = false;
    KillTimer(TIMER_ANIMATE);
    Invalidate(FALSE);
}

void CInputNotifyWnd::Draw(CDC& dc)
{
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, kBack);
    // The window text may be set while hidden; it is not drawn.
    if (!m_bShowing)
        return;
    CRect rcText(2, 3, rc.Width() - 2, rc.Height() - 1);
    SIZE size = {0, 0};
    if (m_pImage && m_pImage->GetSize(&size)) {
        const RECT rcImage = {0, 0, size.cx, size.cy};
        m_pImage->DrawNextFrame(dc.GetSafeHdc(), &rcImage, m_bAdvance);
        // Cleared at once, so a repaint for some other reason, such as the strip being uncovered,
        // does not push the animation on.
        m_bAdvance = false;
        rcText.left = size.cx + 2;
    }
    CString text;
    GetWindowText(text);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kText);
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    dc.DrawText(text, &rcText, DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS);
    dc.SelectObject(pOld);
}

void CInputNotifyWnd::OnPaint()
{
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(&rc);
    // The paint DC comes before this test: it validates the window, without which WM_PAINT would
    // keep coming.
    if (rc.IsRectEmpty())
        return;
    CDC dc;
    dc.CreateCompatibleDC(&paint);
    CBitmap buffer;
    buffer.CreateCompatibleBitmap(&paint, rc.Width(), rc.Height());
    CBitmap* pOld = dc.SelectObject(&buffer);
    Draw(dc);
    paint.BitBlt(0, 0, rc.Width(), rc.Height(), &dc, 0, 0, SRCCOPY);
    // The buffer must be out of the DC before its destructor deletes it.
    dc.SelectObject(pOld);
}

BOOL CInputNotifyWnd::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the whole client area from a buffer; erasing first would only flicker.
    return TRUE;
}

// The picture object keeps its frames; the strip shows the next one once
// the current one has been up for its delay.
void CInputNotifyWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_ANIMATE) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    SIZE size = {0, 0};
    if (!m_pImage || !IsWindowVisible() || !m_pImage->GetSize(&size))
        return;
    m_nShownMs += ANIMATE_MS;
    // The delay is in hundredths of a second, hence the 10. A delay of 12 means 120 ms, which
    // ticks of 50 ms reach at the third, after 150 ms.
    if (m_nShownMs >= m_pImage->GetFrameDelay() * 10) {
        m_nShownMs = 0;
        m_bAdvance = true;
    }
    const RECT rcImage = {0, 0, size.cx, size.cy};
    InvalidateRect(&rcImage, FALSE);
}
