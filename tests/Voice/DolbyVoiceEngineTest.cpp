// The channel engine over the real iceclientlib stand-in, whose recorder
// sees every call the engine makes and can answer another result; the
// sound devices are a manager over an empty mixer. Two engines carry a tone
// through the voice relay.
#include "FakeSoundSystem.h"
#include "Platform/Outside/iceclientlib/ICEClient.h"
#include "Voice/DolbyVoiceEngine.h"
#include "Voice/VoiceDeviceMgr.h"

#include "Support/GuardWait.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "ToneFrames.h"
#include "DemoServer/Kit/VoiceRelay.h"
#include "WySystem/FileHelper.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The calls of every ICEClient object, in order; a call starting with a
// scripted prefix answers the scripted result. Calls come from the engine's
// thread too.
class CCallRecorder {
public:
    CCallRecorder() { ICEClientStandIn_SetRecorder(&CCallRecorder::OnCall, this); }
    ~CCallRecorder() { ICEClientStandIn_SetRecorder(nullptr, nullptr); }
    CCallRecorder(const CCallRecorder&) = delete;
    CCallRecorder& operator=(const CCallRecorder&) = delete;

    // A second answer for the same prefix replaces the first, as when a test scripts "SetServer("
    // with 14 and later with 3.
    void Answer(const std::string& prefix, int nResult)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_answers[prefix] = nResult;
    }
    std::vector<std::string> Calls()
    {
        // The caller gets a copy made under the lock, so it can walk the list while the engine's
        // thread goes on adding calls.
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_calls;
    }
    // The calls made while fn ran, without the statistics readings.
    std::vector<std::string> CallsOf(const std::function<void()>& fn)
    {
        // The lock is free again while fn runs. OnCall takes the same non-recursive mutex, so
        // holding it here would block the first call fn causes. With 14 calls before and 21 after,
        // the last 7 are returned, including those another thread made meanwhile.
        const size_t nBefore = Calls().size();
        fn();
        std::vector<std::string> calls = Calls();
        calls.erase(calls.begin(), calls.begin() + static_cast<long>(nBefore));
        return calls;
    }
    // Compares the whole text of a call, arguments included, against everything recorded since the
    // recorder was made.
    bool Saw(const std::string& call)
    {
        const std::vector<std::string> calls = Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // The objects made, in order.
    std::vector<ICEClient*> Objects()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_objects;
    }

private:
    // Runs inside each reported call. The return value is the result that call answers: the
    // scripted one if a prefix fits, otherwise the nResult it came with. Scripted calls are
    // recorded like the others.
    static int OnCall(ICEClient* pClient, const char* pszCall, int nResult, void* pThis)
    {
        CCallRecorder& self = *static_cast<CCallRecorder*>(pThis);
        std::lock_guard<std::mutex> guard(self.m_mutex);
        const std::string call = pszCall;
        // Pointers are added here and never taken out, so an entry may be used only while the
        // engine still keeps that object.
        if (call == "ICEClient()")
            self.m_objects.push_back(pClient);
        // Statistics readings stay out of the list, or the exact comparisons of call lists would
        // depend on when they happen. They can still be given a scripted answer below.
        if (call != "GetStats()")
            self.m_calls.push_back(call);
        // The map is walked in key order and the first fitting prefix wins, so where two prefixes
        // fit a call the shorter one decides.
        for (const auto& answer : self.m_answers) {
            if (call.compare(0, answer.first.size(), answer.first) == 0)
                return answer.second;
        }
        return nResult;
    }

    // Guards the three containers below.
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
    std::vector<ICEClient*> m_objects;
    std::map<std::string, int> m_answers;
};

// The engine takes a plain function pointer, which can carry no state, so the scripted number
// lives in a static that SetUp puts back to 0. The tests expect 0 and 1 to lead to local port 5048
// and 32767 to lead to 15000.
int s_nRandom = 0;
int ScriptedRandom()
{
    return s_nRandom;
}

typedef std::vector<std::string> Calls;

// The order of the members matters: m_devices is built on m_system and needs it first. Engines use
// m_devices and report to m_recorder, so tests hold them as locals, which are gone before the
// fixture's members are destroyed.
class DolbyVoiceEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_nRandom = 0;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // relay. The port is read back only after the start.
        ASSERT_TRUE(m_relay.Start({0}));
        m_address = "127.0.0.1";
        m_port = std::to_string(m_relay.Ports()[0]);
    }
    // An engine aimed at the relay.
    std::unique_ptr<CDolbyVoiceEngine> Engine(int (*pfnRandom)() = &ScriptedRandom)
    {
        auto pEngine = std::make_unique<CDolbyVoiceEngine>(m_devices, pfnRandom);
        pEngine->SetServerAddress(m_address.c_str());
        pEngine->SetServerPort(m_relay.Ports()[0]);
        return pEngine;
    }
    // The text the recorder sees for a SetServer call: the relay's address and port, then the
    // local port the engine chose.
    std::string Server(int nLocalPort) const { return "SetServer(127.0.0.1," + m_port + "," + std::to_string(nLocalPort) + ")"; }

    CFakeSoundSystem m_system;
    CVoiceDeviceMgr m_devices{m_system};
    CCallRecorder m_recorder;
    CVoiceRelay m_relay;
    std::string m_address, m_port;
};

TEST_F(DolbyVoiceEngineTest, ConnectPreparesPausedThenJoinsAndRuns)
{
    auto pEngine = Engine();
    EXPECT_TRUE(pEngine->IsMicMuted()) << "before the first preparing";
    EXPECT_TRUE(pEngine->IsMuted());
    EXPECT_EQ(pEngine->GetLinkDelay(1, false), 0);
    EXPECT_EQ(pEngine->GetLinkState(1), 0);
    // The answer 2 comes without any call to an object, as the empty list below confirms.
    EXPECT_EQ(pEngine->SetVoiceMode(1), 2);
    EXPECT_FALSE(pEngine->CheckServerEngineValue());
    pEngine->MuteMic(true);
    pEngine->Mute(true);
    EXPECT_TRUE(m_recorder.Calls().empty()) << "nothing is made before it is needed";

    // The mutes set before there was an object are handed over here, after the server is accepted.
    // The engine is paused before the server is set and released as the last step. The third
    // argument, 7, shows up in none of the calls.
    const Calls calls = m_recorder.CallsOf([&] { EXPECT_EQ(pEngine->Connect("tester", 42, 7), 0); });
    EXPECT_EQ(calls, (Calls{"ICEClient()", "Init(3)", "SetCodec(21)", "AutoTick()", "SetEchoSupression(1)",
                            "TalkInto(1,1)", "Pause(1)", "SetVoiceFont(0)", Server(5048), "SetName(tester)",
                            "SetID(42,0)", "MuteMic(1)", "Mute(1)", "Pause(0)"}));
    EXPECT_TRUE(pEngine->IsMicMuted());

    // Connecting again leaves first; a null name is the nameless user's.
    s_nRandom = 32767;
    // The prepared object is used again, so no Init or SetCodec appears, but the local port is
    // drawn anew: 32767 gives 15000.
    const Calls again = m_recorder.CallsOf([&] { EXPECT_EQ(pEngine->Connect(nullptr, 42, 7), 0); });
    EXPECT_EQ(again, (Calls{"Pause(1)", Server(15000), "SetName(" + appWideToAnsi(L"空用户名") + ")", "SetID(42,0)",
                            "MuteMic(1)", "Mute(1)", "Pause(0)"}));

    // Another port of the server, at once and without a pause.
    s_nRandom = 1;
    // The address is kept and only the server's port changes. The local port is drawn again, back
    // to 5048 from 15000.
    EXPECT_EQ(m_recorder.CallsOf([&] { pEngine->SetServer(5000); }), (Calls{"SetServer(127.0.0.1,5000,5048)"}));
}

TEST_F(DolbyVoiceEngineTest, StartFallsBackAndLogsEachFailedStep)
{
    // The scripted answers, the first calls expected after the object is made, and the log lines
    // that must appear. An empty list of lines means that no initialising failure may be logged.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> answers;
        Calls start;
        std::vector<std::wstring> lines;
    };
    // Init(3) counts as done with the answer 4 but not with 7, which leads to Init(2). When both
    // are refused the codec step is left out, and when the codec is refused AutoTick is. The
    // connect still goes on to SetServer in both cases.
    const Case kCases[] = {
        {"type 3 taken with 4", {{"Init(3)", 4}}, {"Init(3)", "SetCodec(21)", "AutoTick()"}, {}},
        {"type 3 refused", {{"Init(3)", 7}}, {"Init(3)", "Init(2)", "SetCodec(21)", "AutoTick()"},
         {L"语音引擎初始化第一步失败，返回值：7！\n"}},
        {"both refused", {{"Init(3)", 7}, {"Init(2)", 8}}, {"Init(3)", "Init(2)", "SetServer("},
         {L"语音引擎初始化第一步失败，返回值：7！\n", L"语音引擎初始化第二步失败，返回值：8！\n", L"语音引擎初始化失败！\n"}},
        {"codec refused", {{"SetCodec(", 8}}, {"Init(3)", "SetCodec(21)", "GetCodecs()", "SetServer("},
         {L"语音引擎初始化第三步失败，返回值：8，当前codecs值为：21！\n", L"语音引擎初始化失败！\n"}},
    };
    for (const Case& c : kCases) {
        // Each case has its own recorder, so no scripted answer reaches the next case. It is
        // declared before the engine and therefore outlives it, which lets it take the calls of
        // the engine's end too.
        CCallRecorder recorder;
        for (const auto& answer : c.answers)
            recorder.Answer(answer.first, answer.second);
        auto pEngine = Engine();
        const std::string logged = LoggedBy([&] { pEngine->Connect("tester", 1, 1); });
        Calls calls = recorder.Calls();
        // The calls up to the first of the last expected kind.
        Calls head;
        for (const std::string& call : calls) {
            if (call == "ICEClient()")
                continue;
            // The ports in SetServer differ from run to run, so only its 10-character beginning is
            // compared. The size is checked after the push, so the expected list must hold at
            // least one call.
            head.push_back(call.compare(0, 10, "SetServer(") == 0 ? "SetServer(" : call);
            if (head.size() == c.start.size())
                break;
        }
        EXPECT_EQ(head, c.start) << c.name;
        for (const std::wstring& line : c.lines)
            EXPECT_NE(logged.find(appWideToAnsi(line)), std::string::npos) << c.name << "\n" << logged;
        // All the expected lines share this beginning, so its absence shows that none of them was
        // logged.
        if (c.lines.empty()) {
            EXPECT_EQ(logged.find(appWideToAnsi(L"语音引擎初始化")), std::string::npos) << c.name;
        }
    }
}

TEST_F(DolbyVoiceEngineTest, ServerAnswersOtherThan0And14FailTheConnect)
{
    auto pEngine = Engine();
    // The answer 14 must come out of Connect as 0, and the connect must run on to its last step,
    // Pause(0).
    m_recorder.Answer("SetServer(", 14);
    EXPECT_EQ(pEngine->Connect("tester", 1, 1), 0) << "a swapped local port is a success";
    EXPECT_TRUE(m_recorder.Saw("Pause(0)"));

    m_recorder.Answer("SetServer(", 3);
    std::string logged;
    // After a refusal the connect stops at once: no name or ID is sent and no Pause(0) follows, so
    // the engine stays paused. The server's answer, 3, is returned unchanged.
    const Calls calls = m_recorder.CallsOf([&] { logged = LoggedBy([&] { EXPECT_EQ(pEngine->Connect("tester", 1, 1), 3); }); });
    EXPECT_EQ(calls, (Calls{"Pause(1)", Server(5048)}));
    EXPECT_NE(logged.find(appWideToAnsi(L"语音引擎连接服务器失败！错误码：3，语音服务器IP和端口[127.0.0.1:") + m_port + "]\n"),
              std::string::npos)
        << logged;
}

// Two mutes are kept apart, the user's (MuteMic) and the talk mute (SetTalkMute). Outside a
// microphone test the microphone opens only when both are off, and each step here changes one of
// them and checks what reaches the object.
TEST_F(DolbyVoiceEngineTest, TalkMuteYieldsToTheUsersMuteAndToTheMicrophoneTest)
{
    auto pEngine = Engine();
    ASSERT_EQ(pEngine->Connect("tester", 1, 1), 0);
    EXPECT_EQ(m_recorder.CallsOf([&] { pEngine->MuteMic(false); }), (Calls{"MuteMic(1)"}))
        << "the talk mute is on from the connect: the user's unmute leaves the microphone shut";
    EXPECT_EQ(m_recorder.CallsOf([&] { pEngine->SetTalkMute(true); }), (Calls{"MuteMic(1)"}));
    EXPECT_EQ(m_recorder.CallsOf([&] { pEngine->SetTalkMute(false); }), (Calls{"MuteMic(0)"}));

    // With the user's mute on, lifting the talk mute makes no call, but it is remembered: the next
    // unmute by the user opens the microphone straight away.
    pEngine->MuteMic(true);
    EXPECT_TRUE(m_recorder.CallsOf([&] { pEngine->SetTalkMute(false); }).empty()) << "the user's mute holds";
    EXPECT_EQ(m_recorder.CallsOf([&] { pEngine->MuteMic(false); }), (Calls{"MuteMic(0)"})) << "the talk mute is off";

    // The test needs an open microphone, so MuteMic(0) goes out before the test starts.
    EXPECT_EQ(m_recorder.CallsOf([&] { EXPECT_EQ(pEngine->StartMicTestPhase1(), 0); }),
              (Calls{"MuteMic(0)", "StartMicTestPhase1()"}));
    // A talk mute set during the test is only stored. Stopping the test then applies it, which is
    // why MuteMic(1) comes before StopMicTest().
    EXPECT_TRUE(m_recorder.CallsOf([&] { pEngine->SetTalkMute(true); }).empty()) << "the test holds";
    EXPECT_EQ(m_recorder.CallsOf([&] { EXPECT_EQ(pEngine->StopMicTest(), 0); }), (Calls{"MuteMic(1)", "StopMicTest()"}));
    EXPECT_EQ(m_recorder.CallsOf([&] { pEngine->SetTalkMute(false); }), (Calls{"MuteMic(0)"}));
}

TEST_F(DolbyVoiceEngineTest, MicrophoneTestPausesAnIdleEngineAgainWhenPlaybackEnds)
{
    auto pEngine = Engine();
    CToneSource source(0);
    // Reading the test level already prepares an object without any connect, which gives the test
    // something to attach its tone source to.
    EXPECT_EQ(pEngine->GetTestLevel(), 0);
    ASSERT_EQ(m_recorder.Objects().size(), 1u);
    ICEClientStandIn_SetSource(m_recorder.Objects()[0], &CToneSource::Fill, &source);
    // An engine that is prepared but not connected is paused, so the test has to release it first.
    // On a connected engine this Pause(0) is missing.
    EXPECT_EQ(m_recorder.CallsOf([&] { EXPECT_EQ(pEngine->StartMicTestPhase1(), 0); }),
              (Calls{"Pause(0)", "MuteMic(0)", "StartMicTestPhase1()"}));
    ASSERT_TRUE(source.WaitMore(10));
    // Phase 2 shuts the microphone before it starts.
    EXPECT_EQ(m_recorder.CallsOf([&] { EXPECT_EQ(pEngine->StartMicTestPhase2(), 0); }),
              (Calls{"MuteMic(1)", "StartMicTestPhase2(0)"}));
    // The end comes from the object's own thread, through the process's record.
    EXPECT_TRUE(WaitUntil([&] { return m_recorder.Calls().back() == "Pause(1)"; }));
}

TEST_F(DolbyVoiceEngineTest, VoiceFontsAnswer2AndOutliveTheObject)
{
    auto pEngine = Engine();
    // The answer is 2 with or without an object. The font is kept meanwhile and sent by the
    // connect below as SetVoiceFont(3).
    EXPECT_EQ(pEngine->SetVoiceFont(3), 2);
    EXPECT_EQ(pEngine->SetCustomVoiceFont(2), 2) << "without an object";
    ASSERT_EQ(pEngine->Connect("tester", 1, 1), 0);
    EXPECT_TRUE(m_recorder.Saw("SetVoiceFont(3)"));
    EXPECT_EQ(m_recorder.CallsOf([&] { EXPECT_EQ(pEngine->SetVoiceFont(4), 2); }), (Calls{"SetVoiceFont(4)"}));

    // The custom font number and the pair of factors it must turn into: 2 becomes
    // SetCustomVoiceFont(1.95,1.35). Both 0 and 7 give 1.00,1.00.
    const std::pair<uint32_t, const char*> kFonts[] = {{0, "1.00,1.00"}, {1, "1.40,1.40"}, {2, "1.95,1.35"},
                                                       {3, "1.80,1.35"}, {4, "0.80,0.80"}, {5, "0.72,0.81"},
                                                       {6, "0.65,0.85"}, {7, "1.00,1.00"}};
    for (const auto& font : kFonts) {
        EXPECT_EQ(m_recorder.CallsOf([&] { EXPECT_EQ(pEngine->SetCustomVoiceFont(font.first), 0); }),
                  (Calls{std::string("SetCustomVoiceFont(") + font.second + ")"}))
            << font.first;
    }
}

TEST_F(DolbyVoiceEngineTest, DeviceOperationsPrepareAndHandThePlaybackDeviceFirst)
{
    auto pEngine = Engine();
    device list[10] = {};
    int nCount = 10;
    // The first device call also prepares the engine, so only the last call is compared. nCount
    // goes in as the room in the list and comes back as the number found.
    EXPECT_EQ(m_recorder.CallsOf([&] { EXPECT_EQ(pEngine->GetDeviceList(list, &nCount), 0); }).back(),
              "GetDeviceList()");
    EXPECT_EQ(nCount, 0) << "a machine without sound devices";
    device capture = {}, output = {};
    capture.id = 1;
    output.id = 2;
    // The ids differ so that the order shows: the engine takes capture then output, while the
    // object gets output (2) first and capture (1) second.
    EXPECT_EQ(m_recorder.CallsOf([&] { EXPECT_EQ(pEngine->SetDevice(&capture, &output), ICECLIENT_ERROR_NO_DEVICE); }),
              (Calls{"SetDevice(2,1)"}));
    EXPECT_EQ(pEngine->GetCaptureDevice(&capture), ICECLIENT_ERROR_NO_DEVICE);
    EXPECT_EQ(pEngine->GetOutputDevice(&output), ICECLIENT_ERROR_NO_DEVICE);
}

TEST_F(DolbyVoiceEngineTest, DisconnectPausesOrDestroysAndResets)
{
    auto pEngine = Engine();
    pEngine->Disconnect(1, true);
    EXPECT_TRUE(m_recorder.Calls().empty()) << "nothing prepared, nothing to do";
    pEngine->SetVoiceFont(5);
    pEngine->MuteMic(true);
    ASSERT_EQ(pEngine->Connect("tester", 1, 1), 0);
    // Without the second argument set, the object is kept and only paused, ready for another
    // connect.
    EXPECT_EQ(m_recorder.CallsOf([&] { pEngine->Disconnect(1, false); }), (Calls{"Pause(1)"}));

    // The object is destroyed without another Pause(1).
    EXPECT_EQ(m_recorder.CallsOf([&] { pEngine->Disconnect(1, true); }), (Calls{"~ICEClient()"}));
    EXPECT_TRUE(pEngine->IsMicMuted()) << "not prepared any more";
    EXPECT_EQ(pEngine->GetLinkDelay(1, false), 0);
    EXPECT_EQ(pEngine->GetLinkState(1), 0);

    // The address and port went; the voice font stayed; the mutes were cleared.
    const Calls calls = m_recorder.CallsOf([&] { EXPECT_EQ(pEngine->Connect("tester", 1, 1), ICECLIENT_ERROR_NO_SERVER); });
    EXPECT_EQ(calls, (Calls{"ICEClient()", "Init(3)", "SetCodec(21)", "AutoTick()", "SetEchoSupression(1)",
                            "TalkInto(1,1)", "Pause(1)", "SetVoiceFont(5)", "SetServer(,0,5048)"}));
    // The mute set before the first connect is gone. The engine is prepared again, so this is the
    // stored mute and not the fixed answer of an unprepared engine.
    EXPECT_FALSE(pEngine->IsMicMuted());
}

TEST_F(DolbyVoiceEngineTest, TwoEnginesCarryATone)
{
    // Both engines run on one machine, and ScriptedRandom would have both ask for local port 5048,
    // so they draw from rand instead.
    auto pSpeaker = Engine(&rand);
    auto pListener = Engine(&rand);
    ASSERT_EQ(pSpeaker->Connect("speaker", 1, 1), 0);
    ASSERT_EQ(pListener->Connect("listener", 2, 1), 0);
    // The talk mute is on from the connect. Only the speaker lifts it, so the listener sends no
    // tone of its own.
    pSpeaker->SetTalkMute(false);
    ASSERT_EQ(m_recorder.Objects().size(), 2u);
    CToneSource source(0);
    CToneTap tap(0);
    // Objects are listed in the order of the connects: 0 is the speaker, 1 the listener. The tap
    // is set before the source so that it is already listening when the tone begins.
    ICEClientStandIn_SetTap(m_recorder.Objects()[1], &CToneTap::OnFrame, &tap);
    ICEClientStandIn_SetSource(m_recorder.Objects()[0], &CToneSource::Fill, &source);

    ASSERT_TRUE(tap.WaitFrames(50));
    EXPECT_EQ(tap.Foreign(), 0u);
    EXPECT_TRUE(tap.InOrder());
    // The link state is the input level, kept as the byte it is.
    EXPECT_GE(pSpeaker->GetLinkState(1), kToneLeastLevel);
    // The delay is 0 until a measurement has come in, so the test waits for it before checking the
    // upper bound.
    EXPECT_TRUE(WaitUntil([&] { return pListener->GetLinkDelay(1, true) > 0; }));
    EXPECT_LT(pListener->GetLinkDelay(1, true), 5000);
}

// Last: logging stays on for every engine of the process.
TEST_F(DolbyVoiceEngineTest, LoggingWritesTheEngineLogIntoTheProgramsLogFolder)
{
    CTempDir working;
    wchar_t szBefore[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, szBefore);
    // The working directory is moved to an empty folder so that a log written relative to it would
    // be noticed. The old log is deleted next, so the text found later can only come from this
    // run.
    ASSERT_TRUE(SetCurrentDirectoryW(working.Path().c_str()));
    DeleteFileW(VoiceEngineLogPath().c_str());

    auto pFirst = Engine();
    pFirst->SetLogging(2);
    EXPECT_TRUE(m_recorder.Calls().empty()) << "the level is kept until there is an object";
    // Every engine of the process logs from now on, from its preparing.
    auto pSecond = Engine();
    // An empty address makes the connect fail, and that refusal is the line looked for in the log.
    // The level was set on the first engine only, yet the second one's object must receive it.
    pSecond->SetServerAddress("");
    EXPECT_NE(pSecond->Connect("tester", 1, 1), 0);
    EXPECT_TRUE(m_recorder.Saw("SetLogging(2)"));
    // Restored before the temporary folder is removed, because Windows does not delete a process's
    // current directory.
    SetCurrentDirectoryW(szBefore);

    EXPECT_EQ(GetFileAttributesW(working.File(L"IceClientLogFile.log").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(ReadWholeFile(VoiceEngineLogPath()).find("voice server address refused\r\n"), std::string::npos);
    EXPECT_EQ(VoiceEngineLogPath(), CFileHelper::GetModuleDir() + L"log\\IceClientLogFile.log");
}

} // namespace
