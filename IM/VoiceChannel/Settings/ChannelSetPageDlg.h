#pragma once
// What the pages of the channel settings windows share: the change mark
// that a control's change notice sets (the window around is told, so its OK
// button may be pressed), the balloon beside a refused entry, and dropping
// the notices that filling the page itself caused. A child of its settings
// window; UI thread only.
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/Skin/WhitePageDlg.h"
#include "IM/VoiceChannel/Settings/ChannelSettingsRules.h"

#include <cstdint>
#include <string>

class CVoiceChannel;
struct SubChannel;

// To the settings window: one of its pages was changed by the user.
#define WM_CHANNELSET_PAGE_CHANGED (WM_USER + 1001)

class CChannelSetPageDlg : public CWhitePageDlg {
public:
    explicit CChannelSetPageDlg(UINT nIDTemplate) : CWhitePageDlg(nIDTemplate) {}

    bool m_bChanged = false;
    // The last balloon text, for whoever looks (empty when none showed).
    std::wstring m_strLastTip;

    static std::wstring TextOf(const CWnd& wnd);
    // The page's model is still the channel the user is in (a missing
    // channel model is reported); a save for another sends nothing.
    static bool IsCurrentChannel(const CVoiceChannel& model);
    // The sub-channel a page saves, from the channel model (a missing model
    // is reported); null when it has gone.
    static const SubChannel* SubChannelToSave(uint16_t wID);
    // The page's own pictures again after the skin changed; the settings
    // window calls it once the page has a window.
    virtual void LoadSkin() {}

protected:
    void OnOK() override {}
    void OnCancel() override {}

    // The balloon beside the control.
    void ShowTip(UINT nControl, const std::wstring& text);
    // A refusal's balloon; whether there was one.
    bool Refused(const ChannelSettings::stRefusal& refusal);
    // The change notices the page's own filling posted are not the user's.
    void DropOwnNotices();
    bool IsChecked(UINT nID) const;
    void Check(UINT nID, bool bChecked);
    void Enable(UINT nID, bool bEnabled);
    void SetText(UINT nID, const std::wstring& text);
    std::wstring Text(UINT nID) const;

    afx_msg LRESULT OnValueChanged(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CBubbleTipsDlg m_bubble;
};
