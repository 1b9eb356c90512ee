#pragma once
// The client's one sound-device manager: recording and speaker volumes, the
// mutes of the microphone and of the stereo mix (the recording source that
// carries what the speakers play), the microphone boost and playback line,
// and the names of the current recording and playback devices. On Windows 6.x
// it goes through Voxmix.dll when that is usable, everywhere else through the
// multimedia mixer.
//
// The first operation of the process initialises it, and that mutes the
// stereo mix (on a source selector: selects the microphone). Volumes are in
// the units of the controls' ranges. Failures are logged, one line naming
// the operation, and never shown: getters then answer false or 0, setters
// true. UI thread only.
#include "Voice/SoundSystem.h"
#include "Voice/VoxmixDll.h"

#include <cstdint>
#include <string>
#include <vector>

// Room of a device name, in UTF-16 characters with the terminating zero.
const size_t kSoundDeviceNameChars = 255;

class CVoiceDeviceMgr {
public:
    // The manager of the process, over the system's mixer; lives until the
    // process ends.
    static CVoiceDeviceMgr& Instance();

    explicit CVoiceDeviceMgr(ISoundSystem& system);
    // Deletes Voxmix's manager when it was usable, then frees the library.
    ~CVoiceDeviceMgr();
    CVoiceDeviceMgr(const CVoiceDeviceMgr&) = delete;
    CVoiceDeviceMgr& operator=(const CVoiceDeviceMgr&) = delete;

    int GetOutputVolume();
    void SetOutputVolume(int nVolume);
    int GetCaptureVolume();
    // 0 when set.
    int SetCaptureVolume(int nVolume);
    // A thousandth of the control's range; 0.1 for an empty range.
    double GetCaptureVolumeStep();
    double GetOutputVolumeStep();
    // Lifts a recording volume below half of its range to half; answers
    // the setting's result, or 2v + 1 when it was high enough.
    int RaiseLowCaptureVolume();

    bool SetMixerStereoMixerMute(bool bMute);
    bool IsMixerStereoMixerMute();
    bool SetMicrophoneMute(bool bMute);
    bool IsMicrophoneMute();
    bool SetMicrophoneBoost(bool bOn);

    // True when there is a current device of that kind.
    bool HasCaptureDevice();
    bool HasOutputDevice();
    // The names fill a buffer of kSoundDeviceNameChars; always true.
    bool GetCurrentCaptureDeviceName(wchar_t* pszName);
    bool GetCurrentOutputDeviceName(wchar_t* pszName);

    // Mixer path: the destination line of type 4 (speakers) or 7 (recording).
    int GetSystemVolume(int nType);
    int SetSystemVolume(int nVolume, int nType);
    // Mutes the microphone sources of the speakers line; unmuting also lifts
    // a low one to half of the speaker maximum.
    void SetMicOutPutMute(bool bMute);

private:
    void EnsureInit();
    void InitUtility();
    void GetMicandMixIndex();
    void InitSystemVolumeParam();
    bool UsesVoxmix() const;
    uint32_t CaptureRange() const { return m_dwCaptureMax - m_dwCaptureMin; }
    uint32_t OutputRange() const { return m_dwOutputMax - m_dwOutputMin; }
    std::wstring CaptureDeviceName();
    std::wstring OutputDeviceName();
    std::wstring CurrentName(const wchar_t* pszValue, int nType);
    std::wstring GetFirstDeviceName(int nType);
    std::wstring DefaultNameFromRegistry(const wchar_t* pszValue);
    // The mixer of the current device of that type; -1 when none.
    int CurrentMixer(int nType);
    int FindMixer(const std::wstring& name, int nType);
    bool MixerStereoMixerMute(bool bMute);

    ISoundSystem& m_system;
    bool m_bInitialised = false;
    uint32_t m_dwCaptureMax = 65535;
    uint32_t m_dwCaptureMin = 0;
    uint32_t m_dwOutputMax = 65535;
    uint32_t m_dwOutputMin = 0;
    int32_t m_nMicIndex = -1;
    int32_t m_nMixIndex = -1;
    CVoxmixDll m_voxmix;
};
