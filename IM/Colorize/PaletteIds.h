#pragma once
// Dialog templates and control ids of the colour scheme pop-up.
#define IDD_PALETTE 320
#define IDD_COLORIZE_PAGE 492
#define IDD_SHADER_PAGE 493

#define IDC_PALETTE_TAB 472
#define IDC_HUE_SLIDER 1514
#define IDC_SATURATION_SLIDER 1515
#define IDC_BRIGHTNESS_SLIDER 1516
