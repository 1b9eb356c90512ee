/*
 * Runs the row at the bottom of the channel window: the network icon, score and popularity, the
 * sound controls, and the sound mix and record buttons. Create makes the controls hidden or shown,
 * LayOut places them and remembers its arguments, and a changed label text lays the row out again.
 * The network state and the linking flag decide what the icon and labels show. Volume and mute
 * actions go to the voice manager, with the mute flags and the karaoke volume kept in the user's
 * character.
 */
#include "IM/VoiceChannel/Window/ChannelStatusRow.h"

#include "IM/Helpers/ChannelContext.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceEngine.h"
#include "Voice/VoiceManager.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <cwchar>

namespace {
const uint32_t kMicBoostBit = 0x40;
const int kLabelHeight = 15;
const int kButtonSize = 20;
const int kSliderWidth = 70;
const int kNetIconSize = 26;
// The labels' room before what stands at the right of the row, and the
// icon's after the controls at its left.
const int kLabelsToRightLimit = 8;
const int kLabelsGap = 8;
const UINT kRecordIcon = 674;
const UINT kRecordHoverIcon = 676;
const UINT kRecordingIcon = 675;
const UINT kRecordingHoverIcon = 740;
// The voice manager's karaoke engine.
const int kKaraokeEngineType = 2;

using channel_context::Voice;
using im_context::Me;

// The karaoke engine takes its volume from the user's voice settings at
// every entry: a new volume is kept there and saved.
void KeepKaraokeVolume(const CVoiceManager& voice, int nVolume)
{
    CMainCharacter* pMe = Me();
    // With another engine type, or with no user character, the volume is not kept.
    if (voice.GetEngineType() != kKaraokeEngineType || !pMe)
        return;
    pMe->m_sysSet.voiceChannelSetExtra.dwValue = static_cast<uint32_t>(nVolume);
    pMe->SaveVoiceChannelSysSet();
}

int TextWidth(CWnd& label, CFont& font, const CString& text)
{
    // A fresh device context does not carry the label's font, so the row's font is selected for
    // measuring and taken out again before the context is released.
    CClientDC dc(&label);
    CFont* pOld = dc.SelectObject(&font);
    const CSize size = dc.GetTextExtent(text, text.GetLength());
    dc.SelectObject(pOld);
    return size.cx;
}
} // namespace

CChannelStatusRow::CChannelStatusRow()
{
    LOGFONTW lf = {};
    // A negative height asks for characters 12 pixels high, not a cell of 12 pixels.
    lf.lfHeight = -12;
    lf.lfCharSet = GB2312_CHARSET;
    wcscpy(lf.lfFaceName, L"宋体");
    m_font.CreateFontIndirect(&lf);
}

void CChannelStatusRow::Create(CWnd* pParent, CWnd* pKaraokeBox)
{
    m_pParent = pParent;
    // The karaoke box belongs to the caller. Just its handle is kept, and it is tested with
    // IsWindow before each use, so the box may be missing or already destroyed.
    m_hKaraokeBox = pKaraokeBox ? pKaraokeBox->GetSafeHwnd() : nullptr;
    const DWORD kButton = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    const DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_OWNERDRAW;
    m_btnNet.Create(L"", kButton, CRect(0, 0, kNetIconSize, kNetIconSize), pParent, IDC_NET_ICON);
    // Created hidden and left out of Controls, so the layout passes it by; it still takes the font
    // and the frame colour with the other labels.
    m_stcRank.Create(L"积分排名：无", kLabel & ~WS_VISIBLE, CRect(), pParent, IDC_RANK);
    m_stcScore.Create(L"总积分：0", kLabel, CRect(), pParent, IDC_SCORE);
    m_stcPopularity.Create(L"人气排名：一般", kLabel, CRect(), pParent, IDC_POPULARITY);
    // The labels keep a pointer to the row's font, so m_font has to live as long as they draw.
    for (CFreeUIStatic* pLabel : {&m_stcRank, &m_stcScore, &m_stcPopularity})
        pLabel->m_pFont = &m_font;
    m_btnSpeaker.Create(L"", kButton, CRect(0, 0, kButtonSize, kButtonSize), pParent, IDC_SPEAKER_MUTE);
    m_btnMic.Create(L"", kButton, CRect(0, 0, kButtonSize, kButtonSize), pParent, IDC_MIC_MUTE);
    m_btnSettings.Create(L"", kButton, CRect(0, 0, kButtonSize, kButtonSize), pParent, IDC_VOICE_SETTINGS);
    const DWORD kSlider = WS_CHILD | WS_VISIBLE | TBS_HORZ | TBS_NOTICKS;
    m_sliderSpeaker.Create(kSlider, CRect(0, 0, kSliderWidth, kButtonSize), pParent, IDC_SPEAKER_SLIDER);
    m_sliderMic.Create(kSlider, CRect(0, 0, kSliderWidth, kButtonSize), pParent, IDC_MIC_SLIDER);
    for (CSkinSliderCtrl* pSlider : {&m_sliderSpeaker, &m_sliderMic}) {
        pSlider->LoadDefaultBitmaps(g_AppResources.hPixbank);
        pSlider->InitToolTip();
    }
    m_btnSettings.SetIcon(g_AppResources.hPixbank, 441, 441);
    // This button and the record button start hidden. While they lack the visible style,
    // LeftControlsRight does not reserve room for them.
    m_btnSoundMix.Create(L"混音", kButton & ~WS_VISIBLE, CRect(0, 0, 36, kButtonSize), pParent, IDC_SOUND_MIX);
    m_btnRecord.Create(L"", kButton & ~WS_VISIBLE, CRect(0, 0, kButtonSize, kButtonSize), pParent, IDC_RECORD);
    m_btnRecord.SetIcon(g_AppResources.hPixbank, kRecordIcon, kRecordHoverIcon);
    // The row stands over the panes' lower edge.
    for (CWnd* pControl : Controls())
        ::SetWindowPos(pControl->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

std::vector<CWnd*> CChannelStatusRow::Controls()
{
    // The rank label and the karaoke box are not in this list, so raising and repainting through
    // it does not reach them.
    return {&m_btnNet, &m_stcScore, &m_stcPopularity, &m_btnSpeaker, &m_sliderSpeaker, &m_btnMic, &m_sliderMic, &m_btnSettings,
            &m_btnSoundMix, &m_btnRecord};
}

std::vector<CWnd*> CChannelStatusRow::SoundControls()
{
    return {&m_btnSpeaker, &m_sliderSpeaker, &m_btnMic, &m_sliderMic, &m_btnSettings};
}

void CChannelStatusRow::ShowRecording(bool bRecording)
{
    // Repeated calls with the same state cost nothing and cause no repaint.
    if (m_bRecording == bRecording)
        return;
    m_bRecording = bRecording;
    if (bRecording)
        m_btnRecord.SetIcon(g_AppResources.hPixbank, kRecordingIcon, kRecordingHoverIcon);
    else
        m_btnRecord.SetIcon(g_AppResources.hPixbank, kRecordIcon, kRecordHoverIcon);
    m_btnRecord.Invalidate();
}

void CChannelStatusRow::PlaceLabel(CFreeUIStatic& label, int x, int y, int nWidth)
{
    label.MoveWindow(x, y, nWidth, kLabelHeight);
    // A width of 0 is how the placement says there is no room: the label is hidden, and a later
    // layout with room shows it again.
    label.ShowWindow(nWidth > 0 ? SW_SHOW : SW_HIDE);
    label.Invalidate();
}

int CChannelStatusRow::LeftControlsRight()
{
    // Finds the right edge of the rightmost shown control, in the parent's client coordinates; 0
    // when none is shown. Window handles are used so that the karaoke box can be measured with the
    // row's own controls.
    int nRight = 0;
    std::vector<HWND> controls = {m_hKaraokeBox, m_btnSoundMix.GetSafeHwnd(), m_btnRecord.GetSafeHwnd()};
    for (CWnd* pControl : SoundControls())
        controls.push_back(pControl->GetSafeHwnd());
    for (HWND hControl : controls) {
        // The style, not IsWindowVisible: the window itself may not show yet.
        if (!::IsWindow(hControl) || !(::GetWindowLongW(hControl, GWL_STYLE) & WS_VISIBLE))
            continue;
        RECT rc = {};
        ::GetWindowRect(hControl, &rc);
        ::MapWindowPoints(nullptr, m_pParent->GetSafeHwnd(), reinterpret_cast<POINT*>(&rc), 2);
        nRight = std::max(nRight, static_cast<int>(rc.right));
    }
    return nRight;
}

// The sound controls stand at their places from the left; the icon and
// the labels at the right, clear of them and of what stands at the right.
void CChannelStatusRow::LayOut(CSize client, int nToRight, int nUp, int nRightLimit)
{
    // The icon is the first control Create makes, so without its window there is nothing to place
    // yet.
    if (!m_btnNet.GetSafeHwnd())
        return;
    // Kept for LayOutAgain, which repeats the layout when a label's text changes its width.
    m_client = client;
    m_nToRight = nToRight;
    m_nUp = nUp;
    m_nRightLimit = nRightLimit;
    // The row's base line, counted up from the bottom: a client height of 600 with nUp 30 gives
    // 570, so the buttons start at 565 and the sliders at 563.
    const int y = client.cy - nUp;
    CRect rcSlider;
    // Just the height is used, so it does not matter that the rectangle is in screen coordinates.
    m_sliderSpeaker.GetWindowRect(&rcSlider);
    m_btnSpeaker.MoveWindow(258, y - 5, kButtonSize, kButtonSize);
    m_sliderSpeaker.MoveWindow(274, y - 7, kSliderWidth, rcSlider.Height());
    m_btnMic.MoveWindow(347, y - 5, kButtonSize, kButtonSize);
    m_sliderMic.MoveWindow(363, y - 7, kSliderWidth, rcSlider.Height());
    m_btnSettings.MoveWindow(435, y - 5, kButtonSize, kButtonSize);
    // Stays 0 without a karaoke box, and the buttons after it move left. The mix button then
    // stands at 475; a box 60 wide moves it to 535.
    int nBoxWidth = 0;
    if (::IsWindow(m_hKaraokeBox)) {
        CRect rcBox;
        ::GetWindowRect(m_hKaraokeBox, &rcBox);
        nBoxWidth = rcBox.Width();
        ::SetWindowPos(m_hKaraokeBox, nullptr, kButtonSize + 453, y - 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::InvalidateRect(m_hKaraokeBox, nullptr, TRUE);
    }
    CRect rcMix;
    m_btnSoundMix.GetWindowRect(&rcMix);
    const int xMix = kButtonSize + nBoxWidth + 455;
    m_btnSoundMix.MoveWindow(xMix, y - 2, rcMix.Width(), rcMix.Height());
    m_btnSoundMix.RecalcContentPos();
    // Follows the mix button's actual width: at 475 and 36 wide, the record button starts at 516.
    m_btnRecord.MoveWindow(xMix + rcMix.Width() + 5, y - 2, kButtonSize, kButtonSize);

    // The labels are measured from the text they show now, so new text has to be set before the
    // layout runs.
    CString score, popularity;
    m_stcScore.GetWindowText(score);
    m_stcPopularity.GetWindowText(popularity);
    const int nScore = TextWidth(m_stcScore, m_font, score);
    const int nPopularity = TextWidth(m_stcPopularity, m_font, popularity);
    // Must come after the moves above, because LeftControlsRight reads the controls' real
    // positions. The labels get the space between that edge and the limit at the right, less 8
    // pixels on both sides.
    const stStatusLabelPlaces places = PlaceStatusLabels(static_cast<int>(client.cx) - nToRight, LeftControlsRight() + kLabelsGap,
                                                         nRightLimit - kLabelsToRightLimit, nScore, nPopularity);
    m_btnNet.MoveWindow(places.x0, y - 15, kNetIconSize, kNetIconSize);
    PlaceLabel(m_stcScore, places.xScore, y, places.nScoreWidth);
    PlaceLabel(m_stcPopularity, places.xPopularity, y, places.nPopularityWidth);
    for (CWnd* pControl : Controls())
        pControl->Invalidate();
}

void CChannelStatusRow::LayOutAgain()
{
    // A height of 0 means no layout has been done yet; the first LayOut will use the new text
    // anyway.
    if (m_client.cy)
        LayOut(m_client, m_nToRight, m_nUp, m_nRightLimit);
}

void CChannelStatusRow::TakeFrameColours(const std::function<COLORREF(CWnd&)>& colourUnder)
{
    if (!m_btnNet.GetSafeHwnd())
        return;
    // Each control asks for the colour at its own place. Buttons take it as m_crLight, labels and
    // sliders as m_crBack; the mix and record buttons are repainted without a new colour.
    for (CFreeUIButton* pButton : {&m_btnNet, &m_btnSpeaker, &m_btnMic, &m_btnSettings})
        pButton->m_crLight = colourUnder(*pButton);
    for (CFreeUIStatic* pLabel : {&m_stcRank, &m_stcScore, &m_stcPopularity})
        pLabel->m_crBack = colourUnder(*pLabel);
    for (CSkinSliderCtrl* pSlider : {&m_sliderSpeaker, &m_sliderMic})
        pSlider->m_crBack = colourUnder(*pSlider);
    for (CWnd* pControl : Controls())
        pControl->Invalidate();
}

void CChannelStatusRow::SetButtonIcon(CFreeUIButton& button, UINT& nShown, UINT nIcon)
{
    // The number is noted even before the button has a window, so the field holds the latest icon
    // asked for.
    nShown = nIcon;
    if (!button.GetSafeHwnd())
        return;
    button.SetIcon(g_AppResources.hPixbank, nIcon, nIcon);
    button.RecalcContentPos();
    button.Invalidate();
}

void CChannelStatusRow::UpdateNetDelayIcon(bool bCached)
{
    CVoiceManager* pVoice = Voice();
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // Without a voice manager or a model the delay counts as 0.
    const int32_t nDelay = pVoice && pModel ? pVoice->GetLinkDelay(pModel->GetChannelID(), bCached) : 0;
    const enChannelNetState state = NetStateOfDelay(nDelay);
    // Stands before the test for an unchanged state, so the link is polled at each call for as
    // long as there is no state.
    if (state == NET_STATE_NONE && pVoice) {
        pVoice->PollLinkUnlessRunning();
        m_bLinking = true;
    }
    // When the state drops to none, the icon and labels change once; further calls without a state
    // poll and end here.
    if (state == m_netState)
        return;
    m_netState = state;
    SetButtonIcon(m_btnNet, m_nNetIcon, NetStateIcon(state));
    if (!m_bLinking)
        return;
    // Cleared before the labels are written, so the first real state brings back the score and
    // popularity instead of the linking texts. While the state is none the flag stays set.
    if (state != NET_STATE_NONE)
        m_bLinking = false;
    UpdateIntegration();
    UpdateLivelyOrder();
}

void CChannelStatusRow::UpdateIntegration()
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // While linking, a missing model is accepted and the score is passed as 0; otherwise the label
    // is left as it is without one.
    if (!m_bLinking && !WY_CHECK(pModel, "pVoiceChannel"))
        return;
    m_stcScore.SetWindowText(ScoreText(m_bLinking, pModel ? pModel->m_dwScore : 0).c_str());
    LayOutAgain();
}

void CChannelStatusRow::UpdateLivelyOrder()
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const uint32_t dwRank = pModel ? pModel->m_dwPopularityRank : CMainVoiceChannel::kDefaultPopularityRank;
    m_stcPopularity.SetWindowText(PopularityText(m_bLinking, dwRank).c_str());
    // The new text may be wider or narrower, so the label places are worked out again.
    LayOutAgain();
}

void CChannelStatusRow::InitSoundControls()
{
    // The ranges come first, because the positions set next must fit them, and the icons come
    // after the positions, because they are chosen from the sliders' percentages.
    m_sliderMic.SetRange(0, kVolumeSliderMax);
    m_sliderSpeaker.SetRange(0, kVolumeSliderMax);
    LoadVolumeSliders();
    UpdateMicButtonIcon();
    UpdateSpeakerButtonIcon();
    if (CVoiceManager* pVoice = Voice()) {
        IVoiceEngine* pEngine = pVoice->GetEngine();
        struct stDevice {
            bool bPresent;
            CSkinSliderCtrl& slider;
            CFreeUIButton& button;
        };
        // With no engine both devices count as present, so the controls stay usable until an
        // engine reports otherwise at a later call.
        const stDevice kDevices[] = {{!pEngine || pEngine->HasCaptureDevice(), m_sliderMic, m_btnMic},
                                     {!pEngine || pEngine->HasOutputDevice(), m_sliderSpeaker, m_btnSpeaker}};
        for (const stDevice& device : kDevices) {
            if (device.bPresent)
                continue;
            device.slider.SetPos(0);
            device.slider.EnableWindow(FALSE);
            device.button.EnableWindow(FALSE);
        }
    }
    // Picked up once by TakeSoundSettingsPending.
    m_bSoundSettingsPending = true;
}

void CChannelStatusRow::LoadVolumeSliders()
{
    CVoiceManager* pVoice = Voice();
    if (!pVoice)
        return;
    const double dCapture = pVoice->GetCaptureVolumeStep();
    const double dOutput = pVoice->GetOutputVolumeStep();
    // Position is volume divided by step, cut to a whole number: volume 100 with step 2.5 gives
    // 40. A step of 0 or less would make the division meaningless, so the slider then stays where
    // it is.
    if (dCapture > 0)
        m_sliderMic.SetPos(static_cast<int>(pVoice->GetCaptureVolume() / dCapture));
    if (dOutput > 0)
        m_sliderSpeaker.SetPos(static_cast<int>(pVoice->GetOutputVolume() / dOutput));
}

void CChannelStatusRow::UpdateMicButtonIcon()
{
    const CMainCharacter* pMe = Me();
    // Without a user character the microphone counts as neither muted nor boosted, and the
    // slider's percentage is left to decide.
    const bool bMuted = pMe && pMe->m_byMicMuted;
    const bool bBoost = pMe && (pMe->m_sysSet.voiceChannelSet.dwOptionBits & kMicBoostBit);
    const int nPercent = SliderPercent(m_sliderMic.GetPos(), m_sliderMic.GetRangeMax());
    SetButtonIcon(m_btnMic, m_nMicIcon, MicButtonIcon(bMuted, bBoost, nPercent));
}

void CChannelStatusRow::UpdateSpeakerButtonIcon()
{
    const CMainCharacter* pMe = Me();
    // The icon depends on the slider's position, so this has to run again after the position
    // changes.
    const int nPercent = SliderPercent(m_sliderSpeaker.GetPos(), m_sliderSpeaker.GetRangeMax());
    SetButtonIcon(m_btnSpeaker, m_nSpeakerIcon, SpeakerButtonIcon(pMe && pMe->m_bySpeakerMuted, nPercent));
}

void CChannelStatusRow::SetSpeakerVolume(int nVolume)
{
    // The argument is a slider position, not an engine volume. The slider moves even without a
    // voice manager, and the icon is left to the caller.
    m_sliderSpeaker.SetPos(ClampSliderVolume(nVolume));
    CVoiceManager* pVoice = Voice();
    if (!pVoice)
        return;
    // The reverse of LoadVolumeSliders, from the position the slider really took: 40 with step 2.5
    // sends 100.
    const int nEngineVolume = static_cast<int>(m_sliderSpeaker.GetPos() * pVoice->GetOutputVolumeStep());
    pVoice->SetOutputVolume(nEngineVolume);
    KeepKaraokeVolume(*pVoice, nEngineVolume);
}

int CChannelStatusRow::GetSpeakerVolume() const
{
    return m_sliderSpeaker.GetPos();
}

void CChannelStatusRow::OnSliderMoved(CWnd* pSlider)
{
    CVoiceManager* pVoice = Voice();
    // The microphone volume goes to the manager alone, while the speaker goes through
    // SetSpeakerVolume, which also keeps the karaoke volume. Both icons follow even without a
    // voice manager, and another window's pointer is ignored.
    if (pSlider == &m_sliderMic) {
        if (pVoice)
            pVoice->SetCaptureVolume(static_cast<int>(m_sliderMic.GetPos() * pVoice->GetCaptureVolumeStep()));
        UpdateMicButtonIcon();
    } else if (pSlider == &m_sliderSpeaker) {
        SetSpeakerVolume(m_sliderSpeaker.GetPos());
        UpdateSpeakerButtonIcon();
    }
}

void CChannelStatusRow::ToggleMicMute()
{
    // The flag must be turned before the icon is chosen, since the icon is read from it.
    ToggleMute(&CMainCharacter::m_byMicMuted, &CVoiceManager::MuteMic);
    UpdateMicButtonIcon();
}

void CChannelStatusRow::ToggleSpeakerMute()
{
    ToggleMute(&CMainCharacter::m_bySpeakerMuted, &CVoiceManager::Mute);
    UpdateSpeakerButtonIcon();
}

// Shared by both mute buttons: the first pointer picks the flag in the user's character, the
// second the voice manager call that goes with it.
void CChannelStatusRow::ToggleMute(uint8_t CMainCharacter::*pFlag, void (CVoiceManager::*pMute)(bool))
{
    CMainCharacter* pMe = Me();
    if (!pMe)
        return;
    uint8_t& byFlag = pMe->*pFlag;
    // Any value other than 0 becomes 0, and 0 becomes 1. The flag turns even without a voice
    // manager, so the icon still shows the user's choice.
    byFlag = !byFlag;
    if (CVoiceManager* pVoice = Voice())
        (pVoice->*pMute)(byFlag != 0);
}

bool CChannelStatusRow::TakeSoundSettingsPending()
{
    // Reading clears the flag: after InitSoundControls the first call returns true and the next
    // false, until the controls are set up again.
    const bool bPending = m_bSoundSettingsPending;
    m_bSoundSettingsPending = false;
    return bPending;
}
