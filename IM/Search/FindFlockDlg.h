#pragma once
// The conditions of the find of flocks: exactly by number, or by category
// and sub-category from the flock category list. Enter inside it runs the
// find window's search. A child of the find window; UI thread only.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/SkinRadioButton.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/Search/FindPageDlg.h"
#include "IM/Skin/GameListDropDownWnd.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"

class CFindFlockDlg : public CFindPageDlg {
public:
    CFindFlockDlg();
    ~CFindFlockDlg() override;

    bool IsExactSearch() const;
    // Each reads its conditions and sends the request: true when sent. A
    // refused number is said in a box, a missing category in the balloon.
    bool SearchByNumber();
    bool SearchByType();
    const stSearchFlockByTypeGroupUserCmd& GetTypeCmd() const { return m_byTypeCmd; }

    void OnExactSearch();
    void OnTypeSearch();
    void FillFlockTypes();
    void OnFlockTypeSelected();

    CFreeLimitedEdit m_edtNumber;
    CSkinRadioButton m_radExact;
    CSkinRadioButton m_radByType;
    CFreeComboBox m_cmbType;
    CFreeComboBox m_cmbSubType;
    // The sub-category box's list for a category with groups.
    CGameListDropDownWnd m_groupList;
    CBubbleTipsDlg m_balloon;

protected:
    std::vector<IColourTarget*> ColouredControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

private:
    stSearchFlockByTypeGroupUserCmd m_byTypeCmd;
};
