/*
 * Looks up its audio interfaces once, in the constructor, and serves later calls from the held
 * pointers, so a default device changed afterwards is not followed until a new manager is made.
 * Levels go through the session volume of the default capture and render devices, mutes through
 * endpoint volumes picked by name from the active capture endpoints.
 */
#include "Voxmix/VistaVolumeManager.h"

#include "Voxmix/Endpoints.h"

using namespace voxmix;

namespace {
// The simple volume of the default stream of an endpoint, shared by nobody
// outside this process.
void OpenDefaultStreamVolume(IMMDevice* endpoint, ComPtr<ISimpleAudioVolume>& volume)
{
    ComPtr<IAudioSessionManager> sessions;
    if (FAILED(ActivateOn(endpoint, sessions)) || !sessions)
        return;
    // The null GUID picks the default session. The old pointer is released first, so a failed call
    // leaves the volume null, which the two level helpers below accept.
    sessions->GetSimpleAudioVolume(nullptr, FALSE, volume.ReleaseAndGetAddressOf());
}

float GetStreamLevel(ISimpleAudioVolume* volume)
{
    float level = 0.0f;
    // A failed read gives the same 0.0 as a stream turned fully down; callers cannot tell them
    // apart.
    if (!volume || FAILED(volume->GetMasterVolume(&level)))
        return 0.0f;
    return level;
}

void SetStreamLevel(ISimpleAudioVolume* volume, float level)
{
    if (volume)
        volume->SetMasterVolume(level, nullptr);
}
} // namespace

CVistaVolumeManager::CVistaVolumeManager()
{
    // Every later lookup needs the enumerator, and IsAPISupported tests just this pointer.
    if (FAILED(CreateDeviceEnumerator(m_pEnumerator)) || !m_pEnumerator)
        return;
    if (SUCCEEDED(m_pEnumerator->GetDefaultAudioEndpoint(eCapture, eConsole, &m_pCaptureDevice)) && m_pCaptureDevice)
        OpenDefaultStreamVolume(m_pCaptureDevice.Get(), m_pCaptureStreamVolume);
    // Tried whatever the capture lookup gave: a machine without a recording device still gets its
    // playback level.
    if (SUCCEEDED(m_pEnumerator->GetDefaultAudioEndpoint(eRender, eCommunications, &m_pRenderDevice)) && m_pRenderDevice)
        OpenDefaultStreamVolume(m_pRenderDevice.Get(), m_pRenderStreamVolume);
    if (FAILED(GetActiveEndpoints(m_pEnumerator.Get(), eCapture, m_pCaptureEndpoints)) || !m_pCaptureEndpoints)
        return;
    FindCaptureVolumes(m_pCaptureEndpoints.Get(), EManagerKind::Vista, m_pStereoMixVolume, m_pMicrophoneVolume);
}

bool CVistaVolumeManager::IsStereoMixerMute()
{
    return IsEndpointMute(m_pStereoMixVolume.Get());
}

void CVistaVolumeManager::SetStereoMixerMute(bool mute)
{
    SetEndpointMute(m_pStereoMixVolume.Get(), mute);
}

bool CVistaVolumeManager::IsMicrophoneMute()
{
    return IsEndpointMute(m_pMicrophoneVolume.Get());
}

void CVistaVolumeManager::SetMicrophoneMute(bool mute)
{
    SetEndpointMute(m_pMicrophoneVolume.Get(), mute);
}

void CVistaVolumeManager::SetCaptureMasterVolume(float level)
{
    SetStreamLevel(m_pCaptureStreamVolume.Get(), level);
}

float CVistaVolumeManager::GetCaptureMasterVolume()
{
    return GetStreamLevel(m_pCaptureStreamVolume.Get());
}

void CVistaVolumeManager::SetRenderMasterVolume(float level)
{
    SetStreamLevel(m_pRenderStreamVolume.Get(), level);
}

float CVistaVolumeManager::GetRenderMasterVolume()
{
    return GetStreamLevel(m_pRenderStreamVolume.Get());
}

bool CVistaVolumeManager::IsAPISupported()
{
    return m_pEnumerator != nullptr;
}
