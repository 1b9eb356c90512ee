#pragma once
// What the chat bar reaches of the right pane around it: the whisper panel.
#include "IM/VoiceChannel/ChannelChatBarDlg.h"

class CSecretChatContentsDlg;

class CRightPaneChatBarHost : public IChannelChatBarHost {
public:
    explicit CRightPaneChatBarHost(CSecretChatContentsDlg& whisper) : m_whisper(whisper) {}
    bool HasWhisperPanel() override;
    bool IsWhisperPanelVisible() override;

private:
    CSecretChatContentsDlg& m_whisper;
};
