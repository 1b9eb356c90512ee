#pragma once
// The modal dialog in which the user makes a discussion group from his
// contacts or invites more of them into one: the contacts (friend groups
// and the members of his flocks) in a tree on the left by the range
// chosen above it, the invited people on the right, and the group's name.
// A group holds 3 to 20 people, the own user first; the own user, a
// preset user and the group's members are fixed rows, people added here
// removable ones. "确定" sends 6/70 (create mode) or 6/73 with the
// removable rows (invite mode, nothing when there are none) and ends with
// IDOK; every refusal is a box that leaves the dialog open, and Esc keeps
// it. UI thread only.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/SkinGroupBox.h"
#include "IM/ChatBase/ContactChooser.h"
#include "IMLib/Protocol/GroupUserCmd.h"

#include <cstdint>
#include <map>
#include <string>

class CSelectContactPersonDlg : public CContactChooserDlg {
    DECLARE_DYNAMIC(CSelectContactPersonDlg)
public:
    enum { MAX_MEMBERS = 20, MIN_MEMBERS = 3, NAME_CHARS = 16 };

    explicit CSelectContactPersonDlg(CWnd* pParent);
    ~CSelectContactPersonDlg() override;

    // Set before DoModal: the group to invite into (invite mode), or the
    // person invited from the start (create mode); 0 for none.
    uint32_t m_dwGroupID = 0;
    uint32_t m_dwPresetUser = 0;

    // The OK actions; false when refused.
    bool CreateNewGroup();
    bool AddUserToGroup();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnCloseBtn() override;

    CFreeComboBox m_cmbRange;
    CFreeLimitedEdit m_edtName;
    CFreeUIButton m_btnOK;
    // Round the tree and the list.
    CSkinGroupBox m_frames[2];
    CStatic m_stcCount;
    CStatic m_stcNameLabel;
    // Every contact leaf of the tree with its person.
    std::map<wyCommonTreeCtrlItem*, stGroupSelectRecord>& m_itemMap = m_chooser.m_itemMap;
    // The name shown in invite mode.
    std::wstring m_strGroupName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnConfirm();
    afx_msg void OnCancelButton();
    afx_msg void OnRangeChange();
    DECLARE_MESSAGE_MAP()

    // Up to 20 people.
    bool RoomLeft(size_t& nRoom) override;
    void TakeLeaf(wyCommonTreeCtrlItem* pItem, const stGroupSelectRecord& record) override;
    void OnRowsChanged() override { UpdateCount(); }

private:
    bool IsInvite() const { return m_dwGroupID != 0; }
    void CreateList();
    void AddOwnRow();
    void AddGroupMembers();
    // The person with the flock he was picked from, for a request.
    stDisGrpMemberEntry MemberEntry(uint32_t dwUserID) const;
    void InviteOne(uint32_t dwUserID, wyCommonTreeCtrlItem* hItem, bool bRemovable, uint32_t dwFlockID);
    void UpdateCount();
};
