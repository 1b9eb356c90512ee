#include "IM/Notice/ChangeUserDlg.h"

#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Shell/PromptKinds.h"

INT_PTR CChangeUserDlg::DoModal()
{
    const int nAnswer = SysMsgBox(L"更换用户将退出当前帐号并重新打开登录窗口，是否继续？", nullptr, kIconQuestion, kPromptCaption,
                                  CSysMsgDlg::BUTTONS_OK_CANCEL);
    return nAnswer == IDOK ? IDOK : IDCANCEL;
}
