#pragma once
// The voice channel window (template 329) of the channel the user is in:
// its frame with the title, the leave button and the karaoke box, its
// placement from the user's saved size, the splitter and the right pane
// with the message area the event lines go to, the timers of the frame,
// the entry's wait box and retry, leaving, the channel's head, the tool
// bar and the status row with the sound controls, the classic and compact
// views, broadcasts, dice lines and music; the left pane holds the member
// tree and its lists. ShowVoiceChannelChatMainDlg makes it;
// it deletes itself when it is destroyed. UI thread only.
#include "FreeUI/LinkButton.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Bus/ChannelRoomResults.h"
#include "IM/VoiceChannel/Bus/ChannelWindowControls.h"
#include "IM/VoiceChannel/Bus/ChannelWindowEvents.h"
#include "IM/Skin/SplitterControl.h"
#include "IM/Skin/TextButton.h"
#include "IM/VoiceChannel/Chat/ChannelChatQueue.h"
#include "IM/ChatBase/Send/ChatSendRules.h"
#include "IM/VoiceChannel/Window/ChannelEventLines.h"
#include "IM/VoiceChannel/Window/ChannelHeadButton.h"
#include "IM/VoiceChannel/Panes/ChannelLeftPaneParts.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IM/Helpers/ChannelMixerWatch.h"
#include "IM/VoiceChannel/Chat/ChannelSpeaking.h"
#include "IM/VoiceChannel/Window/ChannelStatusRow.h"
#include "IM/VoiceChannel/Window/ChannelToolBar.h"
#include "IM/VoiceChannel/Window/ChannelWindowTreeHost.h"
#include "IM/VoiceChannel/Window/ChannelWindowHooks.h"
#include "IM/VoiceChannel/Window/ChannelWindowRules.h"
#include "IM/VoiceChannel/Panes/VoiceChannelChatLeftDlg.h"
#include "IM/VoiceChannel/Window/EnterChannelWaitingDlg.h"
#include "IM/VoiceChannel/Panes/LatestSpeakerList.h"
#include "IM/VoiceChannel/Panes/VoiceChannelChatRightDlg.h"
#include "IM/VoiceChannel/Window/VoiceRecordDlg.h"
#include "IM/VoiceChannel/Window/VoiceChannelIds.h"

#include <map>

struct ChannelMember;
class CSkinMenu;

class CVoiceChannelChatMainWnd : public CSkinDialog,
                                 public IVoiceChannelWindow,
                                 public IChannelWindowEvents,
                                 public IChannelWindowControls,
                                 private IChannelEventHost,
                                 private IChannelRoomHost {
public:
    enum { IDD = IDD_VOICE_CHANNEL_CHAT_MAIN };
    enum : UINT_PTR {
        TIMER_RANK = 2,
        TIMER_NET_ICON = 4,
        TIMER_INIT = 6,
        TIMER_LINK_POLL = 7,
        TIMER_CHANNEL_TIP = 12,
        TIMER_ENTRY_RETRY = 13,
        TIMER_CHAT_FLUSH = 14,
    };
    static const UINT kRankMs = 300000;
    static const UINT kNetIconMs = 60000;
    static const UINT kInitMs = 100;
    static const UINT kLinkPollMs = 100;
    static const UINT kChannelTipMs = 1000;
    enum : UINT { ID_VIEW_CLASSIC = 33239, ID_VIEW_COMPACT = 33240 };
    static const UINT kEntryRetryMs = 3000;
    static const UINT kChatFlushMs = 20;
    // The voice poll does its slower share every this many ticks.
    static const int kPollTicksPerCheck = 4;
    // Above this input level I count as speaking.
    static const uint8_t kSpeakingLevel = 20;
    static const COLORREF kSplitterColour = RGB(156, 201, 239);
    static const COLORREF kRestoredColour = RGB(255, 0, 255);
    // The left pane's least width, and the room the right pane keeps.
    static const int kLeftMinWidth = 250;
    static const int kRightMinWidth = 480;
    static constexpr double kInitialSplitRatio = 0.3;

    CVoiceChannelChatMainWnd();
    ~CVoiceChannelChatMainWnd() override;
    // The one window while it exists, with or without its window; null
    // before and after. The area hands it out as IVoiceChannelWindow.
    static CVoiceChannelChatMainWnd* Existing();

    CSkinDialog& Dialog() override { return *this; }

    // The title from the model: "[id]", name, "-", line.
    void SetRoomName() override;
    void ExitVoiceChannel(bool bSendRequest) override;
    // The wait box over the window, which stays disabled until
    // HideEnterWaitBox.
    void ShowEnterWaitBox();
    void HideEnterWaitBox() override;
    bool IsEnterWaitBoxShown() const;
    void ReturnFromEntry() override;
    // A member entered: his line when he came into my sub-channel.
    void AddNewUser(const ChannelMember& member) override;
    void UpdataChannelInfor(uint16_t wSubChannelID) override;
    void ShowChannelRestored() override;
    void ShowGrabMicRightTips(uint32_t dwManager, uint16_t wSubChannelID, uint32_t dwPrevious) override;
    void StartEntryRetryTimer() override;
    void StartInitTimer() override;
    void StartRankTimer() override;
    void ShowTextSpeedTips(uint16_t wSeconds, uint32_t dwManager) override;
    void ShowTextChatLimitTips(uint8_t byPermission, uint32_t dwManager) override;
    void SetChannelComment(const char* pszUtf8) override { m_right.m_comment.SetComment(pszUtf8); }

    void ShowSubChannelCreatedTips(uint32_t dwCreator, const std::wstring& name) override;

    CChannelEventLines& EventLines() override { return m_lines; }
    CChannelMemberTree& MemberTree() override { return m_tree; }
    CVoiceChannelChatLeftDlg& LeftPane() { return m_left; }
    CChannelMicListDlg* MicPane() override { return m_micPane.GetSafeHwnd() ? &m_micPane : nullptr; }
    CVoiceChannelChatRightDlg& RightPane() { return m_right; }
    CChannelStatusRow& StatusRow() { return m_status; }
    CChannelToolBar& ToolBar() { return m_toolBar; }
    const CChannelMixerWatch& Mixers() const { return m_mixers; }
    // Roles, kicks and bans as the server reports them
    // (VoiceChannelChatMainWndRoles.cpp).
    void ReturnDelMemberPower(uint32_t dwActor, uint32_t dwUserID, uint8_t byResult, uint16_t wSubChannelID) override;
    void NotifySetMemberPower(uint32_t dwActor, const stChannelMaster& master, uint8_t byResult) override;
    void ReturnExitResidentGuild(uint32_t dwUserID) override;
    void MemberBeKicked(uint32_t dwActor, uint32_t dwUserID, uint16_t wSubChannelID, const std::string& reason,
                        uint32_t dwBanSeconds) override;
    void OnMemberStateChange(const ChannelMember* pMember, uint32_t dwActor, uint8_t byNew, uint8_t byOld) override;
    void OnLockIDAndMacFail() override;
    void OnKickByTimeFail() override;
    void OnAddUserToBlackListReturn(uint32_t dwUserID, uint8_t byResult) override;

    // The other click on a member-id link: the whisper panel's menu for him.
    void OnMemberLinkMenu(uint32_t dwUserID);

    // The bus's events that the window hands on to its parts
    // (VoiceChannelChatMainWndEvents.cpp).
    IChannelWindowEvents* BusEvents() override { return this; }
    IChannelWindowControls* Controls() override { return this; }
    void EnterSubChannelReturn(uint16_t wSubChannelID, uint8_t byResult) override;
    void MainChannelBeDel(uint8_t byResult) override;
    void MemberEnterMyChannel(const ChannelMember* pMember, uint32_t dwUserID) override;
    void MemberLeaveMyChannel(const ChannelMember* pMember, uint32_t dwUserID) override;
    void BeDispatchTips(uint32_t dwActor, uint16_t wTarget) override;
    void ChannelDispatchTips(uint32_t dwActor, uint16_t wCount) override;
    void DeleteLatestSpeaker(uint32_t dwUserID) override;
    void DeleteWhisperUser(uint32_t dwUserID) override;
    void UpdateSpeakerItem(const ChannelMember& member) override;
    void AddLatestSpeaker(const ChannelMember& member) override;
    void ShowCommentUpdated(uint32_t dwActor) override;
    void SetSubChannelComment(const std::wstring& name, uint16_t wSubChannelID) override;
    void InitSoundControls() override;
    void UpdateNetDelayIcon(bool bCached) override;
    void UpdateIntegration() override;
    void UpdateLivelyOrder() override;
    void OpenChannelBoard(uint16_t wSubChannelID, uint8_t byAnswer) override;
    void AddManager(const ChannelMember& member) override;
    void DeleteManager(uint32_t dwUserID) override;
    void ReloadManagerList() override;
    void UpdateManagerInfor(uint32_t dwUserID) override;
    void ChangeChannelModeReturn(uint16_t wSubChannelID, uint8_t byMode, uint8_t byResult, uint32_t dwChanger) override;
    void OnChannelModeChange(uint8_t byMode, uint32_t dwChanger) override;
    void AddMicQueueReturn(uint32_t dwUserID, uint8_t byResult) override;

    // Menus, tips and sizes (VoiceChannelChatMainWndMenus.cpp). The plain
    // main menu (378) or favourites drop-down (381) with the user's own
    // and, while the main window's voice panel shows, his collected
    // channels; false without a channel model.
    bool BuildFavouritesMenu(UINT nMenuID, CMenu& menu);
    // The channel of a favourites command of the last menu built; 0 none.
    uint64_t FavouriteChannel(UINT nCommand) const
    {
        const auto it = m_favourites.find(nCommand);
        return it == m_favourites.end() ? 0 : it->second;
    }
    stChannelTipState TipState();
    // Menu 207 with the send key of the user's settings checked.
    bool BuildSendKeyMenu(CSkinMenu& menu);

    // Views, tip and skin (VoiceChannelChatMainWndViews.cpp). The compact
    // view shows only the member tree; a maximised window is restored first.
    void SwitchView(bool bCompact);
    bool IsCompactView() const { return m_bCompact; }
    void ApplyTopMostSetting() override;
    void Repaint() override;
    void LoadSkinColor() override;
    // The right pane takes the scheme too, once it has a window.
    void ColourChildren(const CColourChange& change) override;
    COLORREF LeftBorderColour() const { return m_crLeftBorder; }
    void ShowChannelTipOnHover();
    // Screen points, for the hover tips: on the channel's head, in the
    // shown member tree.
    bool IsPointInChannelHead(POINT pt) const override;
    bool IsPointInMemberTree(POINT pt) const override;
    void StopVoiceRecord() override;

    // Broadcasts and dice (VoiceChannelChatMainWndBoard.cpp). pszText holds
    // wLen bytes, the length the record states.
    void RecvChannelBoardTextMsg(uint32_t dwActor, const char* pszText, uint16_t wLen) override;
    void RecvChannelVoiceBoardNotify(uint32_t dwActor, const char* pszNick, uint8_t byState) override;
    // The server's answer whether I may broadcast to the sub-channel.
    void OpenChannelBoard(CWnd* pParent, uint16_t wSubChannelID, uint8_t byAnswer);
    void RecvChannelChatBarRollDiceMsg(uint16_t wSubChannelID, uint32_t dwPoints, uint32_t dwMin, uint32_t dwMax, uint32_t dwSender,
                                       uint32_t dwWhisper, uint32_t dwReceiver) override;
    // A whisper came while the window was hidden: its panel opens now.
    void ShowPendingWhisperPanel();
    void FlipChatBarScreenLock();

    // Music (VoiceChannelChatMainWndMusic.cpp).
    void UpdateChatDlgKaraOK();
    void RequestPlayMusic();
    void OpenMusicFile() override;
    void CannotPlayMusicTips() override;
    void StopPlayMusic() override;
    void ResetPlayMusic() override;
    // The file dialog; tests choose in its place. True with a file chosen.
    std::function<bool(CWnd* pParent, std::wstring& path)> m_chooseMusicFile;

    // What other parts of the client lend the window.
    stChannelWindowHooks m_hooks;
    // The recording strip beside the status row, made on the first click
    // of the record button (VoiceChannelChatMainWndRecord.cpp).
    CVoiceRecordDlg m_record{[this] { return &m_right.m_view; }};
    void WireHooks();
    afx_msg void OnRecordClicked();

    // Text chat (VoiceChannelChatMainWndChat.cpp). The input box to the
    // channel, or as a whisper to the whisper panel's partner, down the one
    // send road with the room's rules; both share one rate, and every
    // refusal but the rate's silent one and an empty text leaves a notice
    // and the input as it was.
    void SendMsg();
    void SendSecretMsg();
    // A received channel message: at once when bShowNow (mine, or staff's),
    // else through the display queue that timer 14 empties.
    void QueueChatMessage(const CChatMessageManager::stP2PChatMessage& msg, bool bShowNow) override;
    void FlushQueuedChatMessage();
    void ShowChatMessage(const CChatMessageManager::stP2PChatMessage& msg);
    // Only mine show, in the whisper panel.
    void RecvSecretChatMessage(uint32_t dwReceiver, const CChatMessageManager::stP2PChatMessage& msg) override;
    void SelectWhisperPartnerLink(uint32_t dwUserID);
    void ShowSystemNotice(const std::wstring& chatText) override;
    void UpdateChannelHead() override;
    bool IsKaraokeTicked() const;
    // The message area's ticket links, as the bus and the event lines set
    // them.
    void SetTicketLinks(bool bOn) override;
    // The whisper panel opens on the member as the partner.
    void StartWhisper(uint32_t dwUserID) override;
    // The value range of the chat bar's dice in my sub-channel.
    uint32_t m_dwDiceMin = 1;
    uint32_t m_dwDiceMax = 100;
    uint32_t DiceMin() const override { return m_dwDiceMin; }
    uint32_t DiceMax() const override { return m_dwDiceMax; }
    void SetDiceRange(uint32_t dwMin, uint32_t dwMax) override
    {
        m_dwDiceMin = dwMin;
        m_dwDiceMax = dwMax;
    }
    // The sound controls as the personal settings change them
    // (VoiceChannelChatMainWndViews.cpp).
    void ShowSpeakMode(const stVoiceChannelSysSet& set, const stVoiceChannelSysSetExtra& extra) override;
    void StepSpeakerVolume(int nStep) override;
    void UpdateMicButtonIcon() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnDrawClient() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg LRESULT OnMixerChange(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMicMute();
    afx_msg void OnSpeakerMute();
    afx_msg void OnExitClicked();
    afx_msg void OnDiceClicked();
    afx_msg void OnSendClicked();
    afx_msg void OnEntryCancelled();
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnSplitterMoved(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnHeadNotify(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnViewCommand(UINT nID);
    afx_msg void OnViewToggle();
    afx_msg void OnViewMenu();
    afx_msg void OnKaraokeClicked();
    afx_msg void OnMainMenu();
    afx_msg void OnToolDropDown(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnMixMenu();
    afx_msg void OnPersonalSettings();
    afx_msg void OnChannelInfo();
    afx_msg void OnCollect();
    afx_msg void OnFavourite(UINT nID);
    afx_msg void OnHelpCommand(UINT nID);
    afx_msg void OnAudioSettings();
    // The arrow beside the send button shows the send-key menu; its
    // commands change the setting.
    afx_msg void OnSendKeyMenu();
    afx_msg void OnSendKey(UINT nID);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnMaximizeRestore();
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // IChannelEventHost.
    IChannelMessageArea* GetMessageArea() override;
    void PlayInOutSound() override;
    void SendRecord(const stNullUserCmd& cmd, int nLen) override;
    void EndDiceQuestion() override;
    void AllowNextText() override;
    void MarkReceptionChannel(uint16_t, uint16_t, bool) override {}
    bool IsBlackListed(uint32_t dwUserID) override;
    void ShowNotice(const wchar_t* pszText) override;
    // IChannelRoomHost (VoiceChannelChatMainWndEvents.cpp).
    void ShowRoomMessage(const wchar_t* pszText, int nIconKind) override;
    void MovedToSubChannel(uint16_t wSubChannelID) override;
    void AskSubChannelPassword(uint16_t wSubChannelID) override;
    void LeaveWithRequest() override;

    // The whisper in the panel when it is mine; RecvSecretChatMessage also
    // flashes the window.
    void ShowWhisper(uint32_t dwReceiver, const CChatMessageManager::stP2PChatMessage& msg);
    void SendChannelChat(bool bWhisper);
    void AddNotice(const std::wstring& text, int nIcon);
    void EchoWhisper(uint32_t dwPartner, const std::wstring& text);
    void InsertMemberLink(CWYIMShowRichEdit& view, const std::wstring& text, COLORREF cr, uint32_t dwUserID);
    bool MayShowWhisper(uint32_t dwSender, uint32_t dwReceiver);
    bool MayShowWhisperRoll(uint32_t dwSender, uint32_t dwReceiver);
    void RecvWhisperRollDice(uint32_t dwPoints, uint32_t dwMin, uint32_t dwMax, uint32_t dwSender, uint32_t dwReceiver);
    void NoteWhisperArrived();
    static void InsertDiceRuns(const ChannelMember& sender, uint32_t dwPoints, uint32_t dwMin, uint32_t dwMax,
                               const std::function<void(const std::wstring& text, uint32_t dwLink)>& run);
    CWnd* KaraokeBox();
    void UntickKaraoke();
    void RememberViewRect();

    // The screen point below the tool bar at its button's left edge.
    CPoint ToolMenuPoint(UINT nCommand);
    void AddControlTips();
    void PlaceFromSavedSize();
    void StartRankTimerOnce();
    // Timer 6: the title, head, trees, announcement, channel links and the
    // speak button from the model and settings, then the focus.
    void FinishEntry();
    void RefreshSpeakButton();
    void CreateToolBar();
    // Timer 7: my speaking state and, every fourth tick, the link's state,
    // the saved mutes and push-to-talk.
    void PollVoiceLink();
    // My speaking mark changed: my tree item, queue row and recent-speaker
    // row show it.
    void OnMySpeakingChanged();
    void LayoutButtons();
    // The tool bar at the skin's place beside the head; in the compact view
    // on its own row under the head, its texts dropped when they would not
    // fit the narrow window.
    void PlaceToolBar();
    CRect ClassicToolBarRect() const;
    void CreateSendButtons();
    // The send button and its arrow at the right end of the foot row.
    void LayoutSendButtons(CSize client, int nUp);
    int FootRowUp(int cy) const;
    int SendButtonsLeft(int cx) const;
    void CreatePanes();
    void LayoutPanes();
    // The panes' band: below the button row, inside the skin's margins.
    CRect PaneBand() const;
    void PlaceLeftPane(const CRect& rc);
    void SaveSize();

    CLinkButton m_btnTitle;
    CTextButton m_btnExit;
    CTextButton m_btnMenu;
    CTextButton m_btnView;
    CTextButton m_btnDice;
    CFreeUIButton m_btnSend;
    CFreeUIButton m_btnSendKey;
    CFont m_fontTitle;
    CSplitterControl m_splitter;
    // The member tree of the left pane reaches this window through it.
    CChannelWindowTreeHost m_treeHost{*this};
    CVoiceChannelChatLeftDlg m_left{&m_treeHost};
    CVoiceChannelChatRightDlg m_right{[this](uint32_t dwUserID) { m_lines.OnMemberLinkWhisper(dwUserID); },
                                      [this](uint32_t dwUserID) { OnMemberLinkMenu(dwUserID); }};
    CChannelHeadButton m_head;
    CChannelToolBar m_toolBar;
    CChannelStatusRow m_status;
    CChannelMixerWatch m_mixers;
    CChannelSpeaking m_speaking{[this](const stNullUserCmd& cmd, int nLen) { SendRecord(cmd, nLen); },
                                [this] { OnMySpeakingChanged(); }};
    int m_nPollTicks = 0;
    // Entering a channel: where an entry stands, held by the wait box,
    // timer 13, the init gate below and the model's retry count; each state
    // is left by one transition:
    //   REQUESTED  CMainFrame::OnEnterChannel sends 25/1 (25/3 once the user
    //              was asked how to enter), resets the model to the wanted
    //              id with no retry used, and makes this window when there
    //              is none: OnInitDialog is the gate's first call, and
    //              ShowEnterWaitBox puts the box over the window, which is
    //              disabled while the box shows. A window kept from a game
    //              channel shows no box.
    //   RETRYING   25/4 with 14 (timed out) for the channel the model
    //              enters, fewer than kMaxEntryRetries retries used:
    //              EnterChannelReturn counts one in the model and
    //              StartEntryRetryTimer arms timer 13 for kEntryRetryMs; the
    //              box stays. Timer 13 sends the request again as it first
    //              went (SendEnterRequestAgain): REQUESTED.
    //   PASSWORD   25/4 with 7: the window shown and, modal over the panel,
    //              the main channel's password dialog, whose OK sends the
    //              password and waits for the answer again (REQUESTED) and
    //              whose cancel leaves (REFUSED).
    //   REFUSED    any other result, or a time-out past the retries: the box
    //              goes, the window leaves without a leave request and is
    //              destroyed with its box and timer 13, then the reason's
    //              box; a channel that does not exist leaves the trees and
    //              the cache. So do the box's cancel (OnEntryCancelled), a
    //              changed channel id and a black-listed user's refusal.
    //   ACCEPTED   25/4 with 1 keeps the window and its box; the channel's
    //              data arrive and ENTER_DONE names the channel in the title
    //              and starts the rank timer.
    //   READY      ENTER_READY: the text rules and the announcement show,
    //              HideEnterWaitBox takes the box away, the window is
    //              enabled and in front, and the gate's second call
    //              (StartInitTimer) arms timer 6; FinishEntry then shows the
    //              channel as the model holds it: the user is in it.
    // Only the UI thread reads or sets any of these.
    // The box's cancel leaves once its click has returned: leaving destroys
    // the box with the window.
    CEnterChannelWaitingDlg m_waitBox{[this] { PostMessage(WM_COMMAND, IDC_WAITING_CANCEL); }};
    CChannelEventLines m_lines{*this};
    CChannelMemberTree& m_tree = m_left.m_tree;
    // The left pane's upper panes, which it creates and places.
    CLatestSpeakerList m_speakers;
    CChannelMicListDlg m_micPane;
    CSpeakerPaneOfList m_speakerPane{m_speakers};
    CMicPaneOfDialog m_micPaneOfDialog{m_micPane};
    double m_fSplitRatio = kInitialSplitRatio;
    CRect m_rcRestored{0, 0, 760, 640};
    CRect m_rcCompact{0, 0, 250, 640};
    int m_nInitGateCalls = 0;
    bool m_bRankTimer = false;
    bool m_bInitTimer = false;
    CChatSendGate m_sendGate{GetChatSendRules(CHAT_SEND_CHANNEL).rate};
    CChannelChatQueue m_chatQueue{[this](const CChannelChatQueue::Message& msg) { ShowChatMessage(msg); }};
    bool m_bWhisperPending = false;
    // Timer 14 runs only while lines wait in the queue.
    bool m_bChatFlushTimer = false;
    bool m_bCompact = false;
    bool m_bMaximisedBeforeCompact = false;
    int m_nClassicMinWidth = 0;
    COLORREF m_crLeftBorder = RGB(0, 0, 0);
    std::map<UINT, uint64_t> m_favourites;
    CToolTipCtrl m_tips;
    // The text the last tip asked for points into.
    std::wstring m_strTip;
};
