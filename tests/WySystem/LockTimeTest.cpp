/*
 * Checks a millisecond counter, a recursive lock and the formatting of calendar times. The counter
 * tests replace the clock with a number they set themselves, so elapsed times are exact, and one
 * test uses the real clock. The counter is a process-wide singleton, so every test that creates it
 * must also remove it, or the next would start with an old instance. The lock test needs a second
 * thread, since one thread can always enter its own recursive lock again.
 */
#include "WySystem/Lock.h"
#include "WySystem/TimeCounter.h"
#include "WySystem/TimeEx.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
std::atomic<uint32_t> g_fakeClock{0};
uint32_t FakeClock() { return g_fakeClock; }

class DrivenClock : public ::testing::Test {
protected:
    // Set before a counter exists, because a counter takes its starting point from the clock when
    // it is created.
    void SetUp() override { CTimeCounter::SetClockSource(FakeClock); }
    void TearDown() override
    {
        // The counter goes before the clock is changed back; its start is a made-up number and
        // would mean nothing to the real clock.
        Singleton<CTimeCounter>::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
    }
};
} // namespace

TEST_F(DrivenClock, CountsFromCreationAndReset)
{
    g_fakeClock = 5000;
    CTimeCounter* pCounter = Singleton<CTimeCounter>::NewInstance();
    ASSERT_EQ(pCounter, Singleton<CTimeCounter>::GetSingleton());
    EXPECT_EQ(0u, pCounter->GetMilliseconds());
    g_fakeClock = 5750;
    EXPECT_EQ(750u, pCounter->GetMilliseconds());
    EXPECT_FLOAT_EQ(0.75f, pCounter->GetSeconds());
    pCounter->Reset();
    EXPECT_EQ(0u, pCounter->GetMilliseconds());
}

TEST_F(DrivenClock, ElapsedTimeSurvivesTheClockWrap)
{
    g_fakeClock = 0xFFFFFF00u;
    CTimeCounter* pCounter = Singleton<CTimeCounter>::NewInstance();
    uint32_t before = pCounter->GetMilliseconds();
    g_fakeClock = 0x00000100u;  // the system clock wrapped
    uint32_t after = pCounter->GetMilliseconds();
    // Unsigned subtraction carries over the wrap: 0x00000100 - 0xFFFFFF00 is 0x200, or 512 ms.
    EXPECT_EQ(0x200u, after - before);
    EXPECT_EQ(0x200u, after);
}

TEST(SingletonLife, RemoveWithoutInstanceDoesNothing)
{
    Singleton<CTimeCounter>::RemoveInstance();
    Singleton<CTimeCounter>::RemoveInstance();
    EXPECT_EQ(nullptr, Singleton<CTimeCounter>::GetSingleton());
    Singleton<CTimeCounter>::NewInstance();
    EXPECT_NE(nullptr, Singleton<CTimeCounter>::GetSingleton());
    Singleton<CTimeCounter>::RemoveInstance();
    EXPECT_EQ(nullptr, Singleton<CTimeCounter>::GetSingleton());
}

TEST(SingletonLife, RealClockAdvances)
{
    CTimeCounter* pCounter = Singleton<CTimeCounter>::NewInstance();
    uint32_t start = pCounter->GetMilliseconds();
    // A new counter starts near 0, whatever the system clock shows.
    EXPECT_LT(start, 1000u);
    Sleep(20);
    // 15 and not 20, because Windows clocks and sleeps move in coarse steps and the measured time
    // can fall a little short.
    EXPECT_GE(pCounter->GetMilliseconds(), start + 15);
    Singleton<CTimeCounter>::RemoveInstance();
}

TEST(zLockTest, RecursiveLockFreesForOtherThreads)
{
    zLock lock;
    lock.Lock();
    // The second Lock on the same thread must not block, and it counts together with the first
    // although it is another overload. One Unlock therefore leaves the lock held.
    lock.Lock(__FILE__, __LINE__);
    lock.Unlock();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        CSafeLock guard(&lock);
        entered = true;
    });
    // Gives the other thread time to reach the lock. If it starts late, the check below still
    // passes, so a slow machine cannot fail the test.
    Sleep(50);
    EXPECT_FALSE(entered);  // still held once
    lock.Unlock();
    other.join();
    EXPECT_TRUE(entered);
}

TEST(CTimeExTest, FormatsLocalCalendarTime)
{
    // Built from local time and formatted as local time, so the digits come back unchanged in
    // whatever time zone the test runs.
    CTimeEx t(2011, 3, 25, 10, 20, 14, -1);
    wchar_t sz[32];
    t.Format(true, L"%Y-%m-%d", sz, 32);
    EXPECT_STREQ(L"2011-03-25", sz);
    t.Format(true, L"%H:%M:%S", sz, 32);
    EXPECT_STREQ(L"10:20:14", sz);
}

TEST(CTimeExTest, FormatFailuresAndCuts)
{
    wchar_t sz[32];
    // A time tens of thousands of years before 1970 cannot be turned into a date and gives one
    // space, not the error text.
    CTimeEx(-1000000000000LL).Format(true, L"%Y", sz, 32);
    EXPECT_STREQ(L" ", sz);
    // An empty pattern produces no characters, and that counts as an error.
    CTimeEx(0).Format(false, L"", sz, 32);
    EXPECT_STREQ(L"time error", sz);
    // A result that fills the destination is cut and still terminated.
    wchar_t small[5];
    // Five places hold four characters and the terminator, so "2011-03-25" is cut to "2011".
    CTimeEx(2011, 3, 25, 10, 20, 14).Format(true, L"%Y-%m-%d", small, 5);
    EXPECT_STREQ(L"2011", small);
    // The working buffer holds 259 characters; a longer result is an error.
    std::wstring longPattern(300, L'x');
    wchar_t big[400];
    // The destination would hold all 300 characters, so the failure comes from the working buffer
    // alone.
    CTimeEx(0).Format(false, longPattern.c_str(), big, 400);
    EXPECT_STREQ(L"time error", big);
}

TEST(CTimeExTest, UtcFormatAndTimeZone)
{
    wchar_t sz[32];
    CTimeEx(0).Format(false, L"%Y-%m-%d %H:%M:%S", sz, 32);
    EXPECT_STREQ(L"1970-01-01 00:00:00", sz);
    int zone = CTimeEx::GetTimeZoneAsMinute();
    EXPECT_EQ(zone, CTimeEx::GetTimeZoneAsMinute());
    // The offset counts minutes west of UTC: a zone at UTC+14 gives -840 and one at UTC-12 gives
    // 720.
    EXPECT_GE(zone, -14 * 60);
    EXPECT_LE(zone, 12 * 60);
}
