/*
 * Null-tolerant shortcuts to the client's singletons, where MyMember and MyRoom build on
 * ChannelModel and yield null as soon as one link is missing.
 */
#include "IM/Helpers/ChannelContext.h"

#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "Voice/VoiceManager.h"

namespace channel_context {
CMainVoiceChannel* ChannelModel()
{
    return CMainVoiceChannel::GetSingleton();
}

ChannelMember* MyMember()
{
    CMainVoiceChannel* pModel = ChannelModel();
    return pModel ? pModel->GetMyMember() : nullptr;
}

SubChannel* MyRoom()
{
    const ChannelMember* pMe = MyMember();
    // A non-null member proves the model exists, so ChannelModel's result needs no second test.
    return pMe ? ChannelModel()->FindSubChannel(pMe->wSubChannelID) : nullptr;
}

CVoiceChannelInfoManager* InfoCache()
{
    return CVoiceChannelInfoManager::GetSingleton();
}

CVoiceManager* Voice()
{
    return CVoiceManager::GetSingleton();
}
} // namespace channel_context
