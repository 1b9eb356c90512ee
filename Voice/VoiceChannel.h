#pragma once
// The voice-channel model as the shell reaches it: whether the user is in a
// channel, which one and its name. The channel parsers keep it; the main
// frame leaves and enters channels through it. UI thread only.
#include "WySystem/Singleton.h"

#include <cstdint>

class CVoiceChannel {
public:
    static const size_t kNameBytes = 41;

    virtual ~CVoiceChannel() = default;
    // Empties the model: not in a channel, id 0, no name.
    virtual void Reset();

    bool m_bInChannel = false;
    uint64_t m_qwChannelID = 0;
    char m_szName[kNameBytes] = {};
};

// The model of the current channel; null while there is none.
class CMainVoiceChannel : public CVoiceChannel, public Singleton<CMainVoiceChannel> {};
