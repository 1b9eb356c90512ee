#pragma once
// Moves or copies a contact from one friend group to another: modal, the
// opener sets the source group, the user and the move flag first.
#include "IM/Main/FriendDialogBase.h"

#include <cstdint>

class CMoveFriendDlg : public CFriendDialogBase {
public:
    explicit CMoveFriendDlg(CWnd* pParent);
    BOOL OnInitDialog() override;

    uint16_t m_wSourceGroup = 0;
    uint32_t m_dwUserID = 0;
    uint8_t m_byMove = 0;  // non-zero moves, 0 copies

protected:
    bool OnButton(UINT nID) override;
    void OnOK() override {}
    void OnCancel() override { EndDialog(IDCANCEL); }

private:
    void OnConfirm();
};
