#pragma once
// What the logon window and the logon-wait window share: their frame,
// caption buttons and caption label, their place from [MainUIPos] and the
// cascade that moves the next client's window 25 pixels on.
#include "FreeUI/FreeUIDialog.h"

enum { IDC_LOGON_CLOSE_BUTTON = 1004, IDC_LOGON_MIN_BUTTON = 1003 };

// The frame images, the close (1004) and minimise (1003) buttons and the
// white caption "Vorna" at (26, 5).
void DressLogonFrame(CFreeUIDialog& dlg);

// The next window's place, 25 pixels down and right of rc, within a screen
// cxScreen wide whose usable height (screen minus taskbar) is cyWork.
CRect CascadeWindowRect(const CRect& rc, int cxScreen, int cyWork);
// Writes that place for rc to [MainUIPos] at once.
void WriteCascadedPlace(const CRect& rc);
