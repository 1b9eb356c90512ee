/*
 * Runs the page shown while the user's own voice request is unanswered. StartWaiting arms a timer,
 * and the end comes either from the button, which withdraws the request through the voice manager,
 * or from the timer, which hands over to the chat window. Both look the chat window up with
 * FindChat first: without it a click does nothing and a timeout just stops the wait.
 */
#include "IM/Chat/Talk/RequestVoiceDlg.h"

#include "IM/Chat/Private/PrivateChatDlg.h"
#include "IM/Chat/Private/PrivateChatIds.h"
#include "IM/Chat/Private/PrivateChatRight.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Voice/VoiceManager.h"

BEGIN_MESSAGE_MAP(CRequestVoiceDlg, CVoicePage)
    ON_BN_CLICKED(IDC_VOICE_HOLD_ON, OnClickBtnHoldOn)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CRequestVoiceDlg::CRequestVoiceDlg() : CVoicePage(IDD)
{
    m_buttons = {&m_btnHoldOn};
}

void CRequestVoiceDlg::DoDataExchange(CDataExchange* pDX)
{
    CVoicePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VOICE_HOLD_ON, m_btnHoldOn);
}

BOOL CRequestVoiceDlg::OnInitDialog()
{
    CVoicePage::OnInitDialog();
    LoadPeerHead();
    return TRUE;
}

void CRequestVoiceDlg::StartWaiting()
{
    m_bWaiting = true;
    // The flag is set even without a window, but a timer needs one. Calling this again while
    // waiting restarts the full five minutes.
    if (m_hWnd)
        SetTimer(TIMER_WAIT, kWaitMs, nullptr);
}

void CRequestVoiceDlg::StopWaiting()
{
    m_bWaiting = false;
    if (m_hWnd)
        KillTimer(TIMER_WAIT);
}

void CRequestVoiceDlg::OnClickBtnHoldOn()
{
    CPrivateChatMainDlg* pChat = FindChat(__PRETTY_FUNCTION__);
    if (!pChat || !pChat->m_hWnd)
        return;
    const uint32_t dwPeerID = m_dwPeerID;
    pChat->SetVoiceStatus(CPrivateChatRight::VOICE_OWN_REQUEST, 0);
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->RequestEndP2PTalk(protocol::P2P_TALK_WITHDRAWN, dwPeerID);
}

void CRequestVoiceDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_WAIT)
        return;
    // Windows timers repeat, so without this the timeout would be reported again every 300000 ms.
    StopWaiting();
    if (CPrivateChatMainDlg* pChat = FindChat(__PRETTY_FUNCTION__))
        pChat->OnVoiceConversationEnd();
}

void CRequestVoiceDlg::OnPaint()
{
    CPaintDC dc(this);
    PaintPeerCard(dc);
}

void CRequestVoiceDlg::OnSize(UINT, int cx, int)
{
    PlaceRow(cx, kStatusTop, kStatusHeight, {{IDC_VOICE_STATUS, kStatusWidth}});
    // kPictureWidth is 0, so PlaceRow keeps the button's own width and height and kButtonHeight
    // has no effect on it.
    PlaceRow(cx, kButtonTop, kButtonHeight, {{IDC_VOICE_HOLD_ON, kPictureWidth}});
    Invalidate();
}
