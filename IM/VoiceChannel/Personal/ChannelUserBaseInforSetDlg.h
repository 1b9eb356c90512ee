#pragma once
// The first page of the personal channel settings ("基本设置", template
// 326): the user's channel nickname, how he speaks in a channel (a key
// held, a mouse button held, or freely above a voice level) and four
// message options. Saving checks everything first, then stores: a changed
// nickname goes to the server and the channel window, the speak settings
// are written every time. UI thread only.
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/SkinCheckBox.h"
#include "IM/VoiceChannel/Chat/ChannelSpeakChoice.h"
#include "IM/VoiceChannel/Personal/ChannelUserSetIds.h"
#include "IM/VoiceChannel/Settings/ChannelSetPageDlg.h"

class CChannelUserBaseInforSetDlg : public CChannelSetPageDlg {
public:
    enum { IDD = IDD_CHANNEL_USER_BASE_SET, OPTION_COUNT = 5 };

    CChannelUserBaseInforSetDlg();

    // The page from the main character's nickname and voice-channel settings.
    void LoadSettings();
    // False, with the balloon "用户频道昵称不能为空！", when the box is empty.
    bool CheckNickName();
    // False with the page's balloon or message for an empty nickname, an
    // empty or refused speak key; nothing is stored then.
    bool SaveResult();

    CFreeLimitedEdit m_edtNick;
    CChannelSpeakChoice m_speak{IDC_USERBASE_FREE_RADIO};
    CSkinCheckBox m_chkOptions[OPTION_COUNT];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    std::vector<IColourTarget*> ColouredControls() override;

    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

private:
    void LayOut();

    CFreeUIStatic m_titles[4];
};
