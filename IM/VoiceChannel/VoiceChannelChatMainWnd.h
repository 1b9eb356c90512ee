#pragma once
// The voice channel window (template 329) of the channel the user is in:
// its frame with the title, the leave button and the karaoke box, its
// placement from the user's saved size, the splitter and the right pane
// with the message area the event lines go to, the timers of the frame,
// the entry's wait box and retry, and leaving. The left pane is not part
// of it yet: its side stays empty. ShowVoiceChannelChatMainDlg makes it;
// it deletes itself when it is destroyed. UI thread only.
#include "FreeUI/LinkButton.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Skin/SplitterControl.h"
#include "IM/Skin/TextButton.h"
#include "IM/VoiceChannel/ChannelEventLines.h"
#include "IM/VoiceChannel/EnterChannelWaitingDlg.h"
#include "IM/VoiceChannel/VoiceChannelChatRightDlg.h"
#include "IM/VoiceChannel/VoiceChannelIds.h"

struct ChannelMember;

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
    static const COLORREF kSplitterColour = RGB(156, 201, 239);
    static const COLORREF kRestoredColour = RGB(255, 0, 255);
    // The left pane's least width, and the room the right pane keeps.
    static const int kLeftMinWidth = 250;
    static const int kRightMinWidth = 480;
    static constexpr double kInitialSplitRatio = 0.3;

    CVoiceChannelChatMainWnd();

    // The title from the model: "[id]", name, "-", line.
    void SetRoomName();
    void ExitVoiceChannel(bool bSendRequest) override;
    // The wait box over the window, which stays disabled until
    // HideEnterWaitBox.
    void ShowEnterWaitBox();
    void HideEnterWaitBox() override;
    bool IsEnterWaitBoxShown() const;
    // A member entered: his line when he came into my sub-channel.
    void AddNewUser(const ChannelMember& member);
    // The (sub-)channel's information changed; 0 is the main channel.
    void UpdataChannelInfor(uint16_t wSubChannelID);
    void ShowChannelRestored() override;
    void ShowGrabMicRightTips(uint32_t dwManager, uint16_t wSubChannelID, uint32_t dwPrevious) override;
    void StartEntryRetryTimer() override;
    void StartInitTimer() override;
    void StartRankTimer() override;
    void ShowTextSpeedTips(uint16_t wSeconds, uint32_t dwManager) override;
    void ShowTextChatLimitTips(uint8_t byPermission, uint32_t dwManager) override;

    CChannelEventLines& EventLines() { return m_lines; }
    CVoiceChannelChatRightDlg& RightPane() { return m_right; }
    bool IsKaraokeTicked() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnExitClicked();
    afx_msg void OnDiceClicked();
    afx_msg void OnEntryCancelled();
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnSplitterMoved(NMHDR* pNotify, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    // IChannelEventHost.
    IChannelMessageArea* GetMessageArea() override;
    void PlayInOutSound() override;
    void SendRecord(const stNullUserCmd& cmd, int nLen) override;
    void EndDiceQuestion() override;
    void AllowNextText() override;
    void SetTicketLinks(bool bOn) override;
    void MarkReceptionChannel(uint16_t, uint16_t, bool) override {}
    bool IsBlackListed(uint32_t dwUserID) override;
    void ShowNotice(const wchar_t* pszText) override;
    void StartWhisper(uint32_t) override {}

    void PlaceFromSavedSize();
    void LayoutButtons();
    void CreatePanes();
    void LayoutPanes();
    // The panes' band: below the button row, inside the skin's margins.
    CRect PaneBand() const;
    void SaveSize();

    CLinkButton m_btnTitle;
    CTextButton m_btnExit;
    CTextButton m_btnMenu;
    CTextButton m_btnDice;
    CFont m_fontTitle;
    CSplitterControl m_splitter;
    CVoiceChannelChatRightDlg m_right{[this](uint32_t dwUserID) { m_lines.OnMemberLinkWhisper(dwUserID); }};
    // The box's cancel leaves once its click has returned: leaving destroys
    // the box with the window.
    CEnterChannelWaitingDlg m_waitBox{[this] { PostMessage(WM_COMMAND, IDC_WAITING_CANCEL); }};
    CChannelEventLines m_lines{*this};
    double m_fSplitRatio = kInitialSplitRatio;
    CRect m_rcRestored{0, 0, 760, 640};
    CRect m_rcCompact{0, 0, 250, 640};
    int m_nInitGateCalls = 0;
    bool m_bRankTimer = false;
    bool m_bInitTimer = false;
};
