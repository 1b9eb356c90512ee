#include "IM/Notice/WebHelper.h"

#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <windows.h>
#include <shellapi.h>

bool OpenURL(const wchar_t* pszURL)
{
    if (!pszURL || !*pszURL)
        return false;
    const HINSTANCE hResult = ShellExecuteW(nullptr, L"open", pszURL, nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(hResult) > 32)
        return true;
    Release_WriteLogF("OpenURL failed (%d): %s\n", static_cast<int>(reinterpret_cast<INT_PTR>(hResult)),
                      appWideToAnsi(pszURL).c_str());
    return false;
}
