#pragma once
// Adds a custom face group (dialog 297): the name is checked, entered in
// the group table and saved, and the chat windows' pickers rebuild their
// tabs.
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/FreeUIStatic.h"
#include "IM/Skin/SkinDialog.h"

#include <string>

class CAddUserDefFaceGrpDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CAddUserDefFaceGrpDlg)
public:
    explicit CAddUserDefFaceGrpDlg(CWnd* pParent);
    ~CAddUserDefFaceGrpDlg() override;

    // After IDOK: the added name; empty after a refused duplicate.
    const std::wstring& GetGroupName() const { return m_strName; }

    CFreeLimitedEdit m_edtName;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CFreeUIStatic m_stcLabel;
    std::wstring m_strName;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void LoadSkinImage() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    DECLARE_MESSAGE_MAP()
};
