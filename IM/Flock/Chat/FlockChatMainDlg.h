#pragma once
// The chat window of one flock: one per flock, registered in the chat
// manager under the flock's id, made by its maker. Its left pane composes
// and shows the conversation, its right pane holds the announcement, the
// member list and, on demand, the chat records. A message starts its road
// here: offline, empty, pictures the flock refuses, the send rate (seven in
// a 3-second window, then 2 s of silence), length, picture count, size and
// the daily allowance are checked in that order, then the record (6/8) goes
// to the send strategy, is shown and cached for the history. A received
// message is shown at once, or queued by number after WM_CHAT_SHOW_PENDING
// and shown 100 ms later in ascending number. Every cached message reaches
// the history when the window is destroyed, by Close or by the chat
// manager at quit. The send rate reads CTimeCounter. UI thread only.
#include "IM/ChatBase/ChatMainBaseDlg.h"
#include "IM/ChatBase/ChatTopToolBar.h"
#include "IM/ChatBase/Send/ChatWindowSendTarget.h"
#include "IM/Flock/Chat/FlockChatLeftDlg.h"
#include "IM/Flock/Chat/FlockChatRightDlg.h"
#include "IM/Flock/Chat/WyFlockUserListCtrl.h"
#include "IM/Managers/ChatWindows.h"
#include "IMLib/TempFile/ImageSendFacade.h"

#include <cstdint>
#include <functional>
#include <string>

struct stIMDateTime;
struct stGlimmerText;

class CFlockChatMainDlg : public CChatMainBaseDlg, public IFlockChatWnd, private CChatWindowSendTarget {
    DECLARE_DYNAMIC(CFlockChatMainDlg)
public:
    enum { IDD = 201 };
    enum { TIMER_POP = 4, TIMER_DAY = 5 };
    enum { WM_MEMBER_MENU = WM_USER + 100 };
    enum { USER_ADMIN_REMOVED = 0, USER_BECAME_CREATOR = 1, USER_BECAME_ADMIN = 2 };
    static constexpr uint32_t kSendWindowMs = CChatSendRate::kWindowMs;
    static constexpr UINT kPopDelayMs = 100;
    static constexpr size_t kMaxTextBytes = kChatMaxTextBytes;
    static constexpr size_t kCacheBatch = 10;
    static constexpr int kWidth = 585;
    static constexpr int kHeight = 515;

    explicit CFlockChatMainDlg(uint32_t dwFlockID);
    ~CFlockChatMainDlg() override;

    // The chat manager's maker: the window created from its template with
    // the desktop as parent, or null.
    static IFlockChatWnd* Make(uint32_t dwFlockID);

    BOOL OnInitDialog() override;

    // CChatMainBaseDlg
    void LoadSkin() override;
    void LoadSkinPos() override;
    // Down the one send road.
    void SendMsg() override { SendInput(); }
    void ReLayOut() override;
    void Close(int nAsk) override;
    uint32_t GetChatTarget() override { return m_dwFlockID; }
    int GetChatType() override { return 3; }
    int GetRightPaneWidth() override;
    CChatLeftBaseDlg* GetLeftPane() override { return &m_left; }
    bool IsInputEmpty() override;

    // IFlockChatWnd
    CWnd* GetChatWnd() override { return this; }
    bool PushMsg(const stChatMessage& msg) override;
    void ShowGlimmerMsg() override;
    // 1 asks the server for the members (6/7); 0 lists the model's members.
    void LoadUserList(int nMode) override;
    CWnd* GetRecordView() override { return &m_left.m_richChat; }
    void LoadTitle() override;
    void FocusInput() override { m_left.m_richSend.SetFocus(); }
    void RebuildUserList() override { LoadUserList(0); }
    void ReloadUserList() override { LoadUserList(1); }
    void UpdateUserInfo(uint32_t dwUserID) override { UpdateUserInList(dwUserID); }
    void SetAnnouncement(const char* pszText) override;
    void SetTodayPictureCount(uint32_t dwCount) override;
    bool AddUserToList(uint32_t dwUserID) override;
    void RemoveUserFromList(uint32_t dwUserID) override;
    void FillUserList() override { LoadUserList(0); }
    void RefreshUserList() override;
    void ShowReceiveModeChange(bool bLine, const std::wstring& notice) override;
    void ShowRefusePictures(bool bRefuse) override;
    void ShowUserMenu(uint32_t dwUserID, bool bCardEditable) override;

    // Stores the id and copies the flock's daily picture allowance.
    void SetFlockID(uint32_t dwFlockID);
    // Title link, caption and window title; a null name shows the id.
    void SetFlockName(const char* pszName);
    // The member joins the list; a notice tells who joined and, invited,
    // by which manager.
    void AddUser(uint32_t dwUserID, bool bInvited, uint32_t dwOperatorID) override;
    // The notice of a member who left or was removed.
    void RemoveUser(uint32_t dwUserID, bool bRemoved, uint32_t dwOperatorID) override;
    // A member's role changed (USER_*): his entry again and a notice.
    void OnUserChange(uint32_t dwUserID, int nKind) override;
    // A manager allowed or forbade the flock's pictures.
    void SetEnableSendPic(uint32_t dwOperatorID, bool bAllowed) override;
    void UpdateUserInList(uint32_t dwUserID);
    // Shows the pending messages in ascending number, each once: from the
    // cache, else from the history; a number held by neither is skipped.
    void PopMsg();
    void RecvChatMessage(const stChatMessage& msg);
    void ShowRecvPicNotice(bool bRefuse);
    void SetRefusePic(bool bRefuse);
    // Arms the day timer, once, to fire at the server clock's midnight.
    void SetDayChangeTimer();
    // The day timer's delay at a time of day.
    static UINT MsUntilMidnight(const stIMDateTime& now);

    uint32_t GetTodayPictureCount() const { return m_pictureDay.Used(); }
    uint32_t GetMenuUserID() const { return m_dwMenuUserID; }
    bool IsShowingAtOnce() const { return m_bShowAtOnce; }
    bool IsDayTimerArmed() const { return m_bDayTimer; }
    std::wstring GetTitleText() const;

    // -- the commands and menus (FlockChatCommands.cpp) --
    // The top tool bar's menus: the receive modes below 32849, the settings
    // of the user's role below 32870 (offline: the entries that need the
    // server greyed). The menu user becomes the own id for the latter.
    void ShowReceiveModeMenu();
    void ShowSettingMenu();
    // The member menu of the user's role for a member, at the cursor.
    void ShowMemberMenu(uint32_t dwUserID);
    // Invite (offline and the member limit checked), settings, report.
    void OnInvite();
    void OnClickedFlockSetBar();
    void OnReport();
    // Bit 4 of the flock's kind flags switched, shown and stored.
    void OnRefusePictures();
    // Member commands on the menu user, reset to 0 when done.
    void OnMenuChatToUser();
    void OnMenuSeeUserInfo();
    void OnMenuSeeMyInfo();
    void OnMenuAddFriend();
    void OnMenuShieldMsg();
    void OnMenuMoveAway();
    void OnMenuInviteUserToChannel();
    // Asked first; on OK 6/21 or 6/31.
    void OnMenuExit();
    void OnMenuDisBand();
    // A friend or stranger gets the private chat, anyone else but the own
    // user and the black list a temporary chat met in this flock.
    void ChatToUser(uint32_t dwUserID);

    CFlockChatLeftDlg m_left;
    CFlockChatRightDlg m_right;
    CFlockRichMsgSendStrategy m_sendStrategy;
    CChatTopToolBar m_topToolBar;
    // Pops the tool bar's and the display's menus with this window as their
    // owner; a test puts its own.
    std::function<void(const stFlockMemberMenu& menu, CWnd* pOwner)> m_showMenu;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The chat pane takes the scheme as a pane.
    void ColourChildren(const CColourChange& change) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void PostNcDestroy() override;
    afx_msg void OnDestroy();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg LRESULT OnShowQueued(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMemberMenu(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void CreateTopToolBar();
    bool IsOffline() const;
    // The menu user, reported when there is none.
    uint32_t MenuUser();
    CPoint BelowButton(UINT nButtonID);
    // Also the send road's notices.
    void AddNotice(const std::wstring& text, int nIcon) override;
    // CChatWindowSendTarget
    bool Admit(const std::wstring& text, const ChatPictures& pictures) override;
    // The flock's pictures-allowed byte.
    bool TakesPictures() override;
    CChatPictureDay* PictureDay() override { return &m_pictureDay; }
    void PictureCounted() override { SendPictureCount(1); }
    std::vector<uint8_t> BuildRecord(const std::wstring& text, uint32_t dwMe) override;
    void ShowOwn(const std::wstring& chatText, const stIMDateTime& now) override;
    stChatHistoryNames HistoryNames() override;
    // 6/91: byCount 0 asks for today's count, 1 counts one picture.
    void SendPictureCount(uint8_t byCount);
    void ShowSenderLine(uint32_t dwSenderID, const std::wstring& time, bool bLink);
    void ShowGlimmer(const stGlimmerText& info);
    void AddMemberNotice(const wchar_t* pszFormat, uint32_t dwUserID);
    void AddManagedNotice(const wchar_t* pszFormat, uint32_t dwUserID, uint32_t dwOperatorID);
    void FlushCache();

    uint32_t m_dwFlockID = 0;
    CChatPictureDay m_pictureDay;
    uint32_t m_dwMenuUserID = 0;
    bool m_bDayTimer = false;
    bool m_bShowAtOnce = true;
    std::wstring m_flockName;
    CFont m_titleFont;
};
