#pragma once
// The flock events the find window takes from category 8 of the command
// bus: the found flocks (5: 6/26, 24: 6/93) and a join rule (2: 6/10), each
// only while the find window has its window, the rule only while a join
// waits. WPARAM is the event's record. UI thread only.
#include <windows.h>

void DeliverFlockFindEvent(unsigned nSubId, WPARAM wParam);
