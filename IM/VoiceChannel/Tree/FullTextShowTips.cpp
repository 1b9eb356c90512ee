/*
 * Shows one line of text in a popup that is reshaped and repainted by its own message handlers.
 * The constructor registers the window class, Create makes the hidden window, and each size change
 * cuts the corners anew. Draw reads m_strText and the two colours at paint time, so a change to
 * them shows at the next repaint.
 */
#include "IM/VoiceChannel/Tree/FullTextShowTips.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/MemDC.h"

const wchar_t CFullTextShowTips::kClassName[] = L"CFullTextShowTips";

BEGIN_MESSAGE_MAP(CFullTextShowTips, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CFullTextShowTips::CFullTextShowTips()
{
    // CreateEx finds the class by this name, so it is registered before Create can run.
    CFreeUIHelper::RegisterWindowClass(kClassName);
}

CFullTextShowTips::~CFullTextShowTips()
{
    // The window goes while the object is still of this class, so the messages of its destruction
    // reach this message map.
    if (m_hWnd)
        DestroyWindow();
}

bool CFullTextShowTips::Create(CWnd* pParent, const RECT& rect)
{
    m_pParent = pParent;
    // WS_EX_TRANSPARENT together with WS_EX_LAYERED passes the mouse through, and WS_EX_NOACTIVATE
    // keeps a click from activating the tip. A layered window stays invisible until its attributes
    // are set, hence the call below with alpha 255, fully opaque.
    if (!CreateEx(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName, L"",
                  WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, rect, pParent, 0))
        return false;
    ::SetLayeredWindowAttributes(m_hWnd, 0, 255, LWA_ALPHA);
    return true;
}

void CFullTextShowTips::OnSize(UINT nType, int cx, int cy)
{
    // At 100 by 20 the points are (0,0), (99,0), (100,1), (100,18), (98,20), (0,20): one pixel is
    // cut at the top right, two at the bottom right.
    const POINT corners[] = {{0, 0}, {cx - 1, 0}, {cx, 1}, {cx, cy - 2}, {cx - 2, cy}, {0, cy}};
    if (HRGN hRgn = ::CreatePolygonRgn(corners, 6, WINDING)) {
        // On success the system owns the region and it must not be deleted here; on failure it is
        // still ours.
        if (!::SetWindowRgn(m_hWnd, hRgn, TRUE))
            ::DeleteObject(hRgn);
    }
    CWnd::OnSize(nType, cx, cy);
}

BOOL CFullTextShowTips::OnEraseBkgnd(CDC*)
{
    // Nothing is erased, since Draw fills the whole client area; erasing first would flicker.
    return TRUE;
}

void CFullTextShowTips::OnPaint()
{
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty())
        return;
    CMemDC dc(&paint, rc);
    Draw(dc, rc);
}

// The text's extent centred in the window, drawn there on one line.
void CFullTextShowTips::Draw(CDC& dc, const CRect& rc)
{
    dc.FillSolidRect(&rc, CFreeUIHelper::ColorizeColor(m_crBack));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_crText);
    CFont* pOldFont = g_pDefaultFont ? dc.SelectObject(g_pDefaultFont) : nullptr;
    // Measured after the font is selected, or the extent would belong to another font.
    const CSize extent = dc.GetTextExtent(m_strText.c_str(), static_cast<int>(m_strText.size()));
    CRect rcText(rc.left + (rc.Width() - extent.cx) / 2, rc.top + (rc.Height() - extent.cy) / 2, 0, 0);
    rcText.right = rcText.left + extent.cx;
    rcText.bottom = rcText.top + extent.cy;
    // Text wider than the window starts left of it: 140 in a width of 100 gives -20 to 120. The
    // intersection brings that back to 0 to 100, and DrawText ends the text with an ellipsis.
    rcText.IntersectRect(&rcText, &rc);
    dc.DrawText(m_strText.c_str(), static_cast<int>(m_strText.size()), &rcText, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS);
    if (pOldFont)
        dc.SelectObject(pOldFont);
}
