// Two engine proxies in one process, each with its own Tunnelo stand-in
// engine, open a connection over loopback with the signalling relayed as
// the server would, and carry data both ways.
#include "IMLib/P2P/TunneloProxy.h"

#include "AssertProbe.h"
#include "P2PTestClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace {
// Callbacks may arrive on an engine thread while the test thread polls, hence the atomics and the
// lock around the received bytes. The object owns the handle it is given and deletes it at the end
// of the test body, before TearDown destroys the proxies.
class CRecordingNotify : public TunneloProxy::TunneloProxyNotify {
public:
    ~CRecordingNotify() { delete m_pHandle.load(); }
    void OnConnected(TunneloProxy::CConnectionHandle* pHandle) override
    {
        // A null handle is how a failed connection is reported. A handle received earlier is kept
        // then, so it still gets deleted.
        if (pHandle)
            m_pHandle = pHandle;
        else
            m_bFailed = true;
    }
    void OnReceive(const char* pData, int nLen) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_received.append(pData, static_cast<size_t>(nLen));
    }
    void OnClosed() override { m_bClosed = true; }
    std::string Received()
    {
        // Returns a copy, so the caller holds nothing that a later OnReceive could change.
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_received;
    }

    std::atomic<TunneloProxy::CConnectionHandle*> m_pHandle{nullptr};
    std::atomic<bool> m_bFailed{false};
    std::atomic<bool> m_bClosed{false};

private:
    std::mutex m_mutex;
    std::string m_received;
};

uint32_t Calls(TunneloProxy& proxy, int nSlot)
{
    HMODULE hModule = GetModuleHandleW(L"Tunnelo.dll");
    auto pCount = reinterpret_cast<PFN_StandInCallCount>(reinterpret_cast<void*>(GetProcAddress(hModule, "StandInCallCount")));
    return pCount ? pCount(proxy.GetEngine(), nSlot) : 0xFFFFFFFF;
}

class TunneloPair : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clients relay signalling to each other, and each needs its proxy to pass incoming
        // signals on; the proxy in turn sends through its client as host. Both directions must be
        // wired before a connection is opened.
        m_caller.Link(m_answerer);
        m_callerProxy.reset(new TunneloProxy);
        m_answererProxy.reset(new TunneloProxy);
        m_caller.m_pProxy = m_callerProxy.get();
        m_answerer.m_pProxy = m_answererProxy.get();
        m_callerProxy->SetHost(&m_caller);
        m_answererProxy->SetHost(&m_answerer);
    }
    void TearDown() override
    {
        m_callerProxy.reset();
        m_answererProxy.reset();
    }

    // Registers, waits and starts one connection; its id.
    uint32_t Open(CRecordingNotify& caller, CRecordingNotify& answerer)
    {
        uint32_t dwID = m_callerProxy->RegisterP2PConnection("2002", &caller);
        EXPECT_NE(0u, dwID);
        // The answerer waits under the caller's id before the start, so its notify is already in
        // place when the first signal arrives.
        m_answererProxy->WaitingForP2PConnection(dwID, &answerer);
        m_callerProxy->StartP2PConnection(dwID, true);
        EXPECT_TRUE(PumpUntil([&] { return caller.m_pHandle && answerer.m_pHandle; }));
        return dwID;
    }

    // The clients are declared before the proxies and therefore outlive them, as each proxy holds
    // a pointer to its client.
    CTestClient m_caller{1001};
    CTestClient m_answerer{2002};
    std::unique_ptr<TunneloProxy> m_callerProxy;
    std::unique_ptr<TunneloProxy> m_answererProxy;
};
} // namespace

TEST_F(TunneloPair, ConnectionCarriesDataBothWaysUntilReleased)
{
    CRecordingNotify caller, answerer;
    const uint32_t dwID = Open(caller, answerer);
    EXPECT_EQ(dwID, caller.m_pHandle.load()->GetConnectionID());
    EXPECT_EQ(dwID, answerer.m_pHandle.load()->GetConnectionID());

    // The engine's signalling went through the server on channel 2.
    ASSERT_FALSE(m_caller.m_sent.empty());
    stP2PSignalCmd head;
    // The recorded message is a plain byte string, so its head is copied out into a properly
    // aligned struct. The signal text follows in the same message.
    memcpy(&head, m_caller.m_sent[0].data(), sizeof(head));
    EXPECT_EQ(2, head.byChannel);
    EXPECT_EQ(2002u, head.dwPeerID);
    EXPECT_NE(std::string::npos, m_caller.m_sent[0].find("from=\"1001@vorna\""));

    std::string block(60000, 'v');
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(caller.m_pHandle.load()->Send(block.data(), static_cast<int>(block.size())));
    ASSERT_TRUE(answerer.m_pHandle.load()->Send("pong", 4));
    // Ten blocks of 60000 bytes make 600000. The receiver may get them in pieces of other sizes,
    // so only the total is compared.
    ASSERT_TRUE(PumpUntil([&] { return answerer.Received().size() == 600000 && caller.Received() == "pong"; }));

    m_callerProxy->ReleaseP2PConnection(dwID);
    ASSERT_TRUE(PumpUntil([&] { return answerer.m_bClosed.load(); }));
    EXPECT_FALSE(caller.m_bClosed);  // a released connection tells its own side nothing
    // The handle object outlives the connection: after the release it can still be called, and
    // Send reports failure.
    EXPECT_FALSE(caller.m_pHandle.load()->Send("late", 4));
    m_answererProxy->ReleaseP2PConnection(dwID);
}

TEST_F(TunneloPair, FirstUseStartsTheEngineOnce)
{
    // Creating a proxy and setting its host do not start the engine; the first registration does,
    // and the second finds it running.
    EXPECT_FALSE(m_callerProxy->IsInitialised());
    CRecordingNotify a, b;
    EXPECT_NE(0u, m_callerProxy->RegisterP2PConnection("2002", &a));
    ASSERT_TRUE(m_callerProxy->IsInitialised());
    EXPECT_EQ(1u, Calls(*m_callerProxy, 1));
    EXPECT_NE(0u, m_callerProxy->RegisterP2PConnection("2002", &b));
    EXPECT_EQ(1u, Calls(*m_callerProxy, 1));
    EXPECT_EQ(2u, Calls(*m_callerProxy, 2));
}

TEST_F(TunneloPair, EventsForUnknownOrReleasedIdsAreDropped)
{
    CRecordingNotify caller, answerer;
    const uint32_t dwID = Open(caller, answerer);
    // The release removes the notify from the map, so the events below find no receiver although
    // the object itself still exists.
    m_answererProxy->ReleaseP2PConnection(dwID);
    // Straight into the event interface, as an engine thread would.
    m_answererProxy->OnData(dwID, "x", 1);
    m_answererProxy->OnConnectionClosed(dwID, 0);
    m_answererProxy->OnData(12345, "x", 1);
    m_answererProxy->OnConnectionReady(12345);
    EXPECT_TRUE(answerer.Received().empty());
    EXPECT_FALSE(answerer.m_bClosed);
    // Releasing what is not in the map does not reach the engine.
    const uint32_t dwReleases = Calls(*m_answererProxy, 6);
    m_answererProxy->ReleaseP2PConnection(dwID);
    m_answererProxy->ReleaseP2PConnection(999);
    // The count was taken after the real release, so an equal count shows that neither the
    // repeated id nor the unknown one got through.
    EXPECT_EQ(dwReleases, Calls(*m_answererProxy, 6));
    // The caller still learns of the close, since it was the other side that released.
    ASSERT_TRUE(PumpUntil([&] { return caller.m_bClosed.load(); }));
    m_callerProxy->ReleaseP2PConnection(dwID);
}

// A second wait for the same id trips an assertion, but execution goes on and the newer notify
// replaces the older one. The id 77 is made up here, as waiting needs no registration.
TEST_F(TunneloPair, WaitingTwiceForOneIdKeepsTheSecondNotify)
{
    CRecordingNotify first, second;
    std::string dump = AssertionsBy([&] {
        m_answererProxy->WaitingForP2PConnection(77, &first);
        m_answererProxy->WaitingForP2PConnection(77, &second);
    });
    EXPECT_TRUE(Recorded(dump, "it == m_proxyNotifyMap.end()"));
    EXPECT_EQ(0u, Calls(*m_answererProxy, 2));  // no engine call for waiting
    m_answererProxy->OnConnectionReady(77);
    EXPECT_EQ(nullptr, first.m_pHandle.load());
    ASSERT_NE(nullptr, second.m_pHandle.load());
    // A failure after the connection was ready still reaches the notify, as a null handle.
    m_answererProxy->OnConnectionFailed(77, 1);
    EXPECT_TRUE(second.m_bFailed);
}

TEST_F(TunneloPair, BadPeerTextIsReportedAndGivesNoConnection)
{
    CRecordingNotify notify;
    // The id 0 means no connection, which is why Open checks for a non-zero one. The assertion
    // records the engine's failing result.
    std::string dump = AssertionsBy([&] { EXPECT_EQ(0u, m_callerProxy->RegisterP2PConnection("not-a-number", &notify)); });
    EXPECT_TRUE(Recorded(dump, "ret == IICEEngine::ICEENGINE_OK"));
}
