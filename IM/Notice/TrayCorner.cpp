/*
 * Works out where a notice rests beside the taskbar and where its slide begins, then moves it
 * there in small steps. The screen measurements come from a replaceable source, with the real
 * system as the fallback when none is set. A slide changes one coordinate only, chosen by the
 * horizontal flag.
 */
#include "IM/Notice/TrayCorner.h"

namespace {
const int kSlideStep = 2;

PFN_GETTRAYSCREEN g_pfnTrayScreen = nullptr;

stTrayScreen SystemTrayScreen()
{
    stTrayScreen screen;
    if (HWND hTray = ::FindWindowW(L"Shell_TrayWnd", nullptr))
        ::GetWindowRect(hTray, &screen.rcTaskbar);
    screen.cxScreen = ::GetSystemMetrics(SM_CXSCREEN);
    screen.cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    return screen;
}

int StepToward(int nPos, int nTarget)
{
    // The last step is cut short to land on the target: 97 goes to 99, then 100. Arrived tests for
    // equality, so an overshoot would never count as arrival.
    if (nPos < nTarget)
        return nPos + kSlideStep < nTarget ? nPos + kSlideStep : nTarget;
    return nPos - kSlideStep > nTarget ? nPos - kSlideStep : nTarget;
}
} // namespace

stTrayScreen GetTrayScreen()
{
    return g_pfnTrayScreen ? g_pfnTrayScreen() : SystemTrayScreen();
}

// Returns the previous source so that the caller can put it back; null selects the system's own.
PFN_GETTRAYSCREEN SetTrayScreenSource(PFN_GETTRAYSCREEN pfnSource)
{
    const PFN_GETTRAYSCREEN pfnOld = g_pfnTrayScreen;
    g_pfnTrayScreen = pfnSource;
    return pfnOld;
}

stTraySlidePlace GetTraySlidePlace(int cx, int cy)
{
    const stTrayScreen screen = GetTrayScreen();
    const int cxBar = screen.rcTaskbar.right - screen.rcTaskbar.left;
    const int cyBar = screen.rcTaskbar.bottom - screen.rcTaskbar.top;
    stTraySlidePlace place;
    // A bar as wide as the screen means a vertical slide. On 1920 by 1080 with a bar 40 high, a
    // 240 by 145 window rests at (1680, 895) and starts at (1680, 1040).
    if (cxBar == screen.cxScreen) {
        place.ptTarget = {screen.cxScreen - cx, screen.cyScreen - cyBar - cy};
    } else if (cyBar == screen.cyScreen) {
        place.ptTarget = {screen.cxScreen - cxBar - cx, screen.cyScreen - cy};
        place.bHorizontal = true;
    }
    place.ptStart = place.ptTarget;
    if (place.bHorizontal)
        place.ptStart.x += cx;
    else
        place.ptStart.y += cy;
    return place;
}

bool CTraySlide::Step()
{
    if (m_bHorizontal)
        m_ptCurrent.x = StepToward(m_ptCurrent.x, m_ptTarget.x);
    else
        m_ptCurrent.y = StepToward(m_ptCurrent.y, m_ptTarget.y);
    return Arrived();
}

bool CTraySlide::Arrived() const
{
    return m_bHorizontal ? m_ptCurrent.x == m_ptTarget.x : m_ptCurrent.y == m_ptTarget.y;
}
