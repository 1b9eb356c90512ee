#pragma once
// The channel window as the bus handlers may call it: only while it exists
// and has its window; null otherwise.
#include "IM/Managers/VoiceChannelWindows.h"

inline CVoiceChannelChatMainDlg* UsableChannelWindow()
{
    CVoiceChannelChatMainDlg* pDlg = CVoiceChannelChatMainDlg::GetSingleton();
    return pDlg && pDlg->GetSafeHwnd() ? pDlg : nullptr;
}
