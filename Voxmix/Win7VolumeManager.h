#pragma once
#include "WySystem/ComApartment.h"
#include "Voxmix/VolumeManager.h"

#include <windows.h>
#include <devicetopology.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

// The Windows 6.1 manager: master levels and mutes through the microphone,
// stereo-mix and speaker endpoints found by name, and the microphone's
// playback line found in the speaker's topology, which it opens whenever the
// stereo mix is set.
class CWin7VolumeManager : public CVolumeManager {
public:
    CWin7VolumeManager();

    bool IsStereoMixerMute() override;
    void SetStereoMixerMute(bool mute) override;
    bool IsMicrophoneMute() override;
    void SetMicrophoneMute(bool mute) override;
    void SetCaptureMasterVolume(float level) override;
    float GetCaptureMasterVolume() override;
    void SetRenderMasterVolume(float level) override;
    float GetRenderMasterVolume() override;
    bool IsAPISupported() override;

private:
    template <class T>
    using ComPtr = Microsoft::WRL::ComPtr<T>;

    bool OpenDefaultEndpoints();
    void FindSpeakers();

    // First, so that every interface below is released before COM is left.
    CComApartment m_apartment;
    ComPtr<IMMDeviceEnumerator> m_pEnumerator;
    ComPtr<IMMDevice> m_pRenderDevice;
    ComPtr<IMMDevice> m_pCaptureDevice;
    ComPtr<IMMDeviceCollection> m_pCaptureEndpoints;
    ComPtr<IMMDeviceCollection> m_pRenderEndpoints;
    ComPtr<IAudioEndpointVolume> m_pStereoMixVolume;
    ComPtr<IAudioEndpointVolume> m_pMicrophoneVolume;
    ComPtr<IAudioEndpointVolume> m_pSpeakerVolume;
    ComPtr<IAudioMute> m_pMicrophoneLineMute;
    ComPtr<IAudioVolumeLevel> m_pMicrophoneLineLevel;
};
