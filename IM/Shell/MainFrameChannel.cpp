// The main frame's part in voice channels: leaving and entering them for
// the channel trees and for links from outside, the hourly channel reports, the now-playing text of
// the outside messenger, and the head size of the trees.
#include "IM/Games/NetGamePanelDlg.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Shell/MainFrame.h"
#include "IM/Shell/MainFrameTimers.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/ShellServices/ShellState.h"
#include "IM/VoiceChannel/Window/ChannelLeave.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_Game.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/MSNHelper.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/VoiceAccessCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"
#include "IMLib/SoundManager.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "Voice/VoiceManager.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <string>

namespace {
void ClearLinkFlags()
{
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->ClearLinkFlags();
}

uint64_t CurrentChannelID()
{
    CMainVoiceChannel* pChannel = CMainVoiceChannel::GetSingleton();
    return pChannel ? pChannel->GetChannelID() : 0;
}

// "[88001]Vorna演示频道" when the channel's name is known, else the id.
std::wstring ChannelLabel(uint64_t qwChannelID, const char* pszName, size_t nNameBytes)
{
    const std::wstring id = std::to_wstring(qwChannelID);
    const std::wstring name = pszName ? appFieldToWide(pszName, nNameBytes, CP_OEMCP) : std::wstring();
    return name.empty() ? id : L"[" + id + L"]" + name;
}

std::wstring WantedChannelLabel(uint64_t qwChannelID)
{
    CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
    const VoiceChannelInfo* pInfo = pInfos ? pInfos->FindChannelInfo(qwChannelID) : nullptr;
    return ChannelLabel(qwChannelID, pInfo ? pInfo->szName : nullptr, pInfo ? sizeof(pInfo->szName) : 0);
}

// A link from outside moves the user out of his channel only when he says
// so; the question names both channels, each on a line of its own.
bool ConfirmLinkSwitch(const CMainVoiceChannel& current, uint64_t qwWanted)
{
    const std::wstring question = L"是否离开当前频道 " +
                                  ChannelLabel(current.GetChannelID(), current.m_hall.szName, sizeof(current.m_hall.szName)) +
                                  L"，\n进入频道 " + WantedChannelLabel(qwWanted) + L"？";
    IVoiceChannelWindow* pWindow = UsableVoiceChannelWindow();
    CWnd* pOwner = pWindow && pWindow->Dialog().IsWindowVisible() ? &pWindow->Dialog() : nullptr;
    return SysMsgBox(question, pOwner, kIconQuestion, kPromptCaption, CSysMsgDlg::BUTTONS_YES_NO) == IDOK;
}

// Leaves the channel the user sits in for another one. The channel window
// closes with its dialogs and its voice before the new entry opens a new
// one, so the old channel's window, dialogs and sound never stand beside
// the new channel's. In a game channel, or with no window, the same leave
// runs without closing a window: a game channel's window stays to serve
// the new channel.
void LeaveForAnotherChannel(uint64_t qwCurrent)
{
    IVoiceChannelWindow* pWindow = UsableVoiceChannelWindow();
    if (!IsGameVoiceChannelID(qwCurrent) && pWindow) {
        pWindow->ExitVoiceChannel(true);
        return;
    }
    LeaveVoiceChannel(CClientNetService::GetSingleton(), true, false);
}
} // namespace

// The request to enter the wanted channel: asks the users who may enter
// invisibly how they want to.
void CMainFrame::SendEnterRequest(uint64_t qwChannelID)
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    stShellState& state = GetShellState();
    if (!pMainChar || !pMainChar->m_wEnterHiddenRight) {
        stEnterChannelCmd cmd;
        cmd.qwChannelID = qwChannelID;
        SendRecord(cmd);
        state.bEnterAskedHow = false;
        state.bEnterInvisibly = false;
        return;
    }
    IVoiceChannelPanel* pPanel = GetVoiceChannelWindows().Panel();
    CWnd* pOwner = pPanel ? pPanel->PanelWindow() : nullptr;
    const bool bInvisible = SysMsgBox(L"您是否要以隐身方式进入频道？", pOwner, kIconQuestion, kPromptCaption, CSysMsgDlg::BUTTONS_YES_NO) == IDOK;
    stEnterChannelHiddenCmd cmd;
    cmd.qwChannelID = qwChannelID;
    cmd.byInvisible = bInvisible ? 1 : 0;
    SendRecord(cmd);
    state.bEnterAskedHow = true;
    state.bEnterInvisibly = bInvisible;
}

LRESULT CMainFrame::OnLeaveChannel(WPARAM, LPARAM)
{
    CMainVoiceChannel* pChannel = CMainVoiceChannel::GetSingleton();
    if (!pChannel)
        return 0;
    if (!pChannel->m_byInChannel) {
        if (IVoiceChannelWindow* pWindow = UsableVoiceChannelWindow())
            pWindow->ExitVoiceChannel(false);
    } else if (pChannel->GetChannelID() != 0) {
        CClientApplication* pApp = CClientApplication::GetSingleton();
        RaiseAppCommand(pApp ? pApp->GetCommandBus() : nullptr, APPCMD_GAME, GAMEEVT_CHANNEL_LEFT, 0, 0);
        const uint64_t qwCurrent = pChannel->GetChannelID();
        if (GetShellState().qwWantedChannelID != qwCurrent)
            LeaveForAnotherChannel(qwCurrent);
    }
    ClearLinkFlags();
    return 0;
}

LRESULT CMainFrame::OnJoinLink(WPARAM wParam, LPARAM)
{
    static_assert(sizeof(WPARAM) >= sizeof(uint64_t), "a channel id fits the message");
    const uint64_t qwWanted = static_cast<uint64_t>(wParam);
    if (im_context::IsOffline())
        return 0;
    const CMainVoiceChannel* pChannel = CMainVoiceChannel::GetSingleton();
    const uint64_t qwCurrent = pChannel ? pChannel->GetChannelID() : 0;
    if (qwCurrent != 0 && qwCurrent != qwWanted && !ConfirmLinkSwitch(*pChannel, qwWanted))
        return 0;
    GetVoiceChannelWindows().EnterChannel(qwWanted, 0);
    return 0;
}

LRESULT CMainFrame::OnEnterChannel(WPARAM, LPARAM)
{
    if (im_context::IsOffline())
        return 0;
    const uint64_t qwWanted = GetShellState().qwWantedChannelID;
    SendEnterRequest(qwWanted);
    ClearLinkFlags();
    if (CMainVoiceChannel* pChannel = CMainVoiceChannel::GetSingleton()) {
        pChannel->Reset();
        pChannel->m_hall.qwChannelID = qwWanted;
        CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
        if (const VoiceChannelInfo* pInfo = pInfos ? pInfos->FindChannelInfo(qwWanted) : nullptr)
            memcpy(pChannel->m_hall.szName, pInfo->szName, sizeof(pChannel->m_hall.szName));
    }
    if (!UsableVoiceChannelWindow())
        GetVoiceChannelWindows().ShowChannelWindow();
    return 0;
}

LRESULT CMainFrame::OnHeadSize(WPARAM wParam, LPARAM)
{
    const bool bSmall = wParam == 1;
    if (CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton())
        pPanel->SetTreeShowMode(bSmall);
    if (IVoiceChannelPanel* pVoicePanel = GetVoiceChannelWindows().Panel())
        pVoicePanel->SetTreeDisplayMode(bSmall);
    if (CNetGamePanelDlg* pGames = CNetGamePanelDlg::GetSingleton())
        pGames->m_tree.SetSmallIcons(bSmall);
    if (CMainCharacter* pMainChar = CMainCharacter::GetSingleton())
        pMainChar->m_displayMode = bSmall ? 1 : 0;
    stHeadSizeMainCharCmd cmd;
    cmd.bySmallHeads = bSmall ? 1 : 0;
    SendRecord(cmd);
    return 0;
}

void CMainFrame::SendChannelReports(UINT_PTR nTimer)
{
    const uint64_t qwChannelID = CurrentChannelID();
    if (qwChannelID == 0)
        return;
    if (nTimer == TIMER_CHANNEL_REPORT) {
        SendRecord(stChannelIDCmd(protocol::VOICE_NORMAL_CMD, protocol::VOICE_NORMAL_PARA_CHANNEL_REPORT, qwChannelID));
        return;
    }
    SendRecord(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANNEL_ONLINE, qwChannelID));
    SendRecord(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANNEL_REFRESH, qwChannelID));
}

void CMainFrame::ReportChannelToMessenger()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    const std::string nickName = pMainChar ? std::string(pMainChar->m_nickName, strnlen(pMainChar->m_nickName, sizeof(pMainChar->m_nickName))) : std::string();
    // A nickname is at most 32 bytes: the text stays well inside the
    // messenger's 256 bytes.
    const std::string text = appWideToAnsi(L"Vorna：" + appAnsiToWide(nickName));
    CMainVoiceChannel* pChannel = CMainVoiceChannel::GetSingleton();
    WY_CHECK(pChannel, "pVoiceChannel");
    if (pChannel && pChannel->GetChannelID() != 0) {
        const std::string name(pChannel->m_hall.szName, strnlen(pChannel->m_hall.szName, sizeof(pChannel->m_hall.szName)));
        CMSNHelper::SetMsnMessage(text.c_str(), name.c_str(), pChannel->GetChannelID());
        return;
    }
    CMSNHelper::SetMsnMessage(text.c_str(), appWideToAnsi(L"无").c_str(), 0);
}
