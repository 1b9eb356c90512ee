#pragma once
// The voice channel window (template 329) of the channel the user is in:
// its frame with the title, the leave button and the karaoke box, its
// placement from the user's saved size, the timers of the frame, the
// entry's wait and retry, and leaving. ShowVoiceChannelChatMainDlg makes
// it; it deletes itself when it is destroyed. UI thread only.
#include "FreeUI/LinkButton.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Skin/TextButton.h"
#include "IM/VoiceChannel/ChannelEventLines.h"
#include "IM/VoiceChannel/VoiceChannelIds.h"

class CVoiceChannelChatMainWnd : public CVoiceChannelChatMainDlg, private IChannelEventHost {
public:
    enum { IDD = IDD_VOICE_CHANNEL_CHAT_MAIN };
    enum : UINT_PTR {
        TIMER_RANK = 2,
        TIMER_NET_ICON = 4,
        TIMER_INIT = 6,
        TIMER_LINK_POLL = 7,
        TIMER_ENTRY_RETRY = 13,
    };
    static const UINT kRankMs = 300000;
    static const UINT kNetIconMs = 60000;
    static const UINT kInitMs = 100;
    static const UINT kLinkPollMs = 100;
    static const UINT kEntryRetryMs = 3000;

    CVoiceChannelChatMainWnd();

    // The title from the model: "[id]", name, "-", line.
    void SetRoomName();
    void ExitVoiceChannel(bool bSendRequest) override;
    void HideEnterWaitBox() override;
    void StartEntryRetryTimer() override;
    void StartInitTimer() override;
    void StartRankTimer() override;
    void ShowTextSpeedTips(uint16_t wSeconds, uint32_t dwManager) override;
    void ShowTextChatLimitTips(uint8_t byPermission, uint32_t dwManager) override;

    CChannelEventLines& EventLines() { return m_lines; }
    bool IsKaraokeTicked() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnExitClicked();
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // IChannelEventHost: the message area comes with the right pane.
    IChannelMessageArea* GetMessageArea() override { return nullptr; }
    void PlayInOutSound() override;
    void SendRecord(const stNullUserCmd& cmd, int nLen) override;
    void EndDiceQuestion() override {}
    void AllowNextText() override {}
    void SetTicketLinks(bool) override {}
    void MarkReceptionChannel(uint16_t, uint16_t, bool) override {}
    bool IsBlackListed(uint32_t dwUserID) override;
    void ShowNotice(const wchar_t* pszText) override;
    void StartWhisper(uint32_t) override {}

    void PlaceFromSavedSize();
    void LayoutButtons();
    void SaveSize();

    CLinkButton m_btnTitle;
    CTextButton m_btnExit;
    CTextButton m_btnMenu;
    CFont m_fontTitle;
    CChannelEventLines m_lines{*this};
    CRect m_rcRestored{0, 0, 760, 640};
    CRect m_rcCompact{0, 0, 250, 640};
    int m_nInitGateCalls = 0;
    bool m_bRankTimer = false;
    bool m_bInitTimer = false;
};
