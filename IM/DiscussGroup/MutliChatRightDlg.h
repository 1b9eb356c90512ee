#pragma once
// The right pane of the discussion-group chat window: a tab window with
// the member list ("成员列表(online/all)"), which the group's chat-record
// view replaces while it shows. It keeps the member rows: the own row with
// the own name and state, the others with their shown names and, for a
// member the user blocked, head state 8 (present) or 9 (absent). Alt+S and
// Alt+C become the owner's send and close, Esc the owner's close question.
// The owner sets itself, the group and its input box before creating the
// pane from dialog 182. UI thread only.
#include "FreeUI/ColourTarget.h"
#include "FreeUI/wyTabWnd.h"
#include "IM/ChatBase/WebChatRecordDlg.h"
#include "IM/DiscussGroup/MultiChatUserList.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <memory>
#include <string>

class CChatMainBaseDlg;
class CIMUser;
class CWYIMSendRichEdit;

class CMutliChatRightDlg : public CDialog, public CSchemeTaker {
public:
    enum { IDD = 182 };
    enum { WM_PANE_CLOSE = WM_USER + 210, WM_PANE_SEND = WM_USER + 211 };
    static constexpr int kPaneWidth = 162;
    static constexpr int kRecordsPaneWidth = 350;
    static constexpr int kRecordsGrowth = kRecordsPaneWidth - kPaneWidth;
    static constexpr int kRowHeight = 25;
    static constexpr int kColumnWidth = 210;

    CMutliChatRightDlg();
    ~CMutliChatRightDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int GetPaneWidth() const { return IsRecordsShown() ? kRecordsPaneWidth : kPaneWidth; }
    bool IsRecordsShown() const { return m_pRecords && m_pRecords->GetSafeHwnd(); }
    CWebChatRecordDlg* GetRecords() const { return m_pRecords.get(); }
    // Opens or closes the records view; the window grows or shrinks by
    // kRecordsGrowth (shows the right pane first when it was hidden).
    void SwitchRecordView();

    // A member's row; the own user is skipped.
    void AddUserToList(const CIMUser& user, bool bSort);
    void AddMainCharToList();
    void UpdateUserName(uint32_t dwUserID);
    void OnMainCharStateChange(uint16_t wOldState, uint16_t wNewState);
    void UpdateMainCharInfo();
    // " 成员列表" tab title with the online and member counts.
    void SetMemberTitle(const std::wstring& title);
    std::wstring GetMemberTitle() const;
    // The head state a member's row shows.
    uint16_t HeadStateOf(uint32_t dwUserID, uint16_t wState) const;

    // The tabs, the member list and the records view take the scheme.
    void TakeScheme(const CColourChange& change) override { ColourSkinnedChildren(*this, change); }

    CChatMainBaseDlg* m_pOwner = nullptr;
    CWYIMSendRichEdit* m_pInput = nullptr;
    uint32_t m_dwGroupID = 0;
    wyTabWnd m_tabs;
    CMultiChatUserList m_userList;

protected:
    void OnOK() override {}
    void OnCancel() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnCloseRequest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSendRequest(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Place(int cx, int cy);
    void ResizeOwner(int nBy);
    void ShowMembers(bool bShow);
    void SetRowHead(int nRow, uint32_t dwUserID, uint16_t wHeadState);
    int AppendRow(uint32_t dwUserID, const std::wstring& text, uint16_t wHeadState);
    void RefreshMemberRow(int nRow);

    std::unique_ptr<CWebChatRecordDlg> m_pRecords;
};
