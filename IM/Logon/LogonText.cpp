#include "IM/Logon/LogonText.h"

#include "WySystem/StringConv.h"

#include <windows.h>

void CutCodePageText(std::string& text, size_t nMaxBytes)
{
    size_t n = 0;
    while (n < text.size()) {
        const bool bLead = ::IsDBCSLeadByteEx(CP_OEMCP, static_cast<BYTE>(text[n])) && n + 1 < text.size();
        const size_t nStep = bLead ? 2 : 1;
        if (n + nStep > nMaxBytes)
            break;
        n += nStep;
    }
    text.resize(n);
}

std::string ToCodePageText(const std::wstring& text, size_t nMaxBytes)
{
    std::string out = appWideToAnsi(text, CP_OEMCP);
    CutCodePageText(out, nMaxBytes);
    return out;
}
