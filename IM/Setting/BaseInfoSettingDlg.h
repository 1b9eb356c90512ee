#pragma once
// The page "基本资料": the own nickname, signature, full name, sex,
// birthday with the zodiac and star sign and age it gives, and home place,
// beside the read-only account, level and points. It edits the main
// character's profile; the window sends the profile after applying.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeLimitedEdit.h"
#include "IM/Face/LevelPlayCtrl.h"
#include "IM/Setting/SettingPage.h"

#include <string>

// True for exactly the decimal writing of 0 to 255.
bool IsAgeText(const std::wstring& text);

class CBaseInfoSettingDlg : public CSettingPage {
public:
    CBaseInfoSettingDlg();
    ~CBaseInfoSettingDlg() override;

    void InitData() override;
    bool CheckData() override;
    bool SaveData() override;
    void UpdateLevelInfo();

    CFreeLimitedEdit m_edtNick;
    CSkinEdit m_edtAccount;
    CFreeLimitedEdit m_edtSign;
    CFreeLimitedEdit m_edtName;
    CSkinEdit m_edtAge;
    CFreeComboBox m_cmbSex;
    CFreeComboBox m_cmbYear;
    CFreeComboBox m_cmbMonth;
    CFreeComboBox m_cmbDay;
    CFreeComboBox m_cmbZodiac;
    CFreeComboBox m_cmbStar;
    CFreeComboBox m_cmbCountry;
    CFreeComboBox m_cmbProvince;
    CFreeComboBox m_cmbCity;
    CLevelPlayCtrl m_levelIcons;
    // What the tips over the level and the points say.
    std::wstring m_levelTip;
    std::wstring m_pointsTip;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnCountryChanged();
    afx_msg void OnProvinceChanged();
    afx_msg void OnYearChanged();
    afx_msg void OnMonthChanged();
    afx_msg void OnDayChanged();
    DECLARE_MESSAGE_MAP()

private:
    enum enDatePart { DATE_YEAR, DATE_MONTH, DATE_DAY };
    void InitLocation();
    void RebuildProvinces();
    void RebuildCities();
    void OnDateChanged(enDatePart ePart);
    int Year() const;

    void SetTip(UINT nID, const std::wstring& text);

    int m_nStoredSexEntry = 2;
    HWND m_hTips = nullptr;
};
