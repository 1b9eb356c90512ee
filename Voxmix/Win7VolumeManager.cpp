/*
 * Controls the microphone, stereo mix and speakers through endpoint volumes looked up once in the
 * constructor, in the order enumerator, default endpoints, capture endpoints, speakers. Later
 * calls work on the held pointers. Setting the stereo mix mute also acts on the microphone's
 * playback line, which is found while the speakers are searched.
 */
#include "Voxmix/Win7VolumeManager.h"

#include "Voxmix/Endpoints.h"
#include "Voxmix/MicrophoneLine.h"

#include <audiopolicy.h>

using namespace voxmix;

namespace {
// Activating the session manager proves the endpoint can carry a stream.
bool CanOpenSessions(IMMDevice* endpoint)
{
    ComPtr<IAudioSessionManager> sessions;
    return SUCCEEDED(ActivateOn(endpoint, sessions)) && sessions;
}
} // namespace

CWin7VolumeManager::CWin7VolumeManager()
{
    if (FAILED(CreateDeviceEnumerator(m_pEnumerator)) || !m_pEnumerator)
        return;
    // The enumerator stays held when this fails, so IsAPISupported still answers true while the
    // volumes looked up below stay null.
    if (!OpenDefaultEndpoints())
        return;
    if (SUCCEEDED(GetActiveEndpoints(m_pEnumerator.Get(), eCapture, m_pCaptureEndpoints)) && m_pCaptureEndpoints)
        FindCaptureVolumes(m_pCaptureEndpoints.Get(), EManagerKind::Win7, m_pStereoMixVolume, m_pMicrophoneVolume);
    // Runs even when the capture endpoints could not be listed, as playback does not depend on
    // them.
    FindSpeakers();
}

// Without both default endpoints there is nothing to manage.
bool CWin7VolumeManager::OpenDefaultEndpoints()
{
    if (FAILED(m_pEnumerator->GetDefaultAudioEndpoint(eCapture, eConsole, &m_pCaptureDevice)) || !m_pCaptureDevice ||
        !CanOpenSessions(m_pCaptureDevice.Get()))
        return false;
    return SUCCEEDED(m_pEnumerator->GetDefaultAudioEndpoint(eRender, eCommunications, &m_pRenderDevice)) &&
           m_pRenderDevice && CanOpenSessions(m_pRenderDevice.Get());
}

void CWin7VolumeManager::FindSpeakers()
{
    if (FAILED(GetActiveEndpoints(m_pEnumerator.Get(), eRender, m_pRenderEndpoints)) || !m_pRenderEndpoints)
        return;
    ForEachNamedEndpoint(m_pRenderEndpoints.Get(), [this](IMMDevice* endpoint, const std::wstring& name) {
        if (!IsSpeakerName(name.c_str()))
            return;
        ActivateOn(endpoint, m_pSpeakerVolume);
        // Each matching speaker is searched with the same two pointers, so with several speakers
        // the level and the mute can come from different endpoints.
        FindMicrophoneLine(endpoint, m_pMicrophoneLineLevel, m_pMicrophoneLineMute);
    });
}

bool CWin7VolumeManager::IsStereoMixerMute()
{
    return IsEndpointMute(m_pStereoMixVolume.Get());
}

void CWin7VolumeManager::SetStereoMixerMute(bool mute)
{
    SetEndpointMute(m_pStereoMixVolume.Get(), mute);
    // Called for both values: muting the stereo mix leaves the line's level alone but still
    // unmutes the line.
    OpenMicrophoneLine(m_pMicrophoneLineLevel.Get(), m_pMicrophoneLineMute.Get(), mute);
}

bool CWin7VolumeManager::IsMicrophoneMute()
{
    return IsEndpointMute(m_pMicrophoneVolume.Get());
}

void CWin7VolumeManager::SetMicrophoneMute(bool mute)
{
    SetEndpointMute(m_pMicrophoneVolume.Get(), mute);
}

void CWin7VolumeManager::SetCaptureMasterVolume(float level)
{
    // This is the level of the microphone endpoint found by name, which need not be the default
    // capture device.
    SetEndpointLevel(m_pMicrophoneVolume.Get(), level);
}

float CWin7VolumeManager::GetCaptureMasterVolume()
{
    return GetEndpointLevel(m_pMicrophoneVolume.Get());
}

void CWin7VolumeManager::SetRenderMasterVolume(float level)
{
    // Acts on the speaker endpoint found by name; the default render device serves only as a
    // condition at construction.
    SetEndpointLevel(m_pSpeakerVolume.Get(), level);
}

float CWin7VolumeManager::GetRenderMasterVolume()
{
    return GetEndpointLevel(m_pSpeakerVolume.Get());
}

bool CWin7VolumeManager::IsAPISupported()
{
    return m_pEnumerator != nullptr;
}
