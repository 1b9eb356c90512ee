// The secondary connections against scripted servers on 127.0.0.1, with
// the clock driven by the test.
#include "FakeServer/FakeServer.h"
#include "NetTestKit.h"

#include "IMLib/Net/BBNetWorkIOManager.h"
#include "WySystem/Net.h"
#include "WySystem/TimeCounter.h"

#include <winsock2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>

namespace {
// Milliseconds, moved only by the tests. Atomic because the connection worker may read it while
// the test thread advances it.
std::atomic<uint32_t> g_dwClock{0};
uint32_t DrivenClock() { return g_dwClock; }

// Reads the four-byte time that follows the two leading bytes of a record, so the record must hold
// at least six bytes. The copy avoids reading an unaligned integer in place.
uint32_t TimeOf(const std::string& record)
{
    uint32_t dw = 0;
    memcpy(&dw, record.data() + 2, 4);
    return dw;
}

class SecondaryConnections : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, NetInit());
        g_dwClock = 1000;
        // The source is installed before the counter is created, so whatever the counter reads
        // from its first moment on is the driven clock.
        CTimeCounter::SetClockSource(DrivenClock);
        Singleton<CTimeCounter>::NewInstance();
        m_pTime = Singleton<CIMTimeManager>::NewInstance();
        m_pApp = Singleton<CClientApplication>::NewInstance();
        m_pApp->SetMainFrame(m_frame.GetHwnd());
        // Commands sent back with 4 as their first number end in m_seen, so the receive test can
        // see when and on which thread they were parsed.
        m_parsers.SetParser(4, new CKeepingParser(&m_seen));
        m_pMgr = Singleton<CBBNetWorkIOManager>::NewInstance();
        m_pMgr->Init(&m_parsers);
        ASSERT_TRUE(m_a.Start());
        ASSERT_TRUE(m_b.Start());
    }
    void TearDown() override
    {
        // The manager goes first, while the objects it was set up with and the network still
        // exist. The clock source is reset only after the counter is gone.
        Singleton<CBBNetWorkIOManager>::RemoveInstance();
        Singleton<CClientApplication>::RemoveInstance();
        Singleton<CIMTimeManager>::RemoveInstance();
        Singleton<CTimeCounter>::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
        NetUnInit();
    }
    // The caller owns the handle, not the connection behind it: two calls for one server give two
    // handles to the same connection.
    std::unique_ptr<IWYNetworkIO> Handle(const CFakeServer& server)
    {
        return std::unique_ptr<IWYNetworkIO>(m_pMgr->GetNetIO(inet_addr("127.0.0.1"), server.GetPort()));
    }

    CTestMainFrame m_frame;
    CParserManager m_parsers;
    std::vector<CKeepingParser::stSeen> m_seen;
    CIMTimeManager* m_pTime = nullptr;
    CClientApplication* m_pApp = nullptr;
    CBBNetWorkIOManager* m_pMgr = nullptr;
    CFakeServer m_a;
    CFakeServer m_b;
};
} // namespace

TEST_F(SecondaryConnections, HandlesOfOneKeyShareOneConnection)
{
    std::unique_ptr<IWYNetworkIO> first = Handle(m_a), second = Handle(m_a);
    EXPECT_EQ(m_pMgr->FindNetClient(inet_addr("127.0.0.1"), m_a.GetPort()),
              m_pMgr->FindNetClient(inet_addr("127.0.0.1"), m_a.GetPort()));
    EXPECT_TRUE(second->IsDisconnect());
    // The script is laid down before Connect, so the server already knows what to wait for when
    // the client arrives.
    m_a.Expect(4, 1).Expect(4, 2);
    ASSERT_TRUE(first->Connect());
    EXPECT_FALSE(second->IsDisconnect());
    // Already open: no second connection (the server accepts only one).
    ASSERT_TRUE(second->Connect());
    // The length counts six bytes before the body: 7 for "x", 10 for "used", 11 for "again".
    first->NetSendCommand(AsCmd(Cmd(4, 1, "x")), 7);
    // Dropping one handle must leave the shared connection open, or the second command would never
    // arrive.
    first.reset();
    second->NetSendCommand(AsCmd(Cmd(4, 2, "y")), 7);
    ASSERT_TRUE(m_a.WaitDone()) << m_a.GetError();
}

TEST_F(SecondaryConnections, OnlyARecordWithoutTimeIsStamped)
{
    // The driven clock stands still in this test, so the stamp is exactly this value.
    m_pTime->SetServerTime(1300000000);
    std::unique_ptr<IWYNetworkIO> io = Handle(m_a);
    m_a.Expect(4, 1).Expect(4, 2);
    ASSERT_TRUE(io->Connect());
    std::string kept = Cmd(4, 1, std::string(40, 'k'));
    const uint32_t dwOwn = 0x01020304;
    // A time of its own, other than zero, must reach the server unchanged.
    memcpy(&kept[2], &dwOwn, 4);
    io->NetSendCommand(AsCmd(kept), static_cast<int>(kept.size()));
    // Passes the command itself instead of a pointer, so this form of the call is checked for
    // stamping too. The temporary string lives until the call returns.
    io->NetSendCommand(*AsCmd(Cmd(4, 2, "s")), 7);
    ASSERT_TRUE(m_a.WaitDone()) << m_a.GetError();
    const std::vector<std::string> got = m_a.Received();
    EXPECT_EQ(dwOwn, TimeOf(got[0]));
    EXPECT_EQ(1300000000u, TimeOf(got[1]));
}

TEST_F(SecondaryConnections, IdleConnectionClosesBetweenTenAndFifteenSecondsAndReopens)
{
    std::unique_ptr<IWYNetworkIO> busy = Handle(m_a), idle = Handle(m_b);
    m_a.Expect(4, 1).ExpectClosed();
    m_b.ExpectClosed().Accept().Expect(4, 3);
    ASSERT_TRUE(busy->Connect());
    ASSERT_TRUE(idle->Connect());
    // Time moves in small steps, so the worker's looks every five seconds
    // fall where they would in real time.
    const uint32_t dwStart = g_dwClock;
    uint32_t dwIdleClosed = 0, dwBusyClosed = 0;
    bool bUsed = false, bBusyOpenAtIdleClose = false;
    ASSERT_TRUE(PumpUntil([&] {
        g_dwClock += 100;
        const uint32_t dwElapsed = g_dwClock - dwStart;
        // The send at 8 s starts the idle time of this connection afresh, which moves its expected
        // closing from 10-15 s to 18-23 s.
        if (!bUsed && dwElapsed >= 8000) {
            busy->NetSendCommand(AsCmd(Cmd(4, 1, "used")), 10);
            bUsed = true;
        }
        if (!dwIdleClosed && idle->IsDisconnect()) {
            dwIdleClosed = dwElapsed;
            bBusyOpenAtIdleClose = !busy->IsDisconnect();
        }
        if (!dwBusyClosed && busy->IsDisconnect())
            dwBusyClosed = dwElapsed;
        return dwIdleClosed && dwBusyClosed;
    }, 30000));
    // A connection idle for more than 10 s is closed at the next five-second look, so by 15 s at
    // the latest. The extra 500 ms allow for clock steps taken before the worker has acted.
    EXPECT_GT(dwIdleClosed, 10000u);
    EXPECT_LE(dwIdleClosed, 15500u);
    EXPECT_TRUE(bBusyOpenAtIdleClose);
    EXPECT_GT(dwBusyClosed, 18000u);
    EXPECT_LE(dwBusyClosed, 23500u);
    // A closed connection stays in the table and opens again.
    ASSERT_TRUE(idle->Connect());
    idle->NetSendCommand(AsCmd(Cmd(4, 3, "again")), 11);
    ASSERT_TRUE(m_a.WaitDone()) << m_a.GetError();
    ASSERT_TRUE(m_b.WaitDone()) << m_b.GetError();
}

TEST_F(SecondaryConnections, ReceivedCommandsWaitForThePumpOnTheUIThread)
{
    std::unique_ptr<IWYNetworkIO> io = Handle(m_a);
    const std::string one = Cmd(4, 7, std::string(100, 'r')), two = Cmd(4, 8, "short");
    m_a.Reply(one).Reply(two).Flush(3);
    ASSERT_TRUE(io->Connect());
    // The receive path tells the main frame, whose own queue is empty.
    ASSERT_TRUE(PumpUntil([&] { return m_frame.Count(WM_NET_COMMANDS) > 0 && m_a.WaitDone(0); }));
    // Arrival alone parses nothing: the commands stay queued until DispatchAll runs on this
    // thread.
    EXPECT_TRUE(m_seen.empty());
    // Frames split over many chunks are taken once whole.
    ASSERT_TRUE(PumpUntil([&] {
        m_pMgr->DispatchAll();
        return m_seen.size() >= 2;
    }));
    EXPECT_EQ(one, m_seen[0].record);
    // Only the bytes that were sent are compared, so the record may be longer than the command.
    EXPECT_EQ(two, m_seen[1].record.substr(0, two.size()));
    EXPECT_EQ(GetCurrentThreadId(), m_seen[1].dwThread);
}

TEST_F(SecondaryConnections, HandleWithoutItsConnectionFallsBackQuietly)
{
    // Built directly instead of through GetNetIO, so the manager has no connection for this key.
    // Each call must then do nothing or return false or 0.
    CBBNetWorkIOManager::CSmartNetIO orphan(inet_addr("127.0.0.2"), 1);
    EXPECT_TRUE(orphan.IsDisconnect());
    EXPECT_FALSE(orphan.Connect());
    orphan.NetSendCommand(AsCmd(Cmd(4, 1, "x")), 7);
    orphan.Disconnect();
    EXPECT_EQ(0u, orphan.GetPreUseTime());
}
