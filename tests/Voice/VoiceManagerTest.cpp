// The voice manager over scripted engines (the link tick, the ports, the
// capture-volume lowering), over the real channel engine against the voice
// relay on 127.0.0.1, and sending the talk requests on a real main
// connection to the scripted server.
#include "FakeServer/FakeServer.h"
#include "FakeSoundSystem.h"
#include "IMLib/NetTestKit.h"
#include "IMLib/P2P/P2PHost.h"
#include "IMLib/P2P/TunneloProxy.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "MainConnectionRig.h"
#include "ScriptedVoiceEngine.h"
#include "Support/GuardWait.h"
#include "Support/LogCapture.h"
#include "Voice/DolbyVoiceEngine.h"
#include "Voice/VoiceDeviceMgr.h"
#include "Voice/VoiceManager.h"
#include "DemoServer/Kit/VoiceRelay.h"
#include "WySystem/Net.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <thread>
#include <vector>

namespace {

// A list, so that it compares directly with what GetWorkingPorts() and GetCandidatePorts() return.
typedef std::list<uint16_t> Ports;

// The tests call OnLinkTick() themselves instead of waiting for the timer, so the number of ticks
// is exact and no time passes. The timer is checked by its state and its id.
class VoiceManagerTest : public ::testing::Test {
protected:
    void SetUp() override { m_pManager.reset(new CVoiceManager(m_devices, m_engines)); }
    void TearDown() override { m_pManager.reset(); }

    // A connected manager with the current port 100 and the candidates given.
    CScriptedVoiceEngine& Connected(const std::vector<uint16_t>& candidates)
    {
        // SetVoicePorts() keeps earlier candidates, so without clearing first the ports of a
        // previous pass through a test's loop would still be there.
        m_pManager->ClearVoicePorts();
        m_pManager->SetVoicePorts(100, candidates.data(), static_cast<uint16_t>(candidates.size()));
        EXPECT_EQ(0, m_pManager->Connect("tester", 1, 5));
        // Read after Connect(), because a manager that has no engine yet makes one on the way.
        return *m_engines.m_pLast;
    }
    // The ports the engine was moved to while n ticks passed, 0 for a tick
    // that moved nothing.
    std::vector<uint16_t> Ticks(CScriptedVoiceEngine& engine, int n)
    {
        std::vector<uint16_t> moves;
        for (int i = 0; i < n; ++i) {
            const size_t nBefore = engine.m_servers.size();
            m_pManager->OnLinkTick();
            // The length of the record is compared, not the port, so a move to the port already in
            // use still counts as a move.
            moves.push_back(engine.m_servers.size() > nBefore ? engine.m_servers.back() : 0);
        }
        return moves;
    }

    // Each member refers to those above it, so this order of declaration also makes them go away
    // in the right order.
    CFakeSoundSystem m_system;
    CVoiceDeviceMgr m_devices{m_system};
    CScriptedEngineFactory m_engines;
    std::unique_ptr<CVoiceManager> m_pManager;
};

} // namespace

TEST_F(VoiceManagerTest, FirstForwardedCallMakesTheChannelEngineAndConnectPreparesTheDevice)
{
    EXPECT_FALSE(m_pManager->HasEngine());
    // HasEngine() just looks, while this harmless question is already forwarded and so brings the
    // engine into being.
    EXPECT_FALSE(m_pManager->IsMuted());
    ASSERT_EQ(1, m_engines.m_nCreated);
    EXPECT_EQ(1, m_pManager->GetEngineType());
    CScriptedVoiceEngine& engine = *m_engines.m_pLast;
    EXPECT_EQ(0, engine.m_nVoiceFont) << "the preset goes to every new engine";

    EXPECT_EQ(0, m_pManager->Connect("tester", 1, 5));
    // The order is part of the check: the microphone is unmuted and a low volume raised before the
    // engine connects.
    EXPECT_EQ(engine.m_calls, (std::vector<std::string>{"SetDeviceMicMute(0)", "RaiseLowCaptureVolume", "Connect"}));
    EXPECT_TRUE(engine.m_pfnVolume);
    EXPECT_TRUE(m_pManager->IsLinkTimerRunning());
    EXPECT_NE(0u, m_pManager->GetTimerID());

    // The VOIP engine replaces it; going back makes a fresh channel engine.
    m_pManager->SetVoiceFont(2);
    m_pManager->SwitchEngine(2);
    EXPECT_EQ(2, m_pManager->GetEngineType());
    // The factory's last engine is a new object now, so it is read again rather than through the
    // reference taken above. The voice font was set before the switch, so the manager must have
    // kept it and passed it on.
    EXPECT_EQ(2, m_engines.m_pLast->m_nType);
    EXPECT_EQ(2, m_engines.m_pLast->m_nVoiceFont);
    m_pManager->SwitchEngine(2);
    EXPECT_EQ(2, m_engines.m_nCreated) << "an engine of the type asked for stays";
    m_pManager->Disconnect(5);
    EXPECT_FALSE(m_pManager->IsLinkTimerRunning());
}

TEST_F(VoiceManagerTest, LinkTickCountsOneTo4999AsALink)
{
    struct Case {
        int32_t nDelay;
        bool bLinked;
    };
    // The rows stand on both sides of each limit: 1 and 4999 are links, 0 and 5000 are not, and
    // neither is a negative delay.
    const Case kCases[] = {{0, false}, {1, true}, {4999, true}, {5000, false}, {-1, false}};
    for (const Case& c : kCases) {
        CScriptedVoiceEngine& engine = Connected({});
        engine.m_nLinkDelay = c.nDelay;
        m_pManager->OnLinkTick();
        // A link ends the polling and makes the current port a working port. Without one, the
        // timer goes on and the failed tick is counted.
        EXPECT_EQ(!c.bLinked, m_pManager->IsLinkTimerRunning()) << c.nDelay;
        EXPECT_EQ(c.bLinked ? Ports{100} : Ports{}, m_pManager->GetWorkingPorts()) << c.nDelay;
        // The rows 5000 and -1 follow each other and both expect 1, so the count starts over after
        // a Disconnect() and a new Connect().
        EXPECT_EQ(c.bLinked ? 0 : 1, m_pManager->GetFailedTicks()) << c.nDelay;
        EXPECT_EQ(c.bLinked, m_pManager->IsConnected()) << c.nDelay;
        engine.m_byLinkState = 200;
        EXPECT_EQ(c.bLinked, m_pManager->IsConnected()) << "the input level is no link";
        m_pManager->Disconnect(5);
        EXPECT_FALSE(m_pManager->IsConnected());
    }
    // A link lost: the next tick of the poll says so.
    CScriptedVoiceEngine& engine = Connected({});
    engine.m_nLinkDelay = 40;
    m_pManager->OnLinkTick();
    engine.m_nLinkDelay = 0;
    // The link found above has stopped the timer, so polling has to be started again before a tick
    // can notice the loss.
    m_pManager->PollLinkUnlessRunning();
    m_pManager->OnLinkTick();
    EXPECT_FALSE(m_pManager->IsConnected());
    engine.m_nLinkDelay = 40;
    m_pManager->OnLinkTick();
    EXPECT_TRUE(m_pManager->IsConnected());
    EXPECT_EQ(0, m_pManager->Connect("tester", 1, 5));
    // The engine still reports a delay of 40, so the flag must have been cleared by Connect() and
    // not by a failed tick.
    EXPECT_FALSE(m_pManager->IsConnected()) << "a new connect waits for its own link";
}

TEST_F(VoiceManagerTest, PortsChangeOnTheSixthTickThenEveryFifthCandidatesFirst)
{
    // A link on 100 makes it a working port.
    CScriptedVoiceEngine& engine = Connected({200, 300});
    engine.m_nLinkDelay = 30;
    m_pManager->OnLinkTick();
    ASSERT_EQ(Ports{100}, m_pManager->GetWorkingPorts());

    engine.m_nLinkDelay = 0;
    // The link stopped the timer, so this connect begins a new count at zero, while the candidates
    // and the working port are kept.
    ASSERT_EQ(0, m_pManager->Connect("tester", 1, 5));
    // Ticks 1 to 5 wait. Tick 6 takes candidate 200 and tick 11 candidate 300, each used up by
    // that. Tick 16 turns to the working port 100, and tick 21 takes it again because it is the
    // only one.
    const std::vector<uint16_t> expected = {0, 0, 0, 0, 0, 200, 0, 0, 0, 0, 300, 0, 0, 0, 0, 100, 0, 0, 0, 0, 100};
    EXPECT_EQ(expected, Ticks(engine, 21));
    EXPECT_TRUE(m_pManager->GetCandidatePorts().empty());
    EXPECT_EQ(100, m_pManager->GetCurrentPort());
    // Working ports are not used up, so with one of them known the search goes on; compare the
    // next test, where none is.
    EXPECT_TRUE(m_pManager->IsLinkTimerRunning());
}

TEST_F(VoiceManagerTest, NoPortLeftLogsAndStopsTheTimer)
{
    CScriptedVoiceEngine& engine = Connected({200});
    std::vector<uint16_t> moves;
    const std::string logged = LoggedBy([&] { moves = Ticks(engine, 11); });
    // Tick 6 uses up the single candidate. At tick 11 there is no candidate, and no working port
    // either since no link ever came about, so nothing moves and the timer stops.
    EXPECT_EQ((std::vector<uint16_t>{0, 0, 0, 0, 0, 200, 0, 0, 0, 0, 0}), moves);
    EXPECT_NE(std::string::npos, logged.find(appWideToAnsi(L"没有任何可用语音端口"))) << logged;
    EXPECT_FALSE(m_pManager->IsLinkTimerRunning());
    EXPECT_EQ(200, m_pManager->GetCurrentPort()) << "the engine stays on the last port";
}

TEST_F(VoiceManagerTest, SecondConnectKeepsTheRunningTimer)
{
    CScriptedVoiceEngine& engine = Connected({});
    Ticks(engine, 2);
    const UINT_PTR nTimer = m_pManager->GetTimerID();
    ASSERT_EQ(0, m_pManager->Connect("tester", 1, 5));
    EXPECT_EQ(nTimer, m_pManager->GetTimerID());
    // The failed ticks are kept too, so connecting again and again cannot put off the change of
    // port.
    EXPECT_EQ(2, m_pManager->GetFailedTicks());
    engine.m_nConnectResult = 3;
    // The timer must be stopped first, or the one still running from before would hide whether the
    // failed connect started another.
    m_pManager->Disconnect(5);
    EXPECT_EQ(3, m_pManager->Connect("tester", 1, 5));
    EXPECT_FALSE(m_pManager->IsLinkTimerRunning()) << "a failed connect starts nothing";
}

TEST_F(VoiceManagerTest, VoicePortsKeepTheCurrentPortWhenListed)
{
    CScriptedVoiceEngine& engine = Connected({});
    const uint16_t kListed[] = {100, 300};
    m_pManager->SetVoicePorts(200, kListed, 2);
    EXPECT_EQ(100, m_pManager->GetCurrentPort());
    // 100 is in use and listed, so it stays and leaves the candidates. 300 remains, and the port
    // offered as the new current one, 200, joins behind it.
    EXPECT_EQ((Ports{300, 200}), m_pManager->GetCandidatePorts());
    EXPECT_EQ((std::vector<uint16_t>{100, 100}), engine.m_serverPorts);

    // Without a list the current port is not confirmed, so 400 replaces it. The candidates 300 and
    // 200 are left as they are.
    m_pManager->SetVoicePorts(400, nullptr, 0);
    EXPECT_EQ(400, m_pManager->GetCurrentPort());
    m_pManager->AddVoicePort(500);
    m_pManager->m_strPendingServerAddress = "10.0.0.1";
    m_pManager->SetServerInfo();
    EXPECT_EQ("10.0.0.1", engine.m_address);
    // Passing on the pending address also moves to the next port: of 300, 200 and 500 the first
    // becomes current and the other two remain.
    EXPECT_EQ(300, m_pManager->GetCurrentPort()) << "the first candidate goes";
    EXPECT_EQ((Ports{200, 500}), m_pManager->GetCandidatePorts());
}

TEST_F(VoiceManagerTest, ClippingLowersACaptureVolumeAbove600Steps)
{
    m_pManager->SwitchEngine(2);
    CScriptedVoiceEngine& engine = *m_engines.m_pLast;
    // With a step of 10 the limit of 600 steps lies at a volume of 6000.
    engine.m_dCaptureStep = 10;
    struct Case {
        int nVolume;
        int nKind;
        int nExpected;
    };
    // The volume is cut to whole steps, then lowered by 0, 50 or 100 steps for kinds 0, 1 and 2,
    // and by 150 for 3 and -1. So 6019 with kind 2 gives 601 steps, 601 - 100 = 501, and 5010.
    const Case kCases[] = {{6010, 3, 4510}, {6010, 0, 6010}, {6010, 1, 5510}, {6019, 2, 5010}, {6010, -1, 4510}, {6000, 3, 6000}};
    for (const Case& c : kCases) {
        engine.m_nCaptureVolume = c.nVolume;
        engine.m_nCaptureVolumeSets = 0;
        m_pManager->AdjustCaptureVolume(c.nKind);
        EXPECT_EQ(c.nExpected, engine.m_nCaptureVolume) << c.nVolume << " kind " << c.nKind;
        // Volumes up to 6009 are still 600 whole steps and not above the limit, so nothing is set.
        // Kind 0 does set the volume, though to the same value for 6010.
        EXPECT_EQ(c.nVolume > 6009 ? 1 : 0, engine.m_nCaptureVolumeSets) << c.nVolume << " kind " << c.nKind;
    }
}

// The engine reports clipping from its own thread; the volume is lowered
// on the manager's, when its messages are pumped.
TEST_F(VoiceManagerTest, AClipReportFromTheEnginesThreadLowersTheVolumeOnTheManagersThread)
{
    m_pManager->SwitchEngine(2);
    CScriptedVoiceEngine& engine = *m_engines.m_pLast;
    engine.m_dCaptureStep = 10;
    engine.m_nCaptureVolume = 6010;
    ASSERT_EQ(0, m_pManager->Connect("tester", 1, 5));
    ASSERT_TRUE(engine.m_pfnVolume);
    std::thread reporter([&] { engine.m_pfnVolume(1); });
    // After the join the report has certainly been made, so the unchanged volume below is no
    // matter of timing.
    reporter.join();
    EXPECT_EQ(6010, engine.m_nCaptureVolume) << "nothing happened on the engine's thread";
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&msg);
    // 6010 is 601 steps, and kind 1 takes off 50: 551 * 10 = 5510.
    EXPECT_EQ(5510, engine.m_nCaptureVolume);

    // A report still queued when the manager goes is dropped with it.
    std::thread late([&] { engine.m_pfnVolume(3); });
    late.join();
    m_pManager.reset();
    // There is no value left to check: the pump must simply not reach the destroyed manager
    // through the report that was queued for it.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&msg);
}

TEST_F(VoiceManagerTest, EntryAndLeaveClearBothLinkFlags)
{
    m_pManager->m_bChannelEntered = m_pManager->m_bServerInfoPending = true;
    m_pManager->ClearLinkFlags();
    EXPECT_FALSE(m_pManager->m_bChannelEntered);
    EXPECT_FALSE(m_pManager->m_bServerInfoPending);
}

namespace {

// Real channel engines over the test's sound devices.
class CChannelEngineFactory : public IVoiceEngineFactory {
public:
    explicit CChannelEngineFactory(CVoiceDeviceMgr& devices) : m_devices(devices) {}
    // The type asked for is ignored, so the manager gets a channel engine whatever it requests.
    IVoiceEngine* CreateEngine(int) override { return new CDolbyVoiceEngine(m_devices); }
    // The cast restores the type that CreateEngine() made, so the engine is deleted as what it is.
    void DeleteEngine(IVoiceEngine* pEngine, int) override { delete static_cast<CDolbyVoiceEngine*>(pEngine); }

private:
    CVoiceDeviceMgr& m_devices;
};

// A UDP port of 127.0.0.1 on which nothing listens.
uint16_t DeadPort()
{
    CVoiceRelay probe;
    if (!probe.Start({0}))
        return 0;
    // Port 0 lets the system choose a free port, so the number has to be read while the relay is
    // still running. A result of 0 tells the caller that no port could be had.
    const uint16_t wPort = probe.Ports()[0];
    probe.Stop();
    return wPort;
}

} // namespace

TEST(VoiceManagerRelay, ChannelEngineLinksOnTheAlternativePortAfterSixTicks)
{
    ASSERT_EQ(1, NetInit());
    const uint16_t wDead = DeadPort();
    ASSERT_NE(0, wDead);
    CVoiceRelay relay;
    ASSERT_TRUE(relay.Start({0}));
    const uint16_t wRelay = relay.Ports()[0];
    {
        // The inner block makes the manager and its engine go away before NetUnInit() ends the
        // network they use.
        CFakeSoundSystem system;
        CVoiceDeviceMgr devices(system);
        CChannelEngineFactory factory(devices);
        CVoiceManager manager(devices, factory);
        manager.EnsureEngine();
        manager.SetServerAddress("127.0.0.1");
        manager.ClearVoicePorts();
        // The dead port becomes the current one and the relay's port the only candidate, so a link
        // can come about only after the manager has changed ports.
        manager.SetVoicePorts(wDead, &wRelay, 1);
        ASSERT_EQ(0, manager.Connect("tester", 1, 7));
        for (int i = 0; i < 5; ++i) {
            manager.OnLinkTick();
            EXPECT_EQ(wDead, manager.GetCurrentPort());
        }
        manager.OnLinkTick();
        EXPECT_EQ(wRelay, manager.GetCurrentPort());
        // The link over real sockets takes time, so the test waits for a delay in the range that a
        // tick accepts before it makes the next tick.
        ASSERT_TRUE(WaitUntil([&] {
            const int32_t nDelay = manager.GetLinkDelay(0, false);
            return nDelay >= 1 && nDelay <= 4999;
        }));
        manager.OnLinkTick();
        EXPECT_FALSE(manager.IsLinkTimerRunning());
        EXPECT_EQ(Ports{wRelay}, manager.GetWorkingPorts());
        EXPECT_GE(relay.Members(), 1u);
        manager.Disconnect(7);
    }
    NetUnInit();
}

namespace {

// The logged-on user 1001 of a client without main window.
class CUserHost : public IP2PHost {
public:
    HWND GetMainWindow() override { return nullptr; }
    bool GetMainCharID(uint32_t& dwID) override
    {
        dwID = 1001;
        return true;
    }
    // No connection comes from the host; the requests test gives the manager its connection
    // through m_pNetIO.
    IWYNetworkIO* GetMainConnection() override { return nullptr; }
};

// The record's own bytes; what follows must be padding.
std::string Unpadded(const std::string& frame, size_t nLen)
{
    // These checks record a failure without leaving the function, since the fatal kind cannot be
    // used in a function that returns a value.
    EXPECT_GE(frame.size(), nLen);
    EXPECT_EQ(std::string::npos, frame.find_first_not_of('\0', nLen)) << "padding is zeros";
    return frame.substr(0, nLen);
}

std::string Le32(uint32_t dw)
{
    // Copies the number as it lies in memory, lowest byte first on Windows: 0x01020304 becomes 04
    // 03 02 01.
    return std::string(reinterpret_cast<const char*>(&dw), 4);
}

} // namespace

TEST(VoiceManagerRequests, TalkRecordsReachTheServerAsLaidOut)
{
    // The rig is declared outside the block, so the connection outlives the manager and the server
    // that use it.
    CMainConnectionRig rig;
    CClientNetService* pNet = &rig.Net();
    {
        CFakeServer server;
        ASSERT_TRUE(server.Start());
        server.Expect(13, 1).Expect(13, 2).Expect(13, 3);
        ASSERT_TRUE(rig.Connect(server.GetPort()));

        CFakeSoundSystem system;
        CVoiceDeviceMgr devices(system);
        CScriptedEngineFactory engines;
        CUserHost host;
        TunneloProxy p2p;
        p2p.SetHost(&host);
        CVoiceManager manager(devices, engines, &p2p);
        manager.m_pNetIO = pNet;
        manager.RequestP2PTalk(0x01020304);
        // Records the request of 0x11223344 as if it had come in, so that the answer on the next
        // line has something to refer to. It sends nothing itself: the server expects three
        // records from four calls.
        manager.NoteP2PTalkRequest(0x11223344, 77);
        manager.AckP2PTalkRequest(2, 0x11223344);
        manager.RequestEndP2PTalk(1, 0x55667788);
        ASSERT_TRUE(server.WaitDone()) << server.GetError();

        const std::vector<std::string> got = server.Received();
        ASSERT_EQ(3u, got.size());
        // The frames carry zero padding behind each record.
        const std::string r1 = Unpadded(got[0], 14), r2 = Unpadded(got[1], 11), r3 = Unpadded(got[2], 11);
        EXPECT_EQ(std::string("\x0D\x01", 2), r1.substr(0, 2));
        EXPECT_EQ(Le32(0x01020304), r1.substr(6, 4));
        EXPECT_NE(Le32(0), r1.substr(10)) << "the registered connection's id";
        EXPECT_TRUE(manager.HasPendingP2PRequest(0x01020304));
        EXPECT_EQ(std::string("\x0D\x02", 2), r2.substr(0, 2));
        // In the answer the id comes before the byte; in the end record below the byte comes
        // before the id.
        EXPECT_EQ(Le32(0x11223344) + "\x02", r2.substr(6));
        EXPECT_EQ(std::string("\x0D\x03", 2), r3.substr(0, 2));
        EXPECT_EQ(std::string("\x01") + Le32(0x55667788), r3.substr(6));
        EXPECT_EQ(nullptr, manager.FindP2PVoiceSession(0x11223344)) << "a refusal makes no talk";
    }
}
