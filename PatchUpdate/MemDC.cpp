/*
 * The constructor chooses between bitmap and direct drawing, and the destructor relies on that
 * same choice to finish.
 */
#include "PatchUpdate/MemDC.h"

CMemDC::CMemDC(CDC* pDC) : m_pDC(pDC), m_bMemDC(pDC->GetDeviceCaps(TECHNOLOGY) != DT_RASPRINTER)
{
    if (!m_bMemDC) {
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
        return;
    }
    pDC->GetClipBox(&m_rect);
    CreateCompatibleDC(pDC);
    m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
    m_pOldBitmap = SelectObject(&m_bitmap);
    // Puts the clip box's top left corner on bitmap pixel (0, 0).
    SetWindowOrg(m_rect.left, m_rect.top);
}

CMemDC::~CMemDC()
{
    if (!m_bMemDC) {
        // The target's DC belongs to its owner.
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
        return;
    }
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    // A bitmap still selected into a DC cannot be deleted.
    SelectObject(m_pOldBitmap);
}
