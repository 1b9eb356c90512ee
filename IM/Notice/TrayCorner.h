#pragma once
// Where the notices that rise from the tray corner stand: from the
// taskbar's rectangle and the screen size, the target of a popup of a given
// size, the point it starts from and the way it slides; and the one slide
// step the popups share. The taskbar and screen are read through a seam so
// tests can put the taskbar anywhere.
#include <windows.h>

struct stTrayScreen {
    RECT rcTaskbar = {0, 0, 0, 0};
    int cxScreen = 0;
    int cyScreen = 0;
};

// The taskbar (window class "Shell_TrayWnd"; an empty rectangle when there
// is none) and SM_CXSCREEN, SM_CYSCREEN.
stTrayScreen GetTrayScreen();

// Puts a source of the taskbar and screen in place of the system's;
// answers the one it replaces, null restores the system's.
using PFN_GETTRAYSCREEN = stTrayScreen (*)();
PFN_GETTRAYSCREEN SetTrayScreenSource(PFN_GETTRAYSCREEN pfnSource);

// A popup of cx x cy: above a taskbar as wide as the screen it rises from
// below the screen's right end; left of one as high as the screen it comes
// in from the right at the bottom. A taskbar of neither kind (floating,
// hidden) leaves the target at (0, 0) and the slide vertical.
struct stTraySlidePlace {
    POINT ptTarget = {0, 0};
    POINT ptStart = {0, 0};
    bool bHorizontal = false;
};
stTraySlidePlace GetTraySlidePlace(int cx, int cy);

// One 2-pixel step toward the target along the slide's axis, never past
// it. True once the current position is the target.
class CTraySlide {
public:
    void Reset(const stTraySlidePlace& place)
    {
        m_ptTarget = place.ptTarget;
        m_ptCurrent = place.ptStart;
        m_bHorizontal = place.bHorizontal;
    }
    bool Step();
    bool Arrived() const;
    POINT Current() const { return m_ptCurrent; }
    POINT Target() const { return m_ptTarget; }
    bool IsHorizontal() const { return m_bHorizontal; }

private:
    POINT m_ptTarget = {0, 0};
    POINT m_ptCurrent = {0, 0};
    bool m_bHorizontal = false;
};
