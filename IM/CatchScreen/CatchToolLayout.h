#pragma once
// Where the capture's tool windows go around the selection: below it when
// they fit under it, else inside its top-left corner when they would not
// fit above it either, else above it; kept on the screen sideways. The
// font-size picker always sits on the colour bar's line, right of it.
#include "Platform/Afx/Afx.h"

struct stCatchToolWindow {
    bool bVisible = false;
    CSize size;
    // Set by PlaceCatchTools for each window it placed.
    bool bPlaced = false;
    CPoint pt;
};

struct stCatchTools {
    stCatchToolWindow toolBar;
    stCatchToolWindow colorBar;
    stCatchToolWindow fontSize;
};

// Places the visible windows for the selection in the client rectangle;
// nothing for an empty selection or for visible sets it has no rule for
// (the picker without the colour bar, or nothing visible).
void PlaceCatchTools(const CRect& rcSelection, const CRect& rcClient, stCatchTools& tools);
