#pragma once
// Where the channel window opens: the size saved for the user, cut to the
// usable screen, and the restored and compact rectangles the window keeps
// for its views.
#include "Platform/Afx/Afx.h"

struct stChannelPlacement {
    CSize size;        // the saved size after the cut
    CRect rcRestored;  // centred on the screen
    CRect rcCompact;   // the restored one's left, top and bottom, 250 wide
};

// A size that leaves less than 50 pixels of the width or 100 of the height
// free is cut to the screen less those margins, or to the screen itself
// when it is no larger than the margin.
CSize ClampChannelWindowSize(CSize saved, CSize screen);

// The placement for the saved size on a screen of that usable size.
stChannelPlacement PlaceChannelWindow(CSize saved, CSize screen);
