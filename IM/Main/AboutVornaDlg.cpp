#include "IM/Main/AboutVornaDlg.h"

#include "Platform/Afx/Afx.h"
#include "WySystem/SystemInfo.h"

INT_PTR CAboutVornaDlg::DoModal()
{
    Version32 version;
    version.FillMySelf();
    wchar_t szVersion[64] = {};
    version.Format(szVersion, 64);
    CString text;
    text.Format(L"Vorna %s", szVersion);
    return AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
}
