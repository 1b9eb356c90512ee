#pragma once
// The voice channel area's operations as its own windows call them; the
// shell and the other areas reach them through IVoiceChannelWindows
// (IM/Managers/VoiceChannelWindows.h), which says what each one does.
// UI thread only.
#include "IM/Managers/VoiceChannelWindows.h"

#include <cstdint>

class CWnd;
class IChannelUnionPage;
class IWYNetworkIO;

IVoiceChannelPanel* GetVoiceChannelPanel();
IVoiceChannelPanel* CreateVoiceChannelPanel(CWnd* pParent);
void RefreshVoiceChannelPanel();
// Before switching to another channel or leaving this one: while my own
// dice activity runs in my sub-channel, asks, and on OK stops it; the dice
// windows close. True when the user chose to stay.
bool ConfirmSwitchWithRollDice();
bool ConfirmExitWithRollDice();

// The program's one card of each kind, made on first use; null when it
// cannot be made.
CChannelInforTipsDlg* GetChannelInforTipsDlg();
CChannelMemberInforTipsDlg* GetChannelMemberInforTipsDlg();

// The one channel window while it exists; null before and after.
IVoiceChannelWindow* ExistingVoiceChannelWindow();
bool ShowVoiceChannelChatMainDlg();
void ShowChannelUserInforSetDlg();
// The same, on its first page.
void ShowChannelUserBasePage();
void ReloadChannelUserSettings();
IChannelUnionPage* ChannelUserUnionPage();
void StepChannelSpeakerVolume(int nStep);
void CloseChannelIconWindow();

void EnterVoiceChannel(uint64_t qwChannelID, uint8_t byFlags);
// The request goes through pNet, or the client's service when null.
void CollectVoiceChannel(stChannelItemInfo item, IWYNetworkIO* pNet = nullptr);
// The box that tells the server's answer to adding or removing a favourite
// (13/72); a removal that succeeded and unknown results say nothing.
void ShowCollectChannelResult(uint8_t byResult);
// The channel trees' transfer command: the owner names the receiver of the
// channel (8-bit name, its id in decimal when empty), modal over the tree.
void OpenChannelTransfer(CWnd* pTree, uint64_t qwChannelID, const char* pszName);

// The area's windows as the shell hands them in; a test that stands its own
// channel window in overrides ChannelWindow() of a copy.
class CVoiceChannelAreaWindows : public IVoiceChannelWindows {
public:
    virtual ~CVoiceChannelAreaWindows() = default;
    IVoiceChannelPanel* Panel() override;
    IVoiceChannelWindow* ChannelWindow() override;
    IVoiceChannelPanel* CreatePanel(CWnd* pParent) override;
    void RefreshPanel() override;
    void EnterChannel(uint64_t qwChannelID, uint8_t byFlags) override;
    void CollectChannel(const stChannelItemInfo& item) override;
    bool ShowChannelWindow() override;
    void StepSpeakerVolume(int nStep) override;
    void ShowUserSettings() override;
    void ReloadUserSettings() override;
    IChannelUnionPage* UserUnionPage() override;
    CChannelMemberInforTipsDlg* MemberCard() override;
    void CloseChannelIconWindow() override;
};

// The implementation the shell hands in as IVoiceChannelWindows.
IVoiceChannelWindows& VoiceChannelAreaWindows();
