#pragma once
// The modal dialog in which the user renames a discussion group from the
// groups tree or the latest contacts: the edit shows the group's name,
// "确定" closes and then sends 6/83 when the trimmed name is new, or says
// that a name must not be empty. The group keeps its name until the
// server answers. UI thread only.
#include "FreeUI/FreeLimitedEdit.h"
#include "IM/Skin/SkinDialog.h"

#include <cstdint>
#include <string>

class CModifyDisGrpNameDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CModifyDisGrpNameDlg)
public:
    enum { NAME_CHARS = 16, kWidth = 280, kHeight = 167 };

    explicit CModifyDisGrpNameDlg(CWnd* pParent);
    ~CModifyDisGrpNameDlg() override;

    // Set before DoModal.
    uint32_t m_dwGroupID = 0;

    // The 6/83 of a rename to name (right-trimmed already): false, and
    // nothing sent, when the group is unknown or keeps its name.
    static bool SendNewName(uint32_t dwGroupID, const std::wstring& name);

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnOK() override;

    CFreeLimitedEdit m_edtName;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CStatic m_stcNameLabel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()
};
