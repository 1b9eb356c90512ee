/*
 * Adapts IVoiceChannelWindows to the area's functions and singletons: each method passes its call
 * on and the class keeps no state of its own.
 */
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"

IVoiceChannelPanel* CVoiceChannelAreaWindows::Panel()
{
    return GetVoiceChannelPanel();
}

IVoiceChannelWindow* CVoiceChannelAreaWindows::ChannelWindow()
{
    return ExistingVoiceChannelWindow();
}

IVoiceChannelPanel* CVoiceChannelAreaWindows::CreatePanel(CWnd* pParent)
{
    return CreateVoiceChannelPanel(pParent);
}

void CVoiceChannelAreaWindows::RefreshPanel()
{
    RefreshVoiceChannelPanel();
}

void CVoiceChannelAreaWindows::EnterChannel(uint64_t qwChannelID, uint8_t byFlags)
{
    EnterVoiceChannel(qwChannelID, byFlags);
}

void CVoiceChannelAreaWindows::CollectChannel(const stChannelItemInfo& item)
{
    // The default null pNet applies, so the request goes out over the client's service; the item
    // is copied for the by-value parameter.
    CollectVoiceChannel(item);
}

bool CVoiceChannelAreaWindows::ShowChannelWindow()
{
    return ShowVoiceChannelChatMainDlg();
}

void CVoiceChannelAreaWindows::StepSpeakerVolume(int nStep)
{
    StepChannelSpeakerVolume(nStep);
}

void CVoiceChannelAreaWindows::ShowUserSettings()
{
    ShowChannelUserInforSetDlg();
}

void CVoiceChannelAreaWindows::ReloadUserSettings()
{
    ReloadChannelUserSettings();
}

IChannelUnionPage* CVoiceChannelAreaWindows::UserUnionPage()
{
    return ChannelUserUnionPage();
}

CChannelMemberInforTipsDlg* CVoiceChannelAreaWindows::MemberCard()
{
    return CChannelMemberInforTipsDlg::GetSingleton();
}

// The leading :: picks the free function; without it the method would call itself without end.
void CVoiceChannelAreaWindows::CloseChannelIconWindow()
{
    ::CloseChannelIconWindow();
}

IVoiceChannelWindows& VoiceChannelAreaWindows()
{
    // Made on the first call and kept until the program ends, so the returned reference may be
    // stored.
    static CVoiceChannelAreaWindows s_windows;
    return s_windows;
}
