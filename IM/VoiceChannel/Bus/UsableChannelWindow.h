#pragma once
// The channel window as the bus handlers may call it: only while it exists
// and has its window; null otherwise.
#include "IM/Managers/VoiceChannelWindows.h"

inline CVoiceChannelChatMainDlg* UsableChannelWindow()
{
    CVoiceChannelChatMainDlg* pDlg = CVoiceChannelChatMainDlg::GetSingleton();
    return pDlg && pDlg->GetSafeHwnd() ? pDlg : nullptr;
}

// The entering-wait box closes; the window is enabled and in front.
inline void ReturnChannelWindowFromEntry()
{
    if (CVoiceChannelChatMainDlg* pDlg = UsableChannelWindow()) {
        pDlg->HideEnterWaitBox();
        pDlg->EnableWindow(TRUE);
        pDlg->SetForegroundWindow();
    }
}

// The same window as it hears the bus's events.
inline IChannelWindowEvents* UsableChannelWindowEvents()
{
    CVoiceChannelChatMainDlg* pDlg = UsableChannelWindow();
    return pDlg ? pDlg->BusEvents() : nullptr;
}
