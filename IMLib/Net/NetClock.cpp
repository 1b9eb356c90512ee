/*
 * Reads the millisecond clock and waits on handles against it, in slices of at most 10 ms of real
 * time.
 */
#include "IMLib/Net/NetClock.h"

namespace {
// Real time between two looks at the clock.
const DWORD kSliceMs = 10;
}

uint32_t NetNowMs()
{
    CTimeCounter* pCounter = CTimeCounter::GetSingleton();
    return pCounter ? pCounter->GetMilliseconds() : GetTickCount();
}

enNetWait WaitForNetTime(HANDLE hObject, uint32_t nMilliseconds)
{
    const uint32_t dwStart = NetNowMs();
    for (;;) {
        // Unsigned subtraction survives the counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32.
        const uint32_t dwElapsed = NetNowMs() - dwStart;
        const uint32_t dwLeft = dwElapsed >= nMilliseconds ? 0 : nMilliseconds - dwElapsed;
        // With no time left this still polls once, so an object already signalled wins over the
        // time-out even when nMilliseconds is 0.
        const DWORD dwResult = WaitForSingleObject(hObject, dwLeft < kSliceMs ? dwLeft : kSliceMs);
        if (dwResult == WAIT_OBJECT_0)
            return NET_WAIT_SIGNALLED;
        if (dwResult != WAIT_TIMEOUT)
            return NET_WAIT_FAILED;
        if (dwLeft == 0)
            return NET_WAIT_TIMEOUT;
    }
}
