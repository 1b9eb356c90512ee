/*
 * Cuts UTF-16 text to a byte limit; null counts as empty.
 */
#include "IM/IMService/FixedRecord.h"

#include "WySystem/StringConv.h"

std::string ToCodePageCut(const wchar_t* pszText, size_t nMax, unsigned nCodePage)
{
    return appWideToAnsiCut(pszText ? pszText : L"", nMax, nCodePage);
}
