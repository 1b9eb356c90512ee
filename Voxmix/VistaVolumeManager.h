#pragma once
#include "WySystem/ComApartment.h"
#include "Voxmix/VolumeManager.h"

#include <windows.h>
#include <audiopolicy.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

// The Windows 6.0 manager: master levels through the simple volume of the
// default capture and render streams, mutes through the stereo-mix and
// microphone capture endpoints found by name.
class CVistaVolumeManager : public CVolumeManager {
public:
    CVistaVolumeManager();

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

    // First, so that every interface below is released before COM is left.
    CComApartment m_apartment;
    ComPtr<IMMDeviceEnumerator> m_pEnumerator;
    ComPtr<IMMDeviceCollection> m_pCaptureEndpoints;
    ComPtr<IMMDevice> m_pRenderDevice;
    ComPtr<IMMDevice> m_pCaptureDevice;
    ComPtr<ISimpleAudioVolume> m_pCaptureStreamVolume;
    ComPtr<ISimpleAudioVolume> m_pRenderStreamVolume;
    ComPtr<IAudioEndpointVolume> m_pStereoMixVolume;
    ComPtr<IAudioEndpointVolume> m_pMicrophoneVolume;
};
