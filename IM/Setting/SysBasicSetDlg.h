#pragma once
// The page "基本设置": start with Windows, automatic logon, the state after
// logon, the main window's top-most and auto-hide behaviour, pop-ups while
// a program runs full screen, and what closing the main window does.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/SkinCheckBox.h"
#include "FreeUI/SkinRadioButton.h"
#include "IM/Setting/SettingPage.h"

class CSysBasicSetDlg : public CSettingPage {
public:
    CSysBasicSetDlg();

    void InitData() override { RefreshInfo(); }
    bool SaveData() override { return SaveResult(); }
    void RefreshInfo();
    bool SaveResult();

    CSkinCheckBox m_chkAutoStart;
    CSkinCheckBox m_chkAutoLogon;
    CFreeComboBox m_cmbState;
    CSkinCheckBox m_chkTopMost;
    CSkinCheckBox m_chkNoPopup;
    CSkinCheckBox m_chkAutoHide;
    CSkinCheckBox m_chkVideoRequest;
    CSkinRadioButton m_radHide;
    CSkinRadioButton m_radExit;
    CSkinCheckBox m_chkNoReminder;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void GetSeparatorTitles(UINT* pIDs, int& nCount) const override;
};
