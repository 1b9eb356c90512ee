#pragma once
// Gives a custom face group a new name (dialog 363) and saves the group
// table; the chat windows' pickers rebuild their tabs.
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/SkinEdit.h"
#include "IM/Skin/SkinDialog.h"

#include <cstdint>
#include <string>

class CModifyFaceGrpNameDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CModifyFaceGrpNameDlg)
public:
    CModifyFaceGrpNameDlg(CWnd* pParent, uint8_t byGroup);
    ~CModifyFaceGrpNameDlg() override;

    CSkinEdit m_edtOldName;
    CFreeLimitedEdit m_edtNewName;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    std::wstring m_strName;
    uint8_t m_byGroup;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void LoadSkinImage() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnRenameOK();
    afx_msg void OnRenameCancel();
    DECLARE_MESSAGE_MAP()

private:
};
