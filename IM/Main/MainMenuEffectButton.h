#pragma once
// The main-menu button: when the pointer comes onto it, a glint of three
// skin bitmaps plays once over the button's own picture, 200 ms a frame,
// on the animation manager's shared timer.
#include "FreeUI/ColourTarget.h"
#include "FreeUI/FreeUIButton.h"

class CMainMenuEffectButton : public CColourTargetWithParts<CFreeUIButton> {
public:
    enum { kFirstFrame = 1027, kFrameCount = 3, kFrameDelayMs = 200 };

    // Registers the button with the animation manager: frames 1027, 1028
    // and 1029 of the module, recoloured.
    void SetupEffect(HMODULE hModule);
    bool IsEffectRunning() const { return m_bEffectRunning; }

    bool m_bEffectRunning = false;

protected:
    // The frames follow the button into a new colour scheme.
    void ColourParts(const CColourChange& change) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
