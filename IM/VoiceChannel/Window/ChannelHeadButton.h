#pragma once
// The channel's head at the top left of the channel window (control
// 1464): the channel's icon, framed while the pointer is over it or it is
// pressed. It tells its parent when the pointer enters it. UI thread only.
#include "FreeUI/FreeUIButton.h"

class CMainVoiceChannel;

class CChannelHeadButton : public CFreeUIButton {
public:
    enum : UINT { IDC_HEAD = 1464 };
    // The head's corner; the title and the tool bar start right of it.
    static const int kRight = 54;
    static const int kBottom = 53;
    static const COLORREF kFrameColour = RGB(208, 231, 254);

    // The channel tip beside a head at that screen rectangle: 265 x 145,
    // its top at the head's, to the head's left, or at its right edge when
    // there is no room on the left.
    static CRect TipPlaceFor(const CRect& rcHead);

    BOOL CreateIn(CWnd* pParent);
    // Draws the model's channel icon into the four states.
    void UpdateChannelHead(const CMainVoiceChannel& model);
};
