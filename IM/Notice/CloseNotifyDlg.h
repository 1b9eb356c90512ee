#pragma once
// The question what the main window's close button shall do: hide the
// window to the tray or quit, with a do-not-ask-again check box. It starts
// from the logged-on user's stored choice; OK stores the new one and
// carries it out.
#include "FreeUI/FreeIcon.h"
#include "FreeUI/SkinCheckBox.h"
#include "FreeUI/SkinRadioButton.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

class CCloseNotifyDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CCloseNotifyDlg)
public:
    explicit CCloseNotifyDlg(CWnd* pParent = nullptr);
    ~CCloseNotifyDlg() override;

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;
    void OnOK() override;
    BOOL SetChildrenShiftRGB(int nShiftR, int nShiftG, int nShiftB) override;
    BOOL SetChildrenColorize(BYTE byHue, BYTE bySaturation, float fAmount) override;
    BOOL SetChildrenBright(int nBright, int nContrast) override;

    CFreeUIStatic m_stcQuestion;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CSkinCheckBox m_chkNoAsk;
    CSkinRadioButton m_radioMinimize;
    CSkinRadioButton m_radioExit;
    CFreeIcon m_icon;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    CCommonDlgEntry m_liveEntry{this};
};
