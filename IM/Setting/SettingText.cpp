/*
 * Binds every conversion to CP_OEMCP, whose value is 1, so a text written to a field and read back
 * goes through the same code page.
 */
#include "IM/Setting/SettingText.h"

#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <cstring>

std::string ToFieldText(const std::wstring& text, size_t nMaxBytes)
{
    return appWideToAnsiCut(text, nMaxBytes, CP_OEMCP);
}

void ToFieldBytes(char* pszField, size_t nFieldBytes, const std::wstring& text)
{
    appFillAnsiField(pszField, nFieldBytes, text, CP_OEMCP);
}

std::wstring FromFieldText(const char* pszField, size_t nFieldBytes)
{
    return appFieldToWide(pszField, nFieldBytes, CP_OEMCP);
}
