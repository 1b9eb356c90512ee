/*
 * Takes the user out of a voice channel and keeps the member counts shown elsewhere in step.
 * LeaveVoiceChannel runs the whole exit, from the leave request through the voice and the
 * channel's windows to the model, the main window's line and the timers. The model is the shared
 * state: its id and count are read before Reset.
 */
#include "IM/VoiceChannel/Window/ChannelLeave.h"

#include "IM/Managers/MainWindowManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Panel/VoiceChannelPanelDlg.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_VoiceAccess.h"
#include "IM/VoiceChannel/Window/ChannelOwnedWindows.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Net/WYNetworkIO.h"
#include "IMLib/Protocol/GameVoiceCmd.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "Voice/VoiceManager.h"

#include <cstring>

stChannelIDCmd LeaveChannelRecord(uint64_t qwChannelID)
{
    // The limit itself still belongs to the first kind: 300000000000 takes the voice command,
    // 300000000001 the game voice one.
    if (qwChannelID > kLastVoiceChannelID)
        return stChannelIDCmd(protocol::GAME_VOICE_CMD, protocol::GAME_VOICE_PARA_EXIT_CHANNEL, qwChannelID);
    return stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_EXIT_CHANNEL, qwChannelID);
}

namespace {
void StopVoice(bool bKaraoke, uint64_t qwChannelID)
{
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    if (!pVoice)
        return;
    if (pVoice->HasEngine()) {
        pVoice->Disconnect(qwChannelID);
        pVoice->ClearLinkFlags();
    }
    // Outside the engine test, so the mixer is muted again even when no engine runs.
    if (bKaraoke)
        pVoice->SetStereoMixerMute(true);
}

// The channel as the trees and the cache show it, without me.
void GiveBackCount(const CMainVoiceChannel& model)
{
    const size_t nMembers = model.GetTotalMemberCount();
    // The model's total still counts me: 12 members are told as 11. A total of 0 stays 0, as the
    // unsigned subtraction would wrap.
    TellChannelMemberCount(model, nMembers ? static_cast<uint32_t>(nMembers - 1) : 0);
}
} // namespace

VoiceChannelInfo ChannelInfoOf(const CMainVoiceChannel& model)
{
    // The member count is not filled in here; TellChannelMemberCount sets it on its own copy.
    VoiceChannelInfo info;
    info.qwChannelID = model.GetChannelID();
    memcpy(info.szName, model.m_hall.szName, sizeof(info.szName) - 1);
    info.byIconKind = model.m_byIconKind;
    info.dwIconNumber = model.m_dwIconNumber;
    memcpy(info.szIconName, model.m_szIconName, sizeof(info.szIconName) - 1);
    return info;
}

void TellChannelMemberCount(const CMainVoiceChannel& model, uint32_t dwMemberCount)
{
    VoiceChannelInfo info = ChannelInfoOf(model);
    info.dwMemberCount = dwMemberCount;
    if (CVoiceChannelPanelDlg* pPanel = CVoiceChannelPanelDlg::GetSingleton())
        pPanel->UpdateChannelInTrees(info);
    if (CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton())
        pInfos->SetChannelMemberCount(info.qwChannelID, info.dwMemberCount);
}

void LeaveVoiceChannel(IWYNetworkIO* pNet, bool bSendRequest, bool bKaraoke)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // Read first, since the request, the disconnect and the window closing need the id and Reset
    // comes later. Without a model it is 0 and the remaining steps still run.
    const uint64_t qwChannelID = pModel ? pModel->GetChannelID() : 0;
    if (bSendRequest && pNet) {
        const stChannelIDCmd cmd = LeaveChannelRecord(qwChannelID);
        pNet->NetSendCommand(&cmd, sizeof(cmd));
    }
    StopVoice(bKaraoke, qwChannelID);
    CloseChannelOwnedWindows(qwChannelID);
    if (pModel) {
        // Must come before Reset, because the count, name and icon are taken from the model.
        if (bSendRequest)
            GiveBackCount(*pModel);
        pModel->Reset();
    }
    GetMainWindowManager().UpdateChannelLine(false, nullptr, 0);
    CClientApplication* pApp = CClientApplication::GetSingleton();
    if (const HWND hFrame = pApp ? pApp->GetMainFrame() : nullptr) {
        ::KillTimer(hFrame, CAppCommandParser_VoiceAccess::kReportTimer);
        ::KillTimer(hFrame, CAppCommandParser_VoiceAccess::kRefreshTimer);
    }
}
