#pragma once
// The colour-mixing page of the colour scheme pop-up: eight colour presets
// and sliders for hue, saturation and brightness. Every pick goes into the
// logged-on user's colourize record and, through the palette manager, to
// every open window; the pop-up (the page's parent) times the spread.
#include "FreeUI/WySliderCtrl.h"
#include "IM/Colorize/PaletteSwatches.h"
#include "Platform/Afx/Afx.h"

class CColorizeDlg : public CDialog {
    DECLARE_DYNAMIC(CColorizeDlg)
public:
    enum { SWATCH_COUNT = 8, SLIDER_OFFSET = 20 };
    struct stColourPreset {
        stSchemePreset scheme;
        int nHueSlider;
        int nSaturationSlider;
        int nHundredths;
    };
    static const stColourPreset kPresets[SWATCH_COUNT];
    static const stSwatchGrid kGrid;

    CColorizeDlg();
    ~CColorizeDlg() override;

    BOOL OnInitDialog() override;
    // Positions from the record (140 and 150 for the skin's own colours),
    // thumbs, ranges and tooltips.
    void InitSliders();

    CBitmap m_bmpPage;
    CSkinSliderCtrl m_sliderHue;
    CSkinSliderCtrl m_sliderSaturation;
    CSkinSliderCtrl m_sliderBright;
    // The amount slider moves apply, in hundredths.
    int m_nAmountHundredths = 115;
    int m_nHoverSwatch = -1;
    int m_nLastHoverSwatch = -1;
    CToolTipCtrl m_toolTip;
    CBitmap m_bmpSwatch[SWATCH_COUNT];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

private:
    void InitToolTips();
    void SetSliderBackground();
    void SpreadColorize();
    HWND PaletteHwnd() const;
};
