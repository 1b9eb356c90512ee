/*
 * Routes the hidden window's timer messages to one handler slot per timer id.
 */
#include "IMLib/HelpHideWindow.h"

LRESULT CHelpHideWindow::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_COMMAND:
        return OnCommand(wParam, lParam);
    case WM_TIMER:
        // Ids 0 to 6 index m_handlers; a larger one is answered with 1 and reaches no handler.
        if (wParam > kLastTimer)
            return 1;
        OnTimer(static_cast<UINT>(wParam));
        return 0;
    default:
        return DefWindowProcW(GetHwnd(), uMsg, wParam, lParam);
    }
}

void CHelpHideWindow::SetTimerHandler(UINT nTimer, TimerHandler handler)
{
    if (nTimer <= kLastTimer)
        m_handlers[nTimer] = std::move(handler);
}

void CHelpHideWindow::OnTimer(UINT nTimer)
{
    if (nTimer <= kLastTimer && m_handlers[nTimer])
        m_handlers[nTimer](nTimer);
}
