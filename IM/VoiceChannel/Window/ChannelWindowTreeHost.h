#pragma once
// The channel window's parts as its member tree reaches them: handed to
// the tree by the window that owns it. A part of a window that has no
// Windows window yet counts as absent; the boxes, the menu, the private
// chat and the user's information go as for the settings' member lists.
// UI thread only.
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"

class CVoiceChannelChatMainWnd;

class CChannelWindowTreeHost : public IChannelMemberTreeHost {
public:
    explicit CChannelWindowTreeHost(CVoiceChannelChatMainWnd& window) : m_window(window) {}

    bool IsChannelWindowOpen() override;
    CWnd* TipsParent() override;
    void ShowTextTips(uint16_t wInterval, uint8_t byPermission) override;
    void ShowSubChannelCreated(uint32_t dwCreator, const std::wstring& name) override;
    void ShowNotice(const std::wstring& text) override;
    bool Ask(const std::wstring& text, int nIconKind) override;
    void TrackMenu(CSkinMenu& menu, CWnd& owner, POINT pt) override;
    void OpenPrivateChat(uint32_t dwUserID) override;
    void StartWhisper(uint32_t dwUserID) override;
    void ShowUserInfo(uint32_t dwUserID, bool bMine) override;
    void OpenChannelOrder(uint64_t qwChannelID) override;
    void AskSubChannelPassword(uint16_t wID) override;
    bool ChooseColour(COLORREF& clr) override;
    bool RunCreateSubChannel(uint16_t wParentID, SubChannel& created) override;
    bool RunKickReason(std::string& reason) override;
    void RunKickByTime(uint32_t dwUserID, uint64_t qwChannelID) override;
    bool RunLockConfirm(uint32_t dwUserID, int nMode) override;
    void RunLockIDAndMac(uint32_t dwUserID, uint64_t qwChannelID) override;
    std::vector<uint32_t> RecentSpeakers() override;
    void RemoveRecentSpeaker(uint32_t dwUserID) override;
    void ClearRecentSpeakers() override;
    void RefreshMemberRows(uint32_t dwUserID) override;
    void ApplyChannelMode(uint8_t byMode) override;

private:
    // The window while it has its Windows window; null before and after.
    CVoiceChannelChatMainWnd* Window();

    CVoiceChannelChatMainWnd& m_window;
};
