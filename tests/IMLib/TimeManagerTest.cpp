/*
 * Drives the time manager with a hand-set millisecond clock and a recording network, and checks
 * server time, date comparison and the keep-alives it sends. The fixture builds both singletons
 * afresh for each test; a test moves g_dwClock, calls the manager and reads the elapsed seconds
 * back out of the recorded bytes. The clock never advances by itself, so the expected numbers are
 * exact. The last test covers the messenger text and needs neither clock nor network.
 */
#include "IMLib/IMTimeManager.h"
#include "IMLib/MSNHelper.h"
#include "IMLib/Protocol/TimerCmd.h"

#include "TestNetIO.h"
#include "WySystem/TimeCounter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
uint32_t g_dwClock = 0;
uint32_t FakeClock() { return g_dwClock; }

class ServerTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_dwClock = 0;
        // The fake clock goes in before either singleton exists, so neither can pick up a real
        // time while it is created.
        CTimeCounter::SetClockSource(FakeClock);
        Singleton<CTimeCounter>::NewInstance();
        m_pTime = Singleton<CIMTimeManager>::NewInstance();
        m_pTime->SetNetworkIO(&m_net);
    }
    void TearDown() override
    {
        // Goes in reverse order of SetUp. The manager is gone before the fixture destroys m_net,
        // which it was given by pointer.
        Singleton<CIMTimeManager>::RemoveInstance();
        Singleton<CTimeCounter>::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
    }

    stKeepAliveCmd SentKeepAlive(size_t i) const
    {
        stKeepAliveCmd cmd;
        EXPECT_EQ(sizeof(cmd), m_net.m_sent.at(i).size());
        memcpy(&cmd, m_net.m_sent.at(i).data(), sizeof(cmd));
        EXPECT_EQ(2, cmd.cmd);
        EXPECT_EQ(4, cmd.para);
        return cmd;
    }

    CRecordingNetIO m_net;
    CIMTimeManager* m_pTime = nullptr;
};
} // namespace

TEST_F(ServerTime, OffsetFollowsTheServerClock)
{
    // Milliseconds are cut to whole seconds: 50999 counts as 50. The offset is then 1300000000 -
    // 50, and at 60000 ms the server time is 60 + 1299999950.
    g_dwClock = 50999;
    EXPECT_EQ(50u, m_pTime->GetServerTime());
    m_pTime->SetServerTime(1300000000);
    EXPECT_EQ(1299999950, m_pTime->GetServerOffset());
    g_dwClock = 60000;
    EXPECT_EQ(1300000010u, m_pTime->GetServerTime());
}

TEST_F(ServerTime, FirstServerDateIsTakenOnce)
{
    g_dwClock = 10000;
    m_pTime->SetServerTime(1300000000);
    // A copy, so the comparison below would notice a change in the manager's own date. The second
    // server time moves the offset but must leave this date alone.
    stIMDateTime first = m_pTime->GetFirstServerDate();
    EXPECT_EQ(2011, first.year);
    EXPECT_EQ(3, first.month);
    m_pTime->SetServerTime(1400000000);
    EXPECT_EQ(1399999990, m_pTime->GetServerOffset());
    EXPECT_EQ(0, memcmp(&first, &m_pTime->GetFirstServerDate(), sizeof(first)));
}

TEST_F(ServerTime, ConvertsUnsignedSecondsToLocalDates)
{
    stIMDateTime late;
    // The largest unsigned value lies in 2106; read as a signed number it would be -1, just before
    // 1970.
    ASSERT_EQ(1, CIMTimeManager::TimeToLocal(0xFFFFFFFFu, late));
    EXPECT_EQ(2106, late.year);
    stIMDateTime a, b;
    ASSERT_EQ(1, CIMTimeManager::TimeToLocal(1300000000, a));
    ASSERT_EQ(1, CIMTimeManager::TimeToLocal(1300000000 + 86400, b));
    EXPECT_EQ((a.weekday + 1) % 7, b.weekday);
    EXPECT_EQ(a.hour, b.hour);
    // 1300000000 leaves 40 when divided by 60, and a time zone offset of whole minutes does not
    // change that.
    EXPECT_EQ(a.second, 40);
}

TEST_F(ServerTime, ServerDateIsReachedByEveryEarlierInstant)
{
    const uint32_t dwFirst = 1300000000;
    stIMDateTime t;
    CIMTimeManager::TimeToLocal(dwFirst - 86400, t);
    // Until the server has sent its time there is no first date, and no date counts as reached.
    EXPECT_FALSE(m_pTime->IsServerDateReached(t));
    m_pTime->SetServerTime(dwFirst);

    struct Case {
        const char* name;
        // Signed and 64 bits wide, so that dwFirst + nDelta is computed without wrapping when the
        // delta is negative.
        int64_t nDelta;
        bool reached;
    };
    const Case kCases[] = {
        {"day before, an hour earlier", -86400 - 3620, true},
        // Field by field this one would look later than the first date.
        {"day before, an hour later", -86400 + 3620, true},
        {"the same second", 0, true},
        {"a minute after", 60, false},
        {"a day after, earlier in the day", 86400 - 3620, false},
    };
    for (const Case& c : kCases) {
        ASSERT_EQ(1, CIMTimeManager::TimeToLocal(static_cast<uint32_t>(dwFirst + c.nDelta), t));
        EXPECT_EQ(c.reached, m_pTime->IsServerDateReached(t)) << c.name;
    }
}

TEST_F(ServerTime, ProbesReplaceTheTickKeepAlive)
{
    // Two probes in one period: two answers and nothing from the tick.
    m_pTime->SendKeepAlive();
    m_pTime->SendKeepAlive();
    // One silent tick settles both probes; the count does not carry over to the ticks that follow.
    m_pTime->OnKeepAliveTimer();
    EXPECT_EQ(2u, m_net.m_sent.size());
    // No probes: one keep-alive per tick.
    m_pTime->OnKeepAliveTimer();
    m_pTime->OnKeepAliveTimer();
    EXPECT_EQ(4u, m_net.m_sent.size());
}

TEST_F(ServerTime, KeepAliveCountsSecondsFromItsBase)
{
    g_dwClock = 12999;
    m_pTime->OnKeepAliveTimer();
    EXPECT_EQ(12u, SentKeepAlive(0).qwElapsed);
    // The second argument is the clock reading at which the base of 100 s held: (65000 - 5000) /
    // 1000 + 100 gives 160.
    m_pTime->SetKeepAliveBase(100, 5000);
    g_dwClock = 65000;
    m_pTime->SendKeepAlive();
    EXPECT_EQ(160u, SentKeepAlive(1).qwElapsed);
}

TEST_F(ServerTime, StoppedClockStartsAtTheNextKeepAliveWhicheverItIs)
{
    struct Case {
        const char* name;
        bool bTick;
    };
    // The tick case comes first, while no probe answer is pending; a tick after an answer would
    // send nothing to inspect.
    const Case kCases[] = {{"tick", true}, {"probe answer", false}};
    for (const Case& c : kCases) {
        m_net.m_sent.clear();
        g_dwClock += 40000;
        m_pTime->StopKeepAliveClock();
        // What 2/2 gives before the session's first keep-alive is replaced.
        m_pTime->SetKeepAliveBase(7, 1000);
        g_dwClock += 3000;
        c.bTick ? m_pTime->OnKeepAliveTimer() : m_pTime->SendKeepAlive();
        // A running clock would give 7 + (43000 - 1000) / 1000 = 49 in the first round. Stopped,
        // it reports the bare base and starts counting here, so 10999 ms later the value is 17.
        EXPECT_EQ(7u, SentKeepAlive(0).qwElapsed) << c.name;
        g_dwClock += 10999;
        m_pTime->SendKeepAlive();
        EXPECT_EQ(17u, SentKeepAlive(1).qwElapsed) << c.name;
    }
    // A tick that sends nothing (a probe was answered) starts the clock too.
    m_pTime->SendKeepAlive();
    m_pTime->StopKeepAliveClock();
    const uint32_t dwStop = g_dwClock += 2000;
    m_pTime->OnKeepAliveTimer();
    g_dwClock = dwStop + 5000;
    m_pTime->SendKeepAlive();
    // The base of 7 survives the stop, and the silent tick at dwStop started the count: 7 + 5.
    EXPECT_EQ(12u, SentKeepAlive(m_net.m_sent.size() - 1).qwElapsed);
}

TEST(MsnHelper, TextHasFourLinesAndNoChannelShowsNone)
{
    std::wstring text = CMSNHelper::BuildText("Vorna: me", "lobby", 0);
    EXPECT_EQ(L"Vorna: me\r当前所在频道：lobby\r频道号码：无\rVorna官网：http://im.vorna.example", text);
    // The name is cut to 40 characters, and the channel number is above 32 bits, so it must stay
    // 64-bit all the way into the text.
    text = CMSNHelper::BuildText(std::string(60, 'n').c_str(), "c", 9000000000ull);
    EXPECT_EQ(std::wstring(40, L'n') + L"\r当前所在频道：c\r频道号码：9000000000\rVorna官网：http://im.vorna.example", text);
    // Without the messenger's window the text goes nowhere.
    EXPECT_EQ(0, CMSNHelper::SetMsnMessage("a", "b", 1));
}
