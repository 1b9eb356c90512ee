#include "IM/Logon/LoginWaittingDlg.h"

void CloseLoginWaittingDlg()
{
    CLoginWaittingDlg* pWait = CLoginWaittingDlg::GetSingleton();
    if (!pWait || !pWait->GetSafeHwnd())
        return;
    pWait->EndWaiting();
    pWait->DestroyWindow();
}
