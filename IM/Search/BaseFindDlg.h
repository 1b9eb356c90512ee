#pragma once
// The conditions of the find by account: an exact search by account and/or
// nickname, or "看谁在线". Enter inside it runs the find window's search.
// A child of the find window; UI thread only.
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/SkinRadioButton.h"
#include "IM/Search/FindPageDlg.h"
#include "IMLib/Protocol/MainCharCmd.h"

class CBaseFindDlg : public CFindPageDlg {
public:
    CBaseFindDlg();
    ~CBaseFindDlg() override;

    // Reads the conditions and sends their request: true when one was
    // sent. A refused input is said in a box and sends nothing.
    bool SendSearchCmd();
    bool IsExactSearch() const;
    // The request the last exact search sent.
    const stSearchUserUserCmd& GetSearchCmd() const { return m_searchCmd; }


    CFreeLimitedEdit m_edtAccount;
    CFreeLimitedEdit m_edtNickName;
    CSkinRadioButton m_radExact;
    CSkinRadioButton m_radOnline;

protected:
    std::vector<IColourTarget*> ColouredControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg void OnExact();
    afx_msg void OnOnline();
    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

private:
    void Layout();

    stSearchUserUserCmd m_searchCmd;
};
