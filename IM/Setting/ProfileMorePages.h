#pragma once
// The pages "交友资料" (schools, company, the two games played most),
// "更多资料" (who sees the contact data, phone, e-mail, languages,
// occupation, home page, description) and "个人隐私" (typing shown, who may
// add the user, guild data for flock members who are no friends). They edit
// the own profile; the window sends it after applying.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/SkinCheckBox.h"
#include "FreeUI/SkinRadioButton.h"
#include "IM/Skin/GameListDropDownWnd.h"
#include "IM/Setting/SettingPage.h"

class CJiaoyouInfoSetDlg : public CSettingPage {
public:
    CJiaoyouInfoSetDlg();

    void InitData() override;
    bool SaveData() override;

    CFreeLimitedEdit m_edtUniversity;
    CFreeLimitedEdit m_edtHighSchool;
    CFreeLimitedEdit m_edtCompany;
    CFreeComboBox m_cmbGames[2];

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void GetSeparatorTitles(UINT* pIDs, int& nCount) const override;

private:
    void FillGames(CFreeComboBox& combo, CGameListDropDownWnd& list);
    CGameListDropDownWnd m_gameLists[2];
};

class CMoreInfoSetDlg : public CSettingPage {
public:
    CMoreInfoSetDlg();

    void InitData() override;
    bool SaveData() override;

    CFreeComboBox m_cmbVisibility;
    CFreeLimitedEdit m_edtContactExtra;
    CFreeLimitedEdit m_edtPhone;
    CFreeLimitedEdit m_edtEmail;
    CFreeComboBox m_cmbLanguages[3];
    CFreeLimitedEdit m_edtOccupation;
    CFreeLimitedEdit m_edtHomePage;
    CFreeLimitedEdit m_edtDescription;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

class CShowStateSetDlg : public CSettingPage {
public:
    CShowStateSetDlg();

    void InitData() override;
    bool SaveData() override;

    CSkinCheckBox m_chkInputState;
    CSkinCheckBox m_chkLocation;
    CSkinCheckBox m_chkPlayingGame;
    CSkinCheckBox m_chkCamera;
    CSkinCheckBox m_chkGuild;
    CSkinRadioButton m_radModes[3];
    // 1 anyone, 2 with verification, 3 nobody: the radio last clicked.
    uint8_t m_byMode = 1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void GetSeparatorTitles(UINT* pIDs, int& nCount) const override;
    afx_msg void OnModeClicked(UINT nID);
    DECLARE_MESSAGE_MAP()
};
