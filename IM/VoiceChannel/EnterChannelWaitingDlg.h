#pragma once
// The box over the channel window while a channel is being entered (template
// 379, 271 x 94 pixels): "正在进入频道，请稍后....." with the channel's id,
// and "取消", which gives the entry up. Its animated picture and skinned
// look are not part of it yet. UI thread only.
#include "IM/VoiceChannel/VoiceChannelIds.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <functional>

class CEnterChannelWaitingDlg : public CDialog {
public:
    enum { IDD = IDD_ENTER_CHANNEL_WAITING };
    static const int kWidth = 271;
    static const int kHeight = 94;

    // onCancel: leaves the channel without the leave request.
    explicit CEnterChannelWaitingDlg(std::function<void()> onCancel);

    // Creates the box when it has no window; a box not yet shown is shown
    // with the channel's id, at its size, centred and on top.
    void ShowFor(CWnd* pOwner, uint64_t qwChannelID);

protected:
    void OnCancel() override;
    void OnOK() override {}
    afx_msg void OnCancelClicked();
    DECLARE_MESSAGE_MAP()

private:
    std::function<void()> m_onCancel;
};
