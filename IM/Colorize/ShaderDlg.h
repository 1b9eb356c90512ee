#pragma once
// The shading page of the colour scheme pop-up: nine shading swatches. A
// pick writes its scheme into the logged-on user's record, selects its
// shading images and spreads both through the palette manager.
#include "IM/Colorize/PaletteSwatches.h"
#include "Platform/Afx/Afx.h"

class CShaderDlg : public CDialog {
    DECLARE_DYNAMIC(CShaderDlg)
public:
    enum { SWATCH_COUNT = 9 };
    static const stSchemePreset kPresets[SWATCH_COUNT];
    static const stSwatchGrid kGrid;

    CShaderDlg();
    ~CShaderDlg() override;

    BOOL OnInitDialog() override;

    int m_nHoverSwatch = -1;
    int m_nLastHoverSwatch = -1;
    CBitmap m_bmpSwatch[SWATCH_COUNT];

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
