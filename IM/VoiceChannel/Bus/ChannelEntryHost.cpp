// The answer to entering a main channel, acted on by the voice panel for
// the channel window.
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Panel/VoiceChannelPanelDlg.h"
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/Bus/ChannelEntryResult.h"
#include "IM/VoiceChannel/Admin/EnterChannelInputPsdDlg.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"

namespace {
// The channel trees' groups and the cache's categories a channel that
// does not exist leaves.
const uint32_t kFirstChannelList = 1;
const uint32_t kLastChannelList = 4;

// Carries out the steps EnterChannelReturn asks for. It holds only the parent for its boxes, so it
// can be built on the stack for a single answer. The window is looked up afresh in each call, and
// the hide, leave and timer steps do nothing when there is none.
class CPanelEntryHost : public IChannelEntryHost {
public:
    explicit CPanelEntryHost(CWnd* pBoxParent) : m_pBoxParent(pBoxParent) {}

    void HideEnterWaitBox() override
    {
        if (IChannelWindowEvents* pWnd = UsableChannelWindowEvents())
            pWnd->HideEnterWaitBox();
    }
    void LeaveWithoutRequest() override
    {
        if (IVoiceChannelWindow* pWindow = UsableVoiceChannelWindow())
            pWindow->ExitVoiceChannel(false);
    }
    void ShowChannelWindow() override
    {
        // A usable window is kept, so a second answer does not create another one.
        if (!UsableVoiceChannelWindow())
            ShowVoiceChannelChatMainDlg();
    }
    // The host is gone when the answer comes: a cancel leaves through one
    // made for it.
    void AskMainChannelPassword(uint64_t qwChannelID) override
    {
        ::AskMainChannelPassword(qwChannelID, [](bool bSent) {
            // The callback captures nothing and so cannot touch the host that asked. A null parent
            // is enough here, because LeaveEntry only hides the wait box and leaves; it shows no
            // box.
            CPanelEntryHost host(nullptr);
            if (!bSent)
                LeaveEntry(host);
        });
    }
    void ShowEntryMessage(const wchar_t* pszText) override
    {
        SysMsgBox(pszText, Parent(), kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
    }
    void ForgetChannel(uint64_t qwChannelID) override
    {
        CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
        // Both ends count, so the channel is removed from categories 1, 2, 3 and 4. The null test
        // sits in the loop condition, so without a manager the body never runs.
        for (uint32_t dwList = kFirstChannelList; pInfos && dwList <= kLastChannelList; ++dwList)
            pInfos->RemoveFromCategory(qwChannelID, dwList);
    }
    void StartEntryRetryTimer() override
    {
        if (IChannelWindowEvents* pWnd = UsableChannelWindowEvents())
            pWnd->StartEntryRetryTimer();
    }

private:
    // A panel object whose window is not there counts as no parent, the same as null.
    CWnd* Parent() const { return m_pBoxParent && m_pBoxParent->GetSafeHwnd() ? m_pBoxParent : nullptr; }

    CWnd* m_pBoxParent;
};
} // namespace

void CVoiceChannelPanelDlg::EnterChannelReturn(uint8_t byResult, uint64_t qwChannelID)
{
    EnterChannelReturnOver(this, byResult, qwChannelID);
}

void EnterChannelReturnOver(CWnd* pParent, uint8_t byResult, uint64_t qwChannelID)
{
    CPanelEntryHost host(pParent);
    ::EnterChannelReturn(byResult, qwChannelID, CMainVoiceChannel::GetSingleton(), host);
}
