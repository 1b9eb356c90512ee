/*
 * Connects the channel window's hooks to its panes and runs the voice recording strip. WireHooks
 * fills callbacks that reach into the right pane, the board windows and the strip. OnRecordClicked
 * makes the strip on first use, then starts or stops a recording. The status row holds the
 * recording state that decides which.
 */
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"

#include "IM/VoiceChannel/Chat/ChannelBoardDlg.h"

namespace {
// The strip's left edge, and its top above the window's bottom.
const int kRecordLeft = 606;
// In a client area 600 high the strip's top lies at 575.
const int kRecordAboveBottom = 25;
} // namespace

// What the window asks of the panes and windows made elsewhere.
void CVoiceChannelChatMainWnd::WireHooks()
{
    CChannelChatBarDlg& bar = m_right.m_chatBar;
    m_hooks.flipScreenLock = [this] { m_right.m_chatBarHost.ToggleScrollLock(); };
    m_hooks.stopWhisperBlink = [&bar] { bar.StopWhisperBlink(); };
    m_hooks.updateWhisperButton = [&bar] { bar.UpdateWhisperButton(); };
    m_hooks.isMessageBlocking = [this] { return m_right.IsBlockingChannelMessages(); };
    m_hooks.openBoard = [](CWnd* pParent, uint16_t wSubChannelID) {
        if (CChannelBoardDlg* pBoard = ShowChannelBoardDlg(pParent))
            pBoard->RefreshInfor(wSubChannelID);
    };
    m_hooks.endVoiceBoard = [] { EndChannelVoiceBoard(); };
    m_hooks.stopRecord = [this] {
        // False tells the caller that no strip was ever made; a strip that exists is stopped and
        // hidden.
        if (!m_record.GetSafeHwnd())
            return false;
        m_record.StopRecord();
        m_record.ShowWindow(SW_HIDE);
        return true;
    };
}

void CVoiceChannelChatMainWnd::OnRecordClicked()
{
    if (!m_record.GetSafeHwnd() && !m_record.Create(CVoiceRecordDlg::IDD, this))
        return;
    if (m_status.IsRecording()) {
        StopVoiceRecord();
        return;
    }
    // The state is shown before the start and taken back if the start fails.
    m_status.ShowRecording(true);
    if (!m_record.StartRecord()) {
        m_status.ShowRecording(false);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    ::SetWindowPos(m_record.GetSafeHwnd(), HWND_TOP, kRecordLeft, rc.bottom - kRecordAboveBottom, 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}
