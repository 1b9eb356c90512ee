#pragma once
// The window in which a user logs on, shown at start-up and again after a
// cancelled or failed logon. It takes the account type, the account (with
// completion from the remembered accounts), the password or a saved token,
// the state and line to log on with; it refuses an account that another
// running full client has logged on, and hands the rest to the main
// character's logon with the logon-wait window in its place. Closing it
// ends the client. At most one exists. UI thread only.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeUIDialog.h"
#include "FreeUI/LinkButton.h"
#include "FreeUI/SkinCheckBox.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/Skin/SkinSuperPassEdit.h"

#include <cstdint>
#include <functional>
#include <string>

class IInstanceDirectory;

// How the logon window meets other running clients: the instance table,
// this client's instance GUID and the question to another client's COM
// server. The question answers that client's application mode, or -1 when
// it cannot be asked; for any mode but 1 it also hands over ownGuid.
struct stLogonPeers {
    IInstanceDirectory* pTable = nullptr;
    GUID ownGuid = {};
    std::function<int(const GUID& peer, const GUID& ownGuid)> askClientMode;
};

class CLogonExDlg : public CFreeUIDialog {
    DECLARE_DYNAMIC(CLogonExDlg)
public:
    static const int kWidth = 265;
    static const int kHeight = 600;
    static const int kMinWidth = 245;
    enum { TIMER_CAPS_TIP = 1, TIMER_NEXT_PLACE = 2 };
    // What the password edit shows for a saved token.
    static const wchar_t kTokenPlaceholder[];

    // Creates the window hidden when there is none, then asks it to show
    // itself (not for a client started by a game); answers it.
    static CLogonExDlg* ShowLogonDlg();
    // Null while there is none.
    static CLogonExDlg* GetInstance() { return s_pInstance; }
    // Closes and destroys the window when there is one.
    static void CloseLogonDlg();
    // The peers of the duplicate-logon check; the default reads the
    // application's instance table and asks over COM.
    static void SetPeers(const stLogonPeers& peers);
    static void ResetPeers();

    // Logs on at once when the user chose automatic logon.
    void TryAutoLogin();
    void FillHistoryUserCombo();
    // The tray menu before logon: "关闭" ends the client.
    void ShowTrayMenu();

    // The balloon's text and the control it points at (0 when hidden).
    const std::wstring& GetBalloonText() const { return m_strBalloon; }
    UINT GetBalloonControl() const { return m_nBalloonControl; }
    uint8_t GetAccountType() const { return m_byAccountType; }
    uint16_t GetLogonState() const { return m_wLogonState; }
    uint8_t GetNetLine() const { return m_byNetLine; }

    CFreeComboBox m_cmbAccountType;
    CFreeComboBox m_cmbAccount;
    CSkinSuperPassEdit m_edtPassword;
    CSkinCheckBox m_chkAutoLogin;
    CSkinCheckBox m_chkRemember;
    CFreeUIButton m_btnLogon;
    CLinkButton m_lnkProxy;
    CLinkButton m_lnkRegister;
    CLinkButton m_lnkGetBackPwd;
    CLinkButton m_lnkClearInfo;

protected:
    CLogonExDlg();
    ~CLogonExDlg() override;
    void PostNcDestroy() override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDrawClient() override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg LRESULT OnShowLogon(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCapsTip(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTrayClose();
    afx_msg void OnBnClickedLogin();
    afx_msg void OnProxySet();
    afx_msg void OnRegister();
    afx_msg void OnGetBackPwd();
    afx_msg void OnClearInfo();
    afx_msg void OnAutoLoginClicked();
    afx_msg void OnRememberClicked();
    afx_msg void OnAccountTypeChanged();
    afx_msg void OnAccountChosen();
    afx_msg void OnAccountEdited();
    afx_msg void OnPasswordFocus();
    afx_msg void OnCloseClient();
    afx_msg void OnMinimize();
    afx_msg void OnStateCommand(UINT nID);
    afx_msg void OnLineCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    // The bottom band under the links, from just above the first shown one.
    void PaintLinkBand(CDC& dc, const CRect& rcClient);
    void CreateControls();
    void PlaceWindow();
    // The place the next logon window cascades to, written into the
    // settings once this one has painted, or as it closes before that.
    void WriteNextPlace();
    void InitLoginInfo();
    void UpdateAccountInfo();
    void SetAccountType(uint8_t byType);
    void SetStateFromAccount(const std::string& account, uint32_t dwUserID);
    void ShowSavedToken(bool bToken);
    // The account as typed, trailing blanks removed.
    std::wstring TypedAccount() const;
    // The pass-account name the instance table and saved logons know the
    // account by; empty for a number without a saved name.
    std::string PassAccountName(const std::string& account) const;
    bool IsLoggedOnElsewhere(const std::string& account);
    // The typed password into the logon's protected field; its byte count.
    uint32_t TakePasswordField(uint8_t (&field)[65]);
    void ShowBalloon(UINT nControl, const wchar_t* pszText);
    void HideBalloon();
    void CheckCapsLock(bool bFocusOnly);
    CRect StateBoxRect() const;
    CRect LineBoxRect() const;

    static CLogonExDlg* s_pInstance;

    CStatic m_stcTypeLabel;
    CStatic m_stcAccountLabel;
    CStatic m_stcPasswordLabel;
    CBubbleTipsDlg m_balloon;
    std::wstring m_strBalloon;
    UINT m_nBalloonControl = 0;
    uint8_t m_byAccountType = 1;
    uint8_t m_byNetLine = 0;
    uint16_t m_wLogonState = 6;
    uint8_t m_byCapsTip = 0;
    bool m_bHasToken = false;
    bool m_bNextPlacePending = false;
    int m_nLastTypedLength = 0;
};
