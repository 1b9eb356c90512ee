#pragma once
// The one-to-one chat window: one per contact, registered in the chat
// manager under the peer's id, made by its maker. Its left pane composes
// and shows the conversation, its right pane holds the personal show and
// the file, voice and records tabs. A message goes down the one send road
// (ChatBase/Send): checked (length, picture count), the input box emptied,
// the picture bytes checked, handed to the send strategy, and only once
// the strategy took it shown and cached for the history. A received
// message ends its road here: shown at once, or queued by number while the
// window is not ready (100 ms after a deferred pop or shake, which then
// show the queue). Also the peer's title, typing notice, window shake, animated
// emoticons, files and the voice state. Time-outs read CTimeCounter. UI
// thread only, except the shake worker, which only sends moves.
#include "FreeUI/FreeControlTip.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/LinkButton.h"
#include "IM/ChatBase/ChatMainBaseDlg.h"
#include "IM/ChatBase/ChatTopToolBar.h"
#include "IM/ChatBase/Send/ChatWindowSendTarget.h"
#include "IM/Chat/Private/PrivateChatLeft.h"
#include "IM/Chat/Private/PrivateChatRight.h"
#include "IM/Managers/ChatWindows.h"
#include "IM/Face/GlimmerText.h"
#include "IM/ShellServices/FileTransChatView.h"
#include "IMLib/Protocol/NoticeFaces.h"
#include "IMLib/TempFile/ImageSendFacade.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CPrivateChatMainDlg : public CChatMainBaseDlg,
                            public CPrivateChatDlg2,
                            public IFileTransChatView,
                            private CChatWindowSendTarget {
    DECLARE_DYNAMIC(CPrivateChatMainDlg)
public:
    enum { IDD = 147 };
    enum { TIMER_POP = 1, TIMER_SHAKE = 2, TIMER_HEAD_TIPS = 3, TIMER_HIDE_HEAD_TIPS = 4, TIMER_MOOD_TIP = 5, TIMER_TYPING = 1001 };
    static constexpr UINT kMoodTipMs = 500;
    static constexpr UINT kHeadTipsMs = 1000;
    static constexpr UINT kHeadTipsAgainMs = 200;
    static constexpr int kMoodTipWidth = 235;
    static constexpr uint32_t kShakeGapMs = 6000;
    static constexpr UINT kTypingMs = 6000;
    static constexpr UINT kDeferMs = 100;
    static constexpr size_t kMaxTextBytes = kChatMaxTextBytes;
    static constexpr uint64_t kMaxPictureBytes = kChatMaxPictureBytes;
    static constexpr int kMaxFileTransfers = 5;
    static constexpr size_t kCacheBatch = 10;
    // The shared faces of the system lines, by the names other windows use.
    static constexpr int kFaceFailed = ::kFaceFailed;
    static constexpr int kFaceShake = ::kFaceShake;
    static constexpr int kFaceNotice = ::kFaceNotice;
    static constexpr int kWidth = 526;
    static constexpr int kHeight = 498;

    explicit CPrivateChatMainDlg(uint32_t dwPeerID);
    ~CPrivateChatMainDlg() override;

    // The chat manager's maker: the window created hidden from its
    // template with the desktop as parent, or null.
    static CPrivateChatDlg2* Make(uint32_t dwPeerID);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The tip of a caption button, the caption (the peer's mood) or a top
    // tool bar button; empty for any other control.
    std::wstring ToolTipText(UINT nID) const;

    // CChatMainBaseDlg
    void LoadSkin() override;
    void LoadSkinPos() override;
    // Down the one send road.
    void SendMsg() override { SendInput(); }
    void ReLayOut() override;
    void Close(int nAsk) override;
    uint32_t GetChatTarget() override { return m_dwPeerID; }
    int GetChatType() override { return 1; }
    int GetRightPaneWidth() override;
    CChatLeftBaseDlg* GetLeftPane() override { return &m_left; }
    bool IsInputEmpty() override;

    // CPrivateChatDlg2
    CWnd* GetChatWnd() override { return this; }
    bool PushMsg(const stChatMessage& msg) override;
    void SendGlimmerMsgToSelf() override;
    CWnd* GetRecordView() override { return &m_left.m_richChat; }
    void ShowFriendInviteToEnterChannel(uint32_t dwInviterID, uint64_t qwChannelID, const std::string& channelName) override;
    void UpdateUserInfo() override;
    bool IsInVoice() const override { return m_nVoiceState != 0; }
    void StopVoice() override;
    bool IsReady() const override { return m_bReady; }
    void RecvChatMessage(const stChatMessage& msg) override;
    void ShowInputNotify() override;
    void RecvWindowShake() override;
    // True while a shake's worker still moves the window.
    bool IsShaking() const { return *m_pShaking; }

    // IFileTransChatView
    HWND GetChatWindow() override { return m_hWnd; }
    bool SetSendProgress(const stFileTransEventInfo& info, const std::wstring& fileName) override;
    bool SetRecvProgress(const stFileTransEventInfo& info, const std::wstring& fileName) override;
    void AddSysMsg(const std::wstring& text, int nFace) override;
    void AddReceivedFileLinks(uint32_t dwTransID) override;
    void AddSecuritySettingsLink() override;
    bool AddRecvTask(const stFileTransEventInfo& info) override;
    bool HasRecvTask(uint32_t dwTransID) override;
    void ShowOfferedFile(uint32_t dwTransID, const std::wstring& fileName) override;
    void RefuseTask(uint32_t dwTransID) override;

    // Shows every queued message, in the order queued.
    void PopMsg();
    // Starts the shake worker, no notice line.
    void ShakeWindow();
    void ShowCannotSendGlimmer();
    void SetVoiceStatus(int nPaneState, int nState) override;
    void AnswerVoiceInvite(int nAnswer) override;
    void ShowVoiceNotify(int nType) override;
    void OnVoiceConversationEnd();
    void OnMenuVoiceConversation();
    void OnMenuFileSend();
    // Offers the files one by one, never more than five transfers at once;
    // the notice for a choice that exceeds it.
    void SendFiles(const std::vector<std::wstring>& paths, const wchar_t* pszTooMany);
    void SendFile(const std::wstring& path);
    // The title "和" + name + "聊天中" and the name link.
    void RefreshTitle();
    // The name link at (UserNameX, UserNameY), the text's width + 2 pixels,
    // at most the client width - UserNameX - 100.
    void PlaceNameLink(int nClientWidth);
    const std::wstring& GetPeerName() const { return m_peerName; }

    // The file-open dialog of the file menu; tests give their own.
    typedef bool (*OpenFilesFn)(CWnd* pParent, std::vector<std::wstring>& paths);
    static void SetOpenFilesDialog(OpenFilesFn pfn);

    CPrivateChatLeft m_left;
    CPrivateChatRight m_right;
    CP2PRichMsgSendStrategy m_sendStrategy;
    CWnd m_headButton;
    // The peer's name as a link over the frame (宋体 12, bold).
    CLinkButton m_nameLink;
    CFont m_nameFont;
    // The mood label, drawn over the frame in the caption's colour.
    CFreeUIStatic m_moodLabel;
    CChatTopToolBar m_topToolBar;
    // The caption buttons' and the caption's tips; the tool bar keeps its own.
    CToolTipCtrl m_tips;
    // The peer's mood in full, over the mood edit or label the pointer is on.
    CFreeControlTip m_moodTip;
    HWND m_hMoodHover = nullptr;
    bool m_bHeadHover = false;

protected:
    void PostNcDestroy() override;
    afx_msg void OnDestroy();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDropFiles(HDROP hDrop);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnNameLink();
    afx_msg void OnInvite();
    afx_msg void OnSendFileCommand() { OnMenuFileSend(); }
    afx_msg void OnVoiceCommand() { OnMenuVoiceConversation(); }
    afx_msg void OnFileSettings();
    afx_msg void OnVoiceSettings();
    afx_msg void OnReport();
    afx_msg void OnNothing() {}
    afx_msg LRESULT OnDeferredPop(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeferredShake(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShakeMove(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSendTaskEnded(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRecvTaskEnded(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // The two panes take the scheme as panes; the head button draws the
    // scheme's colours again.
    void ColourChildren(const CColourChange& change) override;
    DECLARE_MESSAGE_MAP()

private:
    void CreateTopToolBar();
    // apply reaches the tool bar and both panes, applyToChildren the left
    // pane's own controls.
    void CreateToolTips();
    bool IsMoodControl(HWND hWnd) const;
    void OnMoodEnter(HWND hWnd);
    void OnMoodLeave();
    void ShowMoodTip();
    void OnHeadEnter();
    void OnHeadLeave();
    void ShowHeadTips();
    // The peer's card stays while the pointer (screen) is on his head.
    bool IsPointInRightPane(POINT ptScreen) const;
    void ShowDropMenu(UINT nMenuID, UINT nButtonID);
    bool IsOffline() const;
    bool IsFriend() const;
    // "(%02d:%02d:%02d)" of the server's local time now.
    std::wstring TimeText() const;
    // CChatWindowSendTarget
    void ClearInput() override;
    std::vector<uint8_t> BuildRecord(const std::wstring& text, uint32_t dwMe) override;
    void ShowOwn(const std::wstring& chatText, const stIMDateTime& now) override;
    void AfterSent() override;
    stChatHistoryNames HistoryNames() override;
    void ShowGlimmerPreview(const stGlimmerText& info);
    void ShowMessageHead(const std::wstring& name, COLORREF cr, const std::wstring& time);
    void ShowQueued(uint32_t dwKey);
    void JoinShakeWorker();

    uint32_t m_dwPeerID;
    std::wstring m_peerName;
    // The text of the tip last asked for, alive while it shows.
    std::wstring m_tipText;
    uint32_t m_dwLastShake = 0;
    bool m_bShookOnce = false;
    int m_nVoiceState = 0;
    bool m_bReady = true;
    std::thread m_shakeWorker;
    // Set while the worker moves the window; a finished worker is joined
    // before the next shake starts one.
    std::shared_ptr<std::atomic<bool>> m_pShaking = std::make_shared<std::atomic<bool>>(false);
    // The offered size of each receive task, for its first progress.
    std::map<uint32_t, uint32_t> m_offerSizes;
};
