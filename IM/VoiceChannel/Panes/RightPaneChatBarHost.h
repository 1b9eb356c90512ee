#pragma once
// What the chat bar reaches of the right pane around it: the whisper panel,
// the reading options, the view's lock and the settings windows.
#include "IM/VoiceChannel/Chat/ChannelChatBarDlg.h"

class CVoiceChannelChatRightDlg;

class CRightPaneChatBarHost : public IChannelChatBarHost {
public:
    explicit CRightPaneChatBarHost(CVoiceChannelChatRightDlg& pane) : m_pane(pane) {}
    bool HasWhisperPanel() override;
    bool IsWhisperPanelVisible() override;
    int UnreadWhispers() override;
    bool AreFacesHidden() override;
    bool AreMessagesBlocked() override;
    void SetFacesHidden(bool bHidden) override;
    void SetMessagesBlocked(bool bBlocked) override;
    void ToggleScrollLock() override;
    void OpenChannelSettings(uint16_t wSubChannelID) override;

private:
    CVoiceChannelChatRightDlg& m_pane;
};
