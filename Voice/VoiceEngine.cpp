/*
 * Passes the sound-device operations of both engines straight to the shared device manager and
 * keeps the client state they have in common. The server setters only store values for a later
 * Connect, and ForgetClient wipes them together with the mutes and the last delay. Nothing here
 * talks to the outside engine except through the virtual stereo-mix mute.
 */
#include "Voice/VoiceEngine.h"

#include "Voice/VoiceDeviceMgr.h"

#include <cstring>

namespace {
const double kRandomMax = 32767.0;
} // namespace

CSoundDeviceVoiceEngine::CSoundDeviceVoiceEngine(CVoiceDeviceMgr& devices, PFN_Random pfnRandom, int32_t nNoDelay)
    : m_devices(devices), m_nLastDelay(nNoDelay), m_pfnRandom(pfnRandom), m_nNoDelay(nNoDelay)
{
}

void CSoundDeviceVoiceEngine::SetServerAddress(const char* pszAddress)
{
    if (!pszAddress)
        return;
    // strncpy writes no terminator when it fills its count, so the last of the 17 bytes is set by
    // hand; longer text is cut to 16 characters.
    strncpy(m_szServerAddress, pszAddress, sizeof(m_szServerAddress) - 1);
    m_szServerAddress[sizeof(m_szServerAddress) - 1] = '\0';
}

void CSoundDeviceVoiceEngine::SetServerPort(uint16_t wPort)
{
    m_wServerPort = wPort;
}

// The talk mute goes back on, unlike the other two mutes. m_bRunning is not touched here.
void CSoundDeviceVoiceEngine::ForgetClient()
{
    m_bPrepared = false;
    m_bMicMuted = false;
    m_bTalkMuted = true;
    m_bSpeakerMuted = false;
    m_wServerPort = 0;
    m_szServerAddress[0] = '\0';
    m_nLastDelay = m_nNoDelay;
}

uint16_t CSoundDeviceVoiceEngine::DrawLocalPort(int nSpan, int nOffset)
{
    // With span 1000 and offset 5000, a draw of 33 gives 5001.007, cut to 5001 and raised to 5002;
    // a draw of 32767 gives 6000.
    int nPort = static_cast<int>(m_pfnRandom() * nSpan / kRandomMax + nOffset);
    if (nPort % 2)
        ++nPort;
    return static_cast<uint16_t>(nPort);
}

int CSoundDeviceVoiceEngine::GetOutputVolume()
{
    return m_devices.GetOutputVolume();
}

void CSoundDeviceVoiceEngine::SetOutputVolume(int nVolume)
{
    m_devices.SetOutputVolume(nVolume);
}

int CSoundDeviceVoiceEngine::GetCaptureVolume()
{
    return m_devices.GetCaptureVolume();
}

void CSoundDeviceVoiceEngine::SetCaptureVolume(int nVolume)
{
    m_devices.SetCaptureVolume(nVolume);
}

double CSoundDeviceVoiceEngine::GetCaptureVolumeStep()
{
    return m_devices.GetCaptureVolumeStep();
}

double CSoundDeviceVoiceEngine::GetOutputVolumeStep()
{
    return m_devices.GetOutputVolumeStep();
}

void CSoundDeviceVoiceEngine::SetStereoMixerMute(bool bMute)
{
    SetEngineStereoMixerMute(bMute);
    m_devices.SetMixerStereoMixerMute(bMute);
}

bool CSoundDeviceVoiceEngine::IsStereoMixerMute()
{
    return m_devices.IsMixerStereoMixerMute();
}

bool CSoundDeviceVoiceEngine::SetDeviceMicMute(bool bMute)
{
    return m_devices.SetMicrophoneMute(bMute);
}

bool CSoundDeviceVoiceEngine::IsDeviceMicMute()
{
    return m_devices.IsMicrophoneMute();
}

void CSoundDeviceVoiceEngine::SetMicrophoneBoost(bool bOn)
{
    m_devices.SetMicrophoneBoost(bOn);
}

int CSoundDeviceVoiceEngine::RaiseLowCaptureVolume()
{
    return m_devices.RaiseLowCaptureVolume();
}

bool CSoundDeviceVoiceEngine::HasCaptureDevice()
{
    return m_devices.HasCaptureDevice();
}

bool CSoundDeviceVoiceEngine::HasOutputDevice()
{
    return m_devices.HasOutputDevice();
}
