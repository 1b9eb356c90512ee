#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"

namespace {
class CVoiceChannelWindows : public IVoiceChannelWindows {
public:
    IVoiceChannelPanel* Panel() override { return GetVoiceChannelPanel(); }
    IVoiceChannelPanel* CreatePanel(CWnd* pParent) override { return CreateVoiceChannelPanel(pParent); }
    void RefreshPanel() override { RefreshVoiceChannelPanel(); }
    void EnterChannel(uint64_t qwChannelID, uint8_t byFlags) override { EnterVoiceChannel(qwChannelID, byFlags); }
    void CollectChannel(const stChannelItemInfo& item) override { CollectVoiceChannel(item); }
    bool ShowChannelWindow() override { return ShowVoiceChannelChatMainDlg(); }
    void StepSpeakerVolume(int nStep) override { StepChannelSpeakerVolume(nStep); }
    void ShowUserSettings() override { ShowChannelUserInforSetDlg(); }
    void ReloadUserSettings() override { ReloadChannelUserSettings(); }
    IChannelUnionPage* UserUnionPage() override { return ChannelUserUnionPage(); }
    CChannelMemberInforTipsDlg* MemberCard() override { return CChannelMemberInforTipsDlg::GetSingleton(); }
    void CloseChannelIconWindow() override { ::CloseChannelIconWindow(); }
};
} // namespace

IVoiceChannelWindows& VoiceChannelAreaWindows()
{
    static CVoiceChannelWindows s_windows;
    return s_windows;
}
