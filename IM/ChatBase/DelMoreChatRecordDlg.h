#pragma once
// Asks how much of a conversation's stored history the records viewer is to
// delete: all of it (result 0) or only the messages older than today, one
// week, one month, three months, half a year or one year (results 1 to 6).
// Shown modally; the result means something after IDOK.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/SkinRadioButton.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

class CDelMoreChatRecordDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CDelMoreChatRecordDlg)
public:
    explicit CDelMoreChatRecordDlg(CWnd* pParent);
    ~CDelMoreChatRecordDlg() override;

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;
    // Result 0 with "全部删除" checked, else the period's place + 1.
    void OnOK() override;

    int GetResult() const { return m_nResult; }

    CFreeUIStatic m_stcPrompt;
    CFreeUIStatic m_stcSuffix;
    CSkinRadioButton m_radioAll;
    CSkinRadioButton m_radioOlder;
    CFreeComboBox m_comboPeriod;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnAll();
    afx_msg void OnOlder();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    void EnablePeriods(bool bEnable);

    int m_nResult = 1;
    CCommonDlgEntry m_liveEntry{this};
};
