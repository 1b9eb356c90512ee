#include "IM/VoiceChannel/RightPaneChatBarHost.h"

#include "IM/VoiceChannel/SecretChatContentsDlg.h"

bool CRightPaneChatBarHost::HasWhisperPanel()
{
    return m_whisper.GetSafeHwnd() != nullptr;
}

bool CRightPaneChatBarHost::IsWhisperPanelVisible()
{
    return m_whisper.GetSafeHwnd() && m_whisper.IsPanelVisible();
}
