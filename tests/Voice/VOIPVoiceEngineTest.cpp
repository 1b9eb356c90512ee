// The karaoke engine over the real wyVoiceClientEx.dll stand-in, loaded by
// name as the engine loads it, and with the library missing; its boxes are
// answered by the test. The voice comes from and goes to WAV files named by
// the environment when each engine makes its client, through the relay.
#include "FakeSoundSystem.h"
#include "Platform/Outside/VoiceCore/VoiceWire.h"
#include "Platform/Outside/VoiceCore/WaveFile.h"
#include "Voice/VOIPVoiceEngine.h"
#include "Voice/VoiceDeviceMgr.h"

#include "Support/GuardWait.h"
#include "Support/LogCapture.h"
#include "Support/ScopedSeam.h"
#include "Support/TempDir.h"
#include "ToneFrames.h"
#include "DemoServer/Kit/VoiceRelay.h"
#include "WySystem/LibraryLoader.h"
#include "WySystem/Log.h"
#include "WySystem/ScopedHandle.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// One message box as the engine wanted to show it.
struct stBox {
    std::wstring text, caption;
};
// The hook is a plain function without an object, so what it collects has to lie outside the
// fixture.
std::vector<stBox> s_boxes;

// Answers at once with OK and opens no window, which would hold up the run until somebody clicked.
int AnswerBox(const wchar_t* pszText, const wchar_t* pszCaption, unsigned)
{
    s_boxes.push_back({pszText, pszCaption});
    return IDOK;
}

// The generator's values in turn, the last one for ever after.
std::vector<int> s_randoms;
// Counts draws beyond the end of the list as well, so it shows how often the engine drew.
size_t s_nDrawn = 0;
// With 1000, 20000 and 30000 the first three draws give these values and the fourth gives 30000
// again. The list must hold at least one value, since size() - 1 wraps around for an empty one.
int ScriptedRandom()
{
    const int nValue = s_randoms[std::min(s_nDrawn, s_randoms.size() - 1)];
    ++s_nDrawn;
    return nValue;
}

// A UDP port of this machine held for as long as the object lives.
class CHeldPort {
public:
    // The address stays zero, so the port is bound on all of the machine's interfaces. If the bind
    // fails the object still exists and m_bHeld stays false.
    explicit CHeldPort(uint16_t wPort) : m_socket(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP))
    {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(wPort);
        m_bHeld = bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~CHeldPort() { closesocket(m_socket); }
    CHeldPort(const CHeldPort&) = delete;
    CHeldPort& operator=(const CHeldPort&) = delete;
    bool IsHeld() const { return m_bHeld; }

private:
    SOCKET m_socket;
    bool m_bHeld = false;
};

class VOIPVoiceEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The boxes and the random values outlive a test, so each one starts by putting them back.
        // The list gets one value because ScriptedRandom needs one.
        s_boxes.clear();
        s_randoms = {0};
        s_nDrawn = 0;
        // The test loads the library by the same name as the engine. Windows gives both the same
        // module, so the switches fetched below act on the library that the engine uses.
        m_library.Reset(appLoadProgramLibrary(L"wyVoiceClientEx.dll"));
        ASSERT_TRUE(m_library.IsValid());
        // The cast goes through void* because compilers warn about a direct cast between unlike
        // function pointer types.
        m_pfnFailNextStart = reinterpret_cast<PFN_wyVoiceStandInFailNextStart>(
            reinterpret_cast<void*>(GetProcAddress(m_library.Get(), "wyVoiceStandIn_FailNextStart")));
        m_pfnSetEngineValue = reinterpret_cast<PFN_wyVoiceStandInSetServerEngineValue>(
            reinterpret_cast<void*>(GetProcAddress(m_library.Get(), "wyVoiceStandIn_SetServerEngineValue")));
        ASSERT_TRUE(m_pfnFailNextStart && m_pfnSetEngineValue);
        // Port 0 lets the system choose a free one, so the real number has to be asked for
        // afterwards.
        ASSERT_TRUE(m_relay.Start({0}));
        m_port = std::to_string(m_relay.Ports()[0]);
    }
    void TearDown() override
    {
        // The value lives in the library and not in the fixture, so a test that changed it must
        // not leave it to the next.
        m_pfnSetEngineValue(1);
    }
    // The engine comes back aimed at the relay but not connected. Tests about ports keep the
    // scripted generator, while others pass rand and do not depend on one fixed port being free.
    std::unique_ptr<CVOIPVoiceEngine> Engine(int (*pfnRandom)() = &ScriptedRandom,
                                             const wchar_t* pszLibrary = L"wyVoiceClientEx.dll")
    {
        auto pEngine = std::make_unique<CVOIPVoiceEngine>(m_devices, pfnRandom, pszLibrary);
        pEngine->SetServerAddress("127.0.0.1");
        pEngine->SetServerPort(m_relay.Ports()[0]);
        return pEngine;
    }
    // A WAV of the tone in the test's folder.
    std::wstring ToneFile()
    {
        const std::wstring path = m_folder.File(L"tone.wav");
        EXPECT_TRUE(WriteToneFile(path, 0));
        return path;
    }
    // Connects with the environment naming the client's source or sink.
    static int ConnectWith(CVOIPVoiceEngine& engine, const wchar_t* pszVariable, const std::wstring& file,
                           uint64_t qwUser)
    {
        SetEnvironmentVariableW(pszVariable, file.c_str());
        const int nResult = engine.Connect("tester", qwUser, 1);
        SetEnvironmentVariableW(pszVariable, nullptr);
        return nResult;
    }

    CFakeSoundSystem m_system;
    // Built from the sound system above it, which therefore has to be declared first.
    CVoiceDeviceMgr m_devices{m_system};
    CTempDir m_folder;
    CModuleHandle m_library;
    PFN_wyVoiceStandInFailNextStart m_pfnFailNextStart = nullptr;
    PFN_wyVoiceStandInSetServerEngineValue m_pfnSetEngineValue = nullptr;
    CScopedSeam<APP_MESSAGEBOX_HOOK> m_boxes{appSetMessageBoxHook, &AnswerBox};
    CVoiceRelay m_relay;
    // The relay's port as text, for comparison with log lines.
    std::string m_port;
};

TEST_F(VOIPVoiceEngineTest, WithoutTheLibraryTheUserIsToldOnceAndNothingRuns)
{
    auto pEngine = Engine(&ScriptedRandom, L"NoSuchVoiceClient.dll");
    // These answers come from the engine itself, before any attempt to load the library.
    EXPECT_TRUE(pEngine->IsMicMuted()) << "before preparing";
    pEngine->Mute(true);
    EXPECT_TRUE(pEngine->IsMuted()) << "kept before preparing";
    EXPECT_DOUBLE_EQ(pEngine->GetOutputVolumeStep(), 0.1);
    EXPECT_EQ(pEngine->GetOutputVolume(), 1);

    EXPECT_EQ(pEngine->Connect("tester", 1, 1), 9);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0].text, L"卡拉OK引擎模块载入失败！");
    EXPECT_EQ(s_boxes[0].caption, L"错误！");

    device list[10] = {};
    int nCount = 10;
    // Once the loading has failed, some calls answer 9 like Connect and others 2 or 0, and none of
    // them may bring up another box.
    EXPECT_EQ(pEngine->GetDeviceList(list, &nCount), 9);
    EXPECT_EQ(pEngine->StartMicTestPhase1(), 9);
    EXPECT_EQ(pEngine->StartMicTestPhase2(), 2);
    EXPECT_EQ(pEngine->GetTestLevel(), 0);
    EXPECT_EQ(pEngine->StartRecord(), 2);
    EXPECT_EQ(pEngine->SetVoiceMode(0), 2);
    EXPECT_EQ(pEngine->GetLinkDelay(1, false), 0);
    EXPECT_EQ(pEngine->GetLinkState(1), 0);
    // A server value of 5 alone does not count as newer, as there is no client to compare it with.
    pEngine->SetServerEngineValue(5);
    EXPECT_FALSE(pEngine->CheckServerEngineValue());
    EXPECT_EQ(s_boxes.size(), 1u) << "once per preparing";
}

// From 6046 to 15000 there are 4478 even ports. The draw 16384 is half of 32768, so it lies 2239
// steps of two above the first: 6046 + 4478 = 10524. The draw 32767 gives the last one, 6046 +
// 8954 = 15000, and 0 and 1 both give the first.
TEST_F(VOIPVoiceEngineTest, LocalPortsAreEvenFrom6046To15000)
{
    const std::pair<int, uint16_t> kCases[] = {{0, 6046}, {1, 6046}, {16384, 10524}, {32767, 15000}};
    for (const auto& c : kCases) {
        // With a single value each further draw repeats it, whatever s_nDrawn has reached. The
        // engine cannot get away from the taken port, and failure 14 proves that it asked for this
        // one.
        s_randoms = {c.first};
        // Other programs of a run open voice links on these ports too: one
        // that holds it already keeps it taken all the same.
        CHeldPort held(c.second);
        // A taken local port is the client's failure 14: the engine asked for
        // it at every draw.
        auto pEngine = Engine();
        int nResult = 0;
        const std::string logged = LoggedBy([&] { nResult = pEngine->Connect("tester", 1, 1); });
        EXPECT_EQ(nResult, 14) << c.second;
        EXPECT_NE(logged.find(appWideToAnsi(L"VOIP引擎连接服务器失败！错误码：14，语音服务器IP和端口[127.0.0.1:") +
                              m_port + "]\n"),
                  std::string::npos)
            << logged;
    }
    s_randoms = {0};
    // The loop's sockets are closed by now, but another program may still hold the port for a
    // while, so each try makes a new engine and connects again.
    EXPECT_TRUE(WaitUntil([&] { return Engine()->Connect("tester", 1, 1) == 0; })) << "the port is free again";
}

// Two clients seeded in the same second draw the same ports: the second
// draws again past the port the first holds, and both link.
TEST_F(VOIPVoiceEngineTest, ATakenLocalPortIsDrawnAgain)
{
    const std::vector<int> kSequence = {1000, 20000, 30000};
    s_randoms = kSequence;
    auto pFirst = Engine();
    ASSERT_EQ(pFirst->Connect("tester", 1, 1), 0);
    s_randoms = kSequence;
    // The count starts again so that it covers the second engine alone. It draws 1000 first, which
    // leads to the port the first engine holds, and has to go on to 20000.
    s_nDrawn = 0;
    auto pSecond = Engine();
    EXPECT_EQ(pSecond->Connect("tester", 2, 1), 0);
    // Not exactly two, since another program may hold the next port as well.
    EXPECT_GE(s_nDrawn, 2u) << "the first's port is not kept";
    EXPECT_TRUE(WaitUntil([&] { return m_relay.Members() == 2; })) << "two links";
}

// Two mutes act on the microphone: the talk mute, which each connect switches on, and the user's
// own. Sound goes out when both are off, so the test lifts and sets them one at a time and watches
// the input level.
TEST_F(VOIPVoiceEngineTest, MicrophoneStartsMutedAtEveryConnect)
{
    auto pEngine = Engine(&rand);
    ASSERT_EQ(ConnectWith(*pEngine, L"VORNA_VOICE_SOURCE", ToneFile(), 1), 0);
    EXPECT_FALSE(pEngine->IsMicMuted()) << "the user's own mute is untouched";
    pEngine->MuteMic(false);
    // A delay above zero shows that the link is up. The level of 0 checked next is then the work
    // of the talk mute and not of a missing link.
    EXPECT_TRUE(WaitUntil([&] { return pEngine->GetLinkDelay(1, false) > 0; }));
    EXPECT_EQ(pEngine->GetLinkState(1), 0) << "the user's unmute leaves the talk mute on";
    pEngine->SetTalkMute(false);
    EXPECT_TRUE(WaitUntil([&] { return pEngine->GetLinkState(1) >= kToneLeastLevel; }));

    // Connects the same engine again without naming a file: the level must drop to 0 and come back
    // once the talk mute is lifted.
    ASSERT_EQ(pEngine->Connect("tester", 1, 1), 0);
    EXPECT_TRUE(WaitUntil([&] { return pEngine->GetLinkState(1) == 0; }));
    pEngine->SetTalkMute(false);
    EXPECT_TRUE(WaitUntil([&] { return pEngine->GetLinkState(1) >= kToneLeastLevel; }));
    pEngine->MuteMic(true);
    pEngine->SetTalkMute(false);
    EXPECT_TRUE(WaitUntil([&] { return pEngine->GetLinkState(1) == 0; })) << "the user's mute holds";
}

TEST_F(VOIPVoiceEngineTest, AFailedStartIsShownAndAnswered6)
{
    auto pEngine = Engine(&rand);
    // The failure is armed for one start. Its code 7 appears in the box, while the caller of
    // Connect gets 6.
    m_pfnFailNextStart(7);
    EXPECT_EQ(pEngine->Connect("tester", 1, 1), 6);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0].text, L"引擎开启异常，错误码：7！");
    EXPECT_EQ(s_boxes[0].caption, L"错误");
    EXPECT_EQ(pEngine->Connect("tester", 1, 1), 0) << "the next start runs";
    EXPECT_EQ(s_boxes.size(), 1u);
}

TEST_F(VOIPVoiceEngineTest, ServerEngineValueNewerOnlyWhenBothAreKnownAndLarger)
{
    struct Case {
        uint32_t dwServer, dwInstalled;
        bool bNewer;
    };
    // A case that leaves out the last field expects false. A zero on either side means an unknown
    // value, so 2 against 0 is not newer while 2 against 1 is.
    const Case kCases[] = {{0, 1}, {2, 0}, {1, 1}, {2, 1, true}, {1, 2}};
    auto pEngine = Engine();
    EXPECT_EQ(pEngine->GetTestLevel(), 0) << "prepares the client";
    for (const Case& c : kCases) {
        m_pfnSetEngineValue(c.dwInstalled);
        pEngine->SetServerEngineValue(c.dwServer);
        EXPECT_EQ(pEngine->CheckServerEngineValue(), c.bNewer) << c.dwServer << " " << c.dwInstalled;
    }
}

// The tone goes from a WAV file through the speaker's engine, the relay and the listener's engine
// into a second WAV file, which is then checked frame by frame.
TEST_F(VOIPVoiceEngineTest, TwoEnginesCarryATone)
{
    const std::wstring sink = m_folder.File(L"sink.wav");
    auto pSpeaker = Engine(&rand);
    auto pListener = Engine(&rand);
    ASSERT_EQ(ConnectWith(*pSpeaker, L"VORNA_VOICE_SOURCE", ToneFile(), 1), 0);
    ASSERT_EQ(ConnectWith(*pListener, L"VORNA_VOICE_SINK", sink, 2), 0);
    // The speaker is muted by his connect and is let through after the listener has joined, so the
    // listener is there for the start of the tone.
    pSpeaker->SetTalkMute(false);
    // Fifty packets are awaited although thirty frames in the file will do, which leaves room for
    // those lost on the way.
    ASSERT_TRUE(WaitUntil([&] { return m_relay.Forwarded() >= 50; }));
    EXPECT_TRUE(WaitUntil([&] { return pListener->GetLinkDelay(1, false) > 0; }));
    EXPECT_DOUBLE_EQ(pListener->GetOutputVolumeStep(), 0.1);
    // The listener leaves before the file is read, so it is no longer being written.
    pListener->Disconnect(1, true);

    std::vector<int16_t> samples;
    ASSERT_TRUE(ReadVoiceWave(sink, samples));
    ASSERT_GE(samples.size(), 30 * kVoiceFrameSamples);
    // Goes by whole frames and leaves out an unfinished one at the end. Each frame must be
    // recognised as part of the tone, so a stretch of noise in between fails the test.
    for (size_t i = 0; i + kVoiceFrameSamples <= samples.size(); i += kVoiceFrameSamples)
        EXPECT_GE(ToneIndex(&samples[i], 0), 0) << i;
}

} // namespace
