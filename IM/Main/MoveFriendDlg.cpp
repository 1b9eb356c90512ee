/*
 * Lets the user choose a target group for one contact and hands the work to the friend tree.
 * OnInitDialog fills a box with the source group and another with the allowed targets, so the
 * opener must have set the members before. OnConfirm refuses a group that already holds the
 * contact and otherwise picks the tree's operation from the source and target groups.
 */
#include "IM/Main/MoveFriendDlg.h"

#include "IM/Main/FriendDialogIds.h"
#include "IM/Main/RichFriendTree.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IMBaseLib/RelationManager.h"

#include <cstdio>

CMoveFriendDlg::CMoveFriendDlg(CWnd* pParent)
    : CFriendDialogBase(IDD_MOVE_FRIEND, 278, 177, L"转移联系人/复制联系人", ExitButton)
{
    m_pParentWnd = pParent;
}

BOOL CMoveFriendDlg::OnInitDialog()
{
    CFriendDialogBase::OnInitDialog();
    Place(IDC_FRIEND_LABEL1, 20, 48, 60, 16);
    Place(IDC_FRIEND_GROUP, 90, 44, 168, CFreeComboBox::COMBO_HEIGHT);
    Place(IDC_FRIEND_LABEL2, 20, 84, 60, 16);
    Place(IDC_FRIEND_TARGET_GROUP, 90, 80, 168, CFreeComboBox::COMBO_HEIGHT);
    PlaceButtons(IDC_FRIEND_OK, IDC_FRIEND_MOVE_CANCEL);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // With an unknown source group both boxes stay unfilled.
    if (!pRelation || !pRelation->GetFriendGroup(m_wSourceGroup))
        return TRUE;
    const uint16_t wSource = m_wSourceGroup;
    FillGroups(IDC_FRIEND_GROUP, [wSource](uint16_t id) { return id == wSource; }, wSource);
    const bool bMove = m_byMove != 0;
    FillGroups(
        IDC_FRIEND_TARGET_GROUP,
        [wSource, bMove](uint16_t id) {
            // Leaves out the source itself, 0 and the ids 3 to 9. With source 10, for example, 11
            // is offered but 0, 5 and 10 are not.
            if (id == wSource || id == 0 || (id >= 3 && id <= 9))
                return false;
            // The stranger group is a target for moving only, not for copying.
            return id != RELATIONGROUPID_SYSTEM_STRANGER || bMove;
        },
        0);
    return TRUE;
}

bool CMoveFriendDlg::OnButton(UINT nID)
{
    if (nID == IDC_FRIEND_OK) {
        OnConfirm();
        return true;
    }
    if (nID == IDC_FRIEND_MOVE_CANCEL) {
        EndDialog(IDCANCEL);
        return true;
    }
    return false;
}

void CMoveFriendDlg::OnConfirm()
{
    uint16_t wTarget = 0;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!GetSelectedGroup(IDC_FRIEND_TARGET_GROUP, wTarget) || !pRelation)
        return;
    // The dialog stays open after the message, so that another group can be chosen.
    if (CIMUser* pUser = pRelation->GetUserInGroup(m_dwUserID, wTarget)) {
        wchar_t szText[128];
        swprintf(szText, 128, L"%ls已经存在于该分组中！", pUser->GetShowAccountW().c_str());
        SysMsgBox(szText, this, 4, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
        return;
    }
    CRichFriendTree* pTree = GetFriendTree();
    if (pTree) {
        // The source decides first: from the strangers or the blacklist, a friend group is reached
        // by a request to add the contact. The move flag counts only in the last branch, between
        // two friend groups.
        if (m_wSourceGroup == RELATIONGROUPID_SYSTEM_STRANGER) {
            pTree->RequestAddToGroup(m_dwUserID, wTarget);
        } else if (m_wSourceGroup == RELATIONGROUPID_SYSTEM_BLACKLIST) {
            if (wTarget == RELATIONGROUPID_SYSTEM_STRANGER)
                pTree->MoveBlackToStranger(m_dwUserID);
            else
                pTree->RequestAddToGroup(m_dwUserID, wTarget);
        } else if (wTarget == RELATIONGROUPID_SYSTEM_STRANGER) {
            // The question of the deletion comes after this dialog is gone.
            EndDialog(IDOK);
            // EndDialog only tells the modal loop to end, so the object and m_dwUserID are still
            // there. The return keeps the EndDialog below from running a second time.
            pTree->MoveToStranger(m_dwUserID);
            return;
        } else {
            pTree->MoveOrCopyFriend(m_dwUserID, m_wSourceGroup, wTarget, m_byMove != 0);
        }
    }
    EndDialog(IDOK);
}
