/*
 * Paints a progress bar with text from its own position, range, step and text. The message
 * handlers change these members, mostly through MoveTo and ChangeRange, and ask for a repaint;
 * OnPaint alone draws. It also notes the bar width it drew in m_nBarWidth, against which MoveTo
 * decides whether a new position would look different.
 */
#include "PatchUpdate/TextProgressCtrl.h"

#include "PatchUpdate/MemDC.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CTextProgressCtrl, CProgressCtrl)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
    ON_MESSAGE(PBM_SETPOS, OnSetPos)
    ON_MESSAGE(PBM_DELTAPOS, OnDeltaPos)
    ON_MESSAGE(PBM_GETPOS, OnGetPos)
    ON_MESSAGE(PBM_SETRANGE, OnSetRange)
    ON_MESSAGE(PBM_SETRANGE32, OnSetRange32)
    ON_MESSAGE(PBM_GETRANGE, OnGetRange)
    ON_MESSAGE(PBM_SETSTEP, OnSetStep)
    ON_MESSAGE(PBM_STEPIT, OnStepIt)
END_MESSAGE_MAP()

CTextProgressCtrl::CTextProgressCtrl()
    : m_crBar(::GetSysColor(COLOR_HIGHLIGHT)), m_crBk(::GetSysColor(COLOR_WINDOW)),
      m_crTextOverBk(::GetSysColor(COLOR_HIGHLIGHT)), m_crTextOverBar(::GetSysColor(COLOR_WINDOW))
{
}

int CTextProgressCtrl::BarWidth() const
{
    // An empty range would divide by zero below, and without a window there is no client area to
    // measure.
    if (m_nMin >= m_nMax || !m_hWnd)
        return 0;
    CRect client;
    GetClientRect(&client);
    // In a client area 200 pixels wide with the range 0 to 100, position 25 gives 50 pixels.
    double fraction = static_cast<double>(m_nPos - m_nMin) / (m_nMax - m_nMin);
    return static_cast<int>(client.Width() * fraction);
}

int CTextProgressCtrl::MoveTo(int nPos)
{
    int nOld = m_nPos;
    m_nPos = nPos;
    // Compares with the width last painted, not the last position: at 200 pixels and a range of 0
    // to 1000, going from 500 to 503 stays at 100 pixels and draws nothing.
    if (BarWidth() != m_nBarWidth)
        Invalidate();
    return nOld;
}

LRESULT CTextProgressCtrl::ChangeRange(int nLower, int nUpper)
{
    // Packs both ends as 16-bit halves, the answer PBM_SETRANGE defines: 0 and 100 give
    // 0x00640000.
    LRESULT old = MAKELRESULT(m_nMin, m_nMax);
    m_nMin = nLower;
    m_nMax = nUpper;
    // Redraws without comparing widths, since the percentage can change while the bar does not.
    Invalidate();
    return old;
}

BOOL CTextProgressCtrl::OnEraseBkgnd(CDC*)
{
    // Claims the background is erased, because OnPaint fills both parts itself; erasing first
    // would flicker.
    return TRUE;
}

void CTextProgressCtrl::OnPaint()
{
    // Made before the range test: it validates the window's area, and without that Windows would
    // keep sending WM_PAINT.
    CPaintDC paintDC(this);
    if (m_nMin >= m_nMax)
        return;
    CRect client;
    GetClientRect(&client);
    CRect bar = client;
    bar.right = client.left + BarWidth();
    CRect rest = client;
    rest.left = bar.right;
    m_nBarWidth = bar.Width();

    CMemDC dc(&paintDC);
    dc.FillSolidRect(&bar, m_crBar);
    dc.FillSolidRect(&rest, m_crBk);
    CString text = m_strText;
    if (text.IsEmpty())
        text.Format(L"%d%%", static_cast<int>(static_cast<double>(m_nPos - m_nMin) / (m_nMax - m_nMin) * 100));
    CWnd* pParent = GetParent();
    CFont* pOldFont = pParent ? dc.SelectObject(pParent->GetFont()) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    const struct {
        const CRect* pClip;
        COLORREF cr;
    } parts[] = {{&bar, m_crTextOverBar}, {&rest, m_crTextOverBk}};
    // The same text is drawn twice at the same place, each time clipped to one part, so a letter
    // lying across the bar's edge changes colour there. RestoreDC lifts the first clip; otherwise
    // the second would intersect with it and leave nothing.
    for (const auto& part : parts) {
        int nSaved = dc.SaveDC();
        dc.IntersectClipRect(part.pClip);
        dc.SetTextColor(part.cr);
        dc.DrawText(text, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc.RestoreDC(nSaved);
    }
    if (pOldFont)
        dc.SelectObject(pOldFont);
}

void CTextProgressCtrl::OnSize(UINT nType, int cx, int cy)
{
    CProgressCtrl::OnSize(nType, cx, cy);
    // Forgets the painted width, as it belonged to the old size.
    m_nBarWidth = -1;
}

LRESULT CTextProgressCtrl::OnSetText(WPARAM, LPARAM lParam)
{
    CString text(reinterpret_cast<LPCWSTR>(lParam));
    if (text != m_strText) {
        m_strText = text;
        Invalidate();
    }
    return TRUE;
}

LRESULT CTextProgressCtrl::OnGetText(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0 || !lParam)
        return 0;
    // wParam counts the terminator: "Ready" into a buffer of 4 copies "Rea" and answers 3. A
    // percentage shown in place of an empty text is not returned.
    size_t nCopy = std::min<size_t>(static_cast<size_t>(m_strText.GetLength()), wParam - 1);
    wmemcpy(reinterpret_cast<LPWSTR>(lParam), m_strText.GetString(), nCopy);
    reinterpret_cast<LPWSTR>(lParam)[nCopy] = L'\0';
    return static_cast<LRESULT>(nCopy);
}

LRESULT CTextProgressCtrl::OnGetTextLength(WPARAM, LPARAM)
{
    return m_strText.GetLength();
}

LRESULT CTextProgressCtrl::OnSetPos(WPARAM wParam, LPARAM)
{
    return MoveTo(static_cast<int>(wParam));
}

LRESULT CTextProgressCtrl::OnDeltaPos(WPARAM wParam, LPARAM)
{
    return MoveTo(m_nPos + static_cast<int>(wParam));
}

LRESULT CTextProgressCtrl::OnGetPos(WPARAM, LPARAM)
{
    return m_nPos;
}

LRESULT CTextProgressCtrl::OnSetRange(WPARAM, LPARAM lParam)
{
    return ChangeRange(LOWORD(lParam), HIWORD(lParam));
}

LRESULT CTextProgressCtrl::OnSetRange32(WPARAM wParam, LPARAM lParam)
{
    return ChangeRange(static_cast<int>(wParam), static_cast<int>(lParam));
}

LRESULT CTextProgressCtrl::OnGetRange(WPARAM wParam, LPARAM lParam)
{
    if (PBRANGE* pRange = reinterpret_cast<PBRANGE*>(lParam)) {
        pRange->iLow = m_nMin;
        pRange->iHigh = m_nMax;
    }
    return wParam ? m_nMin : m_nMax;
}

LRESULT CTextProgressCtrl::OnSetStep(WPARAM wParam, LPARAM)
{
    int nOld = m_nStepSize;
    m_nStepSize = static_cast<int>(wParam);
    return nOld;
}

LRESULT CTextProgressCtrl::OnStepIt(WPARAM, LPARAM)
{
    return MoveTo(m_nPos + m_nStepSize);
}
