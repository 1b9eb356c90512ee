#pragma once
// "修改用户群名片": the creator or an administrator of a flock edits another
// member's card in it (name, phone, e-mail, remark). One window at a time;
// it asks the server for the card on every opening and shows it when it
// comes. OK keeps the card in the member record and sends it (6/55) with
// the name the flock shows (6/37). UI thread only.
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/FreeUIButton.h"
#include "IM/Flock/Settings/FlockSetIds.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

#include <cstdint>

class CManagerModifyUserFlockCardDlg : public CSkinDialog {
public:
    enum { IDD = IDD_MANAGER_MODIFY_CARD, WIDTH = 380, HEIGHT = 340 };

    CManagerModifyUserFlockCardDlg(uint32_t dwFlockID, uint32_t dwUserID, CWnd* pParent);
    ~CManagerModifyUserFlockCardDlg() override;

    // The open window, or null.
    static CManagerModifyUserFlockCardDlg* GetInstance() { return s_pInstance; }
    // Makes the window for the member when none is open (an open one keeps
    // its member), shows it and asks for the member's card (6/50).
    static void ShowManagerModifyCardDlg(CWnd* pParent, uint32_t dwUserID, uint32_t dwFlockID);

    // The boxes from the member record; nothing for an unknown flock or
    // member.
    void UpdateCardInfo();
    uint32_t GetFlockID() const { return m_dwFlockID; }
    uint32_t GetUserID() const { return m_dwUserID; }

    CFreeLimitedEdit m_edtName;
    CFreeLimitedEdit m_edtPhone;
    CFreeLimitedEdit m_edtMail;
    CFreeLimitedEdit m_edtNote;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { DestroyWindow(); }
    void OnCloseBtn() override { DestroyWindow(); }
    void LoadSkinImage() override;
    void OnDrawClient() override;
    void PostNcDestroy() override;

    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    static CManagerModifyUserFlockCardDlg* s_pInstance;

    uint32_t m_dwFlockID;
    uint32_t m_dwUserID;
    CCommonDlgEntry m_liveEntry{this};
};
