// The managers of Voxmix.dll over sound devices made of small COM objects:
// while the fake device enumerator is registered as the process's class
// object, the library's own CoCreateInstance gets it, and every endpoint,
// volume and topology object below it is a fake that logs its calls.
#include "FakeAudio.h"
#include "VoxmixLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {
// Takes a by value, so the caller's list stays as it was. Joining two filtered lists loses how
// their entries interleaved in the log, so a comparison with the sum checks order only within each
// part.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Turns each char into one wchar_t by value, which is right for ASCII only; the Chinese names in
// the tests are therefore written as wide literals.
std::wstring Widen(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

// A sound card as Windows 7 shows it: stereo mix and microphone capture
// endpoints (the microphone is the default capture device), a speaker render
// endpoint (the default render device) and, behind the speaker, a topology in
// which the microphone feeds the output mixer:
//   Speaker Jack -> Line Out <- Master Volume <- Sum <- CD Mute <- CD Volume <- CD In
//                                                    <- Mute <- Microphone Volume <- Rear Pink In
// "Mute" is the microphone volume's outgoing part.
class CRig {
public:
    CRig()
    {
        // The label starts the endpoint's log entries and is what the failure table names; the
        // wide string is the friendly name from which a manager picks the endpoint's role.
        stereoMixEndpoint = Endpoint("StereoMix", L"Stereo Mix (Realtek High Definition Audio)", stereoMix);
        microphoneEndpoint = Endpoint("Microphone", L"Microphone (Realtek High Definition Audio)", microphone);
        speakerEndpoint = Endpoint("Speakers", L"Speakers (Realtek High Definition Audio)", speaker);
        captureStream = Sessions(microphoneEndpoint, "MicrophoneSessions", "CaptureStream");
        renderStream = Sessions(speakerEndpoint, "SpeakerSessions", "RenderStream");
        // Order matters here: the stereo mix is enumerated before the microphone, so a call that
        // fails on the microphone leaves the stereo mix already found ("01" in the failure table).
        capture = MakeCollection("CaptureEndpoints", {stereoMixEndpoint, microphoneEndpoint});
        render = MakeCollection("RenderEndpoints", {speakerEndpoint});
        enumerator->m_capture = capture;
        enumerator->m_render = render;
        enumerator->m_defaultCapture = microphoneEndpoint;
        enumerator->m_defaultRender = speakerEndpoint;

        lineLevel = MakeFake<CFakeVolumeLevel>("MicLevel");
        // One channel with minimum, maximum, a third range value and the current level. At -10 dB
        // it lies below half of +30 dB, so unmuting the stereo mix has a visible effect,
        // SetLevel(0,15).
        lineLevel->m_channels = {{-34.5f, 30.0f, 1.5f, -10.0f}};
        lineMute = MakeFake<CFakeAudioMute>("MicMute");
        Part("Microphone Volume")->m_level = lineLevel;
        Part("Mute")->m_mute = lineMute;
        Part("CD Volume")->m_level = MakeFake<CFakeVolumeLevel>("CdLevel");
        Part("CD Mute")->m_mute = MakeFake<CFakeAudioMute>("CdMute");
        // The order of these calls is the order of the incoming lists. "CD Mute" is joined to
        // "Sum" before "Mute", so the CD branch is walked first; the expected walk and the rows
        // that fail in the CD branch depend on it.
        Feeds("CD In", "CD Volume");
        Feeds("CD Volume", "CD Mute");
        Feeds("CD Mute", "Sum");
        Feeds("Rear Pink In", "Microphone Volume");
        Feeds("Microphone Volume", "Mute");
        Feeds("Mute", "Sum");
        Feeds("Sum", "Master Volume");
        Feeds("Master Volume", "Line Out");
        speakerEndpoint->m_topology = Topology("Topology", "Speaker Jack", Part("Line Out"));
    }
    // Parts know both their neighbours; cut the rings so each part is deleted.
    ~CRig()
    {
        // The map still holds a reference to each part during this loop, so emptying a list never
        // deletes the part being visited. The parts go when m_parts itself is destroyed, after
        // this body.
        for (auto& part : m_parts) {
            part.second->m_incoming.clear();
            part.second->m_outgoing.clear();
        }
    }
    // A copy would share its parts with the source, and whichever rig died first would empty the
    // neighbour lists of both.
    CRig(const CRig&) = delete;
    CRig& operator=(const CRig&) = delete;

    // Hands the volume object back through the last parameter so that a test can read its state
    // directly. Endpoint and volume share one label, so "Microphone.Activate(...)" and
    // "Microphone.SetMute(1)" begin alike in the log.
    ComPtr<CFakeEndpoint> Endpoint(const std::string& label, const wchar_t* name, ComPtr<CFakeEndpointVolume>& volume)
    {
        ComPtr<CFakeEndpoint> endpoint = MakeFake<CFakeEndpoint>(label, name);
        volume = MakeFake<CFakeEndpointVolume>(label);
        endpoint->m_volume = volume;
        return endpoint;
    }
    // For endpoints whose volume a test watches through the log alone.
    ComPtr<CFakeEndpoint> Endpoint(const std::string& label, const wchar_t* name)
    {
        ComPtr<CFakeEndpointVolume> volume;
        return Endpoint(label, name, volume);
    }
    // The session manager and its stream get separate labels, so that getting the stream and using
    // it can be failed independently, as with "MicrophoneSessions.GetSimpleAudioVolume" and
    // "CaptureStream.SetMasterVolume".
    ComPtr<CFakeSimpleVolume> Sessions(const ComPtr<CFakeEndpoint>& endpoint, const std::string& label,
                                       const std::string& streamLabel)
    {
        ComPtr<CFakeSessionManager> sessions = MakeFake<CFakeSessionManager>(label);
        ComPtr<CFakeSimpleVolume> stream = MakeFake<CFakeSimpleVolume>(streamLabel);
        sessions->m_volume = stream;
        endpoint->m_sessions = sessions;
        return stream;
    }
    // The part with this label, made on first use and named like it.
    CFakePart* Part(const std::string& label)
    {
        // The label is the part's identity: a new key gives an empty pointer that is filled below,
        // a known one gives the same part again. The map owns the part, so the returned raw
        // pointer is good only while the rig lives.
        ComPtr<CFakePart>& part = m_parts[label];
        if (!part)
            part = MakeFake<CFakePart>(label, Widen(label));
        return part.Get();
    }
    // Links both ways because the search needs both: incoming parts lead from the speaker up to
    // the microphone, outgoing parts lead from the microphone volume to its mute.
    void Feeds(const std::string& from, const std::string& to)
    {
        Part(from)->m_outgoing.push_back(Part(to));
        Part(to)->m_incoming.push_back(Part(from));
    }
    // An endpoint topology whose connector 0 is joined to the adapter's part.
    ComPtr<CFakeTopology> Topology(const std::string& label, const std::string& jackLabel, CFakePart* adapterSide)
    {
        ComPtr<CFakeTopology> topology = MakeFake<CFakeTopology>(label);
        CFakePart* jack = Part(jackLabel);
        // A repeated jack label reuses the jack and replaces its connection, which lets a looping
        // test hang a new line behind "Jack" for each case.
        jack->m_connectedTo = adapterSide;
        topology->m_connectors.push_back(jack);
        return topology;
    }

    // The factory is given this same object, so a test can change the endpoints, names or topology
    // after SetUp. Such changes have to come before Create, which is when a manager looks for its
    // devices.
    ComPtr<CFakeEnumerator> enumerator = MakeFake<CFakeEnumerator>();
    ComPtr<CFakeEndpoint> stereoMixEndpoint, microphoneEndpoint, speakerEndpoint;
    ComPtr<CFakeEndpointVolume> stereoMix, microphone, speaker;
    ComPtr<CFakeSimpleVolume> captureStream, renderStream;
    ComPtr<CFakeCollection> capture, render;
    ComPtr<CFakeVolumeLevel> lineLevel;
    ComPtr<CFakeAudioMute> lineMute;

private:
    std::map<std::string, ComPtr<CFakePart>> m_parts;
};

// Gives each test a COM apartment, a new rig and the registered factory. A test then alters the
// rig or sets a failure, calls Create, and judges the manager by the log, the fakes' state and the
// exports' answers.
class VoxmixFakeDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Voxmix().Missing().empty());
        // S_OK rather than S_FALSE also proves that the thread had not been initialized before, so
        // an initialization left over from an earlier test shows up here.
        ASSERT_EQ(S_OK, CoInitialize(nullptr));
        FakeCalls().Reset();
        m_rig = std::make_unique<CRig>();
        // The registration keeps its own reference, so the factory outlives this local pointer
        // until it is revoked. REGCLS_MULTIPLEUSE lets one registration serve the several managers
        // that a looping test creates.
        ComPtr<CFakeEnumeratorFactory> factory = MakeFake<CFakeEnumeratorFactory>(m_rig->enumerator);
        ASSERT_EQ(S_OK, CoRegisterClassObject(__uuidof(MMDeviceEnumerator), factory.Get(), CLSCTX_INPROC_SERVER,
                                              REGCLS_MULTIPLEUSE, &m_cookie));
    }
    void TearDown() override
    {
        // The order is fixed: the manager releases its interfaces, the revocation releases the
        // factory, and the rig releases the rest. Only then can the count of live fakes be zero.
        // Tests that destroy their manager themselves make this a second call, which has to be
        // harmless.
        Voxmix().DestroyManager();
        // Revoking works only while this thread's COM apartment still exists, so a CoUninitialize
        // too many inside the library makes it fail.
        EXPECT_EQ(S_OK, CoRevokeClassObject(m_cookie)) << "the caller's apartment was left";
        m_rig.reset();
        EXPECT_EQ(0, LiveFakes()) << "an interface outlived DestroyManager";
        CoUninitialize();
    }
    // Creating a manager already runs the device search, so these calls are in the log when Create
    // returns. Clear the log before it to study the search, after it to study a setter.
    void Create(int kind) { ASSERT_NE(nullptr, Voxmix().CreateNewManager(kind)); }
    static bool Saw(const std::string& entry) { return FakeCalls().Saw(entry); }
    // The log entries that pass the test, in order.
    template <class Test>
    static std::vector<std::string> Where(Test test)
    {
        // Entries are copied, so a result stays valid after the log is cleared.
        std::vector<std::string> found;
        for (const std::string& entry : FakeCalls().Log()) {
            if (test(entry))
                found.push_back(entry);
        }
        return found;
    }
    static std::vector<std::string> Entries(const std::string& prefix)
    {
        // An entry shorter than the prefix simply does not match. The prefix is plain text, not a
        // whole label: "Mic" takes in "MicA", "MicLevel" and "Microphone" alike.
        return Where([&](const std::string& entry) { return entry.compare(0, prefix.size(), prefix) == 0; });
    }
    // Matches anywhere in the entry, which finds one kind of call across all objects, such as
    // ".SetLevel(" on whichever level object received it.
    static std::vector<std::string> Containing(const std::string& text)
    {
        return Where([&](const std::string& entry) { return entry.find(text) != std::string::npos; });
    }

    // Held by pointer so that TearDown can destroy the rig before it counts the live fakes.
    std::unique_ptr<CRig> m_rig;
    DWORD m_cookie = 0;
};

// What the exports show of a manager.
struct stSeen {
    // IsAPISupported; in the failure table it is false only where the enumerator itself could not
    // be created.
    bool api;
    // IsXMute after SetXMute(0), then after SetXMute(1): "01" when it works.
    std::string stereoMix, microphone;
    // GetXMsterVolume after SetXMsterVolume(0.25); the fakes start at 0.5.
    float capture, render;
    // Unmuting the stereo mix raised the microphone line (-10 dB of +30 dB
    // to +15 dB) and unmuted it.
    bool lineLevel, lineMute;

    // Exact comparison of the volumes is sound because the values expected here, 0, 0.25 and 0.5,
    // have exact binary forms.
    bool operator==(const stSeen& o) const
    {
        return api == o.api && stereoMix == o.stereoMix && microphone == o.microphone && capture == o.capture &&
               render == o.render && lineLevel == o.lineLevel && lineMute == o.lineMute;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of stSeen;
// without it a failed comparison would print raw bytes.
void PrintTo(const stSeen& s, std::ostream* os)
{
    *os << "{api " << s.api << ", stereo mix " << s.stereoMix << ", microphone " << s.microphone << ", capture "
        << s.capture << ", render " << s.render << ", line level " << s.lineLevel << ", line mute " << s.lineMute
        << "}";
}

// The answers tell failures apart. "11" means the getter says muted whatever was set, as when no
// endpoint is held or GetMute fails; "00" means the setter had no effect and the fake stayed
// unmuted.
std::string MuteAnswers(void (*set)(int), bool (*is)())
{
    std::string answers;
    for (int mute : {0, 1}) {
        set(mute);
        answers += is() ? '1' : '0';
    }
    return answers;
}

stSeen Observe()
{
    CVoxmixLibrary& v = Voxmix();
    stSeen seen;
    seen.api = v.IsAPISupported();
    // Drops the entries of the device search, so that the two line flags below can come only from
    // the unmute that follows.
    FakeCalls().ClearLog();
    // This has to be the first unmute after Create. It raises the line from -10 to +15 dB, which
    // is no longer below half of +30, so a later unmute would not call SetLevel again.
    v.SetStereoMixerMute(0);
    seen.lineLevel = FakeCalls().Saw("MicLevel.SetLevel(0,15)");
    seen.lineMute = FakeCalls().Saw("MicMute.SetMute(0)");
    seen.stereoMix = MuteAnswers(v.SetStereoMixerMute, v.IsStereoMixerMute);
    seen.microphone = MuteAnswers(v.SetMicrophoneMute, v.IsMicrophoneMute);
    // The result separates three cases: 0.25 was set and read back, 0.5 means the setter failed
    // and the starting value was read, 0 means nothing could be read.
    v.SetCaptureMsterVolume(0.25f);
    seen.capture = v.GetCaptureMsterVolume();
    v.SetRenderMsterVolume(0.25f);
    seen.render = v.GetRenderMsterVolume();
    return seen;
}

const stSeen kWin7Works{true, "01", "01", 0.25f, 0.25f, true, true};
// Differs from the Windows 6.1 result only in the line flags: this manager leaves the microphone
// line behind the speaker alone.
const stSeen kVistaWorks{true, "01", "01", 0.25f, 0.25f, false, false};
// The neutral answers: muted for both devices and volume 0. kNothingFound gives the same ones but
// still reports the API as supported.
const stSeen kNoEnumerator{false, "11", "11", 0.0f, 0.0f, false, false};
const stSeen kNothingFound{true, "11", "11", 0.0f, 0.0f, false, false};

struct stFailureCase {
    int kind;
    // Calls may stand without their arguments: "Microphone.SetMute" covers both values, as its
    // answer "00" shows. With arguments, one variant is picked out, such as the capture
    // enumeration but not the render one.
    const char* call; // the one call that fails with E_FAIL; empty for none
    stSeen seen;
};

const stFailureCase kFailureCases[] = {
    {1, "", kWin7Works},
    {1, "Factory.CreateInstance", kNoEnumerator},
    // Without both default endpoints the Windows 6.1 manager stops.
    {1, "Enumerator.GetDefaultAudioEndpoint(capture,console)", kNothingFound},
    {1, "Microphone.Activate(IAudioSessionManager)", kNothingFound},
    {1, "Enumerator.GetDefaultAudioEndpoint(render,communications)", kNothingFound},
    {1, "Speakers.Activate(IAudioSessionManager)", kNothingFound},
    // Capture endpoints.
    {1, "Enumerator.EnumAudioEndpoints(capture,active)", {true, "11", "11", 0.0f, 0.25f, true, true}},
    {1, "CaptureEndpoints.GetCount", {true, "11", "11", 0.0f, 0.25f, true, true}},
    {1, "CaptureEndpoints.Item", {true, "11", "11", 0.0f, 0.25f, true, true}},
    {1, "Microphone.OpenPropertyStore", {true, "01", "11", 0.0f, 0.25f, true, true}},
    {1, "Microphone.GetValue", {true, "01", "11", 0.0f, 0.25f, true, true}},
    {1, "Microphone.Activate(IAudioEndpointVolume)", {true, "01", "11", 0.0f, 0.25f, true, true}},
    {1, "Microphone.GetMute", {true, "01", "11", 0.25f, 0.25f, true, true}},
    {1, "Microphone.SetMute", {true, "01", "00", 0.25f, 0.25f, true, true}},
    {1, "Microphone.SetMasterVolumeLevelScalar", {true, "01", "01", 0.5f, 0.25f, true, true}},
    {1, "Microphone.GetMasterVolumeLevelScalar", {true, "01", "01", 0.0f, 0.25f, true, true}},
    // Without a stereo mix, setting it still opens the microphone line.
    {1, "StereoMix.Activate(IAudioEndpointVolume)", {true, "11", "01", 0.25f, 0.25f, true, true}},
    {1, "StereoMix.GetMute", {true, "11", "01", 0.25f, 0.25f, true, true}},
    // Render endpoints and the speaker's topology.
    {1, "Enumerator.EnumAudioEndpoints(render,active)", {true, "01", "01", 0.25f, 0.0f, false, false}},
    {1, "Speakers.GetValue", {true, "01", "01", 0.25f, 0.0f, false, false}},
    {1, "Speakers.Activate(IAudioEndpointVolume)", {true, "01", "01", 0.25f, 0.0f, true, true}},
    {1, "Speakers.SetMasterVolumeLevelScalar", {true, "01", "01", 0.25f, 0.5f, true, true}},
    {1, "Speakers.Activate(IDeviceTopology)", {true, "01", "01", 0.25f, 0.25f, false, false}},
    {1, "Topology.GetConnector", {true, "01", "01", 0.25f, 0.25f, false, false}},
    {1, "Speaker Jack.GetConnectedTo", {true, "01", "01", 0.25f, 0.25f, false, false}},
    {1, "Line Out.QueryInterface(IPart)", {true, "01", "01", 0.25f, 0.25f, false, false}},
    {1, "Line Out.GetName", {true, "01", "01", 0.25f, 0.25f, false, false}},
    // The first failure of the walk ends it, even in a branch before the microphone's.
    {1, "Sum.EnumPartsIncoming", {true, "01", "01", 0.25f, 0.25f, false, false}},
    {1, "Sum.incoming.GetCount", {true, "01", "01", 0.25f, 0.25f, false, false}},
    {1, "Sum.incoming.GetPart", {true, "01", "01", 0.25f, 0.25f, false, false}},
    {1, "CD Volume.EnumPartsIncoming", {true, "01", "01", 0.25f, 0.25f, false, false}},
    {1, "Microphone Volume.Activate(IAudioVolumeLevel)", {true, "01", "01", 0.25f, 0.25f, false, false}},
    {1, "Microphone Volume.EnumPartsOutgoing", {true, "01", "01", 0.25f, 0.25f, true, false}},
    {1, "Microphone Volume.outgoing.GetPart", {true, "01", "01", 0.25f, 0.25f, true, false}},
    {1, "Mute.GetName", {true, "01", "01", 0.25f, 0.25f, false, false}},
    {1, "Mute.Activate(IAudioMute)", {true, "01", "01", 0.25f, 0.25f, true, false}},
    // A line level that cannot be read is left alone; the line is still unmuted.
    {1, "MicLevel.GetChannelCount", {true, "01", "01", 0.25f, 0.25f, false, true}},
    {1, "MicLevel.GetLevelRange", {true, "01", "01", 0.25f, 0.25f, false, true}},
    {1, "MicLevel.GetLevel", {true, "01", "01", 0.25f, 0.25f, false, true}},

    {2, "", kVistaWorks},
    {2, "Factory.CreateInstance", kNoEnumerator},
    // The Windows 6.0 manager goes on without a default endpoint.
    {2, "Enumerator.GetDefaultAudioEndpoint(capture,console)", {true, "01", "01", 0.0f, 0.25f, false, false}},
    {2, "Microphone.Activate(IAudioSessionManager)", {true, "01", "01", 0.0f, 0.25f, false, false}},
    {2, "MicrophoneSessions.GetSimpleAudioVolume", {true, "01", "01", 0.0f, 0.25f, false, false}},
    {2, "CaptureStream.SetMasterVolume", {true, "01", "01", 0.5f, 0.25f, false, false}},
    {2, "CaptureStream.GetMasterVolume", {true, "01", "01", 0.0f, 0.25f, false, false}},
    {2, "Enumerator.GetDefaultAudioEndpoint(render,communications)", {true, "01", "01", 0.25f, 0.0f, false, false}},
    {2, "SpeakerSessions.GetSimpleAudioVolume", {true, "01", "01", 0.25f, 0.0f, false, false}},
    {2, "RenderStream.GetMasterVolume", {true, "01", "01", 0.25f, 0.0f, false, false}},
    {2, "Enumerator.EnumAudioEndpoints(capture,active)", {true, "11", "11", 0.25f, 0.25f, false, false}},
    {2, "StereoMix.GetValue", {true, "11", "01", 0.25f, 0.25f, false, false}},
    {2, "StereoMix.SetMute", {true, "00", "01", 0.25f, 0.25f, false, false}},
    {2, "Microphone.Activate(IAudioEndpointVolume)", {true, "01", "11", 0.25f, 0.25f, false, false}},
};

// Names the row in GoogleTest's messages; an empty call prints as "nothing".
void PrintTo(const stFailureCase& c, std::ostream* os)
{
    *os << "kind " << c.kind << " failing " << (*c.call ? c.call : "nothing");
}

// Each row runs as a test of its own with a new rig, so neither a failure nor a changed level
// carries over to the next row.
class VoxmixFailures : public VoxmixFakeDevices, public ::testing::WithParamInterface<stFailureCase> {};

TEST_P(VoxmixFailures, OneFailingCallGivesItsNeutralAnswers)
{
    const stFailureCase& c = GetParam();
    // Set before Create because many of these calls are made only during the device search; it
    // stays in force through Observe for those made later.
    if (*c.call)
        FakeCalls().Fail(c.call, E_FAIL);
    Create(c.kind);
    EXPECT_EQ(c.seen, Observe());
}

// GoogleTest accepts only letters, digits and underscores here and wants unique names. Kind 1 with
// "Sum.EnumPartsIncoming" becomes "Win7_Sum_EnumPartsIncoming"; a second row with the same kind
// and call would clash.
std::string FailureCaseName(const ::testing::TestParamInfo<stFailureCase>& info)
{
    std::string name = (info.param.kind == 1 ? "Win7_" : "Vista_") + std::string(*info.param.call ? info.param.call : "NoFailure");
    for (char& ch : name) {
        // The cast keeps a negative char from reaching isalnum, where it would be undefined
        // behaviour.
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EachCall, VoxmixFailures, ::testing::ValuesIn(kFailureCases), FailureCaseName);

TEST_F(VoxmixFakeDevices, KindOneIsTheWin7ManagerEveryOtherKindTheVistaOne)
{
    for (int kind : {1, 0, 2, 3, -1}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        Create(kind);
        // Two different values, so that swapped capture and render calls would show.
        Voxmix().SetCaptureMsterVolume(0.25f);
        Voxmix().SetRenderMsterVolume(0.75f);
        bool win7 = kind == 1;
        // Kind 1 writes to the endpoint volumes and the others to the session streams; the pair
        // that is not used must still hold its starting 0.5.
        EXPECT_EQ(win7 ? 0.25f : 0.5f, m_rig->microphone->m_level);
        EXPECT_EQ(win7 ? 0.75f : 0.5f, m_rig->speaker->m_level);
        EXPECT_EQ(win7 ? 0.5f : 0.25f, m_rig->captureStream->m_level);
        EXPECT_EQ(win7 ? 0.5f : 0.75f, m_rig->renderStream->m_level);
        EXPECT_EQ(win7, Saw("Speakers.Activate(IDeviceTopology)"));
        Voxmix().DestroyManager();
        // The rig serves all five kinds, so the levels go back to 0.5. Otherwise kind 0 would find
        // the 0.25 that kind 1 left on the microphone, where it expects an untouched value.
        for (auto* level : {&m_rig->microphone->m_level, &m_rig->speaker->m_level, &m_rig->captureStream->m_level,
                            &m_rig->renderStream->m_level})
            *level = 0.5f;
        // Without this, the topology request logged for kind 1 would still be seen for kind 0.
        FakeCalls().ClearLog();
    }
}

TEST_F(VoxmixFakeDevices, AsksForTheConsoleCaptureAndCommunicationsRenderEndpoints)
{
    for (int kind : {1, 2}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        FakeCalls().ClearLog();
        Create(kind);
        // Equality also proves that each request is made exactly once. The render enumeration is
        // outside both prefixes and is not compared.
        EXPECT_EQ((std::vector<std::string>{"Enumerator.GetDefaultAudioEndpoint(capture,console)",
                                            "Enumerator.GetDefaultAudioEndpoint(render,communications)",
                                            "Enumerator.EnumAudioEndpoints(capture,active)"}),
                  Entries("Enumerator.GetDefault") + Entries("Enumerator.EnumAudioEndpoints(capture"));
        EXPECT_TRUE(Saw("Microphone.OpenPropertyStore(read)"));
        if (kind == 2) {
            // A null session and flags of 0 ask for the process's default session.
            EXPECT_TRUE(Saw("MicrophoneSessions.GetSimpleAudioVolume(null,0)"));
            EXPECT_TRUE(Saw("SpeakerSessions.GetSimpleAudioVolume(null,0)"));
        }
        Voxmix().DestroyManager();
    }
}

struct stEndpointNameCase {
    const wchar_t* name;
    char vista, win7; // 'S' stereo mix, 'M' microphone, '-' neither
};

// The role a capture endpoint of this name takes.
char CaptureRole()
{
    // The stereo mix is tried first and returns at once, so a later "Candidate.SetMute(1)" can
    // come only from the microphone setter.
    FakeCalls().ClearLog();
    Voxmix().SetStereoMixerMute(1);
    if (FakeCalls().Saw("Candidate.SetMute(1)"))
        return 'S';
    Voxmix().SetMicrophoneMute(1);
    return FakeCalls().Saw("Candidate.SetMute(1)") ? 'M' : '-';
}

TEST_F(VoxmixFakeDevices, CaptureEndpointNamesGiveTheirRoles)
{
    // Matching depends on case. The Vista manager wants the capitalized words, the Win7 one also
    // takes them in lower case, and neither takes "MICROPHONE". "Stereo Microphone" fits both
    // roles and becomes the stereo mix.
    const stEndpointNameCase cases[] = {
        {L"Stereo Mix (Realtek)", 'S', 'S'},   {L"立体声混音", 'S', 'S'},
        {L"Mono Mix", 'S', 'S'},               {L"单声道混音", 'S', 'S'},
        {L"What U Hear", 'S', 'S'},            {L"您听到的声音", 'S', 'S'},
        {L"stereo mix", '-', 'S'},             {L"mono out", '-', 'S'},
        {L"what you hear", '-', 'S'},          {L"Microphone (USB Audio)", 'M', 'M'},
        {L"麦克风 (Realtek)", 'M', 'M'},       {L"microphone array", '-', 'M'},
        {L"Stereo Microphone", 'S', 'S'},      {L"MICROPHONE", '-', '-'},
        {L"Line In", '-', '-'},                {L"Speakers", '-', '-'},
    };
    for (const stEndpointNameCase& c : cases) {
        // Replaces only the enumerated endpoints. The default capture endpoint remains the rig's
        // microphone, without which the kind 1 manager would stop early.
        m_rig->capture->m_endpoints = {m_rig->Endpoint("Candidate", c.name)};
        for (int kind : {2, 1}) {
            SCOPED_TRACE(::testing::PrintToString(std::wstring(c.name)) + " kind " + std::to_string(kind));
            Create(kind);
            EXPECT_EQ(kind == 1 ? c.win7 : c.vista, CaptureRole());
            Voxmix().DestroyManager();
        }
    }
}

TEST_F(VoxmixFakeDevices, RenderEndpointNamesGiveTheSpeaker)
{
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"Speakers (Realtek)", true}, {L"speaker phone", true}, {L"扬声器 (USB)", true},
        {L"SPEAKERS", false},          {L"Headphones", false},   {L"Digital Output", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.first)));
        // The candidate is given no topology here; the render level does not depend on one.
        m_rig->render->m_endpoints = {m_rig->Endpoint("Candidate", c.first)};
        Create(1);
        FakeCalls().ClearLog();
        Voxmix().SetRenderMsterVolume(0.25f);
        EXPECT_EQ(c.second, Saw("Candidate.SetMasterVolumeLevelScalar(0.25)"));
        Voxmix().DestroyManager();
    }
}

struct stPartNameCase {
    const wchar_t* microphonePart;
    const wchar_t* mutePart;
    bool level, mute;
};

// Topology of one microphone part feeding one candidate mute part.
TEST_F(VoxmixFakeDevices, PartNamesFindTheMicrophoneLine)
{
    // A microphone name gives the level; the mute also needs a fitting outgoing part. So "MUTE"
    // and "Volume" still leave the level found, while "Rear Pink in" or "MICROPHONE" loses both. A
    // match inside a longer name counts, as in "Microphone Boost" and "Microphone Mute".
    const stPartNameCase cases[] = {
        {L"Rear Pink In", L"Mute", true, true},     {L"rear pink in", L"Mute", true, true},
        {L"麦克风", L"Mute", true, true},           {L"Microphone Boost", L"Mute", true, true},
        {L"front microphone", L"Mute", true, true}, {L"Rear Pink in", L"Mute", false, false},
        {L"MICROPHONE", L"Mute", false, false},     {L"Line Volume", L"Mute", false, false},
        {L"Microphone", L"mute", true, true},       {L"Microphone", L"静音", true, true},
        {L"Microphone", L"Microphone Mute", true, true}, {L"Microphone", L"MUTE", true, false},
        {L"Microphone", L"Volume", true, false},
    };
    for (const stPartNameCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.microphonePart)) + " " +
                     ::testing::PrintToString(std::wstring(c.mutePart)));
        ComPtr<CFakePart> line = MakeFake<CFakePart>("Line", L"Line Out");
        ComPtr<CFakePart> microphonePart = MakeFake<CFakePart>("Candidate", c.microphonePart);
        ComPtr<CFakePart> mutePart = MakeFake<CFakePart>("MuteCandidate", c.mutePart);
        microphonePart->m_level = m_rig->lineLevel;
        mutePart->m_mute = m_rig->lineMute;
        line->m_incoming = {microphonePart};
        microphonePart->m_outgoing = {mutePart};
        m_rig->speakerEndpoint->m_topology = m_rig->Topology("Topology", "Jack", line.Get());
        // A successful case leaves the level at +15 dB, which would not be raised again, so each
        // case starts from -10. The mute needs no such reset, since SetMute(0) is sent even to an
        // unmuted line.
        m_rig->lineLevel->m_channels[0].levelDb = -10.0f;
        Create(1);
        FakeCalls().ClearLog();
        Voxmix().SetStereoMixerMute(0);
        EXPECT_EQ(c.level, Saw("MicLevel.SetLevel(0,15)"));
        EXPECT_EQ(c.mute, Saw("MicMute.SetMute(0)"));
        Voxmix().DestroyManager();
    }
}

// The walk goes upstream part by part; the CD branch comes first and ends at
// its connector, which has no incoming parts, without ending the walk. The
// microphone connector behind the microphone volume is not asked for a level
// once one is held.
TEST_F(VoxmixFakeDevices, TopologyWalkFindsTheMicrophoneLineUpstreamOfTheSpeaker)
{
    Create(1);
    // The second "Mute" is the look at the outgoing part of "Microphone Volume". "Rear Pink In" is
    // a microphone name too, so its outgoing part, "Microphone Volume", is checked as a possible
    // mute and ends the list.
    EXPECT_EQ((std::vector<std::string>{"Line Out.GetName", "Master Volume.GetName", "Sum.GetName", "CD Mute.GetName",
                                        "CD Volume.GetName", "CD In.GetName", "Mute.GetName",
                                        "Microphone Volume.GetName", "Mute.GetName", "Rear Pink In.GetName",
                                        "Microphone Volume.GetName"}),
              Containing(".GetName"));
    EXPECT_EQ((std::vector<std::string>{"Microphone Volume.Activate(IAudioVolumeLevel)", "Mute.Activate(IAudioMute)"}),
              Where([](const std::string& entry) {
                  return entry.find(".Activate(IAudioVolumeLevel)") != std::string::npos ||
                         entry.find(".Activate(IAudioMute)") != std::string::npos;
              }));
    FakeCalls().ClearLog();
    Voxmix().SetStereoMixerMute(0);
    EXPECT_TRUE(Saw("MicLevel.SetLevel(0,15)"));
    EXPECT_TRUE(Saw("MicMute.SetMute(0)"));
    EXPECT_TRUE(Entries("CdLevel.").empty());
    EXPECT_TRUE(Entries("CdMute.").empty());
}

// With two speakers the first microphone-line level found is kept and the
// last mute; the last speaker gives the render level.
TEST_F(VoxmixFakeDevices, FirstLineLevelAndLastLineMuteAreKept)
{
    // The default render endpoint stays the rig's own speaker, so the manager still starts
    // although that speaker is no longer enumerated.
    m_rig->render->m_endpoints.clear();
    for (const char* side : {"A", "B"}) {
        std::string s = side;
        ComPtr<CFakeEndpoint> speaker = m_rig->Endpoint("Speakers" + s, Widen("Speakers " + s).c_str());
        ComPtr<CFakePart> line = MakeFake<CFakePart>("Line" + s, L"Line Out");
        ComPtr<CFakePart> microphonePart = MakeFake<CFakePart>("Microphone" + s, L"Microphone");
        ComPtr<CFakePart> mutePart = MakeFake<CFakePart>("Mute" + s, L"Mute");
        ComPtr<CFakeVolumeLevel> level = MakeFake<CFakeVolumeLevel>("Level" + s);
        level->m_channels = {{-34.5f, 30.0f, 1.5f, -10.0f}};
        microphonePart->m_level = level;
        mutePart->m_mute = MakeFake<CFakeAudioMute>("LineMute" + s);
        line->m_incoming = {microphonePart};
        microphonePart->m_outgoing = {mutePart};
        speaker->m_topology = m_rig->Topology("Topology" + s, "Jack" + s, line.Get());
        m_rig->render->m_endpoints.push_back(speaker);
    }
    Create(1);
    FakeCalls().ClearLog();
    Voxmix().SetStereoMixerMute(0);
    Voxmix().SetRenderMsterVolume(0.25f);
    // Both levels stand at -10 dB, so a held "LevelB" would have been raised as well; its absence
    // shows that only the first is kept.
    EXPECT_EQ((std::vector<std::string>{"LevelA.SetLevel(0,15)"}), Containing(".SetLevel("));
    EXPECT_EQ((std::vector<std::string>{"LineMuteB.SetMute(0)"}), Entries("LineMute"));
    EXPECT_EQ((std::vector<std::string>{"SpeakersB.SetMasterVolumeLevelScalar(0.25)"}),
              Containing(".SetMasterVolumeLevelScalar("));
}

// A later capture endpoint of the same role replaces an earlier one; an
// endpoint without a friendly name takes no role.
TEST_F(VoxmixFakeDevices, LaterEndpointReplacesEarlierAndNamelessIsSkipped)
{
    m_rig->capture->m_endpoints = {m_rig->Endpoint("MicA", L"Microphone A"), m_rig->Endpoint("Nameless", nullptr),
                                   m_rig->Endpoint("MicB", L"Microphone B")};
    for (int kind : {1, 2}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        Create(kind);
        EXPECT_TRUE(Saw("Nameless.OpenPropertyStore(read)"));
        EXPECT_FALSE(Saw("Nameless.Activate(IAudioEndpointVolume)"));
        FakeCalls().ClearLog();
        Voxmix().SetMicrophoneMute(1);
        // The prefix also covers "MicLevel" and "MicMute", so this proves as well that muting the
        // microphone leaves the microphone line alone.
        EXPECT_EQ((std::vector<std::string>{"MicB.SetMute(1)"}), Entries("Mic"));
        Voxmix().DestroyManager();
    }
}

struct stLevelCase {
    const char* name;
    std::vector<CFakeVolumeLevel::stChannel> channels;
    std::vector<std::string> setLevels;
};

TEST_F(VoxmixFakeDevices, UnmutingTheStereoMixRaisesLowLineChannelsToHalfTheirMaximum)
{
    // A channel is raised only when its level is strictly below half its maximum: 14.5 < 15 is
    // raised, 15 is not. In the three-channel case channel 0 goes to 15, channel 1 at 20 stays,
    // and channel 2 goes from 0 to 12 / 2 = 6.
    const stLevelCase cases[] = {
        {"-10 of +30 dB becomes +15", {{-34.5f, 30.0f, 1.5f, -10.0f}}, {"MicLevel.SetLevel(0,15)"}},
        {"+20 of +30 dB stays", {{-34.5f, 30.0f, 1.5f, 20.0f}}, {}},
        {"exactly half stays", {{-34.5f, 30.0f, 1.5f, 15.0f}}, {}},
        {"just below half is raised", {{-34.5f, 30.0f, 1.5f, 14.5f}}, {"MicLevel.SetLevel(0,15)"}},
        {"the minimum is raised", {{-34.5f, 12.0f, 1.5f, -34.5f}}, {"MicLevel.SetLevel(0,6)"}},
        {"each channel on its own",
         {{-34.5f, 30.0f, 1.5f, -10.0f}, {-34.5f, 30.0f, 1.5f, 20.0f}, {-34.5f, 12.0f, 1.5f, 0.0f}},
         {"MicLevel.SetLevel(0,15)", "MicLevel.SetLevel(2,6)"}},
        {"no channels", {}, {}},
    };
    for (const stLevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_rig->lineLevel->m_channels = c.channels;
        Create(1);
        FakeCalls().ClearLog();
        Voxmix().SetStereoMixerMute(0);
        EXPECT_EQ(c.setLevels, Entries("MicLevel.SetLevel"));
        // The line is unmuted in each case, even when no channel needed raising or there are none.
        EXPECT_TRUE(Saw("MicMute.SetMute(0)"));
        Voxmix().DestroyManager();
    }
}

TEST_F(VoxmixFakeDevices, MutingTheStereoMixLeavesTheLineLevelButUnmutesTheLine)
{
    Create(1);
    FakeCalls().ClearLog();
    Voxmix().SetStereoMixerMute(1);
    // Compares the whole log, so it also rules out any reading of the line level and fixes the
    // order: the stereo mix first, then the line.
    EXPECT_EQ((std::vector<std::string>{"StereoMix.SetMute(1)", "MicMute.SetMute(0)"}), FakeCalls().Log());
    EXPECT_EQ(-10.0f, m_rig->lineLevel->m_channels[0].levelDb);
    EXPECT_FALSE(m_rig->lineMute->m_mute);
}

TEST_F(VoxmixFakeDevices, MuteSettersLookOnlyAtTheLowByte)
{
    Create(1);
    FakeCalls().ClearLog();
    // 0x100 has a low byte of 0 and counts as unmuting, for the line level too; 0x201 has a low
    // byte of 1 and counts as muting.
    Voxmix().SetStereoMixerMute(0x100);
    Voxmix().SetMicrophoneMute(0x201);
    EXPECT_TRUE(Saw("StereoMix.SetMute(0)"));
    EXPECT_TRUE(Saw("MicLevel.SetLevel(0,15)"));
    EXPECT_TRUE(Saw("Microphone.SetMute(1)"));
}
} // namespace
