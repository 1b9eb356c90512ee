/*
 * Answers the controls' input calls from plain members while an instance exists, since the
 * constructor installs it and the destructor clears it. SetTimer only records a due time; Advance
 * moves the clock to it and sends WM_TIMER synchronously.
 */
#include "FakeInput.h"

CFakeInput::CFakeInput()
{
    FreeUISetInput(this);
}

CFakeInput::~CFakeInput()
{
    FreeUISetInput(nullptr);
}

SHORT CFakeInput::GetAsyncKeyState(int nVirtKey)
{
    return m_held.count(nVirtKey) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL CFakeInput::GetCursorPos(LPPOINT lpPoint)
{
    *lpPoint = m_cursor;
    return TRUE;
}

UINT_PTR CFakeInput::SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT nElapse)
{
    m_timers[{hWnd, nIDEvent}] = {nElapse, m_nNow + nElapse};
    return nIDEvent;
}

BOOL CFakeInput::KillTimer(HWND hWnd, UINT_PTR nIDEvent)
{
    return m_timers.erase({hWnd, nIDEvent}) > 0;
}

void CFakeInput::Hold(int nVirtKey, bool bDown)
{
    if (bDown)
        m_held.insert(nVirtKey);
    else
        m_held.erase(nVirtKey);
}

void CFakeInput::PlaceCursor(HWND hWnd, POINT ptClient)
{
    ::ClientToScreen(hWnd, &ptClient);
    m_cursor = ptClient;
}

void CFakeInput::Advance(uint32_t nMs)
{
    uint64_t nEnd = m_nNow + nMs;
    for (;;) {
        // Searched afresh each round, because the handler just called may have armed or killed
        // timers.
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->second.nDue <= nEnd && (next == m_timers.end() || it->second.nDue < next->second.nDue))
                next = it;
        }
        if (next == m_timers.end())
            break;
        m_nNow = next->second.nDue;
        // Rescheduled before the send, so a handler's own SetTimer or KillTimer has the last word.
        // A zero interval counts as 1, otherwise the timer would stay due and the loop would never
        // end.
        next->second.nDue += next->second.nInterval ? next->second.nInterval : 1;
        HWND hWnd = next->first.first;
        UINT_PTR nID = next->first.second;
        ::SendMessageW(hWnd, WM_TIMER, nID, 0);
    }
    m_nNow = nEnd;
}

bool CFakeInput::Armed(HWND hWnd, UINT_PTR nIDEvent) const
{
    return m_timers.count({hWnd, nIDEvent}) > 0;
}

uint32_t CFakeInput::Interval(HWND hWnd, UINT_PTR nIDEvent) const
{
    auto it = m_timers.find({hWnd, nIDEvent});
    return it == m_timers.end() ? 0 : it->second.nInterval;
}
