#pragma once
// The keyboard, the cursor and the window timers of the controls, driven
// by a test: keys are held down, the cursor is placed, and a driven clock
// delivers WM_TIMER to the windows whose timers come due. Real timers are
// never armed, so nothing fires behind a test's back.
#include "FreeUI/FreeUIInput.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>

class CFakeInput : public IFreeUIInput {
public:
    CFakeInput();
    ~CFakeInput();
    CFakeInput(const CFakeInput&) = delete;
    CFakeInput& operator=(const CFakeInput&) = delete;

    SHORT GetAsyncKeyState(int nVirtKey) override;
    BOOL GetCursorPos(LPPOINT lpPoint) override;
    UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT nElapse) override;
    BOOL KillTimer(HWND hWnd, UINT_PTR nIDEvent) override;
    bool IsInputDesktopUsable() override { return !m_bLocked; }

    void Hold(int nVirtKey, bool bDown = true);
    void ReleaseAll() { m_held.clear(); }
    // A locked workstation: its input desktop refuses the switch.
    void LockWorkstation(bool bLocked) { m_bLocked = bLocked; }
    // Screen coordinates.
    void PlaceCursor(POINT pt) { m_cursor = pt; }
    void PlaceCursor(HWND hWnd, POINT ptClient);

    // Moves the clock on by nMs, delivering each due timer in time order
    // (a timer due several times in the span fires several times).
    void Advance(uint32_t nMs);
    bool Armed(HWND hWnd, UINT_PTR nIDEvent) const;
    // The interval of an armed timer, 0 when not armed.
    uint32_t Interval(HWND hWnd, UINT_PTR nIDEvent) const;

private:
    struct stTimer {
        uint32_t nInterval;
        uint64_t nDue;
    };
    std::set<int> m_held;
    POINT m_cursor = {0, 0};
    bool m_bLocked = false;
    std::map<std::pair<HWND, UINT_PTR>, stTimer> m_timers;
    uint64_t m_nNow = 0;
};
