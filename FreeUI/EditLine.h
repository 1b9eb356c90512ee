#pragma once
// A single-line edit draws its one line at the top of its client area and
// takes no formatting rectangle. These keep the line in the middle of a
// taller box: the client area is cut to the height of one line of the
// edit's font, and the bands above and below stay part of the edit, for
// the mouse as for the paint. Multi-line edits are left as they are.
#include "Platform/Afx/Afx.h"

// From WM_NCCALCSIZE, after the default computation: rc, the client
// rectangle so far, loses the bands that centre the line.
void FreeUICentreEditLine(HWND hEdit, RECT& rc);
// From WM_NCHITTEST: a point over a band counts as the client area, so a
// click there places the caret and the cursor is the text cursor.
LRESULT FreeUIEditLineHitTest(HWND hEdit, CPoint ptScreen, LRESULT nDefault);
// Has the bands computed anew, as after a change of font.
void FreeUIRecalcEditLine(HWND hEdit);
// The client area's top-left corner in the window's own coordinates.
CPoint FreeUIClientOrigin(HWND hWnd);
