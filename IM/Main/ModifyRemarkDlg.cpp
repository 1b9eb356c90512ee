/*
 * Edits the remark about one contact in a single modeless dialog that owns itself. CreateSingleDlg
 * makes the object, and PopRemarkDlg then asks the server, creates the window if needed and shows
 * what is stored so far; RefreshRemarkInfo can run again when the answer arrives. OnOK writes the
 * texts into the user's record, sends them and refreshes the places that show the name. OK and
 * Cancel both end in Delete, after which the object is gone.
 */
#include "IM/Main/ModifyRemarkDlg.h"

#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/RemarkDisplay.h"
#include "IM/Main/FriendDialogIds.h"
#include "IM/Main/FriendRequestRecords.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/Main/RichFriendTree.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/DataList/DataFileText.h"
#include "WySystem/Log.h"

namespace {
// Set by CreateSingleDlg and cleared by the destructor, so it does not outlive the dialog.
CModifyRemarkDlg* g_pRemarkDlg = nullptr;

// One row for each line of the dialog, with the limit in characters. The order must match the
// texts array in RefreshRemarkInfo, which is read with the same index.
const struct {
    UINT nLabel;
    UINT nEdit;
    int nChars;
} kFields[] = {
    {IDC_FRIEND_LABEL1, IDC_REMARK_NAME, 16},
    {IDC_FRIEND_LABEL2, IDC_REMARK_PHONE, 16},
    {IDC_FRIEND_LABEL3, IDC_REMARK_MAIL, 40},
    {IDC_FRIEND_LABEL4, IDC_REMARK_OTHER, 32},
};

CIMUser* ModelUser(uint32_t dwUserID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    return pRelation ? pRelation->GetUser(dwUserID) : nullptr;
}
} // namespace

void CModifyRemarkDlg::CreateSingleDlg()
{
    if (!g_pRemarkDlg)
        g_pRemarkDlg = new CModifyRemarkDlg;
}

CModifyRemarkDlg* CModifyRemarkDlg::GetSingleDlg()
{
    return g_pRemarkDlg;
}

CModifyRemarkDlg::CModifyRemarkDlg() : CFriendDialogBase(IDD_MODIFY_REMARK, 347, 212, L"修改备注", ExitButton) {}

CModifyRemarkDlg::~CModifyRemarkDlg()
{
    if (g_pRemarkDlg == this)
        g_pRemarkDlg = nullptr;
}

BOOL CModifyRemarkDlg::OnInitDialog()
{
    CFriendDialogBase::OnInitDialog();
    for (int i = 0; i < 4; ++i) {
        // The rows are 31 apart: labels at 52, 83, 114 and 145, each edit 5 higher to line up with
        // its label.
        Place(kFields[i].nLabel, 20, 52 + 31 * i, 60, 15);
        Place(kFields[i].nEdit, 87, 47 + 31 * i, 240, 20);
        ::SendDlgItemMessageW(m_hWnd, kFields[i].nEdit, EM_LIMITTEXT, kFields[i].nChars, 0);
    }
    PlaceButtons(IDOK, IDCANCEL);
    return TRUE;
}

void CModifyRemarkDlg::PopRemarkDlg(uint32_t dwUserID)
{
    // RefreshRemarkInfo and OnOK work on this id, so a dialog that is already open switches to the
    // new user.
    m_dwUserID = dwUserID;
    SendRelationRecord(MakeAskRemark(dwUserID));
    if (!m_hWnd && !Create(m_lpszTemplateName, nullptr))
        return;
    // What was typed for the user before is no longer his to keep.
    for (const auto& field : kFields)
        ::SendDlgItemMessageW(m_hWnd, field.nEdit, EM_SETMODIFY, FALSE, 0);
    CenterWindow();
    ShowWindow(SW_SHOWNORMAL);
    RefreshRemarkInfo();
}

// The edit's own modify flag gives the answer: typing sets it, and PopRemarkDlg clears it for the
// next user.
bool CModifyRemarkDlg::IsTyped(UINT nEdit) const
{
    return ::SendDlgItemMessageW(m_hWnd, nEdit, EM_GETMODIFY, 0, 0) != 0;
}

// The server's answer comes while the dialog shows and may come after the
// user began to type: an edit he changed keeps what he typed, and the
// remark name he is typing keeps its caret.
void CModifyRemarkDlg::RefreshRemarkInfo()
{
    CIMUser* pUser = ModelUser(m_dwUserID);
    if (!WY_CHECK(pUser, "0") || !m_hWnd)
        return;
    // The lengths are twice the limits in kFields, 32 for 16 characters and 80 for 40, as a
    // character can take two bytes in a double-byte code page.
    const std::wstring texts[] = {OemToWide(pUser->m_remarkName, 32), OemToWide(pUser->m_remarkPhone, 32),
                                  OemToWide(pUser->m_remarkMail, 80), OemToWide(pUser->m_remarkOther, 64)};
    for (int i = 0; i < 4; ++i) {
        if (!IsTyped(kFields[i].nEdit))
            SetText(kFields[i].nEdit, texts[i]);
    }
    if (IsTyped(IDC_REMARK_NAME))
        return;
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_REMARK_NAME));
    ::SendDlgItemMessageW(m_hWnd, IDC_REMARK_NAME, EM_SETSEL, 0, -1);
}

void CModifyRemarkDlg::OnOK()
{
    // Offline, nothing is stored or sent, and the dialog closes with what was typed.
    if (im_context::IsOffline()) {
        SysMsgBox(L"您目前处于离线状态，请上线后再次尝试。", this, 4, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
        Delete();
        return;
    }
    if (CIMUser* pUser = ModelUser(m_dwUserID)) {
        stRemarkTexts texts;
        texts.name = GetText(IDC_REMARK_NAME);
        texts.phone = GetText(IDC_REMARK_PHONE);
        texts.mail = GetText(IDC_REMARK_MAIL);
        texts.other = GetText(IDC_REMARK_OTHER);
        // The record is built first and the user's fields are copied from it, so what is kept here
        // is exactly what is sent. Each copy takes the size of the user's field, so the record's
        // field must not be smaller.
        const stUserRemarkInfoRelationUserCmd cmd = MakeRemark(m_dwUserID, texts);
        memcpy(pUser->m_remarkName, cmd.szRemarkName, sizeof(pUser->m_remarkName));
        memcpy(pUser->m_remarkPhone, cmd.szRemarkPhone, sizeof(pUser->m_remarkPhone));
        memcpy(pUser->m_remarkMail, cmd.szRemarkMail, sizeof(pUser->m_remarkMail));
        memcpy(pUser->m_remarkOther, cmd.szRemarkOther, sizeof(pUser->m_remarkOther));
        SendRelationRecord(cmd);
        // The lists get only the user's id, so they are refreshed after the new name is in his
        // record.
        if (CRichFriendTree* pTree = GetFriendTree())
            pTree->UpdateUserName(m_dwUserID);
        // The recent tab shows the remark name too.
        if (CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow(); pPanel && pPanel->m_latestPage.m_latestTree.GetSafeHwnd())
            pPanel->m_latestPage.m_latestTree.UpdateUserName(m_dwUserID, LATEST_KIND_USER);
        ShowChangedRemark(m_dwUserID);
    }
    Delete();
}

// Deleting clears the single pointer: the next CreateSingleDlg makes a new one.
void CModifyRemarkDlg::Delete()
{
    // Destroying the window can bring further messages; the flag keeps a second call from
    // destroying or deleting again.
    if (m_bDeleting)
        return;
    m_bDeleting = true;
    // With a window, DestroyWindow leads to PostNcDestroy, which deletes the object; without one
    // it is deleted here. Either way no member may be touched after Delete returns.
    if (m_hWnd)
        DestroyWindow();
    else
        delete this;
}

void CModifyRemarkDlg::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    delete this;
}
