#pragma once
// The chat bar's speak-settings popup (template 529, 293 x 139 pixels, no
// caption): the speak mode of the user's voice-channel settings, a key
// held, a mouse button held or free speech above a level. It stores the
// choice and hides as soon as another window than itself or its list's
// drop-down is activated; "音频设置" opens the audio settings window. The
// chat bar makes it once and keeps it. UI thread only.
#include "FreeUI/ColourTarget.h"
#include "FreeUI/FreeUIButton.h"
#include "IM/VoiceChannel/Chat/ChannelSpeakChoice.h"
#include "IM/VoiceChannel/Personal/ChannelUserSetIds.h"
#include "Platform/Afx/Afx.h"

class CSpeakSetDlg : public CDialog, public CSchemeTaker {
public:
    enum { IDD = IDD_SPEAK_SET, WIDTH = 293, HEIGHT = 139 };

    CSpeakSetDlg() : CDialog(IDD) {}

    // The popup from the user's settings; the key box shows the stored key,
    // also an empty one.
    void LoadSettings();
    // The choice into the settings, written, and shown on the channel
    // window's speak button. An empty key is stored as it is.
    void SaveSettings();
    // Centred on the point's x, its bottom at the point's y, then filled
    // and shown.
    void ShowAbove(POINT ptBottomCentre);

    // The skinned controls take the change; the radios' back follows the
    // scheme's white, which they draw under their text.
    void TakeScheme(const CColourChange& change) override;

    CChannelSpeakChoice m_speak{IDC_SPEAKSET_FREE_RADIO};
    CFreeUIButton m_btnAudio;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { ShowWindow(SW_HIDE); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    void LayOut();
    COLORREF BackColour() const;

    CBrush m_brBack;
    COLORREF m_crBrush = 0;
};
