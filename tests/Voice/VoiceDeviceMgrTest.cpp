// The sound-device manager over a mixer of plain records and, on Windows
// 6.x, over the real Voxmix.dll, whose device enumerator is the fake one of
// the Voxmix tests while it is registered. The Windows version is pinned
// per test through the same seam as the mixer.
#include "FakeSoundSystem.h"
#include "Voice/VoiceDeviceMgr.h"
#include "Voxmix/FakeAudio.h"

#include "Support/LogCapture.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The two destination types serve as lookup keys for WaveIn() and Speakers(), the three control
// types as keys for Control(), so a test reads back the very record the manager writes to.
const DWORD kWaveIn = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
const DWORD kSpeakers = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
const DWORD kMute = MIXERCONTROL_CONTROLTYPE_MUTE;
const DWORD kVolume = MIXERCONTROL_CONTROLTYPE_VOLUME;
const DWORD kMux = MIXERCONTROL_CONTROLTYPE_MUX;

stFakeLine Line(DWORD dwType, const std::wstring& name, std::vector<stFakeControl> controls = {})
{
    return {dwType, name, std::move(controls)};
}

// A card as Windows XP shows it: the recording line selects among CD,
// microphone and stereo mix (its items in reverse order of the sources), the
// speakers line plays the microphone back.
stFakeMixer SelectorCard(const std::wstring& name)
{
    stFakeDestination waveIn;
    waveIn.line = Line(kWaveIn, L"Recording Control", {FakeControl(kVolume, 30000), FakeControl(kMux)});
    // With three sources, item i stands for source 2 - i, so TRUE in item 2 means "CD Volume" is
    // selected at the start. Neither the microphone nor the stereo mix is, which lets a test see a
    // move to either of them.
    waveIn.line.Control(kMux).items = {FALSE, FALSE, TRUE};
    waveIn.sources = {Line(MIXERLINE_COMPONENTTYPE_SRC_ANALOG, L"CD Volume"),
                      Line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, L"Microphone Volume"),
                      Line(MIXERLINE_COMPONENTTYPE_SRC_ANALOG, L"Stereo Mix")};
    stFakeDestination speakers;
    speakers.line = Line(kSpeakers, L"Master Volume", {FakeControl(kVolume, 40000)});
    // Playback of the microphone starts unmuted and at 1000, far below half of 65535, so both a
    // mute and a lift of the volume leave a visible trace.
    speakers.sources = {Line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, L"Microphone",
                             {FakeControl(kMute, 0), FakeControl(kVolume, 1000)})};
    return {name, {waveIn, speakers}};
}

// A card whose recording sources carry mute controls of their own.
stFakeMixer MuteCard(const std::wstring& name)
{
    stFakeDestination waveIn;
    waveIn.line = Line(kWaveIn, L"Recording Control", {FakeControl(kVolume, 32767)});
    // This microphone has a mute and an on/off control but no volume, and the card has no
    // selector, so its sources can be muted independently of each other.
    waveIn.sources = {Line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, L"Microphone",
                           {FakeControl(kMute, 0), FakeControl(MIXERCONTROL_CONTROLTYPE_ONOFF, 0, L"Mic Boost")}),
                      Line(MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY, L"立体声混音", {FakeControl(kMute, 0)})};
    stFakeDestination speakers;
    speakers.line = Line(kSpeakers, L"Master Volume", {FakeControl(kVolume, 40000)});
    return {name, {waveIn, speakers}};
}

// Playback only, listed before the cards.
stFakeMixer SpeakersOnly()
{
    // There is no recording destination here. Placed first in the list, this mixer makes a search
    // for a capture device go past index 0, while the search for an output device stops there.
    stFakeDestination speakers;
    speakers.line = Line(kSpeakers, L"Master Volume", {FakeControl(kVolume, 1)});
    return {L"Speakers Only", {speakers}};
}

std::string Ansi(const wchar_t* pszText)
{
    // The log is captured as narrow bytes, so expected text written as a wide literal has to be
    // converted the same way before it can be searched for.
    return appWideToAnsi(pszText);
}

// The current user's chosen devices, put back as they were at the end.
class CSoundMapper {
public:
    CSoundMapper()
    {
        // The key is created if it is missing, so Set() has a key to write to even for a user who
        // never chose a device.
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Multimedia\\Sound Mapper", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &m_hKey, nullptr);
        // The size goes in as bytes, not characters: 512 characters of two bytes give 1024.
        DWORD cb = sizeof(m_szSaved);
        m_bSaved = RegQueryValueExW(m_hKey, L"Record", nullptr, nullptr, reinterpret_cast<BYTE*>(m_szSaved), &cb) ==
                   ERROR_SUCCESS;
        // Each test starts without a recorded choice, otherwise the devices of the machine running
        // the tests would decide the outcome.
        Clear();
    }
    ~CSoundMapper()
    {
        // A value that was absent before is removed again instead of being written back empty. The
        // key is closed last because both Set() and Clear() work through it.
        if (m_bSaved)
            Set(m_szSaved);
        else
            Clear();
        RegCloseKey(m_hKey);
    }
    // A copy would restore the value a second time and close the same key handle twice.
    CSoundMapper(const CSoundMapper&) = delete;
    CSoundMapper& operator=(const CSoundMapper&) = delete;

    // Deleting a value that is not there just returns an error, which is ignored, so this may be
    // called at any time and repeatedly.
    void Clear() { RegDeleteValueW(m_hKey, L"Record"); }
    void Set(const std::wstring& record)
    {
        // The registry wants the size in bytes with the terminating zero counted: "Card B" has 6
        // characters, so (6 + 1) * 2 = 14.
        RegSetValueExW(m_hKey, L"Record", 0, REG_SZ, reinterpret_cast<const BYTE*>(record.c_str()),
                       static_cast<DWORD>((record.size() + 1) * sizeof(wchar_t)));
    }

private:
    HKEY m_hKey = nullptr;
    wchar_t m_szSaved[512] = {};
    bool m_bSaved = false;
};

class VoiceDeviceMgrTest : public ::testing::Test {
protected:
    // The manager is made on first use, after the test has set up its mixers, registry value and
    // Windows version. Resetting m_pManager and calling this again gives a new manager whose first
    // operation runs anew, including its muting of the stereo mix.
    CVoiceDeviceMgr& Manager()
    {
        if (!m_pManager)
            m_pManager = std::make_unique<CVoiceDeviceMgr>(m_system);
        return *m_pManager;
    }
    // This and Speakers() return references into the fake's own records, so a test can change what
    // the manager will see as well as check what it wrote. Assigning m_mixers replaces the
    // records, so fetch the reference again afterwards.
    stFakeDestination& WaveIn(size_t nMixer = 0) { return m_system.m_mixers[nMixer].Destination(kWaveIn); }
    stFakeDestination& Speakers(size_t nMixer = 0) { return m_system.m_mixers[nMixer].Destination(kSpeakers); }

    // Members are destroyed in reverse order: the manager goes before the sound system it refers
    // to, and the registry value is put back last.
    CSoundMapper m_mapper;
    CFakeSoundSystem m_system;
    std::unique_ptr<CVoiceDeviceMgr> m_pManager;
};

// Half of the range is 65535 / 2 = 32767. A volume of 32766 is lifted to it and answers 0; 32767
// itself is left alone. For the rows left alone the expected answer is twice the volume plus one:
// 32767 gives 65535 and 60000 gives 120001.
TEST_F(VoiceDeviceMgrTest, RaiseLowCaptureVolumeLiftsOnlyBelowHalfTheRange)
{
    struct Case {
        DWORD dwVolume;
        int nAnswer;
        DWORD dwAfter;
    };
    const Case kCases[] = {{32767, 65535, 32767}, {32766, 0, 32767}, {0, 0, 32767}, {60000, 120001, 60000}};
    for (const Case& c : kCases) {
        // A new manager and a new card for each row keep one row's raised volume out of the next.
        m_pManager.reset();
        m_system.m_mixers = {MuteCard(L"Card")};
        WaveIn().line.Control(kVolume).dwValue = c.dwVolume;
        EXPECT_EQ(Manager().RaiseLowCaptureVolume(), c.nAnswer) << c.dwVolume;
        EXPECT_EQ(WaveIn().line.Control(kVolume).dwValue, c.dwAfter) << c.dwVolume;
    }
    // The last manager is still alive here, so a count of zero shows that the operation itself
    // closes its mixers, not the manager's destructor.
    EXPECT_EQ(m_system.m_nOpen, 0) << "a mixer was left open";
}

TEST_F(VoiceDeviceMgrTest, StepsAreAThousandthOfTheRangeAndATenthOfNone)
{
    m_system.m_mixers = {MuteCard(L"Card")};
    // With the maximum at 0 the range is empty, and a thousandth of it would be a step of 0; the
    // expected answer is 0.1 instead.
    WaveIn().line.Control(kVolume).dwMax = 0;
    // A mixer with both lines gives its recording range only.
    EXPECT_DOUBLE_EQ(Manager().GetCaptureVolumeStep(), 0.1);
    EXPECT_DOUBLE_EQ(Manager().GetOutputVolumeStep(), 65.535);

    m_pManager.reset();
    WaveIn().line.Control(kVolume).dwMin = 100;
    WaveIn().line.Control(kVolume).dwMax = 2100;
    // The minimum counts too: (2100 - 100) / 1000 = 2.0, where the maximum alone would give 2.1.
    EXPECT_DOUBLE_EQ(Manager().GetCaptureVolumeStep(), 2.0);
}

// On a card with a selector, a source is mute when it is not the selected one. Microphone and
// stereo mix therefore exclude each other, and muting the stereo mix means selecting the
// microphone.
TEST_F(VoiceDeviceMgrTest, SelectorItemsStandInReverseOrderOfTheSources)
{
    m_system.m_mixers = {SelectorCard(L"Card")};
    // The first operation mutes the stereo mix: the selector takes the
    // microphone (source 1 of 3: item 1).
    EXPECT_FALSE(Manager().IsMicrophoneMute());
    EXPECT_EQ(WaveIn().line.Control(kMux).items, (std::vector<BOOL>{FALSE, TRUE, FALSE}));
    EXPECT_TRUE(Manager().IsMixerStereoMixerMute());
    // Muting the stereo mix also mutes the microphone's playback through the speakers, which the
    // card starts with at 0.
    EXPECT_EQ(Speakers().Source(L"Microphone").Control(kMute).dwValue, 1u);

    // Unmuting selects the stereo mix (source 2: item 0) and opens the
    // microphone's playback, lifted to half of the speaker maximum.
    EXPECT_TRUE(Manager().SetMixerStereoMixerMute(false));
    EXPECT_EQ(WaveIn().line.Control(kMux).items, (std::vector<BOOL>{TRUE, FALSE, FALSE}));
    EXPECT_FALSE(Manager().IsMixerStereoMixerMute());
    // The microphone reports mute although nobody muted it, because the selection has moved on to
    // the stereo mix.
    EXPECT_TRUE(Manager().IsMicrophoneMute());
    EXPECT_EQ(Speakers().Source(L"Microphone").Control(kMute).dwValue, 0u);
    EXPECT_EQ(Speakers().Source(L"Microphone").Control(kVolume).dwValue, 65535u / 2);
}

TEST_F(VoiceDeviceMgrTest, StereoMixWithoutMuteControlOrLineAnswersFalse)
{
    m_system.m_mixers = {SelectorCard(L"Card")};
    // The stereo mix is recognised by its name, so renaming source 2 takes it off the card while
    // the number of sources and selector items stays the same.
    WaveIn().sources[2].name = L"Line In";
    std::string logged;
    // Starting from true makes sure that the false checked below came from the call.
    bool bAnswer = true;
    logged = LoggedBy([&] { bAnswer = Manager().SetMixerStereoMixerMute(false); });
    EXPECT_FALSE(bAnswer);
    // 4294967295 is -1 as an unsigned 32-bit number and stands for a source that was not found; 1
    // is the microphone's place among the sources.
    EXPECT_NE(logged.find("mix index:4294967295,mic index:1 \n"), std::string::npos) << logged;
    // Item 2 is still the CD: without a stereo mix, neither the first operation's muting nor the
    // unmuting asked for may touch the selector.
    EXPECT_EQ(WaveIn().line.Control(kMux).items, (std::vector<BOOL>{FALSE, FALSE, TRUE})) << "the selector was moved";
}

TEST_F(VoiceDeviceMgrTest, MuteControlsMuteTheirLinesAndBoostGoesByName)
{
    m_system.m_mixers = {MuteCard(L"Card")};
    // Asking is itself the first operation, so the control that the card starts with at 0 is
    // already set when the answer comes back.
    EXPECT_TRUE(Manager().IsMixerStereoMixerMute()) << "the first operation mutes the stereo mix";
    EXPECT_TRUE(Manager().SetMicrophoneMute(true));
    EXPECT_TRUE(Manager().IsMicrophoneMute());
    EXPECT_EQ(WaveIn().Source(L"Microphone").Control(kMute).dwValue, 1u);
    EXPECT_TRUE(Manager().SetMixerStereoMixerMute(false));
    // The source's type is auxiliary and its name is the Chinese one for stereo mix, so this
    // passes only if that name is recognised as well as the English one.
    EXPECT_EQ(WaveIn().Source(L"立体声混音").Control(kMute).dwValue, 0u);
    EXPECT_TRUE(Manager().SetMicrophoneBoost(true));
    EXPECT_EQ(WaveIn().Source(L"Microphone").Control(MIXERCONTROL_CONTROLTYPE_ONOFF).dwValue, 1u);
}

TEST_F(VoiceDeviceMgrTest, VolumesGoToTheNamedDestinationOrTheMicrophone)
{
    m_system.m_mixers = {SelectorCard(L"Card")};
    Manager().SetOutputVolume(1234);
    EXPECT_EQ(Speakers().line.Control(kVolume).dwValue, 1234u);
    EXPECT_EQ(Manager().GetOutputVolume(), 1234);
    EXPECT_EQ(Manager().SetCaptureVolume(4321), 0);
    EXPECT_EQ(Manager().GetCaptureVolume(), 4321);

    // A recording line without a volume of its own: the microphone's.
    m_pManager.reset();
    // Replacing the whole list drops the volume control, which sends capture volume calls on to
    // the microphone source. The selector is made anew as well, so its three items have to be
    // filled in again.
    WaveIn().line.controls = {FakeControl(kMux)};
    WaveIn().line.Control(kMux).items = {FALSE, FALSE, TRUE};
    WaveIn().sources[1].controls = {FakeControl(kVolume, 777)};
    EXPECT_EQ(Manager().GetCaptureVolume(), 777);
    EXPECT_EQ(Manager().SetCaptureVolume(888), 0);
    EXPECT_EQ(WaveIn().sources[1].Control(kVolume).dwValue, 888u);
    EXPECT_EQ(m_system.m_nOpen, 0);
}

TEST_F(VoiceDeviceMgrTest, RecordingDeviceFromTheUsersChoiceOrTheFirstMixer)
{
    struct Case {
        const char* name;
        bool bSet;
        std::wstring record;
        const wchar_t* pszExpected;
    };
    // 254 characters fit the 510 bytes with their zero; 255 do not.
    const Case kCases[] = {
        {"present", true, L"Card B", L"Card B"},
        {"missing", false, L"", L"Card A"},
        {"empty", true, L"", L"Card A"},
        {"no such mixer", true, L"Card C", L"Card A"},
        {"over-long", true, L"Card B" + std::wstring(249, L' '), L"Card A"},
    };
    // The over-long record has 6 + 249 = 255 characters, 512 bytes with its zero, which is two
    // more than fit. It then counts as no choice, as do a missing, an empty and an unknown name,
    // and the first mixer that can record is taken.
    for (const Case& c : kCases) {
        m_pManager.reset();
        m_system.m_mixers = {SpeakersOnly(), MuteCard(L"Card A"), MuteCard(L"Card B")};
        if (c.bSet)
            m_mapper.Set(c.record);
        else
            m_mapper.Clear();
        // The old text shows up in the comparison if the call answers true without writing a name.
        wchar_t szName[kSoundDeviceNameChars] = L"stale";
        EXPECT_TRUE(Manager().GetCurrentCaptureDeviceName(szName));
        EXPECT_STREQ(szName, c.pszExpected) << c.name;
        // The buffer still holds the capture device's name, so the output name must really be
        // written over it. The recorded choice has no influence here: the first mixer with
        // speakers is expected in each row.
        EXPECT_TRUE(Manager().GetCurrentOutputDeviceName(szName));
        EXPECT_STREQ(szName, L"Speakers Only") << c.name;
    }
}

TEST_F(VoiceDeviceMgrTest, WithoutMixersNoDeviceIsThereAndTheLogSaysSo)
{
    std::string logged;
    // Both start as true so that the false answers must come from the manager.
    bool bCapture = true, bOutput = true;
    logged = LoggedBy([&] {
        bCapture = Manager().HasCaptureDevice();
        bOutput = Manager().HasOutputDevice();
    });
    EXPECT_FALSE(bCapture);
    EXPECT_FALSE(bOutput);
    EXPECT_NE(logged.find(Ansi(L"没有找到混响设备，需要手工选择录音设备。 \n")), std::string::npos) << logged;
    // Without a mixer the volume reads 0, but the step stays usable: 65535 / 1000 = 65.535 rather
    // than 0.
    EXPECT_EQ(Manager().GetCaptureVolume(), 0);
    EXPECT_DOUBLE_EQ(Manager().GetCaptureVolumeStep(), 65.535);

    m_pManager.reset();
    m_system.m_mixers = {MuteCard(L"Card")};
    EXPECT_TRUE(Manager().HasCaptureDevice());
    EXPECT_TRUE(Manager().HasOutputDevice());
}

// Windows 6.x: the real Voxmix.dll over fake endpoints.
class VoiceDeviceMgrVoxmixTest : public VoiceDeviceMgrTest {
protected:
    void SetUp() override
    {
        // S_OK is demanded, not just success: CoInitialize returns S_FALSE when the thread already
        // has COM running. COM must be up before the class object can be registered below.
        ASSERT_EQ(S_OK, CoInitialize(nullptr));
        FakeCalls().Reset();
        m_enumerator = MakeFake<CFakeEnumerator>();
        m_stereoMix = Endpoint("StereoMix", L"Stereo Mix (Fake Audio)", m_stereoMixEndpoint);
        m_microphone = Endpoint("Microphone", L"Microphone (Fake Audio)", m_microphoneEndpoint);
        m_speaker = Endpoint("Speakers", L"Speakers (Fake Audio)", m_speakerEndpoint);
        m_captureStream = Stream(m_microphoneEndpoint, "CaptureStream");
        m_renderStream = Stream(m_speakerEndpoint, "RenderStream");
        // The stereo mix comes first and the microphone second, while the default capture device
        // is the microphone, so picking the first entry and picking the default give different
        // results.
        m_enumerator->m_capture = MakeCollection("Capture", {m_stereoMixEndpoint, m_microphoneEndpoint});
        m_enumerator->m_render = MakeCollection("Render", {m_speakerEndpoint});
        m_enumerator->m_defaultCapture = m_microphoneEndpoint;
        m_enumerator->m_defaultRender = m_speakerEndpoint;
        ComPtr<CFakeEnumeratorFactory> factory = MakeFake<CFakeEnumeratorFactory>(m_enumerator);
        // From here on, creating an MMDeviceEnumerator in this process yields the fake one. The
        // cookie is what TearDown() needs to end that.
        ASSERT_EQ(S_OK, CoRegisterClassObject(__uuidof(MMDeviceEnumerator), factory.Get(), CLSCTX_INPROC_SERVER,
                                              REGCLS_MULTIPLEUSE, &m_cookie));
        // A mixer card is present as well, so a test can tell from the untouched records which of
        // the two paths an operation did not take.
        m_system.m_mixers = {SelectorCard(L"Card")};
    }
    void TearDown() override
    {
        // The order matters: the manager goes first, then the registration, which keeps the
        // factory alive, then the test's own references. A fake still alive after that is held by
        // someone else, which is what the count below detects. COM is shut down last, once all
        // this is released.
        m_pManager.reset();
        EXPECT_EQ(S_OK, CoRevokeClassObject(m_cookie));
        m_enumerator.Reset();
        m_stereoMixEndpoint.Reset();
        m_microphoneEndpoint.Reset();
        m_speakerEndpoint.Reset();
        m_stereoMix.Reset();
        m_microphone.Reset();
        m_speaker.Reset();
        m_captureStream.Reset();
        m_renderStream.Reset();
        EXPECT_EQ(0, LiveFakes()) << "Voxmix's manager outlived the device manager";
        CoUninitialize();
    }
    // The endpoint goes out through the reference and its volume through the return value. The
    // endpoint shares that volume object, so a level set by the test is the level Voxmix reads.
    static ComPtr<CFakeEndpointVolume> Endpoint(const std::string& label, const wchar_t* pszName,
                                                ComPtr<CFakeEndpoint>& endpoint)
    {
        endpoint = MakeFake<CFakeEndpoint>(label, pszName);
        ComPtr<CFakeEndpointVolume> volume = MakeFake<CFakeEndpointVolume>(label);
        endpoint->m_volume = volume;
        return volume;
    }
    // Hangs a stream volume behind the endpoint by way of a session manager, and returns it so
    // that a test can tell a change of the stream from a change of the device's own volume.
    static ComPtr<CFakeSimpleVolume> Stream(const ComPtr<CFakeEndpoint>& endpoint, const std::string& label)
    {
        ComPtr<CFakeSessionManager> sessions = MakeFake<CFakeSessionManager>(label + "Sessions");
        ComPtr<CFakeSimpleVolume> stream = MakeFake<CFakeSimpleVolume>(label);
        sessions->m_volume = stream;
        endpoint->m_sessions = sessions;
        return stream;
    }

    DWORD m_cookie = 0;
    ComPtr<CFakeEnumerator> m_enumerator;
    ComPtr<CFakeEndpoint> m_stereoMixEndpoint, m_microphoneEndpoint, m_speakerEndpoint;
    ComPtr<CFakeEndpointVolume> m_stereoMix, m_microphone, m_speaker;
    ComPtr<CFakeSimpleVolume> m_captureStream, m_renderStream;
};

TEST_F(VoiceDeviceMgrVoxmixTest, TheVersionPicksTheMixerOrVoxmixsManager)
{
    struct Case {
        const char* name;
        DWORD dwMajor, dwMinor;
        bool bRefuseExtended;
        // Where a speaker volume of 65535 lands.
        float fSpeaker, fRenderStream;
        DWORD dwMixerSpeakers;
    };
    const Case kCases[] = {
        {"XP", 5, 1, false, 0.5f, 0.5f, 65535},
        {"6.0", 6, 0, false, 0.5f, 1.0f, 40000},
        {"6.1", 6, 1, false, 1.0f, 0.5f, 40000},
        {"6.1 plain record", 6, 1, true, 1.0f, 0.5f, 40000},
        {"6.2", 6, 2, false, 0.5f, 1.0f, 40000},
    };
    for (const Case& c : kCases) {
        m_pManager.reset();
        m_system.m_mixers = {SelectorCard(L"Card")};
        m_system.m_dwMajor = c.dwMajor;
        m_system.m_dwMinor = c.dwMinor;
        m_system.m_bRefuseExtendedVersion = c.bRefuseExtended;
        // The endpoints live as long as the fixture, unlike the card, so what the previous row
        // changed has to be put back by hand.
        m_speaker->m_level = m_renderStream->m_level = 0.5f;
        m_stereoMix->m_mute = FALSE;
        Manager().SetOutputVolume(65535);
        EXPECT_FLOAT_EQ(m_speaker->m_level, c.fSpeaker) << c.name;
        EXPECT_FLOAT_EQ(m_renderStream->m_level, c.fRenderStream) << c.name;
        EXPECT_EQ(Speakers().line.Control(kVolume).dwValue, c.dwMixerSpeakers) << c.name;
        // The first operation muted the stereo mix, on the path it took.
        const bool bVoxmix = c.dwMajor == 6;
        EXPECT_EQ(m_stereoMix->m_mute, bVoxmix ? TRUE : FALSE) << c.name;
        // Item 1 is the microphone, selected when the mixer path mutes the stereo mix. On the
        // Voxmix path the selector must still stand on the CD.
        EXPECT_EQ(WaveIn().line.Control(kMux).items[1], bVoxmix ? FALSE : TRUE) << c.name;
    }
}

TEST_F(VoiceDeviceMgrVoxmixTest, VoxmixVolumesAreScaledToTheFullRange)
{
    m_system.m_dwMajor = 6;
    m_system.m_dwMinor = 1;
    m_microphone->m_level = 0.25f;
    // 0.25 * 65535 = 16383.75, and the fraction is cut off, not rounded.
    EXPECT_EQ(Manager().GetCaptureVolume(), 16383);
    EXPECT_DOUBLE_EQ(Manager().GetCaptureVolumeStep(), 65.535);
    // 16383 is below half: raised to 32767 of 65535.
    EXPECT_EQ(Manager().RaiseLowCaptureVolume(), 0);
    EXPECT_FLOAT_EQ(m_microphone->m_level, 32767.0f / 65535.0f);
    EXPECT_TRUE(Manager().SetMicrophoneMute(true));
    EXPECT_TRUE(Manager().IsMicrophoneMute());
    EXPECT_EQ(m_microphone->m_mute, TRUE);
    // The endpoints have separate mutes, so unmuting the stereo mix needs no selection to move as
    // it does on the mixer path.
    EXPECT_TRUE(Manager().SetMixerStereoMixerMute(false));
    EXPECT_FALSE(Manager().IsMixerStereoMixerMute());
    // Boost belongs to the mixer path only.
    EXPECT_TRUE(Manager().SetMicrophoneBoost(true));
}

} // namespace

namespace {

// The process's own manager, over the system's version call, Voxmix and
// winmm, on a machine without sound devices.
TEST(SystemVoiceDeviceMgr, RunsWithoutSoundDevices)
{
    // This object is shared by the whole process and cannot be reset like the fixture's manager,
    // so whatever a test changes in it stays.
    CVoiceDeviceMgr& manager = CVoiceDeviceMgr::Instance();
    EXPECT_FALSE(manager.HasCaptureDevice());
    EXPECT_FALSE(manager.HasOutputDevice());
    wchar_t szName[kSoundDeviceNameChars] = L"stale";
    // True does not mean that a device exists: the name is then empty, and the stale text must be
    // gone.
    EXPECT_TRUE(manager.GetCurrentCaptureDeviceName(szName));
    EXPECT_STREQ(szName, L"");
    EXPECT_EQ(manager.GetCaptureVolume(), 0);
    EXPECT_TRUE(manager.SetMixerStereoMixerMute(false));
    EXPECT_DOUBLE_EQ(manager.GetOutputVolumeStep(), 65.535);
}

} // namespace
