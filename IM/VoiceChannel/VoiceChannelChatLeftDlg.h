#pragma once
// The left half of the channel window (template 330, a child of it), left
// of the splitter. Its mode bar, upper lists, find bar and member tree are
// not part of it yet: it shows its background inside its border colour.
// UI thread only.
#include "IM/VoiceChannel/VoiceChannelIds.h"
#include "Platform/Afx/Afx.h"

class CVoiceChannelChatLeftDlg : public CDialog {
public:
    enum { IDD = IDD_VOICE_CHANNEL_CHAT_LEFT };
    static const COLORREF kDefaultBorder = RGB(174, 218, 231);

    CVoiceChannelChatLeftDlg() : CDialog(IDD) {}

    COLORREF m_crBorder = kDefaultBorder;
    COLORREF m_crBack = RGB(255, 255, 255);

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
