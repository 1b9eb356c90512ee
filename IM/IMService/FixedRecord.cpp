#include "IM/IMService/FixedRecord.h"

#include <windows.h>

std::string ToCodePageCut(const wchar_t* pszText, size_t nMax, unsigned nCodePage)
{
    const int nWide = pszText ? static_cast<int>(wcslen(pszText)) : 0;
    if (nWide == 0)
        return std::string();
    const int n = ::WideCharToMultiByte(nCodePage, 0, pszText, nWide, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(nCodePage, 0, pszText, nWide, &out[0], n, nullptr, nullptr);
    size_t nCut = 0;
    while (nCut < out.size()) {
        const size_t nChar = ::IsDBCSLeadByteEx(nCodePage, static_cast<BYTE>(out[nCut])) ? 2 : 1;
        if (nCut + nChar > nMax)
            break;
        nCut += nChar;
    }
    out.resize(std::min(nCut, out.size()));
    return out;
}
