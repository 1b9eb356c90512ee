#include "FreeUI/TreeSupport.h"

#include "FreeUI/FreeScrollWnd.h"

namespace {
const int kMaxScrollUnits = 30000;
} // namespace

void SetTreeScrollRange(CFreeScrollWnd& wnd, int nContent, int nView, int nScrollY, int& nUnit)
{
    if (nUnit < 1)
        nUnit = 1;
    while (nContent / nUnit > kMaxScrollUnits)
        nUnit *= 2;
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    si.nMax = nContent / nUnit;
    si.nPage = static_cast<UINT>(nView / nUnit);
    si.nPos = nScrollY / nUnit;
    wnd.SetScrollInfo(SB_VERT, &si, TRUE);
}

CSize TreeHitTextSize(CDC* pDC, const CString& text, int nEmptyWidth)
{
    if (!text.IsEmpty())
        return pDC->GetTextExtent(text);
    return CSize(nEmptyWidth, pDC->GetTextExtent(L"1", 1).cy);
}

CTreeMeasureDC::CTreeMeasureDC(CWnd* pWnd, CFont* pFont) : CClientDC(pWnd)
{
    if (pFont)
        m_pOldFont = SelectObject(pFont);
}

CTreeMeasureDC::~CTreeMeasureDC()
{
    if (m_pOldFont)
        SelectObject(m_pOldFont);
}
