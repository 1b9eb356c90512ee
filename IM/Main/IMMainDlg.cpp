#include "IM/Main/IMMainDlg.h"

CIMDlg* GetBuddyListWindow()
{
    CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
    CIMDlg* pBuddy = pMain ? pMain->GetBuddyList() : nullptr;
    return pBuddy && ::IsWindow(pBuddy->GetSafeHwnd()) ? pBuddy : nullptr;
}

// The main window comes with the contact lists; until they exist a logon
// leaves the client without one.
CIMMainDlg* CIMMainDlg::CreateMainDlg()
{
    return GetSingleton();
}
