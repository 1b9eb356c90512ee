#pragma once
// A group box drawn as a one-pixel frame with its caption sitting over the
// top line on a background of its own. Owners set the colours and the font.
#include "Platform/Afx/Afx.h"

class CSkinGroupBox : public CButton {
    DECLARE_DYNAMIC(CSkinGroupBox)
public:
    ~CSkinGroupBox() override = default;

    COLORREF m_crTextBack = 0xFFFFFF;
    // Recoloured at every paint.
    COLORREF m_crFrameSrc = 0xFEC17D;
    COLORREF m_crText = 0;
    // Null: g_pDefaultFont.
    CFont* m_pFont = nullptr;

    // A captionless frame one pixel outside rcInside (parent coordinates),
    // under its siblings so it never covers what it frames.
    BOOL CreateFrameAround(const CRect& rcInside, CWnd* pParent, UINT nID);

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
