/*
 * Shows the main chat window and brings it forward, or returns false when it has no window.
 */
#include "IM/VoiceChannel/VoiceChannelWindows.h"

bool ShowVoiceChannelChatMainDlg()
{
    CVoiceChannelChatMainDlg* pDlg = CVoiceChannelChatMainDlg::GetSingleton();
    if (!pDlg || !pDlg->GetSafeHwnd())
        return false;
    pDlg->ShowWindow(SW_SHOW);
    pDlg->SetForegroundWindow();
    return true;
}

void ShowChannelUserInforSetDlg() {}
