#pragma once
// The window in which a user logs on, shown at start-up and again after a
// cancelled or failed logon. Closing it ends the client. At most one
// exists. UI thread only.
#include "Platform/Afx/Afx.h"

class CLogonExDlg : public CWnd {
public:
    static const int kWidth = 265;
    static const int kHeight = 600;

    // Creates the window hidden when there is none, then asks it to show
    // itself (not for a client started by a game); answers it.
    static CLogonExDlg* ShowLogonDlg();
    // Null while there is none.
    static CLogonExDlg* GetInstance() { return s_pInstance; }
    // Closes and destroys the window when there is one.
    static void CloseLogonDlg();

    // Logs on at once when the user chose automatic logon.
    void TryAutoLogin();
    void FillHistoryUserCombo();
    // The tray menu before logon: "关闭" ends the client.
    void ShowTrayMenu();

protected:
    CLogonExDlg();
    ~CLogonExDlg() override;
    void PostNcDestroy() override;

    afx_msg void OnPaint();
    afx_msg void OnClose();
    afx_msg LRESULT OnShowLogon(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTrayClose();
    DECLARE_MESSAGE_MAP()

private:
    static CLogonExDlg* s_pInstance;
};
