#include "IM/Notice/ChangeUserDlg.h"

#include "Platform/Afx/Afx.h"

INT_PTR CChangeUserDlg::DoModal()
{
    const int nAnswer = AfxMessageBox(L"更换用户将退出当前帐号并重新打开登录窗口，是否继续？", MB_OKCANCEL | MB_ICONQUESTION);
    return nAnswer == IDOK ? IDOK : IDCANCEL;
}
