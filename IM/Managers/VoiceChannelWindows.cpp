#include "IM/Managers/VoiceChannelWindows.h"

#include "IM/ShellServices/ShellMessages.h"
#include "IM/ShellServices/ShellState.h"
#include "IMLib/ClientApplication.h"
#include "Voice/VoiceChannel.h"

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
