#pragma once
// The lower part of a flock chat's right pane: a header line with the
// member count and a search icon, and the flock's member list under it. A
// pointer resting on the icon shows the tip "找人"; a click opens the
// member search box (names and their pinyin) below the header, and the
// list moves below it until the box closes itself and EndSearch ends the
// search.
#include "FreeUI/ColourTarget.h"
#include "FreeUI/FreeControlTip.h"
#include "FreeUI/FreeIcon.h"
#include "IM/Flock/Chat/WyFlockUserListCtrl.h"
#include "IM/ObscureSearch/ObscureSearchHosts.h"
#include "Platform/Afx/Afx.h"

#include <memory>
#include <string>

class CObscureSearchDlg;

class CFlockChatUserList : public CDialog, public IObscureSearchHost, public CSkinnedPane {
public:
    enum { IDD = 517 };
    enum { TIMER_TIP = 1, TIP_DELAY_MS = 500, WM_PANE_CLOSE = 1234, WM_PANE_SEND = 1235 };
    enum { ROW_HEIGHT = 25, ROW_GAP = 2 };

    CFlockChatUserList();
    ~CFlockChatUserList() override;

    // " " and the text, as the right pane gives it (" 成员列表(%u/%u)").
    void SetHeaderText(const std::wstring& text);
    const std::wstring& GetHeaderText() const { return m_strHeader; }
    void EndSearch();
    void ReLayout();

    // The list and the search box take the scheme.
    void TakeScheme(const CColourChange& change) override;

    int GetHeaderHeight() const;
    // The icon's hit rectangle in client coordinates.
    CRect IconRect() const;
    bool IsHovering() const { return m_bHover; }
    bool IsSearching() const { return m_bSearching; }
    CFreeControlTip& Tip() { return m_tip; }
    // The search box; null before the first search.
    CObscureSearchDlg* SearchBox() { return m_pSearch.get(); }

    CWyFlockUserListCtrl m_userList;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    // IObscureSearchHost.
    void OnObscureSearchEnded() override { EndSearch(); }
    void GoToMember(uint32_t dwUserID, bool bOpen) override;
    bool IsOverFindBar(POINT) override { return false; }
    void EnterSubChannel(uint16_t) override {}
    IObscureFriendTarget* GetFriendTarget() override { return nullptr; }

    void StartSearch();
    bool SearchBoxShows() const;
    void LoadHeaderImages();
    void LeaveIcon();
    void HideTip();

    std::wstring m_strHeader;
    CBitmap m_bmpLeft;
    CBitmap m_bmpMiddle;
    CBitmap m_bmpRight;
    CFreeIcon m_iconSearch;
    CFreeControlTip m_tip;
    bool m_bHover = false;
    bool m_bSearching = false;
    std::unique_ptr<CObscureSearchDlg> m_pSearch;
};
