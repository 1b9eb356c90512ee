/*
 * Answers the chat bar's questions about the right pane and passes its switches on to the pane,
 * its message view and its whisper panel. It keeps no state of its own, so each answer is the
 * pane's current one.
 */
#include "IM/VoiceChannel/RightPaneChatBarHost.h"

#include "IM/VoiceChannel/ChannelSetMainDlg.h"
#include "IM/VoiceChannel/VoiceChannelChatRightDlg.h"

bool CRightPaneChatBarHost::HasWhisperPanel()
{
    return m_pane.m_whisper.GetSafeHwnd() != nullptr;
}

bool CRightPaneChatBarHost::IsWhisperPanelVisible()
{
    // The window is tested first, so a panel not yet created counts as hidden.
    return m_pane.m_whisper.GetSafeHwnd() && m_pane.m_whisper.IsPanelVisible();
}

int CRightPaneChatBarHost::UnreadWhispers()
{
    return m_pane.m_whisper.UnseenLines();
}

bool CRightPaneChatBarHost::AreFacesHidden()
{
    // The view stores the opposite: faces drawn as pictures are faces not hidden.
    return !m_pane.m_view.m_bFacesAsPictures;
}

bool CRightPaneChatBarHost::AreMessagesBlocked()
{
    return m_pane.IsBlockingChannelMessages();
}

void CRightPaneChatBarHost::SetFacesHidden(bool bHidden)
{
    m_pane.SetBlockFaces(bHidden, true);
}

void CRightPaneChatBarHost::SetMessagesBlocked(bool bBlocked)
{
    m_pane.SetBlockChannelMessages(bBlocked, true);
}

void CRightPaneChatBarHost::ToggleScrollLock()
{
    m_pane.m_view.OnLockScreen();
    // The icon follows the toggle so that it shows the new state.
    m_pane.m_chatBar.SetScreenLockIcon();
}

// The sub-channel's own settings window is not made yet: the channel's
// window opens on its extra page, where the dice rights are.
void CRightPaneChatBarHost::OpenChannelSettings(uint16_t)
{
    ShowChannelSetMainDlg(1, CWnd::GetDesktopWindow(), true);
}
