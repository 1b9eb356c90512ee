/*
 * Reads and sets the volume, mute and microphone boost of the current Windows recording and
 * playback devices, through either the Voxmix library or the system mixer calls behind
 * ISoundSystem. The device calls run EnsureInit first, which once picks the back end, finds the
 * source indices, mutes the stereo mix and reads the volume ranges. On the mixer path,
 * CurrentMixer finds the device's mixer by name, and OnLine opens it, finds the recording or
 * speaker line and hands both to the operation. Guarded turns an exception into a log line and a
 * fallback answer, so callers see result values only.
 */
#include "Voice/VoiceDeviceMgr.h"

#include "Voice/VoiceLog.h"
#include "WySystem/ScopedHandle.h"

#include <cwchar>
#include <new>

namespace {

// These are matched as case-sensitive parts of a line's name, which is why both spellings of the
// English word are listed.
const wchar_t* const kMicrophoneNames[] = {L"Microphone", L"麦克风", L"microphone", L"Rear Pink In", L"rear pink in"};
const wchar_t* const kStereoMixNames[] = {L"Stereo", L"立体声", L"Mono", L"单声道", L"Hear", L"听到的声音"};
const wchar_t* const kBoostNames[] = {L"Mic Boost", L"麦克风加强"};

// Destination lines as the operations name them: the offset of the
// component type from the first destination type.
const int kSpeakers = 4;
// Added to MIXERLINE_COMPONENTTYPE_DST_FIRST, which is 0, 4 gives the speakers type and 7 the wave
// input type.
const int kRecording = 7;

const wchar_t kSoundMapperKey[] = L"Software\\Microsoft\\Multimedia\\Sound Mapper";
// Counted in bytes, not characters: 510 bytes are 255 wide characters, and the reading buffer adds
// one for the terminator.
const DWORD kRegistryNameBytes = 510;
const uint32_t kVoxmixRange = 65535;

// True when any of the texts occurs anywhere in the name, so a line called "Stereo Mix" passes on
// "Stereo".
template <size_t N>
bool NameHas(const wchar_t* pszName, const wchar_t* const (&tests)[N])
{
    for (const wchar_t* pszTest : tests) {
        if (wcsstr(pszName, pszTest))
            return true;
    }
    return false;
}

bool IsMicrophone(const MIXERLINEW& line)
{
    return line.dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
}

// Where a sound card shows its stereo mix.
bool IsAnalogOrAuxiliary(const MIXERLINEW& line)
{
    return line.dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_ANALOG ||
           line.dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY;
}

// One thousandth of the range: 65535 gives 65.535. Only a range of 0 falls under the limit, as
// even a range of 1 gives 0.001; it yields 0.1, so the step is never zero.
double StepOf(uint32_t dwRange)
{
    const double dStep = dwRange / 1000.0;
    return dStep < 0.00001 ? 0.1 : dStep;
}

struct RegKeyTraits {
    typedef HKEY Type;
    static HKEY Invalid() { return nullptr; }
    static void Close(HKEY h) { RegCloseKey(h); }
};

// One mixer, open for as long as the object lives.
class COpenMixer {
public:
    // A mixer that fails to open leaves a null handle instead of throwing. Destination then
    // answers false, so call it first and use the other methods only after it succeeded.
    COpenMixer(ISoundSystem& system, UINT uMixer) : m_system(system)
    {
        if (system.MixerOpen(uMixer, &m_hMixer) != MMSYSERR_NOERROR)
            m_hMixer = nullptr;
    }
    ~COpenMixer()
    {
        if (m_hMixer)
            m_system.MixerClose(m_hMixer);
    }
    // The destructor closes the handle, so a copy would close it a second time.
    COpenMixer(const COpenMixer&) = delete;
    COpenMixer& operator=(const COpenMixer&) = delete;

    // The line is cleared and its size set before the query, as the mixer interface requires; a
    // line left from an earlier call cannot leak into this one.
    bool Destination(int nType, MIXERLINEW& line)
    {
        line = {};
        line.cbStruct = sizeof(line);
        line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_FIRST + nType;
        return m_hMixer && m_system.MixerLineInfo(m_hMixer, &line, MIXER_GETLINEINFOF_COMPONENTTYPE) == MMSYSERR_NOERROR;
    }
    // A source whose query fails is left out, so a position in the result need not equal the
    // source's index. Take the index from dwSource, as GetMicandMixIndex does.
    std::vector<MIXERLINEW> Sources(const MIXERLINEW& destination)
    {
        std::vector<MIXERLINEW> sources;
        for (DWORD i = 0; i < destination.cConnections; ++i) {
            MIXERLINEW line = {};
            line.cbStruct = sizeof(line);
            line.dwDestination = destination.dwDestination;
            line.dwSource = i;
            if (m_system.MixerLineInfo(m_hMixer, &line, MIXER_GETLINEINFOF_SOURCE) == MMSYSERR_NOERROR)
                sources.push_back(line);
        }
        return sources;
    }
    // Asks for a single control by type on the line. False is an ordinary answer here, as many
    // lines lack a mute or a volume, and callers use it to choose another way.
    bool Control(const MIXERLINEW& line, DWORD dwType, MIXERCONTROLW& control)
    {
        control = {};
        control.cbStruct = sizeof(control);
        MIXERLINECONTROLSW controls = {};
        controls.cbStruct = sizeof(controls);
        controls.dwLineID = line.dwLineID;
        controls.dwControlType = dwType;
        controls.cControls = 1;
        controls.cbmxctrl = sizeof(control);
        controls.pamxctrl = &control;
        return m_system.MixerLineControls(m_hMixer, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE) == MMSYSERR_NOERROR;
    }
    // Volumes, mutes and switches alike: one channel, four bytes.
    MMRESULT GetValue(const MIXERCONTROLW& control, DWORD& dwValue)
    {
        // Zero multiple items marks a plain control. Mute and on/off details are also four bytes
        // wide, so a DWORD of 0 or 1 serves for them as well as a volume does.
        MIXERCONTROLDETAILS details = Details(control, 0, sizeof(dwValue), &dwValue);
        return m_system.MixerGetDetails(m_hMixer, &details, MIXER_GETCONTROLDETAILSF_VALUE);
    }
    MMRESULT SetValue(const MIXERCONTROLW& control, DWORD dwValue)
    {
        MIXERCONTROLDETAILS details = Details(control, 0, sizeof(dwValue), &dwValue);
        return m_system.MixerSetDetails(m_hMixer, &details, MIXER_SETCONTROLDETAILSF_VALUE);
    }
    // A selector: one detail per item.
    MMRESULT GetItems(const MIXERCONTROLW& control, std::vector<MIXERCONTROLDETAILS_BOOLEAN>& items)
    {
        MIXERCONTROLDETAILS details =
            Details(control, static_cast<DWORD>(items.size()), sizeof(MIXERCONTROLDETAILS_BOOLEAN), items.data());
        return m_system.MixerGetDetails(m_hMixer, &details, MIXER_GETCONTROLDETAILSF_VALUE);
    }
    MMRESULT SetItems(const MIXERCONTROLW& control, std::vector<MIXERCONTROLDETAILS_BOOLEAN>& items)
    {
        MIXERCONTROLDETAILS details =
            Details(control, static_cast<DWORD>(items.size()), sizeof(MIXERCONTROLDETAILS_BOOLEAN), items.data());
        return m_system.MixerSetDetails(m_hMixer, &details, MIXER_SETCONTROLDETAILSF_VALUE);
    }
    // The value of the line's control of that type; false without one.
    bool ReadControl(const MIXERLINEW& line, DWORD dwType, DWORD& dwValue)
    {
        MIXERCONTROLW control;
        dwValue = 0;
        return Control(line, dwType, control) && GetValue(control, dwValue) == MMSYSERR_NOERROR;
    }

private:
    static MIXERCONTROLDETAILS Details(const MIXERCONTROLW& control, DWORD dwItems, DWORD cbDetail, void* pDetails)
    {
        MIXERCONTROLDETAILS details = {};
        details.cbStruct = sizeof(details);
        details.dwControlID = control.dwControlID;
        details.cChannels = 1;
        details.cMultipleItems = dwItems;
        details.cbDetails = cbDetail;
        details.paDetails = pDetails;
        return details;
    }

    ISoundSystem& m_system;
    HMIXER m_hMixer = nullptr;
};

// Runs the operation; a failure inside it becomes its one log line and the
// fallback answer.
template <class R, class F>
R Guarded(const char* pszOperation, R fallback, F&& operation)
{
    try {
        return operation();
    } catch (...) {
        VoiceLogF(L"CVoiceDeviceMgr::%s 音频设备操作异常！\n", pszOperation);
        return fallback;
    }
}

// The selector's item of a source: items stand in reverse order of the
// source indices. -1 when that item does not exist.
int MuxItem(size_t nItems, int nSource)
{
    // Signed 64-bit arithmetic keeps an empty selector from wrapping round. With 3 items, source 0
    // maps to item 2 and source 2 to item 0; source 3 gives -1, and so does an unknown source of
    // -1.
    const long long nItem = static_cast<long long>(nItems) - 1 - nSource;
    return nSource >= 0 && nItem >= 0 && nItem < static_cast<long long>(nItems) ? static_cast<int>(nItem) : -1;
}

// False covers a line without a selector and a failed read as well as another source being
// selected.
bool MuxSelects(COpenMixer& mixer, const MIXERLINEW& waveIn, int nSource)
{
    MIXERCONTROLW mux;
    if (!mixer.Control(waveIn, MIXERCONTROL_CONTROLTYPE_MUX, mux))
        return false;
    std::vector<MIXERCONTROLDETAILS_BOOLEAN> items(mux.cMultipleItems);
    if (mixer.GetItems(mux, items) != MMSYSERR_NOERROR)
        return false;
    const int nItem = MuxItem(items.size(), nSource);
    return nItem >= 0 && items[static_cast<size_t>(nItem)].fValue;
}

// Clears the selector and selects the source's item when it exists; true
// when written.
bool SelectOnMux(COpenMixer& mixer, const MIXERLINEW& waveIn, int nSource)
{
    MIXERCONTROLW mux;
    if (!mixer.Control(waveIn, MIXERCONTROL_CONTROLTYPE_MUX, mux))
        return false;
    std::vector<MIXERCONTROLDETAILS_BOOLEAN> items;
    try {
        items.resize(mux.cMultipleItems);
    } catch (const std::bad_alloc&) {
        VoiceLogF(L"SetMixerStereoMixerMute:: mxcdMute.resize(nMultipleItems) failed！\n");
    }
    if (mixer.GetItems(mux, items) != MMSYSERR_NOERROR)
        return false;
    // All items are cleared first so that at most one is on when the selector is written: with 3
    // items and source 0, the values sent are 0, 0, 1.
    for (MIXERCONTROLDETAILS_BOOLEAN& item : items)
        item.fValue = 0;
    const int nItem = MuxItem(items.size(), nSource);
    if (nItem >= 0)
        items[static_cast<size_t>(nItem)].fValue = 1;
    return mixer.SetItems(mux, items) == MMSYSERR_NOERROR;
}

// Runs the operation on the destination line of that type of the mixer;
// the fallback when there is no such mixer or line.
template <class R, class F>
R OnLine(ISoundSystem& system, int nMixer, int nType, R fallback, F&& operation)
{
    if (nMixer < 0)
        return fallback;
    COpenMixer mixer(system, static_cast<UINT>(nMixer));
    MIXERLINEW line;
    if (!mixer.Destination(nType, line))
        return fallback;
    return operation(mixer, line);
}

} // namespace

CVoiceDeviceMgr& CVoiceDeviceMgr::Instance()
{
    // Built on the first call; devices are not touched until a call reaches EnsureInit.
    static CVoiceDeviceMgr s_manager(SystemSoundSystem());
    return s_manager;
}

CVoiceDeviceMgr::CVoiceDeviceMgr(ISoundSystem& system) : m_system(system) {}

CVoiceDeviceMgr::~CVoiceDeviceMgr()
{
    if (UsesVoxmix())
        m_voxmix.DestroyManager();
}

// Chooses the back end for every operation. Both conditions have to hold, so a library that loaded
// but reports no support leaves the mixer path in use.
bool CVoiceDeviceMgr::UsesVoxmix() const
{
    return m_voxmix.HasExports() && m_voxmix.IsAPISupported();
}

void CVoiceDeviceMgr::EnsureInit()
{
    if (m_bInitialised)
        return;
    // Set before the steps below, because SetMixerStereoMixerMute calls EnsureInit itself and
    // would otherwise recurse without end.
    m_bInitialised = true;
    // The order matters: this decides UsesVoxmix, which all later steps ask, and GetMicandMixIndex
    // finds the sources that the stereo mix mute selects between. Muting can come before the
    // volume ranges are read, as only unmuting uses them.
    InitUtility();
    GetMicandMixIndex();
    SetMixerStereoMixerMute(true);
    InitSystemVolumeParam();
}

void CVoiceDeviceMgr::InitUtility()
{
    Guarded("InitUtility", 0, [&] {
        OSVERSIONINFOEXW info = {};
        info.dwOSVersionInfoSize = sizeof(info);
        if (!m_system.GetVersion(reinterpret_cast<OSVERSIONINFOW*>(&info))) {
            // The query is repeated with the size of the shorter structure, in case the extended
            // one is refused. If both fail, the version is unknown and the mixer path stays in
            // use.
            info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
            if (!m_system.GetVersion(reinterpret_cast<OSVERSIONINFOW*>(&info)))
                return 0;
        }
        // The library is loaded only for major version 6, which covers Windows Vista to 8.1; the
        // minor version tells it which of them is running.
        if (info.dwMajorVersion == 6 && m_voxmix.Load(L"Voxmix.dll"))
            m_voxmix.CreateNewManager(static_cast<int>(info.dwMinorVersion));
        return 0;
    });
}

// Finds the source numbers of the microphone and the stereo mix on the recording line of the
// current capture device. Type and name must both fit, and if several sources fit, the last one
// wins.
void CVoiceDeviceMgr::GetMicandMixIndex()
{
    if (UsesVoxmix())
        return;
    Guarded("GetMicandMixIndex", 0, [&] {
        const UINT uCount = m_system.MixerCount();
        if (uCount == 0) {
            VoiceLogF(L"没有找到混响设备，需要手工选择录音设备。 \n");
            return 0;
        }
        const std::wstring name = CaptureDeviceName();
        for (UINT i = 0; i < uCount; ++i) {
            MIXERCAPSW caps = {};
            if (m_system.MixerCaps(i, &caps) != MMSYSERR_NOERROR || name != caps.szPname)
                continue;
            COpenMixer mixer(m_system, i);
            MIXERLINEW waveIn;
            if (!mixer.Destination(kRecording, waveIn))
                continue;
            for (const MIXERLINEW& source : mixer.Sources(waveIn)) {
                if (IsMicrophone(source) && NameHas(source.szName, kMicrophoneNames))
                    m_nMicIndex = static_cast<int32_t>(source.dwSource);
                else if (IsAnalogOrAuxiliary(source) && NameHas(source.szName, kStereoMixNames))
                    m_nMixIndex = static_cast<int32_t>(source.dwSource);
            }
        }
        // Printed as unsigned, so an index of -1 appears in the log as 4294967295.
        VoiceLogF(L"mix index:%u,mic index:%u \n", static_cast<unsigned>(m_nMixIndex), static_cast<unsigned>(m_nMicIndex));
        return 0;
    });
}

void CVoiceDeviceMgr::InitSystemVolumeParam()
{
    if (UsesVoxmix()) {
        // Gives the library the same integer scale as a mixer control, so callers handle volumes
        // alike on both paths.
        m_dwCaptureMin = m_dwOutputMin = 0;
        m_dwCaptureMax = m_dwOutputMax = kVoxmixRange;
        return;
    }
    Guarded("InitSystemVolumeParam", 0, [&] {
        const std::wstring capture = CaptureDeviceName();
        const std::wstring output = OutputDeviceName();
        const UINT uCount = m_system.MixerCount();
        for (UINT i = 0; i < uCount; ++i) {
            MIXERCAPSW caps = {};
            // Only mixers named like the current capture or output device count; ranges of other
            // sound cards would not fit the volumes read later.
            if (m_system.MixerCaps(i, &caps) != MMSYSERR_NOERROR || (capture != caps.szPname && output != caps.szPname))
                continue;
            COpenMixer mixer(m_system, i);
            MIXERLINEW line;
            MIXERCONTROLW volume;
            if (mixer.Destination(kRecording, line)) {
                if (mixer.Control(line, MIXERCONTROL_CONTROLTYPE_VOLUME, volume)) {
                    m_dwCaptureMin = volume.Bounds.dwMinimum;
                    m_dwCaptureMax = volume.Bounds.dwMaximum;
                }
            } else if (mixer.Destination(kSpeakers, line) && mixer.Control(line, MIXERCONTROL_CONTROLTYPE_VOLUME, volume)) {
                m_dwOutputMin = volume.Bounds.dwMinimum;
                m_dwOutputMax = volume.Bounds.dwMaximum;
            }
        }
        return 0;
    });
}

int CVoiceDeviceMgr::GetOutputVolume()
{
    EnsureInit();
    // The library's level is a fraction, scaled here to the integer range and cut off: with a
    // range of 65535, 0.5 becomes 32767.
    if (UsesVoxmix())
        return static_cast<int>(m_voxmix.GetRenderMsterVolume() * OutputRange());
    return GetSystemVolume(kSpeakers);
}

void CVoiceDeviceMgr::SetOutputVolume(int nVolume)
{
    EnsureInit();
    if (UsesVoxmix())
        m_voxmix.SetRenderMsterVolume(static_cast<float>(nVolume) / OutputRange());
    else
        SetSystemVolume(nVolume, kSpeakers);
}

int CVoiceDeviceMgr::GetCaptureVolume()
{
    EnsureInit();
    if (UsesVoxmix())
        return static_cast<int>(m_voxmix.GetCaptureMsterVolume() * CaptureRange());
    return GetSystemVolume(kRecording);
}

// Returns the mixer's result code, where 0 is success. The library path has no code to pass on and
// returns 0.
int CVoiceDeviceMgr::SetCaptureVolume(int nVolume)
{
    EnsureInit();
    if (!UsesVoxmix())
        return SetSystemVolume(nVolume, kRecording);
    m_voxmix.SetCaptureMsterVolume(static_cast<float>(nVolume) / CaptureRange());
    return 0;
}

double CVoiceDeviceMgr::GetCaptureVolumeStep()
{
    EnsureInit();
    return StepOf(CaptureRange());
}

double CVoiceDeviceMgr::GetOutputVolumeStep()
{
    EnsureInit();
    return StepOf(OutputRange());
}

int CVoiceDeviceMgr::RaiseLowCaptureVolume()
{
    const int nVolume = GetCaptureVolume();
    // Widened to 64 bits so that doubling cannot overflow. The added 1 makes half of an odd range
    // count as enough: 32767 doubles to 65535, which is not below a range of 65535, so a level
    // raised once is not raised again.
    const long long nDouble = 2LL * nVolume + 1;
    // With a range of 65535, a volume of 20000 gives 40001 and is raised to 32767, and the return
    // value is the code from SetCaptureVolume. A volume of 40000 stays, and 80001 is returned.
    if (nDouble < static_cast<long long>(CaptureRange()))
        return SetCaptureVolume(static_cast<int>(CaptureRange() / 2));
    return static_cast<int>(nDouble);
}

// True is also the answer when there is no mixer or an exception ended the work. False comes only
// from a source without a mute control while the stereo mix index is unknown.
bool CVoiceDeviceMgr::SetMixerStereoMixerMute(bool bMute)
{
    EnsureInit();
    return Guarded("SetMixerStereoMixerMute", true, [&] {
        if (!UsesVoxmix())
            return MixerStereoMixerMute(bMute);
        m_voxmix.SetStereoMixerMute(bMute);
        return true;
    });
}

bool CVoiceDeviceMgr::MixerStereoMixerMute(bool bMute)
{
    // Set when the selector was used instead of a mute control. It lives outside the operation so
    // that the playback side is changed after the recording mixer has been closed.
    bool bSelected = false;
    const bool bAnswer = OnLine(m_system, CurrentMixer(kRecording), kRecording, true,
                                [&](COpenMixer& mixer, const MIXERLINEW& waveIn) {
        for (const MIXERLINEW& source : mixer.Sources(waveIn)) {
            if (!IsAnalogOrAuxiliary(source))
                continue;
            MIXERCONTROLW mute;
            if (mixer.Control(source, MIXERCONTROL_CONTROLTYPE_MUTE, mute)) {
                const MMRESULT result = mixer.SetValue(mute, bMute);
                if (result != MMSYSERR_NOERROR)
                    VoiceLogF(L"音频设备操作异常，错误码：%u！\n", static_cast<unsigned>(result));
                continue;
            }
            // Without a mute control the selector has to do the work, so this asks for the stereo
            // mix index even when muting.
            if (m_nMixIndex == -1)
                return false;
            // Muting the mix means recording from the microphone, and unmuting means recording
            // from the mix. SelectOnMux stands first in the expression so that it runs even if an
            // earlier source already set the flag.
            bSelected = SelectOnMux(mixer, waveIn, bMute ? m_nMicIndex : m_nMixIndex) || bSelected;
        }
        return true;
    });
    // The microphone is heard in the stereo mix only through its playback.
    if (bSelected)
        SetMicOutPutMute(bMute);
    return bAnswer;
}

bool CVoiceDeviceMgr::IsMixerStereoMixerMute()
{
    EnsureInit();
    return Guarded("IsMixerStereoMixerMute", false, [&] {
        if (UsesVoxmix())
            return m_voxmix.IsStereoMixerMute();
        return OnLine(m_system, CurrentMixer(kRecording), kRecording, false,
                      [&](COpenMixer& mixer, const MIXERLINEW& waveIn) {
            for (const MIXERLINEW& source : mixer.Sources(waveIn)) {
                DWORD dwMute = 0;
                // The first analog or auxiliary source decides. Without a readable mute control,
                // the mix counts as muted when the selector stands on the microphone, which
                // mirrors how MixerStereoMixerMute mutes it.
                if (IsAnalogOrAuxiliary(source))
                    return mixer.ReadControl(source, MIXERCONTROL_CONTROLTYPE_MUTE, dwMute)
                               ? dwMute != 0
                               : MuxSelects(mixer, waveIn, m_nMicIndex);
            }
            return false;
        });
    });
}

bool CVoiceDeviceMgr::SetMicrophoneMute(bool bMute)
{
    EnsureInit();
    return Guarded("SetMicrophoneMute", true, [&] {
        if (UsesVoxmix()) {
            m_voxmix.SetMicrophoneMute(bMute);
            return true;
        }
        return OnLine(m_system, CurrentMixer(kRecording), kRecording, true,
                      [&](COpenMixer& mixer, const MIXERLINEW& waveIn) {
            // Each microphone source with a mute control is set; one without is passed over, and
            // the answer is still true.
            for (const MIXERLINEW& source : mixer.Sources(waveIn)) {
                MIXERCONTROLW mute;
                if (IsMicrophone(source) && mixer.Control(source, MIXERCONTROL_CONTROLTYPE_MUTE, mute))
                    mixer.SetValue(mute, bMute);
            }
            return true;
        });
    });
}

bool CVoiceDeviceMgr::IsMicrophoneMute()
{
    EnsureInit();
    return Guarded("IsMicrophoneMute", false, [&] {
        if (UsesVoxmix())
            return m_voxmix.IsMicrophoneMute();
        return OnLine(m_system, CurrentMixer(kRecording), kRecording, false,
                      [&](COpenMixer& mixer, const MIXERLINEW& waveIn) {
            for (const MIXERLINEW& source : mixer.Sources(waveIn)) {
                DWORD dwMute = 0;
                // The first microphone source decides. If its mute control cannot be read, it
                // counts as muted whenever the selector does not stand on it.
                if (IsMicrophone(source))
                    return mixer.ReadControl(source, MIXERCONTROL_CONTROLTYPE_MUTE, dwMute)
                               ? dwMute != 0
                               : !MuxSelects(mixer, waveIn, m_nMicIndex);
            }
            return false;
        });
    });
}

bool CVoiceDeviceMgr::SetMicrophoneBoost(bool bOn)
{
    EnsureInit();
    if (UsesVoxmix())
        return true;
    return Guarded("SetMicrophoneBoost", true, [&] {
        // The boost switch may sit on the microphone under either line, so both are searched. It
        // has no component type of its own and is known only by its name.
        for (const int nType : {kRecording, kSpeakers}) {
            OnLine(m_system, CurrentMixer(nType), nType, 0, [&](COpenMixer& mixer, const MIXERLINEW& destination) {
                for (const MIXERLINEW& source : mixer.Sources(destination)) {
                    MIXERCONTROLW onOff;
                    if (mixer.Control(source, MIXERCONTROL_CONTROLTYPE_ONOFF, onOff) && NameHas(onOff.szName, kBoostNames))
                        mixer.SetValue(onOff, bOn);
                }
                return 0;
            });
        }
        return true;
    });
}

// Works on the microphone as it is played through the speakers, not as it is recorded. Sources are
// picked by name alone here.
void CVoiceDeviceMgr::SetMicOutPutMute(bool bMute)
{
    Guarded("SetMicOutPutMute", 0, [&] {
        return OnLine(m_system, CurrentMixer(kSpeakers), kSpeakers, 0, [&](COpenMixer& mixer, const MIXERLINEW& speakers) {
            for (const MIXERLINEW& source : mixer.Sources(speakers)) {
                if (!NameHas(source.szName, kMicrophoneNames))
                    continue;
                MIXERCONTROLW control;
                if (mixer.Control(source, MIXERCONTROL_CONTROLTYPE_MUTE, control))
                    mixer.SetValue(control, bMute);
                DWORD dwVolume = 0;
                // Muting ends here; the steps after it are for unmuting only, where a nearly
                // silent microphone would leave the stereo mix without a voice.
                if (bMute || !mixer.Control(source, MIXERCONTROL_CONTROLTYPE_VOLUME, control) ||
                    mixer.GetValue(control, dwVolume) != MMSYSERR_NOERROR)
                    continue;
                // Raises a low volume to half the maximum and never lowers one: with a maximum of
                // 65535, 10000 becomes 32767 and 40000 stays.
                if (dwVolume < m_dwOutputMax / 2)
                    mixer.SetValue(control, m_dwOutputMax / 2);
            }
            return 0;
        });
    });
}

int CVoiceDeviceMgr::GetSystemVolume(int nType)
{
    if (nType != kSpeakers && nType != kRecording)
        return 0;
    return Guarded("GetSystemVolume", 0, [&] {
        return OnLine(m_system, CurrentMixer(nType), nType, 0, [&](COpenMixer& mixer, const MIXERLINEW& line) {
            DWORD dwVolume = 0;
            // For the speakers this returns in any case, with 0 when there is no readable volume;
            // only recording goes on to the microphone.
            if (mixer.ReadControl(line, MIXERCONTROL_CONTROLTYPE_VOLUME, dwVolume) || nType != kRecording)
                return static_cast<int>(dwVolume);
            // A recording line without a volume of its own: the microphone's.
            for (const MIXERLINEW& source : mixer.Sources(line)) {
                DWORD dwSource = 0;
                if (IsMicrophone(source) && mixer.ReadControl(source, MIXERCONTROL_CONTROLTYPE_VOLUME, dwSource))
                    dwVolume = dwSource;
            }
            return static_cast<int>(dwVolume);
        });
    });
}

// The result tells the failures apart: MIXERR_INVALLINE for an unknown type or no such mixer line,
// MIXERR_INVALCONTROL when no volume control exists, MMSYSERR_ERROR after an exception. With
// several microphones, all are set and the last one's result is returned.
int CVoiceDeviceMgr::SetSystemVolume(int nVolume, int nType)
{
    if (nType != kSpeakers && nType != kRecording)
        return MIXERR_INVALLINE;
    return Guarded("SetSystemVolume", static_cast<int>(MMSYSERR_ERROR), [&] {
        return OnLine(m_system, CurrentMixer(nType), nType, static_cast<int>(MIXERR_INVALLINE),
                      [&](COpenMixer& mixer, const MIXERLINEW& line) {
            MIXERCONTROLW volume;
            if (mixer.Control(line, MIXERCONTROL_CONTROLTYPE_VOLUME, volume))
                return static_cast<int>(mixer.SetValue(volume, static_cast<DWORD>(nVolume)));
            MMRESULT result = MIXERR_INVALCONTROL;
            for (const MIXERLINEW& source : mixer.Sources(line)) {
                if (nType == kRecording && IsMicrophone(source) &&
                    mixer.Control(source, MIXERCONTROL_CONTROLTYPE_VOLUME, volume))
                    result = mixer.SetValue(volume, static_cast<DWORD>(nVolume));
            }
            return static_cast<int>(result);
        });
    });
}

bool CVoiceDeviceMgr::HasCaptureDevice()
{
    EnsureInit();
    // An empty name means that no mixer has a recording line. A failure is logged under the name
    // of the getter, not of this method.
    return Guarded("GetCurrentCaptureDeviceName", false, [&] { return !CaptureDeviceName().empty(); });
}

bool CVoiceDeviceMgr::HasOutputDevice()
{
    EnsureInit();
    return Guarded("GetCurrentOutputDeviceName", false, [&] { return !OutputDeviceName().empty(); });
}

// The buffer must have room for kSoundDeviceNameChars characters even if the name is short, since
// wcsncpy fills the rest with zeros. The answer is true in every case; no device or a failure
// shows as an empty string.
bool CVoiceDeviceMgr::GetCurrentCaptureDeviceName(wchar_t* pszName)
{
    EnsureInit();
    pszName[0] = L'\0';
    return Guarded("GetCurrentCaptureDeviceName", true, [&] {
        wcsncpy(pszName, CaptureDeviceName().c_str(), kSoundDeviceNameChars - 1);
        // wcsncpy adds no terminator when the name fills the space, so the last character is set
        // by hand.
        pszName[kSoundDeviceNameChars - 1] = L'\0';
        return true;
    });
}

bool CVoiceDeviceMgr::GetCurrentOutputDeviceName(wchar_t* pszName)
{
    EnsureInit();
    pszName[0] = L'\0';
    return Guarded("GetCurrentOutputDeviceName", true, [&] {
        wcsncpy(pszName, OutputDeviceName().c_str(), kSoundDeviceNameChars - 1);
        pszName[kSoundDeviceNameChars - 1] = L'\0';
        return true;
    });
}

std::wstring CVoiceDeviceMgr::CaptureDeviceName()
{
    return CurrentName(L"Record", kRecording);
}

std::wstring CVoiceDeviceMgr::OutputDeviceName()
{
    return CurrentName(L"Playback", kSpeakers);
}

// The device the user chose in the system's settings, when a mixer bears
// exactly its name; else the first mixer with such a line.
std::wstring CVoiceDeviceMgr::CurrentName(const wchar_t* pszValue, int nType)
{
    // Mixer names hold at most 31 characters, so a longer name in the registry matches none and
    // the first suitable device is taken.
    const std::wstring chosen = DefaultNameFromRegistry(pszValue);
    if (!chosen.empty() && FindMixer(chosen, nType) >= 0)
        return chosen;
    return GetFirstDeviceName(nType);
}

std::wstring CVoiceDeviceMgr::DefaultNameFromRegistry(const wchar_t* pszValue)
{
    const char* pszOperation = wcscmp(pszValue, L"Record") == 0 ? "GetDefaultCaptureDeviceNameFromRegistry"
                                                                 : "GetDefaultOutputDeviceNameFromRegistry";
    return Guarded(pszOperation, std::wstring(), [&] {
        HKEY hKey = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kSoundMapperKey, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
            return std::wstring();
        // Takes over the open key, so that each return below closes it.
        CScopedHandle<RegKeyTraits> key(hKey);
        wchar_t szName[kRegistryNameBytes / sizeof(wchar_t) + 1] = {};
        DWORD dwType = 0;
        DWORD cbName = kRegistryNameBytes;
        // A value of more than 510 bytes fails the query, and one of another type is refused; both
        // give an empty name, like a missing value.
        if (RegQueryValueExW(key.Get(), pszValue, nullptr, &dwType, reinterpret_cast<BYTE*>(szName), &cbName) !=
                ERROR_SUCCESS ||
            dwType != REG_SZ)
            return std::wstring();
        // Registry strings may be stored without a terminator. cbName is now the size read, at
        // most 510, so the index is at most 255 and stays inside the 256 characters.
        szName[cbName / sizeof(wchar_t)] = L'\0';
        return std::wstring(szName);
    });
}

std::wstring CVoiceDeviceMgr::GetFirstDeviceName(int nType)
{
    return Guarded("GetFirstDeviceName", std::wstring(), [&] {
        const UINT uCount = m_system.MixerCount();
        for (UINT i = 0; i < uCount; ++i) {
            MIXERCAPSW caps = {};
            MIXERLINEW line;
            // The temporary mixer is closed as soon as the condition has been evaluated, before
            // the name is returned.
            if (m_system.MixerCaps(i, &caps) == MMSYSERR_NOERROR && COpenMixer(m_system, i).Destination(nType, line))
                return std::wstring(caps.szPname).substr(0, kSoundDeviceNameChars - 1);
        }
        return std::wstring();
    });
}

// Looks the device up anew on each call, so a default device changed in the system's settings is
// followed without another initialisation.
int CVoiceDeviceMgr::CurrentMixer(int nType)
{
    return FindMixer(nType == kSpeakers ? OutputDeviceName() : CaptureDeviceName(), nType);
}

// Returns the lowest index whose name is exactly equal and which has the wanted line, so a
// playback device does not pass for a recording one of the same name. -1 makes OnLine give its
// fallback.
int CVoiceDeviceMgr::FindMixer(const std::wstring& name, int nType)
{
    const UINT uCount = m_system.MixerCount();
    for (UINT i = 0; i < uCount; ++i) {
        MIXERCAPSW caps = {};
        MIXERLINEW line;
        if (m_system.MixerCaps(i, &caps) == MMSYSERR_NOERROR && name == caps.szPname &&
            COpenMixer(m_system, i).Destination(nType, line))
            return static_cast<int>(i);
    }
    return -1;
}
