/*
 * Converts wide text to OEM code page bytes within a size limit, for storage in fixed record
 * fields.
 */
#include "IM/Main/RecordField.h"

#include "WySystem/StringConv.h"

#include <windows.h>

std::string CutToRecordBytes(const std::wstring& text, size_t nMaxBytes)
{
    return appWideToAnsiCut(text, nMaxBytes, CP_OEMCP);
}

void FillRecordField(char* pField, size_t nField, const std::wstring& text)
{
    appFillAnsiField(pField, nField, text, CP_OEMCP);
}
