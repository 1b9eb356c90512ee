#include "Voice/VoiceChannel.h"

#include <cstring>

void CVoiceChannel::Reset()
{
    m_bInChannel = false;
    m_qwChannelID = 0;
    memset(m_szName, 0, sizeof(m_szName));
}
