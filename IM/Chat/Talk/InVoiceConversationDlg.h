#pragma once
// The voice tab's page during a talk: both heads, the talk clock (timer 1,
// once a second, on the shared counter), the recording and speaker sliders
// over the engine's or the sound devices' volumes, the stereo-mix box, the
// two mute buttons with their icons and tips, and "挂断". Mixer changes
// made elsewhere are read back. UI thread only.
#include "FreeUI/WySliderCtrl.h"
#include "IM/Chat/Talk/VoicePage.h"
#include "IM/Helpers/ChannelMixerWatch.h"

#include <cstdint>
#include <string>

class CInVoiceConversationDlg : public CVoicePage {
public:
    enum { IDD = 309, TIMER_CLOCK = 1, kClockMs = 1000 };
    static const int kSliderMax = 1000;

    CInVoiceConversationDlg();

    void StartClock();
    void StopClock();
    // Seconds since the talk began; 0 while the clock stands.
    uint32_t GetTalkSeconds() const;
    // "HH时MM分SS秒" parts of a length: whole days are dropped.
    static void SplitTalkLength(uint32_t dwSeconds, wchar_t (&szHours)[8], wchar_t (&szMinutes)[8], wchar_t (&szSeconds)[8]);
    static std::wstring TalkLengthLine(uint32_t dwSeconds);

    UINT GetMicIcon() const { return m_nMicIcon; }
    UINT GetSpeakerIcon() const { return m_nSpeakerIcon; }
    const std::wstring& GetMicTip() const { return m_micTip; }
    const std::wstring& GetSpeakerTip() const { return m_speakerTip; }
    // The sliders, both icons and the stereo-mix box from the devices.
    void ReadState();

    CSkinSliderCtrl m_sldCapture;
    CSkinSliderCtrl m_sldOutput;
    CButton m_chkStereoMix;
    CFreeUIButton m_btnMicMute;
    CFreeUIButton m_btnSpeakerMute;
    CFreeUIButton m_btnHangUp;

    void OnCancel() override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnStereoMixClicked();
    afx_msg void OnMicMuteClicked();
    afx_msg void OnSpeakerMuteClicked();
    afx_msg LRESULT OnMixerControlChange(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void UpdateMicIcon();
    void UpdateSpeakerIcon();
    void ShowClock();
    void LoadHeads();

    bool m_bClock = false;
    uint32_t m_dwStartMs = 0;
    bool m_bMicMuted = false;
    bool m_bSpeakerMuted = false;
    UINT m_nMicIcon = 0;
    UINT m_nSpeakerIcon = 0;
    std::wstring m_micTip;
    std::wstring m_speakerTip;
    CToolTipCtrl m_tooltip;
    CChannelMixerWatch m_mixers;
    CBitmap m_bmpOwnHead;
};
