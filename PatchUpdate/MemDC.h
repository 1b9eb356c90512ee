#pragma once
// Off-screen drawing for one paint: on a screen DC the drawing goes to a
// bitmap of the target's clip box (logical coordinates stay those of the
// target) and is copied back when the object goes; on a printer DC it
// goes straight to the target.
#include "Platform/Afx/Afx.h"

class CMemDC : public CDC {
public:
    explicit CMemDC(CDC* pDC);
    ~CMemDC() override;
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

private:
    CDC* m_pDC;
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;
    CRect m_rect;
    bool m_bMemDC;
};
