#pragma once
// The conditions of the find of flocks: exactly by number, or by category
// and sub-category from the flock category list. Enter inside it runs the
// find window's search. A child of the find window; UI thread only.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/SkinRadioButton.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/Search/FindPageDlg.h"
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

    void SetShiftRGB(int nShiftR, int nShiftG, int nShiftB);
    void SetColorize(BYTE byHue, BYTE bySaturation, float fAmount);
    void SetBright(int nBright, int nContrast);

    CFreeLimitedEdit m_edtNumber;
    CSkinRadioButton m_radExact;
    CSkinRadioButton m_radByType;
    CFreeComboBox m_cmbType;
    CFreeComboBox m_cmbSubType;
    CBubbleTipsDlg m_balloon;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

private:
    void ShowBalloon(CWnd& target, const wchar_t* pszText);

    stSearchFlockByTypeGroupUserCmd m_byTypeCmd;
};
