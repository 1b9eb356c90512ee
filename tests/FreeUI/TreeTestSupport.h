#pragma once
// What the tree tests share: a top-level window to hold the controls,
// image lists of plain coloured squares, and the resources the trees read
// when they are made. Keys, cursor and timers come from CFakeInput.
#include "FakeInput.h"
#include "FreeUI/FreeUIHelper.h"
#include "Platform/Afx/Afx.h"

#include <initializer_list>

// A visible top-level window for controls under test.
class CTestHost : public CWnd {
public:
    CTestHost(int cx, int cy)
    {
        CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), L"TreeTest",
                 WS_POPUP | WS_VISIBLE, 40, 40, cx, cy, nullptr, nullptr);
    }
};

// Images of w x h, image i filled with colours[i].
void MakeColourList(CImageList& list, int w, int h, std::initializer_list<COLORREF> colours);

// The application font and the image library, as the shell sets them up.
void SetUpTreeResources();

// For the first member of a fixture: the trees read the colour rules when
// they are made.
struct CTreeResources {
    CTreeResources() { SetUpTreeResources(); }
};

// Mouse messages as the system sends them.
void SendMouse(CWnd& wnd, UINT nMsg, POINT pt, WPARAM nFlags = 0);
