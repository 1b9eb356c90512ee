#pragma once
// A window dragged by its body with the display's own pointer, and a press
// that reaches the window only after its button was let go. UI thread of
// the window only.
#include <windows.h>

#include <gtest/gtest.h>

// The top-level window of hWnd brought in front and active, and a client
// point of hWnd's own body where the pointer reaches hWnd itself as a
// client press: clear of its visible children, of what its region cuts
// away and of what it takes as caption or border; the first from the
// top-left. The top-left corner when there is none.
POINT BodyPoint(HWND hWnd);

// The top-level window of hPressed brought in front and active, the
// pointer to the client point of hPressed, the left button pressed
// there and, once the press has begun the thread's move loop, the pointer
// moved by travel and the button let go (at once when the press began no
// loop). How far the top-level window of hPressed moved.
SIZE DragWithPointer(HWND hPressed, POINT ptClient, SIZE travel);

// A press at the client point of hPressed posted as one handled after the
// button is up, then the thread's quit: the quit reaches the pump, and the
// top-level window stays where it was. A move loop begun by the press
// would take the quit and keep it from the pump.
::testing::AssertionResult LatePressLetsTheQuitThrough(HWND hPressed, POINT ptClient);
