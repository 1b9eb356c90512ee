#pragma once
// The page "在线状态": after how many idle minutes and while a program
// runs full screen the client changes the own presence by itself, and to
// which state.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/SkinCheckBox.h"
#include "FreeUI/SkinEdit.h"
#include "IM/Setting/SettingPage.h"

#include <string>

// True for exactly the decimal writing of 1 to 60: no sign, no leading
// zero, no spaces.
bool IsIdleMinutesText(const std::wstring& text);
// The display name of a presence state, as the lists show it.
const wchar_t* GetStateText(unsigned nState);

class CSysOnLineStateSetDlg : public CSettingPage {
public:
    CSysOnLineStateSetDlg();

    void InitData() override;
    bool CheckData() override;
    bool SaveData() override;

    CSkinCheckBox m_chkIdle;
    CSkinCheckBox m_chkFullScreen;
    CSkinEdit m_edtMinutes;
    CFreeComboBox m_cmbIdleState;
    CFreeComboBox m_cmbFullScreenState;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void GetSeparatorTitles(UINT* pIDs, int& nCount) const override;
};
