/*
 * Keeps the calling thread's message queue moving while a test waits for a condition or for time
 * to pass. The waiting calls all go through PumpUntil, which alternates between emptying the queue
 * and asking the condition.
 */
#include "Support/MessagePump.h"

namespace {
// Short enough for conditions that are polled rather than posted.
const DWORD kPollMs = 5;

void Drain(PumpPreTranslate pfnPreTranslate)
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A message the callback claims is not translated or dispatched.
        if (pfnPreTranslate && pfnPreTranslate(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}
} // namespace

bool PumpUntil(const std::function<bool()>& done, DWORD nWaitMs, PumpPreTranslate pfnPreTranslate)
{
    const DWORD dwStart = ::GetTickCount();
    for (;;) {
        // Draining and asking come before the time check, so even a wait of 0 gets one round of
        // both.
        Drain(pfnPreTranslate);
        if (done())
            return true;
        const DWORD dwSpent = ::GetTickCount() - dwStart;
        if (dwSpent >= nWaitMs)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min(kPollMs, nWaitMs - dwSpent), QS_ALLINPUT);
    }
}

void PumpFor(DWORD nMs, PumpPreTranslate pfnPreTranslate)
{
    // A condition that never holds makes the wait run its full time.
    PumpUntil([] { return false; }, nMs, pfnPreTranslate);
}

void PumpPending(PumpPreTranslate pfnPreTranslate)
{
    Drain(pfnPreTranslate);
}
