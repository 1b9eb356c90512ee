#pragma once
// The right pane of the flock chat window: a tab window with the
// announcement (" 群公告") above the member pane, which the flock's
// chat-record view replaces while it shows. It keeps the members' shown
// names and the online count of the member list's header up to date and
// turns Alt+S and Alt+C into the owner's send and close. The owner sets
// the flock, itself and its input box before creating the pane from dialog
// 203. UI thread only.
#include "FreeUI/ColourTarget.h"
#include "FreeUI/wyTabWnd.h"
#include "IM/ChatBase/WebChatRecordDlg.h"
#include "IM/Flock/Chat/FlockAnnouncement.h"
#include "IM/Flock/Chat/FlockChatUserList.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <memory>

class CChatMainBaseDlg;
class CWYIMSendRichEdit;

class CFlockChatRightDlg : public CDialog, public CSchemeTaker {
public:
    enum { IDD = 203 };
    enum { WM_PANE_CLOSE = 1234, WM_PANE_SEND = 1235 };
    static constexpr int kTabsHeight = 170;
    static constexpr int kPaneWidth = 190;
    static constexpr int kRecordsPaneWidth = 350;
    static constexpr int kRecordsGrowth = 160;
    static constexpr COLORREF kFrame = RGB(156, 201, 239);

    CFlockChatRightDlg();
    ~CFlockChatRightDlg() override;

    uint32_t m_dwFlockID = 0;
    CChatMainBaseDlg* m_pOwner = nullptr;
    CWYIMSendRichEdit* m_pInput = nullptr;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // 350 while the records view shows, else 190.
    int GetPaneWidth() const;
    bool IsRecordsShown() const { return m_pRecords && m_pRecords->GetSafeHwnd(); }
    CWebChatRecordDlg* GetRecords() const { return m_pRecords.get(); }
    // The member's entries show his name in the flock and "(id)".
    void UpdateUserName(uint32_t dwUserID);
    // Drops listed users who left the flock, then " 成员列表(online/all)",
    // the own user counted while invisible.
    void UpdateUserOnlineStatus();
    // Shows or hides the records view, the window 160 pixels wider while
    // it shows.
    void ToggleChatRecordView();

    // The tabs, the member list and the records view take the scheme.
    void TakeScheme(const CColourChange& change) override;

    wyTabWnd m_tabs;
    CFlockAnnouncement m_announcement;
    CFlockChatUserList m_members;

protected:
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnCloseRequest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSendRequest(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Place(int cx, int cy);
    void ShowPanes(bool bShow);
    void GrowOwner(int nBy);

    std::unique_ptr<CWebChatRecordDlg> m_pRecords;
};
