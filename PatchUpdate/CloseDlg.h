#pragma once
// Asks the user to close a running client before the installation goes
// on: retry, close it by force, or give the update up.
#include "PatchUpdate/RenewerIds.h"
#include "Platform/Afx/Afx.h"

class CCloseDlg : public CDialog {
public:
    enum { IDD = IDD_CLOSE_DIALOG };
    enum Result { ForceClose = 1, Retry = 2, Exit = 3 };

    explicit CCloseDlg(CWnd* pParent = nullptr);

    // Set by the caller before the dialog shows; the button chosen.
    int m_nResult = Exit;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnForceClose();
    DECLARE_MESSAGE_MAP()

private:
    HICON m_hIcon;
};
