#include "Voice/VoiceChannel.h"

#include "IMLib/Logon/MainCharacter.h"

#include <algorithm>
#include <cstring>

void CVoiceChannel::Reset()
{
    m_bInChannel = false;
    m_qwChannelID = 0;
    memset(m_szName, 0, sizeof(m_szName));
    m_byKind = KIND_ORDINARY;
    m_bEntered = false;
    m_members.clear();
    m_subChannels.clear();
    m_baseSettings = stChannelBaseSettings();
    m_pendingSubChannel = stPendingSubChannel();
}

ChannelMember* CVoiceChannel::FindMember(uint32_t dwUserID)
{
    std::map<uint32_t, ChannelMember>::iterator it = m_members.find(dwUserID);
    return it == m_members.end() ? nullptr : &it->second;
}

SubChannel* CVoiceChannel::FindSubChannel(uint16_t wID)
{
    std::map<uint16_t, SubChannel>::iterator it = m_subChannels.find(wID);
    return it == m_subChannels.end() ? nullptr : &it->second;
}

uint32_t CVoiceChannel::GetMicQueuePos(const SubChannel& sub, uint32_t dwUserID) const
{
    std::vector<uint32_t>::const_iterator it = std::find(sub.micQueue.begin(), sub.micQueue.end(), dwUserID);
    return static_cast<uint32_t>(it - sub.micQueue.begin());
}

uint32_t CVoiceChannel::GetMicQueueHead(const SubChannel& sub) const
{
    return sub.micQueue.empty() ? 0 : sub.micQueue.front();
}

bool CVoiceChannel::CanMemberSpeak(const ChannelMember& member)
{
    const SubChannel* pSub = FindSubChannel(member.wSubChannelID);
    if (!pSub)
        return false;
    if (pSub->byMicMode == SubChannel::MIC_MANAGERS)
        return member.byPower <= 5;
    if (pSub->byMicMode == SubChannel::MIC_QUEUE)
        return GetMicQueueHead(*pSub) == member.dwUserID;
    return true;
}

bool CVoiceChannel::CanMemberHoldMic(const ChannelMember& member)
{
    const SubChannel* pSub = FindSubChannel(member.wSubChannelID);
    if (pSub && pSub->byMicMode == SubChannel::MIC_QUEUE)
        return GetMicQueueHead(*pSub) == member.dwUserID;
    return CanMemberSpeak(member);
}

ChannelMember* CMainVoiceChannel::GetMyMember()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    return pMainChar ? FindMember(pMainChar->m_id) : nullptr;
}
