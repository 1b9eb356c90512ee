/*
 * Buffers one paint: the constructor selects an off-screen bitmap, and the destructor copies the
 * drawn rectangle to the target DC, which must still exist then.
 */
#include "FreeUI/MemDC.h"

CMemDC::CMemDC(CDC* pDC, const RECT& rect) : m_pBitmap(new CBitmap), m_pDC(pDC), m_rect(rect)
{
    CreateCompatibleDC(pDC);
    // Reaching to right and bottom keeps the target's coordinates usable: (10, 5, 110, 55) needs
    // 110 x 55.
    m_pBitmap->CreateCompatibleBitmap(pDC, rect.right, rect.bottom);
    m_pOldBitmap = SelectObject(m_pBitmap.get());
}

CMemDC::~CMemDC()
{
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    SelectObject(m_pOldBitmap);
    m_pBitmap.reset();
    DeleteDC();
}
