/*
 * Paints a progress bar from two bitmaps instead of the standard look. LoadSkin loads the pair,
 * fits the control's thickness to the empty bar and makes a working copy of each, and DrawBar
 * reads only those copies. Percent turns the position into a share of the range, and FillRect
 * turns that share into pixels.
 */
#include "FreeUI/FreeProgressCtrl.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/MemDC.h"

IMPLEMENT_DYNAMIC(CFreeProgressCtrl, CProgressCtrl)

BEGIN_MESSAGE_MAP(CFreeProgressCtrl, CProgressCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

const UINT kEmptyBarBitmap = 473;
const UINT kFullBarBitmap = 474;

// A bitmap of the same description holding a 1:1 copy of the pixels.
void CopyBitmap(CBitmap& target, CBitmap& source)
{
    // The old target goes first, so an empty source leaves the target empty rather than stale.
    target.DeleteObject();
    if (!source.GetSafeHandle())
        return;
    SIZE size = CFreeUIHelper::GetBitmapSize(&source);
    CClientDC screen(nullptr);
    target.CreateCompatibleBitmap(&screen, size.cx, size.cy);
    CDC src, dst;
    src.CreateCompatibleDC(&screen);
    dst.CreateCompatibleDC(&screen);
    CBitmap* pOldSrc = src.SelectObject(&source);
    CBitmap* pOldDst = dst.SelectObject(&target);
    dst.BitBlt(0, 0, size.cx, size.cy, &src, 0, 0, SRCCOPY);
    dst.SelectObject(pOldDst);
    src.SelectObject(pOldSrc);
}

} // namespace

std::vector<stColorizeCopy> CFreeProgressCtrl::ColorizeCopies()
{
    return {{&m_bmpBk, &m_bmpBkColorized}, {&m_bmpFill, &m_bmpFillColorized}};
}

int CFreeProgressCtrl::Percent() const
{
    // SetRange never leaves m_nRange at 0, so the division holds. Position 2 in a range of 0 to 3
    // gives 200 / 3 = 66.
    return static_cast<int>(static_cast<long long>(m_nPos - LowEnd()) * 100 / m_nRange);
}

CRect CFreeProgressCtrl::FillRect(const CRect& rc, int nPercent) const
{
    if (GetSafeHwnd() && (GetStyle() & PBS_VERTICAL)) {
        // The fill grows upwards from the bottom. The float cast rounds off the double's error: 57
        // / 100.0 * 100 comes to just under 57 and would otherwise truncate to 56.
        int n = static_cast<int>(static_cast<float>(rc.Height() / 100.0 * nPercent));
        int nTop = rc.bottom - n < rc.top ? rc.top + 1 : rc.bottom - n;
        return CRect(rc.left, nTop, rc.right, rc.bottom);
    }
    int n = static_cast<int>(static_cast<float>(rc.Width() / 100.0 * nPercent));
    int nRight = rc.left + n > rc.right ? rc.right - 1 : rc.left + n;
    return CRect(rc.left, rc.top, nRight, rc.bottom);
}

void CFreeProgressCtrl::LoadSkin(HINSTANCE hModule)
{
    LoadColorizeParam();
    // Attach takes over a new handle without freeing an old one, so both bitmaps are deleted
    // before a reload.
    m_bmpBk.DeleteObject();
    m_bmpFill.DeleteObject();
    m_bmpBk.Attach(AfxLoadScreenBitmap(hModule, MAKEINTRESOURCEW(kEmptyBarBitmap)));
    m_bmpFill.Attach(AfxLoadScreenBitmap(hModule, MAKEINTRESOURCEW(kFullBarBitmap)));
    if (m_bmpBk.GetSafeHandle() && GetSafeHwnd()) {
        SIZE size = CFreeUIHelper::GetBitmapSize(&m_bmpBk);
        CRect rc;
        GetClientRect(&rc);
        if (GetStyle() & PBS_VERTICAL)
            SetWindowPos(nullptr, 0, 0, size.cx, rc.Height(), SWP_NOMOVE | SWP_NOZORDER);
        else
            SetWindowPos(nullptr, 0, 0, rc.Width(), size.cy, SWP_NOMOVE | SWP_NOZORDER);
    }
    CopyBitmap(m_bmpBkColorized, m_bmpBk);
    CopyBitmap(m_bmpFillColorized, m_bmpFill);
    UpdateColorize();
}

void CFreeProgressCtrl::DrawBar(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    int nPercent = Percent();
    CMemDC dc(pDC, rc);
    CFreeUIHelper::StretchImage(&m_bmpBkColorized, &dc, rc.left, rc.top, rc.right, rc.bottom);
    CRect rcFill = FillRect(rc, nPercent);
    if (rcFill.Width() > 0 && rcFill.Height() > 0 && m_bmpFillColorized.GetSafeHandle()) {
        CDC src;
        src.CreateCompatibleDC(pDC);
        CBitmap* pOld = src.SelectObject(&m_bmpFillColorized);
        // Source and target rectangles are equal, so the full bar is uncovered in place as the
        // position grows, not squeezed into the filled part.
        dc.StretchBlt(rcFill.left, rcFill.top, rcFill.Width(), rcFill.Height(), &src, rcFill.left, rcFill.top, rcFill.Width(),
                      rcFill.Height(), SRCCOPY);
        src.SelectObject(pOld);
    }
    if (!m_bShowText || nPercent == 0)
        return;
    CString text;
    text.Format(L"%d%%", nPercent);
    dc.SetTextColor(m_clrText);
    dc.SetBkMode(TRANSPARENT);
    CFont* pOldFont = dc.SelectObject(g_pDefaultFont);
    dc.DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(pOldFont);
}

void CFreeProgressCtrl::OnPaint()
{
    if (!m_bSkin) {
        Default();
        return;
    }
    CPaintDC dc(this);
    DrawBar(&dc);
}

BOOL CFreeProgressCtrl::OnEraseBkgnd(CDC*)
{
    // Nothing is erased, which avoids flicker: DrawBar covers the client area itself.
    return FALSE;
}
