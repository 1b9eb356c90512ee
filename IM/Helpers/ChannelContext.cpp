#include "IM/Helpers/ChannelContext.h"

#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceChannel.h"

namespace channel_context {
CMainVoiceChannel* Model()
{
    return CMainVoiceChannel::GetSingleton();
}

uint32_t MyID()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    return pMe ? pMe->m_id : 0;
}
} // namespace channel_context
