/*
 * Shows the dialog and leaves the user's choice in m_nResult, which each button handler sets
 * before the base class closes the window.
 */
#include "PatchUpdate/CloseDlg.h"

BEGIN_MESSAGE_MAP(CCloseDlg, CDialog)
    ON_BN_CLICKED(IDC_CLOSE_FORCE, OnForceClose)
END_MESSAGE_MAP()

CCloseDlg::CCloseDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    m_hIcon = ::LoadIconW(AfxFindResourceHandle(MAKEINTRESOURCEW(IDR_MAINFRAME), RT_GROUP_ICON), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

BOOL CCloseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    return TRUE;
}

void CCloseDlg::OnOK()
{
    m_nResult = Retry;
    CDialog::OnOK();
}

void CCloseDlg::OnCancel()
{
    m_nResult = Exit;
    CDialog::OnCancel();
}

void CCloseDlg::OnForceClose()
{
    m_nResult = ForceClose;
    // Calls the base version, since this class's own OnOK would overwrite the result with Retry.
    CDialog::OnOK();
}
