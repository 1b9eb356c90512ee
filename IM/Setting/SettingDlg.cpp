#include "IM/Setting/SettingDlg.h"

CSettingDlg* CSettingDlg::ShowSettingDlg()
{
    return nullptr;
}
