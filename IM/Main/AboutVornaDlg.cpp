#include "IM/Main/AboutVornaDlg.h"

#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Shell/PromptKinds.h"
#include "WySystem/SystemInfo.h"

INT_PTR CAboutVornaDlg::DoModal()
{
    Version32 version;
    version.FillMySelf();
    wchar_t szVersion[64] = {};
    version.Format(szVersion, 64);
    return SysMsgBox(std::wstring(L"Vorna ") + szVersion, nullptr, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
}
