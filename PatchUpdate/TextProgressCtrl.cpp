#include "PatchUpdate/TextProgressCtrl.h"

#include "PatchUpdate/MemDC.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CTextProgressCtrl, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

CTextProgressCtrl::CTextProgressCtrl()
    : m_crBar(::GetSysColor(COLOR_HIGHLIGHT)), m_crBk(::GetSysColor(COLOR_WINDOW)),
      m_crTextOverBk(::GetSysColor(COLOR_HIGHLIGHT)), m_crTextOverBar(::GetSysColor(COLOR_WINDOW))
{
}

int CTextProgressCtrl::BarWidth() const
{
    if (m_nMin >= m_nMax || !m_hWnd)
        return 0;
    CRect client;
    GetClientRect(&client);
    double fraction = static_cast<double>(m_nPos - m_nMin) / (m_nMax - m_nMin);
    return static_cast<int>(client.Width() * fraction);
}

int CTextProgressCtrl::SetPos(int nPos)
{
    int nOld = m_nPos;
    m_nPos = nPos;
    if (m_hWnd && BarWidth() != m_nBarWidth)
        Invalidate();
    return nOld;
}

void CTextProgressCtrl::SetRange(int nLower, int nUpper)
{
    m_nMin = nLower;
    m_nMax = nUpper;
    m_nBarWidth = -1;
    if (m_hWnd)
        Invalidate();
}

void CTextProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    nLower = m_nMin;
    nUpper = m_nMax;
}

BOOL CTextProgressCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CTextProgressCtrl::OnPaint()
{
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
    if (!m_bShowText)
        return;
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
    CWnd::OnSize(nType, cx, cy);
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
    size_t nCopy = std::min<size_t>(static_cast<size_t>(m_strText.GetLength()), wParam - 1);
    wmemcpy(reinterpret_cast<LPWSTR>(lParam), m_strText.GetString(), nCopy);
    reinterpret_cast<LPWSTR>(lParam)[nCopy] = L'\0';
    return static_cast<LRESULT>(nCopy);
}

LRESULT CTextProgressCtrl::OnGetTextLength(WPARAM, LPARAM)
{
    return m_strText.GetLength();
}
