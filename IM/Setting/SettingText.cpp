#include "IM/Setting/SettingText.h"

#include "WySystem/StringConv.h"

#include <windows.h>

#include <cstring>

std::string ToFieldText(const std::wstring& text, size_t nMaxBytes)
{
    std::string bytes = appWideToAnsi(text, CP_OEMCP);
    size_t nKeep = 0;
    while (nKeep < bytes.size()) {
        const size_t nChar = ::IsDBCSLeadByteEx(CP_OEMCP, static_cast<BYTE>(bytes[nKeep])) ? 2 : 1;
        if (nKeep + nChar > nMaxBytes)
            break;
        nKeep += nChar;
    }
    bytes.resize(nKeep);
    return bytes;
}

std::wstring FromFieldText(const char* pszField, size_t nFieldBytes)
{
    return appAnsiToWide(std::string(pszField, strnlen(pszField, nFieldBytes)), CP_OEMCP);
}
