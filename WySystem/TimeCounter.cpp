/*
 * Measures elapsed milliseconds from a stored start reading, taking time from the multimedia clock
 * or a replacement function.
 */
#include "WySystem/TimeCounter.h"

#include <windows.h>
#include <mmsystem.h>

template class Singleton<CTimeCounter>;

namespace {
CTimeCounter::ClockSource g_pfnClock = nullptr;
}

CTimeCounter::CTimeCounter()
{
    // Held for the counter's whole life so throttles see 1 ms steps.
    timeBeginPeriod(1);
    Reset();
}

CTimeCounter::~CTimeCounter()
{
    timeEndPeriod(1);
}

uint32_t CTimeCounter::Now()
{
    return g_pfnClock ? g_pfnClock() : timeGetTime();
}

void CTimeCounter::Reset()
{
    m_dwStart = Now();
}

uint32_t CTimeCounter::GetMilliseconds() const
{
    // Unsigned subtraction carries across the wrap: from 0xFFFFFFF0 to 0x00000010 gives 0x20, or
    // 32 ms.
    return Now() - m_dwStart;
}

float CTimeCounter::GetSeconds() const
{
    return GetMilliseconds() * 0.001f;
}

void CTimeCounter::SetClockSource(ClockSource pfnClock)
{
    g_pfnClock = pfnClock;
}
