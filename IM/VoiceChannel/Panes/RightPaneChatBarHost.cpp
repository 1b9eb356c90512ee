/*
 * Forwards the chat bar's questions and switches to the right pane that owns it, keeping no state
 * beyond the reference, so the pane must outlive this object. Opening the settings is the one
 * operation with its own steps, which depend on whether a sub-channel or the hall is meant.
 */
#include "IM/VoiceChannel/Panes/RightPaneChatBarHost.h"

#include "IM/VoiceChannel/Panes/VoiceChannelChatRightDlg.h"
#include "IM/VoiceChannel/Settings/ChannelSetMainDlg.h"
#include "IM/VoiceChannel/Settings/SubChannelSetMainDlg.h"
#include "Voice/VoiceChannel.h"

bool CRightPaneChatBarHost::HasWhisperPanel()
{
    return m_pane.m_whisper.GetSafeHwnd() != nullptr;
}

bool CRightPaneChatBarHost::IsWhisperPanelVisible()
{
    return m_pane.m_whisper.GetSafeHwnd() && m_pane.m_whisper.IsPanelVisible();
}

int CRightPaneChatBarHost::UnreadWhispers()
{
    return m_pane.m_whisper.UnseenLines();
}

bool CRightPaneChatBarHost::AreFacesHidden()
{
    // The view stores the opposite sense, so the value is negated.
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
    // The view switches its lock first, and the bar's icon is set after that.
    m_pane.m_view.OnLockScreen();
    m_pane.m_chatBar.SetScreenLockIcon();
}

// The dice rights are on the extra page, which opens for editing: the
// sub-channel's window without its manager page, or the hall's at level 1.
void CRightPaneChatBarHost::OpenChannelSettings(uint16_t wSubChannelID)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pModel)
        return;
    if (wSubChannelID != 0) {
        // An unknown sub-channel opens nothing; it does not fall back to the hall's window.
        if (const SubChannel* pRoom = pModel->FindSubChannel(wSubChannelID))
            OpenSubChannelSetMainDlg(*pRoom, false, true, true);
        return;
    }
    ShowChannelSetMainDlg(1, CWnd::GetDesktopWindow(), true);
    // The dialog is fetched after the call that shows it, and may still be absent.
    CChannelSetMainDlg* pDlg = CChannelSetMainDlg::GetSingleton();
    if (!pDlg || !pDlg->GetSafeHwnd())
        return;
    pDlg->SetEditMode(true);
    pDlg->InitChannelData(pModel);
}
