#pragma once
// Changes the name and the group of one own face (dialog 298) and saves
// the face table; the caller reloads its view after IDOK.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/SkinEdit.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/WyPictureEx.h"
#include "IM/Skin/SkinDialog.h"

#include <cstdint>
#include <string>

class CModifyUserDefFaceDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CModifyUserDefFaceDlg)
public:
    CModifyUserDefFaceDlg(CWnd* pParent, uint16_t wIndex);
    ~CModifyUserDefFaceDlg() override;

    CFreeComboBox m_cmbGroup;
    CSkinEdit m_edtName;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CFreeUIButton m_btnAddGroup;
    CFreeUIStatic m_stcGroup;
    CFreeUIStatic m_stcName;
    CWyPictureEx m_preview;
    uint16_t m_wIndex = 0;
    std::wstring m_strFileName;
    std::wstring m_strName;
    uint8_t m_byGroup = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void LoadSkinImage() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDrawClient() override;
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnAddGroup();
    DECLARE_MESSAGE_MAP()

private:
};
