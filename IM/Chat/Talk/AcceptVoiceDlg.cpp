/*
 * Answers a peer's waiting voice request and shows that peer's card above the two buttons.
 * Accepting and refusing take the same path: the chat window's voice status changes if there is a
 * window, then the voice manager passes the answer on. Neither handler calls the base class, so
 * the page isn't closed from here.
 */
#include "IM/Chat/Talk/AcceptVoiceDlg.h"

#include "IM/Chat/Private/PrivateChatDlg.h"
#include "IM/Chat/Private/PrivateChatIds.h"
#include "IM/Chat/Private/PrivateChatRight.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Voice/VoiceManager.h"

BEGIN_MESSAGE_MAP(CAcceptVoiceDlg, CVoicePage)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CAcceptVoiceDlg::CAcceptVoiceDlg() : CVoicePage(IDD)
{
    m_buttons = {&m_btnAccept, &m_btnRefuse};
}

void CAcceptVoiceDlg::DoDataExchange(CDataExchange* pDX)
{
    CVoicePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnAccept);
    DDX_Control(pDX, IDCANCEL, m_btnRefuse);
}

BOOL CAcceptVoiceDlg::OnInitDialog()
{
    CVoicePage::OnInitDialog();
    LoadPeerHead();
    return TRUE;
}

void CAcceptVoiceDlg::OnOK()
{
    // Copied before the status change, so the answer names the same peer whatever that call does
    // to this page.
    const uint32_t dwPeerID = m_dwPeerID;
    CPrivateChatMainDlg* pChat = FindChat(__PRETTY_FUNCTION__);
    if (pChat && pChat->m_hWnd)
        pChat->SetVoiceStatus(CPrivateChatRight::VOICE_TALKING, 1);
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->AckP2PTalkRequest(protocol::P2P_TALK_ACCEPTED, dwPeerID);
}

// The answer 0 makes no talk; it only tells the requester.
void CAcceptVoiceDlg::OnCancel()
{
    const uint32_t dwPeerID = m_dwPeerID;
    CPrivateChatMainDlg* pChat = FindChat(__PRETTY_FUNCTION__);
    if (pChat && pChat->m_hWnd)
        pChat->SetVoiceStatus(CPrivateChatRight::VOICE_PEER_REQUEST, 0);
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->AckP2PTalkRequest(protocol::P2P_TALK_DECLINED, dwPeerID);
}

void CAcceptVoiceDlg::OnPaint()
{
    CPaintDC dc(this);
    PaintPeerCard(dc);
}

void CAcceptVoiceDlg::OnSize(UINT, int cx, int)
{
    PlaceRow(cx, kStatusTop, kStatusHeight, {{IDC_VOICE_STATUS, kStatusWidth}});
    PlaceRow(cx, kButtonTop, kButtonHeight, {{IDOK, kPictureWidth}, {IDCANCEL, kPictureWidth}}, 10);
    // OnPaint draws straight onto the page, so a new width needs a full repaint and not just the
    // newly exposed strip.
    Invalidate();
}
