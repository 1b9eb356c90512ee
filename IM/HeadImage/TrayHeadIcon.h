#pragma once
// A user's 16 x 16 head as the tray and the message hint box show it: the
// head-image manager's picture of him, plain or with the mark of his state.
#include "Platform/Afx/Afx.h"

#include <cstdint>

// The plain head as an icon (the caller destroys it); null without a
// logged-on user or a head-image manager.
HICON CreateTrayHeadIcon(uint32_t dwUserID);
// The head drawn at (x, y) of the DC, with his state's mark when asked;
// nothing without a logged-on user or a head-image manager.
void DrawSmallHead(CDC& dc, uint32_t dwUserID, bool bWithState, int x, int y);
