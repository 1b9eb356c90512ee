#pragma once
// The remark the own user keeps about a contact: a remark name shown in
// place of the nickname, a mobile number, an e-mail address and free text.
// One dialog at a time; it deletes itself after OK or Cancel.
#include "IM/Main/FriendDialogBase.h"

#include <cstdint>

class CModifyRemarkDlg : public CFriendDialogBase {
public:
    // Makes the single dialog (no window yet) when there is none.
    static void CreateSingleDlg();
    static CModifyRemarkDlg* GetSingleDlg();

    ~CModifyRemarkDlg() override;
    BOOL OnInitDialog() override;

    // Asks the server for the remark (5/26) and shows the dialog for the user.
    void PopRemarkDlg(uint32_t dwUserID);
    // The edits from the user's remark fields, but for those the user has
    // typed into since the dialog showed him.
    void RefreshRemarkInfo();
    uint32_t GetUserID() const { return m_dwUserID; }

protected:
    void OnOK() override;
    void OnCancel() override { Delete(); }
    void PostNcDestroy() override;

private:
    CModifyRemarkDlg();
    void Delete();
    bool IsTyped(UINT nEdit) const;

    uint32_t m_dwUserID = 0;
    bool m_bDeleting = false;
};
