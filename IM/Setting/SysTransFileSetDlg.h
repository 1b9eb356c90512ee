#pragma once
// The page "文件传送": the folder received files are saved into, chosen
// through the folder browser only, and the security level for receiving.
#include "FreeUI/SkinEdit.h"
#include "FreeUI/SkinRadioButton.h"
#include "IM/Setting/SettingPage.h"

#include <string>

class CSysTransFileSetDlg : public CSettingPage {
public:
    CSysTransFileSetDlg();

    void InitData() override;
    bool SaveData() override;

    CSkinEdit m_edtFolder;
    CSkinRadioButton m_radHigh;
    CSkinRadioButton m_radMedium;
    CSkinRadioButton m_radLow;

protected:
    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void GetSeparatorTitles(UINT* pIDs, int& nCount) const override;
    // The folder the browser gave, starting at the stored one; false when
    // cancelled or the choice has no file-system path.
    virtual bool BrowseForFolder(const std::wstring& start, std::wstring& chosen);

    afx_msg void OnBrowse();
    afx_msg void OnLevelClicked(UINT nID);
    DECLARE_MESSAGE_MAP()
};
