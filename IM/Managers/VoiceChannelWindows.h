#pragma once
// The voice channel window and the voice panel of the main window, as the
// shell reaches them. The windows come with the voice channel subsystem;
// each exists at most once.
#include "Platform/Afx/Afx.h"
#include "WySystem/Singleton.h"

#include <cstdint>

class CVoiceChannelChatMainDlg : public CWnd, public Singleton<CVoiceChannelChatMainDlg> {
public:
    // Sends the channel's exit request, stops the voice and clears the window.
    virtual void ExitVoiceChannel(bool bAsk) = 0;

    // Set when the channel was entered from one of the channel trees.
    bool m_bEnteredFromTree = false;
};

class CVoiceChannelPanelDlg : public CWnd, public Singleton<CVoiceChannelPanelDlg> {
public:
    virtual void SetTreeDisplayMode(bool bSmallHeads) = 0;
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
