#pragma once
// The page "群成员" of the flock settings window: every member of the
// flock, and for the creator and the administrators the word buttons that
// remove a member (6/19), appoint or dismiss an administrator (6/29, the
// creator only) and invite friends into the flock. Refusals are message
// boxes; the list changes only when the server reports the change. UI
// thread only.
#include "FreeUI/WordButton.h"
#include "IM/Flock/Settings/FlockMemberManageList.h"
#include "IM/Flock/Settings/FlockSetIds.h"
#include "IM/Flock/Settings/FlockSetPageDlg.h"

class CFlockMemberManageDlg : public CFlockSetPageDlg {
public:
    enum { IDD = IDD_FLOCK_MEMBER_MANAGE };

    // The own power as last applied.
    enum { POWER_NONE = 0, POWER_ADMIN = 1, POWER_CREATOR = 2 };

    CFlockMemberManageDlg();
    ~CFlockMemberManageDlg() override;

    // Shows and enables the buttons by the own role and the selected row.
    void InitPowerSetting();
    // One member's row again, then the rights.
    void UpdateFlockUser(const stFlockUser* pMember);

    void OnRemoveMember();
    void OnSetAdmin();
    void OnInviteMembers();

    CFlockMemberManageList m_list;
    CWordButton m_btnRemove;
    CWordButton m_btnAdmin;
    CWordButton m_btnInvite;
    int m_nPower = POWER_NONE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    std::vector<IColourTarget*> ColouredControls() override;

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void ShowButton(CWordButton& button, bool bShow, bool bEnable);
    bool IsDismissal() const;

    HICON m_hIcons[4] = {};
};
