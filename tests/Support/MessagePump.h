#pragma once
// Bounded message pumps for tests: each runs the calling thread's messages
// and gives up after a wait, so that a broken test fails instead of hanging.
#include <windows.h>

#include <algorithm>
#include <functional>

#include "Support/GuardWait.h"

// What a pump does with a message before dispatching it (the framework's
// pre-translation: dialog keys, accelerators); TRUE when it took the message.
using PumpPreTranslate = BOOL (*)(MSG* pMsg);

const DWORD kPumpWaitMs = kGuardWaitMs;

// Runs the thread's messages until done() holds, calling it after each
// drain of the queue; false when nWaitMs pass first.
bool PumpUntil(const std::function<bool()>& done, DWORD nWaitMs = kPumpWaitMs, PumpPreTranslate pfnPreTranslate = nullptr);
// Runs the thread's messages for nMs: what was posted meanwhile lands.
void PumpFor(DWORD nMs, PumpPreTranslate pfnPreTranslate = nullptr);
// Runs what is queued now, without waiting for more.
void PumpPending(PumpPreTranslate pfnPreTranslate = nullptr);
