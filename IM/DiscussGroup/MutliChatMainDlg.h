#pragma once
// The chat window of one discussion group: one per group, registered in
// the chat manager under the group's id, made by its maker. Its title shows
// the group's name, which a click turns into an edit: a new name shows at
// once and goes out as 6/83, the model keeping the old one until the
// server answers. Its left pane composes and shows the conversation, its
// right pane lists the members and, on demand, the group's chat records. A
// message is checked for the own state, the send rate (seven in 3 s, then
// 2 s of silence, on the chat clock), length, picture count and size, then
// goes as 6/79 to the send strategy, is shown and cached for the history.
// A received message is shown at once, or queued by number after
// WM_USER+500 and shown 100 ms later in ascending number. Every cached
// message reaches the history when the window is destroyed, by Close or by
// the chat manager at quit. UI thread only.
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/LinkButton.h"
#include "IM/ChatBase/ChatMainBaseDlg.h"
#include "IM/ChatBase/ChatTopToolBar.h"
#include "IM/ChatBase/Send/ChatWindowSendTarget.h"
#include "IM/DiscussGroup/MutliChatLeftDlg.h"
#include "IM/DiscussGroup/MutliChatRightDlg.h"
#include "IM/Managers/ChatWindows.h"
#include "IMLib/TempFile/ImageSendFacade.h"

#include <cstdint>
#include <string>

struct stIMDateTime;

class CMutliChatMainDlg : public CChatMainBaseDlg, public IMutliChatWnd, private CChatWindowSendTarget {
    DECLARE_DYNAMIC(CMutliChatMainDlg)
public:
    enum { IDD = 180 };
    enum { TIMER_POP = 4 };
    enum { WM_MEMBER_MENU = WM_USER + 100 };
    static constexpr UINT kPopDelayMs = 100;
    static constexpr size_t kMaxTextBytes = kChatMaxTextBytes;
    static constexpr uint64_t kMaxPictureBytes = kChatMaxPictureBytes;
    static constexpr size_t kCacheBatch = 10;
    static constexpr int kMaxMembers = 20;
    static constexpr int kWidth = 557;
    static constexpr int kHeight = 480;

    explicit CMutliChatMainDlg(uint32_t dwGroupID);
    ~CMutliChatMainDlg() override;

    // The chat manager's maker: the window created from its template with
    // the desktop as parent, or null.
    static IMutliChatWnd* Make(uint32_t dwGroupID);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // CChatMainBaseDlg
    void LoadSkin() override;
    // Down the one send road.
    void SendMsg() override { SendInput(); }
    void ReLayOut() override;
    void Close(int nAsk) override;
    uint32_t GetChatTarget() override { return m_dwGroupID; }
    int GetChatType() override { return 2; }
    int GetRightPaneWidth() override { return m_right.GetPaneWidth(); }
    CChatLeftBaseDlg* GetLeftPane() override { return &m_left; }
    bool IsInputEmpty() override;
    // The two panes take the scheme as panes.
    void ColourChildren(const CColourChange& change) override;

    // IMutliChatWnd
    CWnd* GetChatWnd() override { return this; }
    void AddSysNotice(const std::wstring& text, int nIcon) override;
    void OnOnlyOneMember(const std::wstring& notice) override;
    void OnMainCharStateChange(uint16_t wOldState, uint16_t wNewState) override;
    void UpdateMainCharInfo() override;
    void LoadUserList() override;
    void UpdateUserName(uint32_t dwUserID) override { m_right.UpdateUserName(dwUserID); }
    bool PushMsg(const stChatMessage& msg) override;
    void SetDisGrpName(const char* pszName) override;
    void AddUserToList(uint32_t dwUserID) override;
    void AddUser(uint32_t dwUserID) override;
    void RemoveUser(uint32_t dwUserID) override;
    void SortUserList() override { m_right.m_userList.Sort(); }
    void RefreshTabWinTitle() override;

    void LoadTitle();
    void RecvChatMessage(const stChatMessage& msg);
    // Shows the pending numbers in ascending order, each once: from the
    // cache, else from the history; a number held by neither is skipped.
    void PopMsg();
    bool IsReady() const { return m_bReady; }

    // The name edit: opened by a click on the name, committed by losing the
    // focus or a click on the window, given up by Esc.
    void BeginEditName();
    void CommitName();
    void CancelEditName();
    bool IsEditingName() const { return m_edtName.GetSafeHwnd() && m_edtName.IsWindowVisible(); }
    std::wstring GetShownName() const { return m_shownName; }
    uint32_t GetMenuUserID() const { return m_dwMenuUserID; }

    CMutliChatLeftDlg m_left;
    CMutliChatRightDlg m_right;
    CFlockRichMsgSendStrategy m_sendStrategy;
    CChatTopToolBar m_topToolBar;
    CFreeLimitedEdit m_edtName;
    CLinkButton m_lnkName;

protected:
    void PostNcDestroy() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnDestroy();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg LRESULT OnShowPending(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMemberMenu(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void CreateTopToolBar();
    void CreateTitleControls();
    // The edit's width follows its text.
    void FitNameEdit();
    // The checks after the rate; false when refused (told to the user).
    // CChatWindowSendTarget
    std::vector<uint8_t> BuildRecord(const std::wstring& text, uint32_t dwMe) override;
    void ShowOwn(const std::wstring& chatText, const stIMDateTime& now) override;
    stChatHistoryNames HistoryNames() override;
    void ShowSenderLine(uint32_t dwSenderID, const std::wstring& name, const std::wstring& time, COLORREF cr, bool bLink);
    void OnInvite();
    void OnReport();
    void OnQuit();
    void ShowMessageSettingMenu();
    void OnMemberCommand(UINT nID);
    void OnMaskOff(uint32_t dwUserID);
    void FlushCache();

    uint32_t m_dwGroupID = 0;
    uint32_t m_dwMenuUserID = 0;
    bool m_bReady = true;
    int m_nNameWidth = 150;
    std::wstring m_shownName;
    CToolTipCtrl m_tooltip;
    CFreeUIStatic m_stcTopic;
    CStatic m_stcHead;
    CBitmap m_bmpHead;
    CFont m_captionFont;
    std::wstring m_tipText;
};
