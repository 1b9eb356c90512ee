#pragma once
// Dragging a skinned window by its body, as by its caption.
#include <windows.h>

// Moves hWnd, a top-level window, with the pointer until the left button is
// let go: the move runs inside this call, and only while the button is held
// now. A press handled after its release (posted, or late on a busy
// machine) starts nothing: a move begun then would wait for a release that
// never comes and take the quit meant to end the program. Nothing either
// when hWnd is null or maximised. UI thread of hWnd only.
void DragWindowWithPointer(HWND hWnd);
