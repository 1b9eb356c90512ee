#pragma once
// The voice channel window and the voice panel of the main window, as the
// shell and the other areas reach them. The voice channel area makes them;
// each exists at most once.
#include "IM/Skin/SkinDialog.h"
#include "Platform/Afx/Afx.h"
#include "WySystem/Singleton.h"

#include <cstdint>
#include <string>

struct VoiceChannelInfo;
struct stCreateMainChannelReplyCmd;

// An entry of the channel lists: zeroed, with head number 1 (the first
// built-in head, kind 0); the caller sets the channel id.
struct stChannelItemInfo {
    uint64_t qwChannelID = 0;
    char szName[41] = {};
    uint32_t dwHeadNumber = 1;
    uint8_t byHeadKind = 0;
};

class CVoiceChannelChatMainDlg : public CSkinDialog, public Singleton<CVoiceChannelChatMainDlg> {
public:
    // A top-level window over the desktop with the three caption buttons.
    explicit CVoiceChannelChatMainDlg(UINT nIDTemplate)
        : CSkinDialog(nIDTemplate, nullptr, ExitButton | MaximizeButton | MinimizeButton)
    {
    }

    // Sends the channel's exit request, stops the voice and clears the window.
    virtual void ExitVoiceChannel(bool bAsk) = 0;
    // The channel's background music stops.
    virtual void StopPlayMusic() {}
    // The microphone button shows the mute and boost state anew.
    virtual void UpdateMicButtonIcon() {}
    // The entering-channel wait box closes and the window takes input again.
    virtual void HideEnterWaitBox() {}
    // Timer 13: the entry request goes again in 3 s.
    virtual void StartEntryRetryTimer() {}
    // The second of two calls starts the window's finishing timer.
    virtual void StartInitTimer() {}
    virtual void StartRankTimer() {}
    // The channel's text interval in seconds and its text permission bits as
    // notice lines, each with the manager who set it (0: the channel's own).
    virtual void ShowTextSpeedTips(uint16_t, uint32_t) {}
    virtual void ShowTextChatLimitTips(uint8_t, uint32_t) {}
    // The line that the server restored the channel after a network fault.
    virtual void ShowChannelRestored() {}
    // A manager changed a sub-channel's extra information (grab-mic and
    // dice rights); the model holds the new word, the argument the old one.
    virtual void ShowGrabMicRightTips(uint32_t, uint16_t, uint32_t) {}
    // The event line of a sub-channel that the member created.
    virtual void ShowSubChannelCreatedTips(uint32_t, const std::wstring&) {}

    // The announcement the server reported (UTF-8) goes to the announcement pane.
    virtual void SetChannelComment(const char*) {}
    // The whisper panel opens on the member as the partner.
    virtual void StartWhisper(uint32_t) {}

    // Set when the channel was entered from one of the channel trees.
    bool m_bEnteredFromTree = false;
    // The value range of the chat bar's dice in my sub-channel.
    uint32_t m_dwDiceMin = 1;
    uint32_t m_dwDiceMax = 100;
};

class CVoiceChannelPanelDlg : public CWnd, public Singleton<CVoiceChannelPanelDlg> {
public:
    virtual void SetTreeDisplayMode(bool bSmallHeads) = 0;
    // The server's answer to entering a main channel, acted on for the
    // channel window; its boxes stand over the panel.
    virtual void EnterChannelReturn(uint8_t byResult, uint64_t qwChannelID);
    // The trees show the channel with this information (its member count).
    virtual void UpdateChannelInTrees(const VoiceChannelInfo&) {}
    // The server's answer about creating a main channel; its boxes stand
    // over the panel.
    virtual void CreateMainChannelReturn(const stCreateMainChannelReplyCmd& reply);
};

// The channel members' hover card, as the member tree fills and places it.
// Until its window exists it shows nothing; it counts as hidden.
class CChannelMemberInforTipsDlg : public Singleton<CChannelMemberInforTipsDlg> {
public:
    virtual void SetMemberLevel(uint16_t) {}
    virtual void SetExtraIconVisible(bool) {}
    virtual void SetMemberInfo(uint32_t, uint8_t, uint8_t, const std::wstring&) {}
    // Guild 0 shows none.
    virtual void SetGuildInfo(uint64_t, const std::wstring&, uint32_t) {}
    virtual void AdjustLayout() {}
    virtual SIZE TipsSize() const { return {0, 0}; }
    virtual bool IsShown() const { return false; }
    // At the screen point, with its own 200 ms timer 100 running; bForeground
    // also brings it to the foreground.
    virtual void ShowAt(POINT, bool) {}
    // Hiding stops its timer 100.
    virtual void HideTips() {}
    virtual bool ContainsCursor() const { return false; }
};
// The program's one hover card, made on first use; null when it cannot be
// made.
CChannelMemberInforTipsDlg* GetChannelMemberInforTipsDlg();

// Creates the channel window when it has none and shows it; false while
// there is no such window.
bool ShowVoiceChannelChatMainDlg();
// The personal channel settings window.
void ShowChannelUserInforSetDlg();

// Shows the channel window when the user is already in the channel, else
// asks the main frame to leave the current channel and enter this one with
// the flags (1: entered for a game).
void EnterVoiceChannel(uint64_t qwChannelID, uint8_t byFlags);

// Adds the item's channel to the favourites (13/70): nothing while offline
// or for channel 0; "您已经收藏过此频道！" when the favourites hold it
// already.
void CollectVoiceChannel(stChannelItemInfo item);
// The channel trees' transfer command: the owner names the receiver of the
// channel (8-bit name, its id in decimal when empty), modal over the tree.
void OpenChannelTransfer(CWnd* pTree, uint64_t qwChannelID, const char* pszName);
