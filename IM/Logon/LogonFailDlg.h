#pragma once
// The small boxes around a logon: the failed-logon dialog (one at a time,
// modeless, over the desktop), the kicked dialog and the question before
// the logon information of an account is cleared (both modal).
#include "FreeUI/LinkStatic.h"
#include "FreeUI/SingleDialogTL.h"
#include "IM/Logon/LogonIds.h"
#include "IM/Skin/SkinDialog.h"

#include <string>

class CLogonFailDlg : public CSkinDialog, public CSingleDialog<CLogonFailDlg> {
    DECLARE_DYNAMIC(CLogonFailDlg)
public:
    enum { IDD = IDD_LOGON_FAIL };
    enum { MODEL_PLAIN = 0, MODEL_WRONG_PASSWORD = 1 };
    // Wrong passwords in a row after which the client ends.
    static const int kWrongPasswordLimit = 3;

    CLogonFailDlg();
    ~CLogonFailDlg() override;

    // Fills the text and the link by the model; the reason text is the %s
    // of the plain form.
    void ResetInfo(const std::wstring& reason, int nModel);
    // The text and link as shown.
    std::wstring GetText() const;
    std::wstring GetLinkText() const;
    int GetModel() const { return m_nModel; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnCloseBtn() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDrawClient() override;
    afx_msg LRESULT OnLinkClicked(WPARAM wParam, LPARAM lParam);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    bool EndsTheClient() const;
    void Finish(bool bByOK);

    CFreeUIButton m_btnOK;
    CStatic m_stcText;
    CLinkStatic m_stcLink;
    int m_nModel = MODEL_PLAIN;
};

class CLogonKickedDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CLogonKickedDlg)
public:
    // Ends with IDOK for "重新登录" and IDCANCEL for "保持离线".
    explicit CLogonKickedDlg(CWnd* pParent);
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDrawClient() override;
    afx_msg void OnStayOffline();
    afx_msg LRESULT OnLinkClicked(WPARAM wParam, LPARAM lParam);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    CFreeUIButton m_btnRelogon;
    CFreeUIButton m_btnStayOffline;
    CLinkStatic m_stcLink;
};

class CLogonClrLoginInfoDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CLogonClrLoginInfoDlg)
public:
    CLogonClrLoginInfoDlg(CWnd* pParent, const std::wstring& text);
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDrawClient() override;

private:
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    std::wstring m_strText;
};

// The web page of a setup key ([Setup] of the setup file).
void OpenSetupPage(int ePage);
