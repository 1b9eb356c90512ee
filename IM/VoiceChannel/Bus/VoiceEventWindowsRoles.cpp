// The channel window's role, kick, state and settings methods as the voice
// category reaches them.
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"

#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Admin/MemberBeKickedDlg.h"
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IM/VoiceChannel/Panel/VoiceChannelPanelDlg.h"
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"
#include "IMLib/Protocol/VoiceCmd.h"

namespace {
CVoiceChannelChatMainWnd* Window()
{
    return dynamic_cast<CVoiceChannelChatMainWnd*>(UsableChannelWindow());
}
} // namespace

void CVoiceEventWindows::NotifySetMemberPower(uint32_t dwActor, const stChannelMaster& master, uint8_t byResult)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->NotifySetMemberPower(dwActor, master, byResult);
    if (byResult == protocol::POWER_RESULT_DONE)
        SettingsRoleChanged(master.dwUserID, true);
}

void CVoiceEventWindows::ReturnDelMemberPower(uint32_t dwActor, uint32_t dwUserID, uint8_t byResult, uint16_t wSubChannelID)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->ReturnDelMemberPower(dwActor, dwUserID, byResult, wSubChannelID);
    if (byResult != protocol::POWER_RESULT_DONE)
        return;
    if (wSubChannelID == 0)
        SettingsRoleChanged(dwUserID, false);
    else
        SubChannelManagerRemoved(dwUserID, wSubChannelID);
}

void CVoiceEventWindows::MemberBeKicked(uint32_t dwActor, uint32_t dwUserID, uint16_t wSubChannelID, const std::string& reason,
                                        uint32_t dwBanSeconds)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->MemberBeKicked(dwActor, dwUserID, wSubChannelID, reason, dwBanSeconds);
}

void CVoiceEventWindows::OnMemberStateChange(const ChannelMember* pMember, uint32_t dwActor, uint8_t byNew, uint8_t byOld)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->OnMemberStateChange(pMember, dwActor, byNew, byOld);
}

void CVoiceEventWindows::ReturnExitResidentGuild(uint32_t dwUserID)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->ReturnExitResidentGuild(dwUserID);
}

void CVoiceEventWindows::StopPlayMusic()
{
    if (CVoiceChannelChatMainDlg* pDlg = UsableChannelWindow())
        pDlg->StopPlayMusic();
}

void CVoiceEventWindows::OnKickByTimeFail()
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->OnKickByTimeFail();
}

void CVoiceEventWindows::OnAddUserToBlackListReturn(uint32_t dwUserID, uint8_t byResult)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->OnAddUserToBlackListReturn(dwUserID, byResult);
}

void CVoiceEventWindows::OnLockIDAndMacFail()
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->OnLockIDAndMacFail();
}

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

CChannelEventLines* CVoiceEventWindows::EventLines()
{
    CVoiceChannelChatMainWnd* pWnd = Window();
    return pWnd ? &pWnd->EventLines() : nullptr;
}

void CVoiceEventWindows::SetSubChannelComment(const std::wstring& name, uint16_t wSubChannelID)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->RightPane().m_comment.SetSubChannelComment(name, wSubChannelID);
}

void CVoiceEventWindows::ChannelSettingsApplied(const VoiceChannelInfo& info)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window()) {
        pWnd->SetRoomName();
        pWnd->MemberTree().UpdataChannelInfor(0);
    }
    if (IVoicePanelEvents* pPanel = Panel())
        pPanel->UpdateChannelInTrees(info);
}

void CVoiceEventWindows::SubChannelSettingsApplied(uint16_t wSubChannelID)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->UpdataChannelInfor(wSubChannelID);
}

void CVoiceEventWindows::ShowKickedNotice(uint32_t dwActor, const std::wstring& channel, const std::wstring& actor, uint32_t dwSeconds)
{
    if (CMemberBeKickedDlg* pDlg = ShowMemberBeKickedDlg())
        pDlg->SetKickInfo(dwActor, channel, actor, dwSeconds);
}

void CVoiceEventWindows::AddManager(const ChannelMember& member)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->LeftPane().m_managerList.AddManager(member);
}

void CVoiceEventWindows::DeleteManager(uint32_t dwUserID)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->LeftPane().DeleteManager(dwUserID);
}

void CVoiceEventWindows::ReloadManagerList()
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->LeftPane().m_managerList.ReLoadMangerList();
}

void CVoiceEventWindows::ChangeChannelModeReturn(uint16_t wSubChannelID, uint8_t byMode, uint8_t byResult, uint32_t dwChanger)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->LeftPane().ChangeChannelModeReturn(wSubChannelID, byMode, byResult, dwChanger);
}

void CVoiceEventWindows::OnChannelModeChange(uint8_t byMode, uint32_t dwChanger)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->LeftPane().OnChannelModeChange(byMode, dwChanger);
}

void CVoiceEventWindows::AddMicQueueReturn(uint32_t dwUserID, uint8_t byResult)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->LeftPane().AddMicQueueReturn(dwUserID, byResult);
}
