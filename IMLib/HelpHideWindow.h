#pragma once
// The client library's hidden window: it carries the timers of the logon
// and the presence states (ids 0 to 6) without any window of the shell.
#include "WySystem/WyWindow.h"

#include <functional>

class CHelpHideWindow : public CWyWindow {
public:
    static constexpr UINT kTimerState = 0;
    static constexpr UINT kTimerPresenceCheck = 1;
    // The wait between two challenge requests of the logon.
    static constexpr UINT kTimerRequestSpacing = 6;
    static constexpr UINT kLastTimer = 6;

    typedef std::function<void(UINT nTimer)> TimerHandler;

    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(WPARAM wParam, LPARAM lParam) override { return 0; }

    // Who handles a timer id; the logon and the presence logic set theirs.
    void SetTimerHandler(UINT nTimer, TimerHandler handler);
    void OnTimer(UINT nTimer);

private:
    TimerHandler m_handlers[kLastTimer + 1];
};
