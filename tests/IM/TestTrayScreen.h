#pragma once
// An 800 x 600 screen whose taskbar the test places, for the tray corner
// to read in place of the real one (SetTrayScreenSource(TestTrayScreen)).
#include "IM/Notice/TrayCorner.h"

inline stTrayScreen& TestTrayScreenState()
{
    static stTrayScreen s_screen;
    return s_screen;
}

inline stTrayScreen TestTrayScreen()
{
    return TestTrayScreenState();
}

inline void SetTestTaskbar(RECT rcTaskbar)
{
    stTrayScreen& screen = TestTrayScreenState();
    screen.rcTaskbar = rcTaskbar;
    screen.cxScreen = 800;
    screen.cyScreen = 600;
}
