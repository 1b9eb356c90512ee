#include "IM/Managers/VoiceChannelWindows.h"

#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IM/ShellServices/ShellState.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"

void ShowChannelUserInforSetDlg() {}

void EnterVoiceChannel(uint64_t qwChannelID, uint8_t byFlags)
{
    CMainVoiceChannel* pChannel = CMainVoiceChannel::GetSingleton();
    if (pChannel && pChannel->m_byInChannel && pChannel->GetChannelID() == qwChannelID) {
        ShowVoiceChannelChatMainDlg();
        return;
    }
    CClientApplication* pClient = CClientApplication::GetSingleton();
    const HWND hFrame = pClient ? pClient->GetMainFrame() : nullptr;
    if (!hFrame)
        return;
    GetShellState().qwWantedChannelID = qwChannelID;
    ::PostMessageW(hFrame, WM_MAINFRAME_LEAVE_CHANNEL, 0, 0);
    ::PostMessageW(hFrame, WM_MAINFRAME_ENTER_CHANNEL, byFlags, 0);
}

void CollectVoiceChannel(stChannelItemInfo item)
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (!pMe || pMe->m_state == 1)
        return;
    const CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
    if (pInfos && pInfos->IsChannelInCategory(item.qwChannelID, CVoiceChannelInfoManager::CATEGORY_FAVOURITES)) {
        SysMsgBox(L"您已经收藏过此频道！", nullptr, 4, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
        return;
    }
    if (item.qwChannelID == 0)
        return;
    const stFindChannelIDCmd cmd(protocol::FIND_VOICE_CMD, protocol::FIND_VOICE_PARA_COLLECT, item.qwChannelID);
    if (CClientNetService* pNet = CClientNetService::GetSingleton())
        pNet->NetSendCommand(&cmd, static_cast<int>(sizeof(cmd)));
}
