#pragma once
// An off-screen DC for one paint: drawing lands on a bitmap of the
// rectangle's size (from the origin), which is copied to the target when
// the object is destroyed.
#include "Platform/Afx/Afx.h"

#include <memory>

class CMemDC : public CDC {
public:
    CMemDC(CDC* pDC, const RECT& rect);
    ~CMemDC() override;
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

private:
    std::unique_ptr<CBitmap> m_pBitmap;
    CBitmap* m_pOldBitmap = nullptr;
    CDC* m_pDC;
    CRect m_rect;
};
