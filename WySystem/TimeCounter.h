#pragma once
#include "WySystem/Singleton.h"
#include "WySystem/WySystemDef.h"

class CTimeCounter;
extern template class WYSYSTEM_API Singleton<CTimeCounter>;

// Milliseconds since the counter was made or reset, from the 1 ms multimedia
// clock: the time base of every time-out and throttle. The 32-bit value wraps
// after about 49.7 days; differences of two readings stay right across it.
class WYSYSTEM_API CTimeCounter : public Singleton<CTimeCounter> {
    friend class Singleton<CTimeCounter>;

public:
    typedef uint32_t (*ClockSource)();

    ~CTimeCounter() override;

    void Reset();
    uint32_t GetMilliseconds() const;
    float GetSeconds() const;

    // Tests drive time through this; null goes back to the system clock.
    static void SetClockSource(ClockSource pfnClock);

protected:
    CTimeCounter();

private:
    static uint32_t Now();

    uint32_t m_dwStart;
};
