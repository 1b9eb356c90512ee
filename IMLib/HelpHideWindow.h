#pragma once
// The client library's hidden window: it carries the timers of the logon
// and the presence states (ids 0 to 5) without any window of the shell.
#include "WySystem/WyWindow.h"

#include <functional>

class CHelpHideWindow : public CWyWindow {
public:
    static const UINT kTimerState = 0;
    static const UINT kTimerPresenceCheck = 1;
    static const UINT kLastTimer = 5;

    typedef std::function<void(UINT nTimer)> TimerHandler;

    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(WPARAM wParam, LPARAM lParam) override { return 0; }

    // Who handles a timer id; the logon and the presence logic set theirs.
    void SetTimerHandler(UINT nTimer, TimerHandler handler);
    void OnTimer(UINT nTimer);

private:
    TimerHandler m_handlers[kLastTimer + 1];
};
