#pragma once
// The notices that I started or stopped speaking (0x0D/0x7A), sent while
// the 100 ms poll of the channel window sees my microphone open or shut.
// A run of stops without a start sends at most four; later ones only clear
// my mark. UI thread only.
#include "IMLib/Protocol/VoiceCmd.h"

#include <functional>

class CMainVoiceChannel;

class CChannelSpeaking {
public:
    typedef std::function<void(const stNullUserCmd& cmd, int nLen)> Sender;
    // onChanged: my mark changed, for the lists that show it.
    CChannelSpeaking(Sender send, std::function<void()> onChanged);

    // Nothing without my member or when I am marked speaking already.
    void Start(CMainVoiceChannel& model);
    // Nothing without my member, when my state forbids voice or when I am
    // not marked speaking.
    void Stop(CMainVoiceChannel& model);
    // The rank timer's start counts as a start.
    void ResetStops() { m_nStops = 0; }

private:
    Sender m_send;
    std::function<void()> m_onChanged;
    int m_nStops = 0;
};
