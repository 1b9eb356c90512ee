#pragma once
// The voice manager as the shell reaches it: the two flags that a channel
// entry in progress sets, and the voice engine's log level. UI thread only.
#include "WySystem/Singleton.h"

#include <cstdint>

class CVoiceManager : public Singleton<CVoiceManager> {
public:
    // A channel left or entered ends any entry in progress.
    void ClearEnteringFlags()
    {
        m_bJoiningGameChannel = false;
        m_bEnteringChannel = false;
    }
    void SetLogging(uint8_t byLevel) { m_byLogLevel = byLevel; }

    bool m_bJoiningGameChannel = false;
    bool m_bEnteringChannel = false;

private:
    uint8_t m_byLogLevel = 0;
};
