#pragma once
// The voice manager as the shell and the games reach it: the flags of a
// channel entry in progress, the engine (none until first use), the
// speaker and capture volumes in control units, the mutes, the microphone
// test, the voice font and the link to the current channel. Without an
// engine the volumes are the sound devices'. UI thread only.
#include "WySystem/Singleton.h"

#include <cstdint>

class IWYNetworkIO;

class CVoiceManager : public Singleton<CVoiceManager> {
public:
    // A channel left or entered ends any entry in progress.
    void ClearEnteringFlags()
    {
        m_bJoiningGameChannel = false;
        m_bEnteringChannel = false;
    }
    void SetLogging(uint8_t byLevel) { m_byLogLevel = byLevel; }

    // On first use marks the manager used and makes the engine of type 1.
    void EnsureEngine();
    bool HasEngine() const { return m_nEngineType != 0; }
    int GetEngineType() const { return m_nEngineType; }

    // A step is the control's range / 1000, at least 0.1.
    double GetOutputVolumeStep() const;
    double GetCaptureVolumeStep() const;

    void Mute(bool bOn) { m_bSpeakerMuted = bOn; }
    void MuteMic(bool bOn) { m_bMicMuted = bOn; }
    bool IsMuted() const { return HasEngine() && m_bSpeakerMuted; }
    bool IsMicMuted() const { return HasEngine() && m_bMicMuted; }
    void SetTalkMute(bool bOn) { m_bTalkMuted = bOn; }
    void SetStereoMixerMute(bool bOn) { m_bStereoMixMuted = bOn; }

    // The test phases: 2 without an engine.
    int StartMicTestPhase1() { return HasEngine() ? (m_nMicTest = 1, 0) : 2; }
    int StartMicTestPhase2() { return HasEngine() ? (m_nMicTest = 2, 0) : 2; }
    int StopMicTest() { return HasEngine() ? (m_nMicTest = 0, 0) : 2; }
    // The engine's answer: 0 or 2 on success.
    int SetVoiceFont(int nFont);

    uint8_t GetLinkState(uint64_t qwChannelID) const { return HasEngine() && qwChannelID ? m_byLinkState : 0; }
    // The engine leaves the channel; the link timer stops.
    void Disconnect(uint64_t qwChannelID);

    // The main connection the voice records go out on.
    IWYNetworkIO* m_pNetIO = nullptr;
    bool m_bJoiningGameChannel = false;
    bool m_bEnteringChannel = false;
    bool m_bUsed = false;
    int m_nEngineType = 0;
    int m_nSpeakerVolume = 0;
    int m_nCaptureVolume = 0;
    int m_nOutputRange = 65535;
    int m_nCaptureRange = 65535;
    bool m_bSpeakerMuted = false;
    bool m_bMicMuted = false;
    bool m_bTalkMuted = false;
    bool m_bStereoMixMuted = false;
    int m_nMicTest = 0;
    int m_nVoiceFont = 0;
    int m_nEngineFontAnswer = 0;
    uint8_t m_byLinkState = 0;
    bool m_bLinkTimer = false;

private:
    uint8_t m_byLogLevel = 0;
};
