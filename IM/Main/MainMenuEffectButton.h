#pragma once
// The main-menu button: while the pointer is over it, a frame animation
// of three skin bitmaps plays over the button's own picture, 200 ms a
// frame.
#include "FreeUI/FreeUIButton.h"

class CMainMenuEffectButton : public CFreeUIButton {
public:
    enum { TIMER_EFFECT_FRAME = 2, kFrameCount = 3, kFrameDelayMs = 200 };

    // Frames 1027, 1028 and 1029 of the module, recoloured.
    void SetupEffect(HMODULE hModule);
    bool IsEffectRunning() const { return m_bEffectRunning; }

    bool m_bEffectRunning = false;
    int m_nFrame = 0;
    CBitmap m_bmpFrames[kFrameCount];

protected:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()
};
