#pragma once
// The time base of the secondary connections and the temporary-file
// workers: CTimeCounter when it exists, so tests drive every time-out.
#include "WySystem/TimeCounter.h"

#include <windows.h>

#include <cstdint>

// Milliseconds of CTimeCounter (of the system's tick count without one).
uint32_t NetNowMs();

enum enNetWait { NET_WAIT_SIGNALLED = 0, NET_WAIT_TIMEOUT = 1, NET_WAIT_FAILED = 2 };

// Waits for the object until nMilliseconds of NetNowMs have passed. The
// clock is read between short system waits, so a clock that a test moves
// ends the wait as soon as it passes the limit.
enNetWait WaitForNetTime(HANDLE hObject, uint32_t nMilliseconds);
