/*
 * Fixes the code page of both functions to CP_OEMCP and leaves converting and cutting to the
 * appCutAnsi and appWideToAnsiCut helpers.
 */
#include "IM/Logon/LogonText.h"

#include "WySystem/StringConv.h"

#include <windows.h>

void CutCodePageText(std::string& text, size_t nMaxBytes)
{
    appCutAnsi(text, nMaxBytes, CP_OEMCP);
}

std::string ToCodePageText(const std::wstring& text, size_t nMaxBytes)
{
    return appWideToAnsiCut(text, nMaxBytes, CP_OEMCP);
}
