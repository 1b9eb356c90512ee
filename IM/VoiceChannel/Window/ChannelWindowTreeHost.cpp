#include "IM/VoiceChannel/Window/ChannelWindowTreeHost.h"

#include "IM/ChatBase/FontBarDlg.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/Admin/ChannelDisciplineDlgs.h"
#include "IM/VoiceChannel/Admin/ChannelSequenceDlg.h"
#include "IM/VoiceChannel/Admin/CreateSubVoiceChannelDlg.h"
#include "IM/VoiceChannel/Admin/EnterChannelInputPsdDlg.h"
#include "IM/VoiceChannel/Panes/LatestSpeakerList.h"
#include "IM/VoiceChannel/Settings/ChannelListPageHost.h"
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"
#include "Voice/VoiceChannel.h"

CVoiceChannelChatMainWnd* CChannelWindowTreeHost::Window()
{
    return m_window.GetSafeHwnd() ? &m_window : nullptr;
}

bool CChannelWindowTreeHost::IsChannelWindowOpen()
{
    return Window() != nullptr;
}

CWnd* CChannelWindowTreeHost::TipsParent()
{
    return Window();
}

void CChannelWindowTreeHost::ShowTextTips(uint16_t wInterval, uint8_t byPermission)
{
    if (CVoiceChannelChatMainWnd* pDlg = Window()) {
        pDlg->ShowTextSpeedTips(wInterval, 0);
        pDlg->ShowTextChatLimitTips(byPermission, 0);
    }
}

void CChannelWindowTreeHost::ShowSubChannelCreated(uint32_t dwCreator, const std::wstring& name)
{
    if (CVoiceChannelChatMainWnd* pDlg = Window())
        pDlg->ShowSubChannelCreatedTips(dwCreator, name);
}

void CChannelWindowTreeHost::ShowNotice(const std::wstring& text)
{
    IChannelListPageHost::Default().ShowNotice(text);
}

bool CChannelWindowTreeHost::Ask(const std::wstring& text, int nIconKind)
{
    return SysMsgBox(text, nullptr, nIconKind, kPromptCaption, CSysMsgDlg::BUTTONS_OK_CANCEL) == IDOK;
}

void CChannelWindowTreeHost::TrackMenu(CSkinMenu& menu, CWnd& owner, POINT pt)
{
    IChannelListPageHost::Default().TrackMenu(menu, owner, pt);
}

void CChannelWindowTreeHost::OpenPrivateChat(uint32_t dwUserID)
{
    IChannelListPageHost::Default().OpenPrivateChat(dwUserID);
}

void CChannelWindowTreeHost::StartWhisper(uint32_t dwUserID)
{
    if (CVoiceChannelChatMainWnd* pDlg = Window())
        pDlg->StartWhisper(dwUserID);
}

void CChannelWindowTreeHost::ShowUserInfo(uint32_t dwUserID, bool bMine)
{
    IChannelListPageHost::Default().ShowUserInfo(dwUserID, bMine);
}

void CChannelWindowTreeHost::OpenChannelOrder(uint64_t qwChannelID)
{
    ShowChannelSequenceDlg(qwChannelID);
}

void CChannelWindowTreeHost::AskSubChannelPassword(uint16_t wID)
{
    ::AskSubChannelPassword(wID);
}

bool CChannelWindowTreeHost::ChooseColour(COLORREF& clr)
{
    return SystemColorDialog(Window(), clr);
}

bool CChannelWindowTreeHost::RunCreateSubChannel(uint16_t wParentID, SubChannel& created)
{
    return ::RunCreateSubChannel(Window(), wParentID, created);
}

bool CChannelWindowTreeHost::RunKickReason(std::string& reason)
{
    return ::RunKickReason(Window(), reason);
}

void CChannelWindowTreeHost::RunKickByTime(uint32_t dwUserID, uint64_t qwChannelID)
{
    RunKickOutChannel(Window(), dwUserID, qwChannelID);
}

bool CChannelWindowTreeHost::RunLockConfirm(uint32_t dwUserID, int nMode)
{
    return RunLockIDConfirm(Window(), dwUserID, nMode);
}

void CChannelWindowTreeHost::RunLockIDAndMac(uint32_t dwUserID, uint64_t qwChannelID)
{
    ::RunLockIDAndMac(Window(), dwUserID, qwChannelID);
}

std::vector<uint32_t> CChannelWindowTreeHost::RecentSpeakers()
{
    CLatestSpeakerList* pList = CLatestSpeakerList::InWindow(Window());
    return pList ? pList->RowMembers() : std::vector<uint32_t>();
}

void CChannelWindowTreeHost::RemoveRecentSpeaker(uint32_t dwUserID)
{
    if (CLatestSpeakerList* pList = CLatestSpeakerList::InWindow(Window()))
        pList->DeleteSpeaker(dwUserID);
}

void CChannelWindowTreeHost::ClearRecentSpeakers()
{
    if (CLatestSpeakerList* pList = CLatestSpeakerList::InWindow(Window()))
        pList->ClearSpeakers();
}

void CChannelWindowTreeHost::RefreshMemberRows(uint32_t dwUserID)
{
    CLatestSpeakerList* pList = CLatestSpeakerList::InWindow(Window());
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pMember = pModel ? pModel->FindMember(dwUserID) : nullptr;
    if (pList && pMember)
        pList->UpdateSpeakerItem(*pMember, true);
}

void CChannelWindowTreeHost::ApplyChannelMode(uint8_t byMode)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->LeftPane().OnChannelModeChange(byMode, 0);
}
