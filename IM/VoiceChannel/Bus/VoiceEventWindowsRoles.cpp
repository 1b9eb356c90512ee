// The member tree's refused moves and the kicked notice as the voice
// category reaches them.
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"

#include "IM/VoiceChannel/Admin/MemberBeKickedDlg.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"

void CVoiceEventWindows::DispatchMemberFail(uint32_t dwUserID, uint16_t wSubChannelID, uint8_t byResult)
{
    if (CChannelMemberTree* pTree = MemberTree())
        pTree->DispatchMemberFail(wSubChannelID, dwUserID, byResult);
}

void CVoiceEventWindows::DispatchChannelFail(uint16_t wFirst, uint16_t wSecond, uint8_t byResult)
{
    if (CChannelMemberTree* pTree = MemberTree())
        pTree->DisPatchChannelFail(wFirst, wSecond, byResult);
}

void CVoiceEventWindows::ShowKickedNotice(uint32_t dwActor, const std::wstring& channel, const std::wstring& actor, uint32_t dwSeconds)
{
    if (CMemberBeKickedDlg* pDlg = ShowMemberBeKickedDlg())
        pDlg->SetKickInfo(dwActor, channel, actor, dwSeconds);
}

