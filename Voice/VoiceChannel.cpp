#include "Voice/VoiceChannel.h"

#include <cstring>

bool IsGameVoiceChannelID(uint64_t qwChannelID)
{
    return qwChannelID >= 300000000001ULL;
}

void CVoiceChannel::Reset()
{
    m_bInChannel = false;
    m_qwChannelID = 0;
    memset(m_szName, 0, sizeof(m_szName));
}
