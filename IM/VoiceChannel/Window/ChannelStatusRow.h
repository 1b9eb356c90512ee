#pragma once
// The status row at the foot of the channel window: the network state
// icon, the score and popularity labels, the speaker and microphone
// buttons with their volume sliders, the voice settings button and, in
// karaoke mode, the "卡拉OK" box with the sound-mixing and record buttons. It
// makes them as children of the window and keeps them in step with the
// voice manager and the logged-on user's mute settings. UI thread only.
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/WySliderCtrl.h"
#include "IM/VoiceChannel/Window/ChannelStatusRules.h"

#include <functional>
#include <vector>

class CMainCharacter;
class CVoiceManager;

class CChannelStatusRow {
public:
    CChannelStatusRow();

    enum : UINT {
        IDC_NET_ICON = 1590,
        IDC_RANK = 1579,
        IDC_SCORE = 1580,
        IDC_POPULARITY = 1583,
        IDC_MIC_MUTE = 1215,
        IDC_SPEAKER_MUTE = 1216,
        IDC_MIC_SLIDER = 1474,
        IDC_SPEAKER_SLIDER = 1505,
        IDC_VOICE_SETTINGS = 1062,
        IDC_SOUND_MIX = 1859,
        IDC_RECORD = 1222,
    };

    // The karaoke box is the window's own; the row places it, and keeps its
    // handle only: the object a dialog hands out for a control it has not
    // subclassed is a temporary one, soon another control's. The two
    // karaoke buttons start hidden.
    void Create(CWnd* pParent, CWnd* pKaraokeBox);
    // The icon and the labels nToRight from the right edge, the row nUp
    // above the bottom of a client area of that size; the sound controls
    // keep their places from the left. The labels end before nRightLimit
    // (what stands at the right of the row, such as the send button): when
    // they would pass it, the icon and the labels move left together, but
    // not over the sound and karaoke controls; without room there the
    // labels shorten (PlaceStatusLabels).
    void LayOut(CSize client, int nToRight, int nUp, int nRightLimit);
    // Once more with the last sizes, as when controls came or went; nothing
    // before the first.
    void LayOutAgain();

    // What the compact view hides: the sound buttons, sliders and settings.
    std::vector<CWnd*> SoundControls();
    // A recording runs, or stopped: the record button takes its own icons
    // back.
    void ShowRecording(bool bRecording);
    bool IsRecording() const { return m_bRecording; }

    // Each control takes the frame's colour under it as its background.
    void TakeFrameColours(const std::function<COLORREF(CWnd& control)>& colourUnder);

    // Reads the link delay (the cached one when asked) and shows its state
    // when it changed; the labels leave "正在连接..." once the link is up.
    // Without a link the voice manager polls it until it comes.
    void UpdateNetDelayIcon(bool bCached);
    void UpdateIntegration();
    void UpdateLivelyOrder();
    enChannelNetState NetState() const { return m_netState; }

    // Ranges, positions and icons from the voice manager and the user's
    // settings; a missing device disables its slider and button.
    void InitSoundControls();
    void LoadVolumeSliders();
    void UpdateMicButtonIcon();
    void UpdateSpeakerButtonIcon();
    // The slider's position, clamped to 0-1000, times the output step is
    // the speaker volume; with the karaoke engine the user's voice settings
    // keep it and are saved.
    void SetSpeakerVolume(int nVolume);
    int GetSpeakerVolume() const;
    // A slider moved: the volume follows it.
    void OnSliderMoved(CWnd* pSlider);
    // The mute buttons invert the user's setting and tell the engine.
    void ToggleMicMute();
    void ToggleSpeakerMute();
    UINT MicIcon() const { return m_nMicIcon; }
    UINT SpeakerIcon() const { return m_nSpeakerIcon; }

    // The saved mute settings wait for the link to be applied.
    bool TakeSoundSettingsPending();

    CSkinSliderCtrl m_sliderMic;
    CSkinSliderCtrl m_sliderSpeaker;

private:
    // The shown controls of the row.
    std::vector<CWnd*> Controls();
    // Inverts the user's mute setting and tells the voice manager.
    void ToggleMute(uint8_t CMainCharacter::*pFlag, void (CVoiceManager::*pMute)(bool));
    void SetButtonIcon(CFreeUIButton& button, UINT& nShown, UINT nIcon);
    // A width of 0 hides the label.
    void PlaceLabel(CFreeUIStatic& label, int x, int y, int nWidth);
    // Where the shown controls left of the icon end, in the parent's
    // client coordinates; 0 without any.
    int LeftControlsRight();

    CWnd* m_pParent = nullptr;
    // The labels' 12-pixel font, which also measures them.
    CFont m_font;
    CFreeUIButton m_btnNet;
    CFreeUIStatic m_stcRank;
    CFreeUIStatic m_stcScore;
    CFreeUIStatic m_stcPopularity;
    CFreeUIButton m_btnMic;
    CFreeUIButton m_btnSpeaker;
    CFreeUIButton m_btnSettings;
    CFreeUIButton m_btnSoundMix;
    CFreeUIButton m_btnRecord;
    HWND m_hKaraokeBox = nullptr;
    bool m_bRecording = false;
    enChannelNetState m_netState = NET_STATE_UNKNOWN;
    UINT m_nNetIcon = 0;
    UINT m_nMicIcon = 0;
    UINT m_nSpeakerIcon = 0;
    // Until the first good delay the labels tell of the connection.
    bool m_bLinking = true;
    bool m_bSoundSettingsPending = false;
    CSize m_client{0, 0};
    int m_nToRight = 0;
    int m_nUp = 0;
    int m_nRightLimit = 0;
};
