#pragma once
// The conditions of "缘分查找": province, city, age band, sex and presence,
// each a list whose first item ("不限", for the state "在线") is chosen at
// the start. A province fills the city list with its cities. Every
// condition has a value, so a search is always sent. A child of the find
// window; UI thread only.
#include "FreeUI/FreeCombobox.h"
#include "IM/Search/FindPageDlg.h"
#include "IMLib/Protocol/MainCharCmd.h"

class CAdvancedFindDlg : public CFindPageDlg {
public:
    CAdvancedFindDlg();
    ~CAdvancedFindDlg() override;

    // Sends the 3/36 of the lists as they stand; always true.
    bool SendSearchCmd();
    // The request the last search sent.
    const stAdvancedSearchUserCmd& GetSearchCmd() const { return m_searchCmd; }


    CFreeComboBox m_cmbSex;
    CFreeComboBox m_cmbProvince;
    CFreeComboBox m_cmbCity;
    CFreeComboBox m_cmbAge;
    CFreeComboBox m_cmbState;

protected:
    std::vector<IColourTarget*> ColouredControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg void OnProvinceSelected();
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void FillLists();

    stAdvancedSearchUserCmd m_searchCmd;
};
