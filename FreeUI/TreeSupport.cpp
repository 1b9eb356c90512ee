/*
 * Supplies the owner-drawn trees with a shared empty string and with text measuring in a chosen
 * font.
 */
#include "FreeUI/TreeSupport.h"

const CString& TreeEmptyText()
{
    // Static, so the returned reference stays valid after the call.
    static const CString s_empty;
    return s_empty;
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
