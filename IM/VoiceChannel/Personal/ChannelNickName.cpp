/*
 * Turns typed text into the stored form of the nickname, and carries a changed one through
 * storing, sending and redrawing, in that order. The window step is skipped when no channel window
 * or own member record is available; the nickname is stored and sent all the same.
 */
#include "IM/VoiceChannel/Personal/ChannelNickName.h"

#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IM/VoiceChannel/Mic/ChannelMicListDlg.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IMBaseLib/FixedText.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/PhraseFilter.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const size_t kNickBytes = 32;

void ShowInChannelWindow(const std::string& nick)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    IChannelWindowEvents* pWnd = UsableChannelWindowEvents();
    // Channel ID 0 gives no member, so a non-null pMember also proves pModel non-null below.
    ChannelMember* pMember = pModel && pModel->GetChannelID() ? pModel->GetMyMember() : nullptr;
    if (!pWnd || !pMember)
        return;
    appCopyText(pMember->szNickName, nick.c_str());
    // The manager list shows a sub-channel's managers by their records.
    if (stChannelMaster* pMaster = pModel->FindSubChannelMemberInfo(pMember->dwUserID))
        appCopyText(pMaster->szNickName, nick.c_str());
    // These calls carry only the user ID, not the nickname, so both records are written before
    // them.
    pWnd->MemberTree().UpdataMemberBaseInfor(pMember->dwUserID);
    pWnd->UpdateManagerInfor(pMember->dwUserID);
    if (CChannelMicListDlg* pMic = pWnd->MicPane())
        pMic->UpdateMicItemInfo(pMember->dwUserID);
    pWnd->UpdateSpeakerItem(*pMember);
}
} // namespace

std::string ChannelNickBytes(const std::wstring& text)
{
    // Filtered before the cut, so that the 32-byte limit holds for the text after replacement.
    std::wstring filtered = text;
    if (const CPhraseFilter* pFilter = CPhraseFilter::GetSingleton())
        pFilter->FilterSensitiveWords(filtered);
    return appWideToAnsiCut(filtered, kNickBytes, CP_OEMCP);
}

bool CommitChannelNickName(const std::string& nick)
{
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (!pMe || strncmp(pMe->m_channelNickName, nick.c_str(), sizeof(pMe->m_channelNickName)) == 0)
        return false;
    appCopyText(pMe->m_channelNickName, nick.c_str());
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const uint64_t qwChannel = pModel ? pModel->GetChannelID() : 0;
    // The ID goes out low half first: 0x100000002 becomes 2 and 1, no channel 0 and 0.
    pMe->SendChannelUserInfo(static_cast<uint32_t>(qwChannel), static_cast<uint32_t>(qwChannel >> 32));
    ShowInChannelWindow(nick);
    return true;
}
