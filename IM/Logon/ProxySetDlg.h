#pragma once
// "代理设置": how the client reaches its servers before logon - directly,
// through a SOCKS5 or an HTTP proxy, or through the browser's proxy - with
// a test that connects to the logon server through the proxy entered.
// Modal; OK stores the settings, Cancel drops them.
#include "FreeUI/FreeCombobox.h"
#include "IM/Logon/LogonIds.h"
#include "IM/Skin/SkinDialog.h"
#include "IM/Skin/SkinPassEdit.h"
#include "IMLib/ProxyHelper.h"

#include <string>

class CProxySetDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CProxySetDlg)
public:
    enum { TIMER_POLL = 1124, TIMER_GIVE_UP = 1125 };
    enum { INDEX_NONE = 0, INDEX_SOCKS5 = 1, INDEX_HTTP = 2, INDEX_BROWSER = 3 };
    static const UINT kPollMs = 500;
    static const UINT kGiveUpMs = 30000;

    explicit CProxySetDlg(CWnd* pParent);

    // The proxy type of a combo index and back; unknown types give index 0.
    static int TypeOfIndex(int nIndex);
    static int IndexOfType(int nType);

    bool IsTesting() const { return m_bTesting; }
    // The give-up time of a test; tests shorten it.
    UINT m_nGiveUpMs = kGiveUpMs;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CFreeComboBox m_cmbType;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnTypeChanged();
    afx_msg void OnBtnClickedTest();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnValueChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnFieldChanged();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

public:
    // The connect result of a poll: 0 still connecting, 1 failed, 2 connected.
    void CheckAyncConnect();

private:
    struct stFields {
        std::string host, user, password, domain;
        int32_t nPort = 0;
        ~stFields();
    };
    stFields ReadFields() const;
    void ShowRecord(const stLocalProxyData& data);
    void ApplyEnableRules();
    void EnableControls(bool bEnable);
    void EndTest();
    void EndTestWith(bool bConnected);

    CEdit m_edtHost;
    CEdit m_edtPort;
    CEdit m_edtUser;
    CSkinPassEdit m_edtPassword;
    CEdit m_edtDomain;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CFreeUIButton m_btnTest;
    bool m_bTesting = false;
};
