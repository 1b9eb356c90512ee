#pragma once
// The hidden main frame: a frame window that is never shown and is the
// message hub of the client. The network layer posts its data-arrived and
// time-probe messages to it, workers hand it records to send, it owns the
// program-wide timers and the tray icon, and it carries out the main menu's
// commands. Every handler runs on the UI thread.
#include "Platform/Afx/Afx.h"

#include <cstddef>
#include <cstdint>

class CMainFrame : public CFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)
public:
    static const int kAnimationFrames = 8;

    CMainFrame();
    // Stops the timers it started and destroys its icons.
    ~CMainFrame() override;

    // Creates the window as start-up does: titled "KestrinIM", disabled and
    // transparent, then enabled; never shown. False when the window fails
    // (the frame has then deleted itself).
    BOOL CreateHidden();
    // The frame the client application posts to; null when there is none.
    static CMainFrame* GetMainFrame();
    // Finishes the start once the logon window has painted (TIMER_FINISH_START).
    void FinishStartAfterPaint();
    // The tray icon and the connecting animation's frames.
    void AddTrayIcon();

    // The timers a completed logon starts: 1335, 1340, 1333 (the first time
    // only) and 1342.
    void StartLogonTimers();
    // The hourly channel reports while in a channel (1341 and 1343).
    void StartChannelTimers();
    void StopChannelTimers();
    // After a logon: the postponed version check in the background.
    void CheckUpdateAfterLogon();
    // The server's answer about a custom head image (3/20), handed on by
    // the main-character category of the command bus.
    void OnUserDefHeadResult(const char* pszFileName, const uint8_t* pData, uint32_t dwUserID, uint32_t nLength,
                             uint8_t byType, uint8_t byKind);

    int GetAnimationFrame() const { return m_nAnimationFrame; }
    HICON GetAnimationIcon(int nIndex) const { return m_hAnimationIcons[nIndex]; }
    HICON GetNormalIcon() const { return m_hNormalIcon; }

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    afx_msg LRESULT OnNetCommands(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTimeProbe(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSendNetCommand(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTrayAnimate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTrayAnimateStop(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGameClosed(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnQuit(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLogonWaitThread_Cancel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowGlimmerMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowFlockGlimmerMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNewVersion(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCheckVersionDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProductServers(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLeaveChannel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHeadSize(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHeadDownload(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnterChannel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnJoinLink(WPARAM wParam, LPARAM lParam);
    // The session's end: the history is written and committed (the user is
    // not asked to stay).
    afx_msg LRESULT OnQueryEndSession(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEndSession(WPARAM wParam, LPARAM lParam);

    // Menu 142.
    afx_msg void OnPersonalSetting();
    afx_msg void OnSystemSetting();
    afx_msg void OnShownStateSetting();
    afx_msg void OnChannelPersonalSetting();
    afx_msg void OnSecurityCenter();
    afx_msg void OnModifyPassword();
    afx_msg void OnProtectPassword();
    afx_msg void OnGetBackPassword();
    afx_msg void OnRegisterAccount();
    afx_msg void OnHelp();
    afx_msg void OnSuggestion();
    afx_msg void OnHomePage();
    afx_msg void OnAbout();
    afx_msg void OnCheckUpdate();
    afx_msg void OnMessageManager();
    afx_msg void OnCurrentChannel();
    afx_msg void OnChangeUser();
    afx_msg void OnOpenMainPanel();
    afx_msg void OnExit();

    DECLARE_MESSAGE_MAP()

private:
    // On the main connection; nothing while there is none.
    template <class T>
    static void SendRecord(const T& record)
    {
        SendRecordBytes(&record, sizeof(record));
    }
    static void SendRecordBytes(const void* pRecord, size_t nLen);

    void SendEnterRequest(uint64_t qwChannelID);
    void OnTrayClick();
    void OnTrayAnimationTick();
    void OnHeadRequestTick();
    void ReportChannelToMessenger();
    void SendChannelReports(UINT_PTR nTimer);
    void StartVersionCheck(UINT nAnswer, bool bOnlyNewer);
    // WM_USER+509 to +522 but +511 and +512: the transfer notices. False
    // for any other message.
    bool OnFileTransEvent(UINT nMessage, WPARAM wParam, LRESULT* pResult);

    bool m_bHeadDownloadTimer = false;
    bool m_bHeadRequestTimer = false;
    HICON m_hAnimationIcons[kAnimationFrames] = {};
    HICON m_hNormalIcon = nullptr;
    int m_nAnimationFrame = 0;
    UINT m_nTaskbarCreatedMsg = 0;
};
