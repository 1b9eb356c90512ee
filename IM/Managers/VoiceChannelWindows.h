#pragma once
// The voice channel window and the voice panel of the main window, as the
// shell and the other areas reach them. The voice channel area makes them;
// each exists at most once.
#include "IM/Skin/SkinDialog.h"
#include "Platform/Afx/Afx.h"
#include "WySystem/Singleton.h"

#include <cstdint>

struct VoiceChannelInfo;

class CVoiceChannelChatMainDlg : public CSkinDialog, public Singleton<CVoiceChannelChatMainDlg> {
public:
    // A top-level window over the desktop with the three caption buttons.
    explicit CVoiceChannelChatMainDlg(UINT nIDTemplate)
        : CSkinDialog(nIDTemplate, nullptr, ExitButton | MaximizeButton | MinimizeButton)
    {
    }

    // Sends the channel's exit request, stops the voice and clears the window.
    virtual void ExitVoiceChannel(bool bAsk) = 0;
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
};

// The channel members' hover card.
class CChannelMemberInforTipsDlg : public Singleton<CChannelMemberInforTipsDlg> {};

// Creates the channel window when it has none and shows it; false while
// there is no such window.
bool ShowVoiceChannelChatMainDlg();
// The personal channel settings window.
void ShowChannelUserInforSetDlg();

// Shows the channel window when the user is already in the channel, else
// asks the main frame to leave the current channel and enter this one with
// the flags (1: entered for a game).
void EnterVoiceChannel(uint64_t qwChannelID, uint8_t byFlags);
