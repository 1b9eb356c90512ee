#include "IM/Main/IMMainDlg.h"

CIMDlg* GetBuddyListWindow()
{
    CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
    CIMDlg* pBuddy = pMain ? pMain->GetBuddyList() : nullptr;
    return pBuddy && ::IsWindow(pBuddy->GetSafeHwnd()) ? pBuddy : nullptr;
}
