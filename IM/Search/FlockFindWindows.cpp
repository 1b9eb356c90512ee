/*
 * Keeps one unowned pointer, null until set, for callers to fetch.
 */
#include "IM/Search/FlockFindWindows.h"

namespace {
IFlockFindWindows* s_pWindows = nullptr;
}

void SetFlockFindWindows(IFlockFindWindows* pWindows)
{
    s_pWindows = pWindows;
}

IFlockFindWindows* GetFlockFindWindows()
{
    return s_pWindows;
}
