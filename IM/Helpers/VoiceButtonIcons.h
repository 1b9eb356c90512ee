#pragma once
// The icons of the microphone and speaker buttons that the channel window
// and the one-to-one talk page show beside their volume sliders.
#include <windows.h>

// nPercent: the slider's position in hundredths of its range.
UINT MicButtonIcon(bool bMuted, bool bBoost, int nPercent);
UINT SpeakerButtonIcon(bool bMuted, int nPercent);
int SliderPercent(int nPos, int nMax);
