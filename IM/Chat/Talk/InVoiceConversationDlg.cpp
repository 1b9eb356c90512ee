/*
 * Runs the page of a voice talk in progress: both heads, the talk clock, volume sliders, mute
 * buttons and hanging up. Volumes live in the voice manager; ReadState pulls them into the sliders
 * and OnHScroll pushes them back, while the two mute flags are held by the page itself. The icons
 * and tips are worked out from the flags and slider positions, so each handler changes those first
 * and updates the icon last. The clock stores a start time and derives the length from it whenever
 * it is shown or the talk is hung up.
 */
#include "IM/Chat/Talk/InVoiceConversationDlg.h"

#include "IM/ChatBase/ChatClock.h"
#include "IM/Chat/Private/PrivateChatDlg.h"
#include "IM/Chat/Private/PrivateChatIds.h"
#include "IM/Chat/Private/PrivateChatRight.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/VoiceButtonIcons.h"
#include "IM/Skin/AppResources.h"
#include "FreeUI/FreeUIHelper.h"
#include "IMBaseLib/MainCharSettings.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Voice/VoiceManager.h"

#include <mmsystem.h>

#include <cwchar>

BEGIN_MESSAGE_MAP(CInVoiceConversationDlg, CVoicePage)
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_BN_CLICKED(IDC_VOICE_STEREO_MIX, OnStereoMixClicked)
    ON_BN_CLICKED(IDC_VOICE_MIC_MUTE, OnMicMuteClicked)
    ON_BN_CLICKED(IDC_VOICE_SPEAKER_MUTE, OnSpeakerMuteClicked)
    ON_MESSAGE(MM_MIXM_CONTROL_CHANGE, OnMixerControlChange)
END_MESSAGE_MAP()

namespace {
// Layout in pixels from the top: a frame of 104 with an inset of 2 on each side leaves 100 for the
// head, which is loaded as SIZE_100. The peer's frame covers 5 to 109, the user's own 114 to 218,
// and the time follows at 224.
const int kHeadFrame = 104;
const int kPeerFrameTop = 5;
const int kOwnFrameTop = 114;
const int kHeadInset = 2;
const int kMuteSize = 20;
const int kRowGap = 4;
const int kSliderWidth = 110;
const int kTimeTop = 224;
const int kMicRowTop = 244;
const int kSpeakerRowTop = 270;
const int kStereoMixTop = 296;
const int kHangUpTop = 320;

bool BoostOn()
{
    // Without a logged-in character the boost counts as off.
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    return pMe && (pMe->m_sysSet.voiceChannelSet.dwOptionBits & kVoiceOptionMicBoost);
}

int PositionOf(double dVolume, double dStep)
{
    // Volume to slider position, cut to a whole number: volume 50 with step 2.5 gives 20. A step
    // of zero gives position 0 and avoids the division.
    return dStep > 0 ? static_cast<int>(dVolume / dStep) : 0;
}
} // namespace

CInVoiceConversationDlg::CInVoiceConversationDlg() : CVoicePage(IDD)
{
    m_buttons = {&m_btnHangUp};
}

void CInVoiceConversationDlg::DoDataExchange(CDataExchange* pDX)
{
    CVoicePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VOICE_CAPTURE_SLIDER, m_sldCapture);
    DDX_Control(pDX, IDC_VOICE_OUTPUT_SLIDER, m_sldOutput);
    DDX_Control(pDX, IDC_VOICE_STEREO_MIX, m_chkStereoMix);
    DDX_Control(pDX, IDC_VOICE_MIC_MUTE, m_btnMicMute);
    DDX_Control(pDX, IDC_VOICE_SPEAKER_MUTE, m_btnSpeakerMute);
    DDX_Control(pDX, IDCANCEL, m_btnHangUp);
}

BOOL CInVoiceConversationDlg::OnInitDialog()
{
    CVoicePage::OnInitDialog();
    // The range must be set before ReadState, because a slider limits SetPos to its range.
    for (CSkinSliderCtrl* pSlider : {&m_sldCapture, &m_sldOutput}) {
        pSlider->LoadDefaultBitmaps(g_AppResources.hPixbank);
        pSlider->SetRange(0, kSliderMax);
    }
    m_tooltip.Create(this);
    m_tooltip.Activate(TRUE);
    // The tools are registered with empty text because UpdateTipText needs an existing tool;
    // ReadState below fills in the real texts.
    m_tooltip.AddTool(&m_btnMicMute, L"");
    m_tooltip.AddTool(&m_btnSpeakerMute, L"");
    m_bMicMuted = false;
    m_bSpeakerMuted = false;
    ReadState();
    LoadHeads();
    ShowClock();
    // Opened after the controls are set up, since OnMixerControlChange rereads the state into
    // them.
    m_mixers.Open(m_hWnd);
    return TRUE;
}

void CInVoiceConversationDlg::OnDestroy()
{
    // Closed while the window handle it was opened with still exists.
    m_mixers.Close();
    KillTimer(TIMER_CLOCK);
    CVoicePage::OnDestroy();
}

BOOL CInVoiceConversationDlg::PreTranslateMessage(MSG* pMsg)
{
    // Messages can pass through here before OnInitDialog has created the tooltip. Relaying lets it
    // see the mouse moves that go to the buttons.
    if (m_tooltip.m_hWnd)
        m_tooltip.RelayEvent(pMsg);
    return CVoicePage::PreTranslateMessage(pMsg);
}

void CInVoiceConversationDlg::LoadHeads()
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    if (!pHeads)
        return;
    CClientDC dc(this);
    if (const CMainCharacter* pMe = CMainCharacter::GetSingleton())
        pHeads->GetHeadBitmapByID(&dc, &m_bmpOwnHead, pMe->m_id, CHeadImageManager::SIZE_100, false, true);
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    // For a peer the relation manager doesn't know, no head is loaded and OnPaint leaves the frame
    // empty.
    if (pRelations && pRelations->GetUser(m_dwPeerID))
        pHeads->GetHeadBitmapByID(&dc, &m_bmpPeerHead, m_dwPeerID, CHeadImageManager::SIZE_100, false, true);
}

void CInVoiceConversationDlg::ReadState()
{
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    if (!pVoice || !m_hWnd)
        return;
    m_sldCapture.SetPos(PositionOf(pVoice->GetCaptureVolume(), pVoice->GetCaptureVolumeStep()));
    m_sldOutput.SetPos(PositionOf(pVoice->GetOutputVolume(), pVoice->GetOutputVolumeStep()));
    // A tick means the stereo mix is muted, the same sense in which OnStereoMixClicked writes it.
    m_chkStereoMix.SetCheck(pVoice->IsStereoMixerMute() ? BST_CHECKED : BST_UNCHECKED);
    // The icons depend on the slider positions, so they follow the SetPos calls.
    UpdateMicIcon();
    UpdateSpeakerIcon();
}

void CInVoiceConversationDlg::UpdateMicIcon()
{
    m_nMicIcon = MicButtonIcon(m_bMicMuted, BoostOn(), SliderPercent(m_sldCapture.GetPos(), m_sldCapture.GetRangeMax()));
    // The tip names what the next click does, not the present state: a muted microphone offers to
    // be turned on.
    m_micTip = m_bMicMuted ? L"开启麦克风" : L"关闭麦克风";
    // The icon number and the tip are stored even when the button has no window yet.
    if (!m_btnMicMute.GetSafeHwnd())
        return;
    m_btnMicMute.SetIcon(g_AppResources.hPixbank, m_nMicIcon, m_nMicIcon);
    m_btnMicMute.RecalcContentPos();
    m_btnMicMute.Invalidate();
    m_tooltip.UpdateTipText(m_micTip.c_str(), &m_btnMicMute);
}

void CInVoiceConversationDlg::UpdateSpeakerIcon()
{
    m_nSpeakerIcon = SpeakerButtonIcon(m_bSpeakerMuted, SliderPercent(m_sldOutput.GetPos(), m_sldOutput.GetRangeMax()));
    // Worded around the mute itself, unlike the microphone's tip: while muted it offers to end the
    // mute.
    m_speakerTip = m_bSpeakerMuted ? L"关闭静音" : L"开启静音";
    if (!m_btnSpeakerMute.GetSafeHwnd())
        return;
    m_btnSpeakerMute.SetIcon(g_AppResources.hPixbank, m_nSpeakerIcon, m_nSpeakerIcon);
    m_btnSpeakerMute.RecalcContentPos();
    m_btnSpeakerMute.Invalidate();
    m_tooltip.UpdateTipText(m_speakerTip.c_str(), &m_btnSpeakerMute);
}

void CInVoiceConversationDlg::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    // MFC types the sender as a CScrollBar, but here it is a slider, so it is handled as a plain
    // CWnd. Comparing window handles also recognises a slider that arrives through a different
    // CWnd object.
    CWnd* pSlider = reinterpret_cast<CWnd*>(pScrollBar);
    if (pSlider == &m_sldCapture || (pSlider && pSlider->m_hWnd == m_sldCapture.m_hWnd)) {
        if (pVoice)
            pVoice->SetCaptureVolume(static_cast<int>(m_sldCapture.GetPos() * pVoice->GetCaptureVolumeStep()));
        // Updated without a voice manager too, because the icon follows the slider.
        UpdateMicIcon();
    } else if (pSlider && pSlider->m_hWnd == m_sldOutput.m_hWnd) {
        if (pVoice)
            pVoice->SetOutputVolume(static_cast<int>(m_sldOutput.GetPos() * pVoice->GetOutputVolumeStep()));
        UpdateSpeakerIcon();
    }
}

void CInVoiceConversationDlg::OnStereoMixClicked()
{
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->SetStereoMixerMute(m_chkStereoMix.GetCheck() == BST_CHECKED);
}

void CInVoiceConversationDlg::OnMicMuteClicked()
{
    // The flag is flipped first, so the manager and the icon both get the new value. ReadState
    // doesn't read mutes back, which makes this flag the page's sole record.
    m_bMicMuted = !m_bMicMuted;
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->MuteP2PMic(m_dwPeerID, m_bMicMuted);
    UpdateMicIcon();
}

void CInVoiceConversationDlg::OnSpeakerMuteClicked()
{
    m_bSpeakerMuted = !m_bSpeakerMuted;
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->MuteP2PSpeaker(m_dwPeerID, m_bSpeakerMuted);
    UpdateSpeakerIcon();
}

LRESULT CInVoiceConversationDlg::OnMixerControlChange(WPARAM, LPARAM)
{
    // The message's parameters aren't looked at; everything is read again, whichever control
    // changed. SetPos sends no scroll message, so this doesn't come back through OnHScroll as a
    // volume change.
    ReadState();
    return 0;
}

void CInVoiceConversationDlg::StartClock()
{
    m_bClock = true;
    // Taken before the window check, so the talk's length is right even if the clock starts
    // without a window.
    m_dwStartMs = im_context::NowMs();
    if (!m_hWnd)
        return;
    SetTimer(TIMER_CLOCK, kClockMs, nullptr);
    ShowClock();
}

void CInVoiceConversationDlg::StopClock()
{
    // From here GetTalkSeconds returns 0, so a caller that needs the length must read it before
    // stopping the clock.
    m_bClock = false;
    if (m_hWnd)
        KillTimer(TIMER_CLOCK);
}

uint32_t CInVoiceConversationDlg::GetTalkSeconds() const
{
    // Parts of a second are dropped: 1999 ms count as 1.
    return m_bClock ? (im_context::NowMs() - m_dwStartMs) / 1000 : 0;
}

void CInVoiceConversationDlg::SplitTalkLength(uint32_t dwSeconds, wchar_t (&szHours)[8], wchar_t (&szMinutes)[8],
                                              wchar_t (&szSeconds)[8])
{
    // 3725 seconds give 01, 02 and 05. The hours start again after a day, so 90000 seconds, which
    // is 25 hours, show as 01; each part therefore stays at two digits.
    swprintf(szHours, 8, L"%02u", dwSeconds / 3600 % 24);
    swprintf(szMinutes, 8, L"%02u", dwSeconds / 60 % 60);
    swprintf(szSeconds, 8, L"%02u", dwSeconds % 60);
}

std::wstring CInVoiceConversationDlg::TalkLengthLine(uint32_t dwSeconds)
{
    wchar_t szH[8], szM[8], szS[8], szLine[64];
    SplitTalkLength(dwSeconds, szH, szM, szS);
    // The chat's version of the line, with a leading space and a full stop that ShowClock's text
    // lacks.
    swprintf(szLine, 64, L" 通话时间:%ls时%ls分%ls秒。", szH, szM, szS);
    return szLine;
}

void CInVoiceConversationDlg::ShowClock()
{
    if (!m_hWnd)
        return;
    if (!m_bClock) {
        SetDlgItemText(IDC_VOICE_TALK_TIME, L"通话时间: 00:00:00");
        return;
    }
    wchar_t szH[8], szM[8], szS[8], szText[64];
    SplitTalkLength(GetTalkSeconds(), szH, szM, szS);
    swprintf(szText, 64, L"通话时间:%ls时%ls分%ls秒", szH, szM, szS);
    SetDlgItemText(IDC_VOICE_TALK_TIME, szText);
}

void CInVoiceConversationDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_CLOCK)
        return;
    // Killed and set again, so the next interval is counted from after the redraw. A late tick
    // loses no time, since the text comes from the start time and not from counted ticks.
    KillTimer(TIMER_CLOCK);
    ShowClock();
    SetTimer(TIMER_CLOCK, kClockMs, nullptr);
}

void CInVoiceConversationDlg::OnCancel()
{
    CPrivateChatMainDlg* pChat = FindChat(__PRETTY_FUNCTION__);
    // Without a chat window the button does nothing and the session is left as it is.
    if (!pChat || !pChat->m_hWnd)
        return;
    // Peer and length are read before SetVoiceStatus, because the length would be 0 if the status
    // change stopped the clock.
    const uint32_t dwPeerID = m_dwPeerID;
    const uint32_t dwSeconds = GetTalkSeconds();
    pChat->SetVoiceStatus(CPrivateChatRight::VOICE_TALKING, 0);
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton()) {
        // The end is requested while the session still exists, and then the session is removed.
        pVoice->RequestEndP2PTalk(protocol::P2P_TALK_HUNG_UP, dwPeerID);
        pVoice->RemoveP2PVoiceSession(dwPeerID);
    }
    pChat->AddSysMsg(L" 您中断了语音会话。" + ChatClockText(ChatServerNow()), kFaceNotice);
    pChat->AddSysMsg(TalkLengthLine(dwSeconds), kFaceNotice);
}

void CInVoiceConversationDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, kWhite);
    CBrush grey(kFrameGrey);
    // Centres the frames: a page 184 wide puts them at x = 40.
    const int x = (rc.Width() - kHeadFrame) / 2;
    const struct {
        int y;
        CBitmap* pHead;
    } frames[] = {{kPeerFrameTop, &m_bmpPeerHead}, {kOwnFrameTop, &m_bmpOwnHead}};
    // Frames are drawn with or without a head, so the layout looks the same while a picture is
    // absent.
    for (const auto& frame : frames) {
        CRect rcFrame(x, frame.y, x + kHeadFrame, frame.y + kHeadFrame);
        dc.FrameRect(&rcFrame, &grey);
        if (frame.pHead->GetSafeHandle())
            CFreeUIHelper::DrawImage(&dc, frame.pHead, x + kHeadInset, frame.y + kHeadInset);
    }
}

// The mute buttons stand left of their sliders.
void CInVoiceConversationDlg::OnSize(UINT, int cx, int)
{
    PlaceRow(cx, kTimeTop, kStatusHeight, {{IDC_VOICE_TALK_TIME, kStatusWidth}});
    PlaceRow(cx, kMicRowTop, kMuteSize, {{IDC_VOICE_MIC_MUTE, kMuteSize}, {IDC_VOICE_CAPTURE_SLIDER, kSliderWidth}}, kRowGap);
    PlaceRow(cx, kSpeakerRowTop, kMuteSize, {{IDC_VOICE_SPEAKER_MUTE, kMuteSize}, {IDC_VOICE_OUTPUT_SLIDER, kSliderWidth}}, kRowGap);
    // 20 + 4 + 110 = 134, the full width of a mute button, gap and slider, so the check box is as
    // wide as the rows above it.
    PlaceRow(cx, kStereoMixTop, kStatusHeight + 2, {{IDC_VOICE_STEREO_MIX, kMuteSize + kRowGap + kSliderWidth}});
    PlaceRow(cx, kHangUpTop, kButtonHeight, {{IDCANCEL, kPictureWidth}});
    Invalidate();
}
