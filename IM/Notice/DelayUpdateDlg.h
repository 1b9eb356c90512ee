#pragma once
// The prompt that a newer version of the client exists: update now, or be
// reminded after 3, 10 or 30 days. OK stores the choice in the logged-on
// user's delayed-update record (flag, days, server time of the choice) and
// answers IDOK; Cancel stores nothing. The caller starts the updater when
// the stored flag is 0.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeIcon.h"
#include "FreeUI/SkinRadioButton.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

class CDelayUpdateDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CDelayUpdateDlg)
public:
    // nMustClose: non-zero when the running client has to be closed for
    // the update, which the prompt says.
    explicit CDelayUpdateDlg(int nMustClose, CWnd* pParent = nullptr);
    ~CDelayUpdateDlg() override;

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;
    void OnOK() override;

    // The two lines of the prompt.
    static const wchar_t* SecondLine(int nMustClose);

    CSkinRadioButton m_radioNow;
    CSkinRadioButton m_radioLater;
    CFreeComboBox m_comboDays;
    CFreeUIStatic m_stcLater;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CFreeIcon m_icon;
    int m_nMustClose;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnUpdateNow();
    afx_msg void OnUpdateLater();
    DECLARE_MESSAGE_MAP()

private:
    void EnableDays(bool bEnable);

    CCommonDlgEntry m_liveEntry{this};
};
