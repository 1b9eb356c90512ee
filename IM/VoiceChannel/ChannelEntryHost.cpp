// The answer to entering a main channel, acted on by the voice panel for
// the channel window.
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/UsableChannelWindow.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/ChannelEntryResult.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"

namespace {
// The channel trees' groups and the cache's categories a channel that
// does not exist leaves.
const uint32_t kFirstChannelList = 1;
const uint32_t kLastChannelList = 4;

class CPanelEntryHost : public IChannelEntryHost {
public:
    explicit CPanelEntryHost(CVoiceChannelPanelDlg& panel) : m_panel(panel) {}

    void HideEnterWaitBox() override
    {
        if (CVoiceChannelChatMainDlg* pDlg = UsableChannelWindow())
            pDlg->HideEnterWaitBox();
    }
    void LeaveWithoutRequest() override
    {
        if (CVoiceChannelChatMainDlg* pDlg = UsableChannelWindow())
            pDlg->ExitVoiceChannel(false);
    }
    void ShowChannelWindow() override
    {
        if (!UsableChannelWindow())
            ShowVoiceChannelChatMainDlg();
    }
    // The password dialog comes with the channel's administration windows;
    // until then a channel with a password is not entered.
    bool AskMainChannelPassword(uint64_t) override { return false; }
    void ShowEntryMessage(const wchar_t* pszText) override
    {
        CWnd* pParent = m_panel.GetSafeHwnd() ? &m_panel : nullptr;
        SysMsgBox(pszText, pParent, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
    }
    void ForgetChannel(uint64_t qwChannelID) override
    {
        CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
        for (uint32_t dwList = kFirstChannelList; pInfos && dwList <= kLastChannelList; ++dwList)
            pInfos->RemoveFromCategory(qwChannelID, dwList);
    }
    void StartEntryRetryTimer() override
    {
        if (CVoiceChannelChatMainDlg* pDlg = UsableChannelWindow())
            pDlg->StartEntryRetryTimer();
    }

private:
    CVoiceChannelPanelDlg& m_panel;
};
} // namespace

void CVoiceChannelPanelDlg::EnterChannelReturn(uint8_t byResult, uint64_t qwChannelID)
{
    CPanelEntryHost host(*this);
    ::EnterChannelReturn(byResult, qwChannelID, CMainVoiceChannel::GetSingleton(), host);
}
