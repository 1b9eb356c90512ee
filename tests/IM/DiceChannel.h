#pragma once
// The channel of the dice tests: the logged-on user "abc" (power 4) alone
// in sub-channel 7 of channel 88001.
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceChannel.h"

#include <cstdint>

namespace dice_channel {
const uint64_t kChannel = 88001;
const uint16_t kSub = 7;
const uint32_t kMe = 10001;
const uint32_t kOther = 10002;

inline SubChannel* Room()
{
    return CMainVoiceChannel::GetSingleton()->FindSubChannel(kSub);
}

// Makes the main character and the model; the test removes both.
inline void MakeDiceChannel()
{
    CMainCharacter::NewInstance()->m_id = kMe;
    CMainVoiceChannel* pModel = CMainVoiceChannel::NewInstance();
    pModel->m_hall.qwChannelID = kChannel;
    pModel->m_byInChannel = 1;
    pModel->m_hall.byLevel = 1;
    SubChannel sub;
    sub.wID = kSub;
    pModel->AddSubChannel(sub, false);
    ChannelMember me(kMe, "abc", 2, kSub, 0, 4, 0);
    Room()->AddMember(me);
}
} // namespace dice_channel
