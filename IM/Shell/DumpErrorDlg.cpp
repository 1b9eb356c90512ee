/*
 * Converts the report to wide text on construction and shows it, with the program's icons, once
 * the dialog's window exists.
 */
#include "IM/Shell/DumpErrorDlg.h"

#include "IM/Shell/ShellIds.h"
#include "IM/Skin/AppResources.h"
#include "WySystem/StringConv.h"

// The code page must match the report's bytes, or its non-ASCII text would show garbled.
CDumpErrorDlg::CDumpErrorDlg(const std::string& report, CWnd* pParent)
    : CDialog(IDD, pParent), m_report(appAnsiToWide(report, CP_OEMCP))
{
}

BOOL CDumpErrorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (g_AppResources.hBigIcon)
        SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(g_AppResources.hBigIcon));
    if (g_AppResources.hSmallIcon)
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(g_AppResources.hSmallIcon));
    // The whole report, however long: the user sees all that would be sent.
    SendDlgItemMessage(IDC_DUMP_REPORT, EM_SETLIMITTEXT, 0, 0);
    SetDlgItemText(IDC_DUMP_REPORT, m_report.c_str());
    // TRUE lets Windows set the first focus.
    return TRUE;
}
