// Two or three ICEClient objects of the stand-in library, taken through the
// client's late binding, carry a tone through the relay on 127.0.0.1 or
// straight to each other in peer mode.
#include "Platform/Outside/iceclientlib/Binding/ICEClientBinding.h"
#include "Platform/Outside/iceclientlib/ICEClient.h"
#include "Platform/Outside/VoiceCore/WaveFile.h"
#include "Support/OwnFolderChild.h"
#include "Support/TempDir.h"
#include "ToneFrames.h"
#include "DemoServer/Kit/VoiceRelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own relay. Clients
// are locals of the test body and are destroyed before the fixture, so the relay outlives them.
class ICEClientVoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string missing;
        // A fatal failure in SetUp keeps the test body from running, so no test calls into a
        // library that was not bound.
        ASSERT_TRUE(ICEClientBind(&missing)) << missing;
        ASSERT_TRUE(m_relay.Start({0}));
    }

    // A voice object prepared as the channel engine prepares it, in the
    // given sub-channel of the relay's port.
    std::unique_ptr<ICEClient> Join(uint64_t qwUser, uint16_t wSubChannel, uint16_t wPort = 0)
    {
        // The steps use EXPECT because GoogleTest's ASSERT macros return void and cannot stand in
        // a function with a result. A failed step is recorded, and the caller still gets the
        // client.
        auto pClient = std::make_unique<ICEClient>();
        EXPECT_EQ(pClient->Init(ICECLIENT_ENGINE_FULL), ICECLIENT_OK);
        EXPECT_EQ(pClient->SetCodec(21), ICECLIENT_OK);
        pClient->AutoTick();
        pClient->SetEchoSupression(true);
        pClient->TalkInto(true, 1);
        // Server, name and ID are set between the two Pause calls, so the client resumes with its
        // address and sub-channel already in place.
        EXPECT_EQ(pClient->Pause(true), ICECLIENT_OK);
        // A wPort of 0 stands for the relay's own port; the link delay test passes another to
        // reach a port without a relay. The last argument is the local port.
        EXPECT_EQ(pClient->SetServer("127.0.0.1", wPort ? wPort : m_relay.Ports()[0], 0), ICECLIENT_OK);
        pClient->SetName("tester");
        pClient->SetID(qwUser, wSubChannel);
        EXPECT_EQ(pClient->Pause(false), ICECLIENT_OK);
        return pClient;
    }

    // Reads the link delay until the test holds, at most for the guard.
    static bool WaitForDelay(ICEClient& client, bool (*pfnTest)(int32_t))
    {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 0x20, which is 32 ms.
        const DWORD dwStart = GetTickCount();
        while (GetTickCount() - dwStart < kGuardMs) {
            if (pfnTest(client.GetStats().delay))
                return true;
            Sleep(20);
        }
        return false;
    }

    CVoiceRelay m_relay;
};

TEST_F(ICEClientVoiceTest, ToneReachesTheOtherMemberOfTheChannelOnly)
{
    // The source and taps are declared before the clients that hold raw pointers to them, so they
    // are destroyed after those clients.
    CToneSource source(0);
    CToneTap tapA(0), tapB(0), tapC(0);
    auto a = Join(1, 0);
    auto b = Join(2, 0);
    auto c = Join(3, 1);
    // The taps go in before the source, so no tone frame can pass before there is a listener to
    // count it.
    ICEClientStandIn_SetTap(a.get(), &CToneTap::OnFrame, &tapA);
    ICEClientStandIn_SetTap(b.get(), &CToneTap::OnFrame, &tapB);
    ICEClientStandIn_SetTap(c.get(), &CToneTap::OnFrame, &tapC);
    ICEClientStandIn_SetSource(a.get(), &CToneSource::Fill, &source);

    // Waiting on B also gives the zero counts of A and C their meaning: they are read after 50
    // tone frames have gone through the relay.
    ASSERT_TRUE(tapB.WaitFrames(50));
    EXPECT_EQ(tapB.Foreign(), 0u);
    EXPECT_TRUE(tapB.InOrder());
    uint32_t dwFrames = 0, dwChecksum = 0;
    ICEClientStandIn_GetTap(b.get(), &dwFrames, &dwChecksum);
    EXPECT_GE(dwFrames, 50u);
    EXPECT_NE(dwChecksum, 0u);
    EXPECT_EQ(tapA.Frames(), 0u);
    EXPECT_EQ(tapC.Frames(), 0u);

    // Once B has left, he hears nothing more of what A says.
    EXPECT_EQ(b->Pause(true), ICECLIENT_OK);
    // Five more source frames let packets already under way at the pause arrive before the count
    // is taken. After that one straggler is allowed: with 60 frames at the leave, 61 still passes
    // after 50 more from A, and 62 fails.
    ASSERT_TRUE(source.WaitMore(5));
    const size_t nAtLeave = tapB.Frames();
    ASSERT_TRUE(source.WaitMore(50));
    EXPECT_LE(tapB.Frames(), nAtLeave + 1);
    EXPECT_EQ(tapC.Frames(), 0u);
    EXPECT_EQ(tapA.Frames(), 0u);
}

// Out of the process, the source and the tap are WAV files named by the
// environment when the object starts its processing.
TEST_F(ICEClientVoiceTest, SourceAndSinkFilesNamedByTheEnvironment)
{
    CTempDir dir;
    const std::wstring source = dir.File(L"source.wav");
    const std::wstring sink = dir.File(L"sink.wav");
    ASSERT_TRUE(WriteToneFile(source, 0));
    // Each variable is set around one Join only, so the first client gets the source file and the
    // second the sink. Left set, the source file would be picked up by the second client too.
    SetEnvironmentVariableW(L"VORNA_VOICE_SOURCE", source.c_str());
    auto a = Join(1, 0);
    SetEnvironmentVariableW(L"VORNA_VOICE_SOURCE", nullptr);
    SetEnvironmentVariableW(L"VORNA_VOICE_SINK", sink.c_str());
    CToneTap tap(0);
    auto b = Join(2, 0);
    SetEnvironmentVariableW(L"VORNA_VOICE_SINK", nullptr);
    ICEClientStandIn_SetTap(b.get(), &CToneTap::OnFrame, &tap);
    ASSERT_TRUE(tap.WaitFrames(30));
    EXPECT_EQ(tap.Foreign(), 0u);
    // The client goes before its sink file is read, so nothing is still being written to it.
    b.reset();
    std::vector<int16_t> samples;
    ASSERT_TRUE(ReadVoiceWave(sink, samples));
    ASSERT_GE(samples.size(), 30 * kVoiceFrameSamples);
    // Only whole frames are checked: two and a half frames of samples give two passes, and the
    // half is left out. The size check above keeps the loop from passing on an empty file.
    for (size_t i = 0; i + kVoiceFrameSamples <= samples.size(); i += kVoiceFrameSamples)
        EXPECT_GE(ToneIndex(&samples[i], 0), 0) << i;
}

TEST_F(ICEClientVoiceTest, LinkDelayReadsTheRoundTripAndFallsToZeroWithoutEcho)
{
    auto a = Join(1, 0);
    ASSERT_TRUE(WaitForDelay(*a, [](int32_t n) { return n >= 1 && n <= 4999; }));
    // Read at any moment, right after an echo too, a live link never
    // reads 0, whoever's clock has not moved on since.
    const uint32_t dwEchoes = m_relay.Echoed();
    const DWORD dwStart = GetTickCount();
    int32_t nLowest = a->GetStats().delay;
    // The loop ends on six further echoes or on the guard time, so the check after it tells which
    // of the two happened.
    while (m_relay.Echoed() < dwEchoes + 6 && GetTickCount() - dwStart < kGuardMs) {
        nLowest = std::min(nLowest, a->GetStats().delay);
        Sleep(1);
    }
    EXPECT_GE(m_relay.Echoed(), dwEchoes + 6) << "pings went on";
    EXPECT_GE(nLowest, 1);
    // The relay goes away: no echo comes, and the link reads 0 again.
    m_relay.Stop();
    EXPECT_TRUE(WaitForDelay(*a, [](int32_t n) { return n == 0; }));

    // A port where nobody answers never shows a link.
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int nLen = sizeof(addr);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &nLen);
    closesocket(s);
    CToneSource source(0);
    auto d = Join(4, 0, ntohs(addr.sin_port));
    ICEClientStandIn_SetSource(d.get(), &CToneSource::Fill, &source);
    // Fifty source frames serve as the waiting time, so the zero delay is not just the value from
    // before the first ping.
    ASSERT_TRUE(source.WaitMore(50));
    EXPECT_EQ(d->GetStats().delay, 0);
}

TEST_F(ICEClientVoiceTest, StatsCarryTheInputLevelAtTheLinkStateByte)
{
    CToneSource source(0);
    auto a = Join(1, 0);
    ICEClientStandIn_SetSource(a.get(), &CToneSource::Fill, &source);
    ASSERT_TRUE(source.WaitMore(5));
    const int nLevel = a->GetStats().linkstate;
    EXPECT_GE(nLevel, kToneLeastLevel);
    EXPECT_LE(nLevel, 250);
    // The source is still drawn from while the microphone is muted, so WaitMore goes on counting
    // and the level has time to fall to 0.
    a->MuteMic(true);
    ASSERT_TRUE(source.WaitMore(5));
    EXPECT_EQ(a->GetStats().linkstate, 0);
}

TEST_F(ICEClientVoiceTest, TakenLocalPortIsSwappedAndAnswered14)
{
    // This socket stays open until the end of the test, which keeps its port taken while SetServer
    // asks for the same one as local port.
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    int nLen = sizeof(addr);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &nLen);
    ICEClient client;
    ASSERT_EQ(client.Init(ICECLIENT_ENGINE_FULL), ICECLIENT_OK);
    EXPECT_EQ(client.SetServer("127.0.0.1", m_relay.Ports()[0], ntohs(addr.sin_port)), ICECLIENT_ERROR_PORT_SWAPPED);
    EXPECT_EQ(client.SetServer("", m_relay.Ports()[0], 0), ICECLIENT_ERROR_NO_SERVER);
    EXPECT_EQ(client.SetServer("no address", m_relay.Ports()[0], 0), ICECLIENT_ERROR_NO_SERVER);
    closesocket(s);
}

// Two talk objects joined by their packet functions, as the peer-to-peer
// connection joins them; the link is cut before either goes.
struct CPeerLink {
    std::mutex mutex;
    ICEClient* pPeer = nullptr;
    // The mutex is held through the whole ReceiveCapsule call, so the peer cannot be taken away in
    // the middle of a packet. Packets sent while pPeer is null are dropped.
    static void Carry(const char* pData, int nLength, void* pThis)
    {
        CPeerLink& self = *static_cast<CPeerLink*>(pThis);
        std::lock_guard<std::mutex> guard(self.mutex);
        if (self.pPeer)
            self.pPeer->ReceiveCapsule(pData, nLength);
    }
    // Because Carry delivers under the same mutex, Cut returns only once a delivery in progress is
    // over. From then on the former peer can be destroyed.
    void Cut()
    {
        std::lock_guard<std::mutex> guard(mutex);
        pPeer = nullptr;
    }
};

// No server is set here: outgoing packets go to Carry with the link as its user pointer. The link
// must therefore outlive the returned client.
std::unique_ptr<ICEClient> PeerTalk(CPeerLink& link)
{
    ICEClient::SetPremium(true);
    auto pClient = std::make_unique<ICEClient>();
    EXPECT_EQ(pClient->Init(ICECLIENT_ENGINE_FULL), ICECLIENT_OK);
    EXPECT_EQ(pClient->SetCodec(21), ICECLIENT_OK);
    pClient->AutoTick();
    pClient->SetGameEncapsulation(&CPeerLink::Carry, &link);
    pClient->SetP2P(true);
    pClient->SetEchoSupression(true);
    pClient->TalkInto(true, 1);
    return pClient;
}

TEST(ICEClientPeerTest, PeerModeCarriesTheToneBothWays)
{
    ASSERT_TRUE(ICEClientBind());
    CPeerLink toB, toA;
    // The two sides send different tones, 0 from A and 1 from B, and each tap expects the other
    // side's. A client that heard itself would not match its tap.
    CToneSource sourceA(0), sourceB(1);
    CToneTap tapA(1), tapB(0);
    auto a = PeerTalk(toB);
    auto b = PeerTalk(toA);
    ICEClientStandIn_SetTap(a.get(), &CToneTap::OnFrame, &tapA);
    ICEClientStandIn_SetTap(b.get(), &CToneTap::OnFrame, &tapB);
    {
        // Both clients are already running and may be calling Carry, so the peers are filled in
        // under the links' mutexes.
        std::lock_guard<std::mutex> ga(toB.mutex), gb(toA.mutex);
        toB.pPeer = b.get();
        toA.pPeer = a.get();
    }
    ICEClientStandIn_SetSource(a.get(), &CToneSource::Fill, &sourceA);
    ICEClientStandIn_SetSource(b.get(), &CToneSource::Fill, &sourceB);
    // These are EXPECT and not ASSERT so that a timeout still reaches the Cut calls below. An
    // early return would destroy the clients while the links still point at them.
    EXPECT_TRUE(tapA.WaitFrames(30));
    EXPECT_TRUE(tapB.WaitFrames(30));
    EXPECT_TRUE(tapA.InOrder());
    EXPECT_TRUE(tapB.InOrder());
    EXPECT_EQ(tapA.Foreign(), 0u);
    EXPECT_EQ(tapB.Foreign(), 0u);
    toA.Cut();
    toB.Cut();
}

TEST(ICEClientPeerTest, HostilePacketsAreDropped)
{
    ASSERT_TRUE(ICEClientBind());
    CPeerLink link;
    CToneTap tap(0);
    auto a = PeerTalk(link);
    ICEClientStandIn_SetTap(a.get(), &CToneTap::OnFrame, &tap);
    // The buffer is 40 bytes longer than the largest datagram, so the oversized lengths below
    // still lie within real memory.
    std::vector<char> packet(kVoiceMaxDatagram + 40, 0x7F);
    stVoiceDatagram head = {VOICE_FRAME, kVoiceCodecMuLaw, 0, 0, 0, 9};
    memcpy(packet.data(), &head, sizeof(head));
    // The header names the mu-law codec here, and the lengths vary around the limits. The exact
    // maximum is kept for the next round, where the length is right and the codec byte is changed.
    for (int nLength : {-1, 0, 3, 23, 24, int(kVoiceMaxDatagram) - 1, int(kVoiceMaxDatagram) + 1, int(packet.size())})
        a->ReceiveCapsule(nLength < 0 ? nullptr : packet.data(), nLength);
    head.byCodec = 8;
    memcpy(packet.data(), &head, sizeof(head));
    for (int i = 0; i < 10; ++i)
        a->ReceiveCapsule(packet.data(), int(kVoiceMaxDatagram));
    // Time passes by the object's own frames, which go nowhere.
    CToneSource clock(0);
    ICEClientStandIn_SetSource(a.get(), &CToneSource::Fill, &clock);
    ASSERT_TRUE(clock.WaitMore(20));
    EXPECT_EQ(tap.Frames(), 0u);
}

void OnTestEnd(void* pEvent)
{
    SetEvent(static_cast<HANDLE>(pEvent));
}

TEST_F(ICEClientVoiceTest, MicTestRecordsPlaysBackAndCallsItsEnd)
{
    CToneSource source(0);
    CToneTap tap(0);
    ICEClient client;
    ASSERT_EQ(client.Init(ICECLIENT_ENGINE_FULL), ICECLIENT_OK);
    ASSERT_EQ(client.SetCodec(21), ICECLIENT_OK);
    client.AutoTick();
    ICEClientStandIn_SetSource(&client, &CToneSource::Fill, &source);
    ICEClientStandIn_SetTap(&client, &CToneTap::OnFrame, &tap);
    EXPECT_EQ(client.StartMicTestPhase1(), ICECLIENT_OK);
    ASSERT_TRUE(source.WaitMore(25));
    // A manual-reset event stays signalled, so the wait succeeds even if the end callback runs
    // before it begins.
    HANDLE hEnd = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(client.StartMicTestPhase2(ICECLIENT_MICTEST_PLAYBACK, &OnTestEnd, hEnd), ICECLIENT_OK);
    EXPECT_EQ(WaitForSingleObject(hEnd, kGuardMs), WAIT_OBJECT_0);
    CloseHandle(hEnd);
    EXPECT_GE(tap.Frames(), 25u);
    EXPECT_EQ(tap.Foreign(), 0u);
    EXPECT_TRUE(tap.InOrder());
}

TEST(ICEClientBindingTest, ProgramTakesTheEngineFromTheLibraryBesideIt)
{
    // The preset text shows that a successful bind clears the string and does not merely leave it
    // alone.
    std::string missing = "unset";
    ASSERT_TRUE(ICEClientBind(&missing));
    EXPECT_EQ(missing, "");
    HMODULE hLibrary = GetModuleHandleW(L"iceclientlib.dll");
    ASSERT_NE(hLibrary, nullptr);
    // ModulePath(nullptr) gives the program's own path, so a library of the same name loaded from
    // another folder fails here.
    EXPECT_EQ(ModulePath(hLibrary), FolderOf(ModulePath(nullptr)) + L"iceclientlib.dll");
    EXPECT_GE(ICEClientImports().size(), 20u);
}

// A program whose folder lacks the library, or holds another library under
// its name, is told so by the binding instead of stopping in its first call.
DWORD RunBindingChild(const wchar_t* pszExpectation, const wchar_t* pszStandIn)
{
    stOwnFolderChild run;
    run.filter = L"ICEClientBindingChild.*";
    run.variable = L"VORNA_ICECLIENT_CHILD";
    run.value = pszExpectation;
    run.prepare = [&](const std::wstring& folder) {
        if (!pszStandIn)
            return;
        std::wstring standIn = FolderOf(ModulePath(nullptr)) + pszStandIn;
        EXPECT_TRUE(::CopyFileW(standIn.c_str(), (folder + L"iceclientlib.dll").c_str(), FALSE));
    };
    return RunOwnFolderChild(run);
}

TEST(ICEClientBindingTest, MissingLibraryIsReported)
{
    EXPECT_EQ(RunBindingChild(L"absent", nullptr), 0u);
}

TEST(ICEClientBindingTest, AnotherLibraryUnderItsNameIsReported)
{
    EXPECT_EQ(RunBindingChild(L"other", L"wyVoiceClientEx.dll"), 0u);
}

// The half of the cases above that runs in the child's own folder.
TEST(ICEClientBindingChild, BindFails)
{
    const char* pszExpectation = std::getenv("VORNA_ICECLIENT_CHILD");
    if (!pszExpectation)
        GTEST_SKIP() << "runs only as the child of the cases above";
    std::string missing = "unset";
    EXPECT_FALSE(ICEClientBind(&missing));
    // With another library in place, the bind names the first import it lacks, which is the front
    // of the import list. With no library at all there is no import to name, and the string comes
    // back empty.
    EXPECT_EQ(missing, std::string(pszExpectation) == "other" ? ICEClientImports().front() : "");
    EXPECT_FALSE(ICEClientBind()) << "a second call answers the same";
}

} // namespace
