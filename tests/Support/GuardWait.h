#pragma once
// The one bound on a test's waits for what a working program always does
// (a window shown, a client connected, a child ended). It is long enough for
// a machine under heavy load, so only a broken test reaches it, and short
// enough that a broken one still fails inside ctest's time-out.
#include <functional>

const unsigned kGuardWaitMs = 60000;

// Polls done() without running messages until it holds; false when
// nWaitMs pass first.
bool WaitUntil(const std::function<bool()>& done, unsigned nWaitMs = kGuardWaitMs);
