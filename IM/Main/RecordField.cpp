#include "IM/Main/RecordField.h"

#include "WySystem/StringConv.h"

#include <windows.h>

#include <cstring>

std::string CutToRecordBytes(const std::wstring& text, size_t nMaxBytes)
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

void FillRecordField(char* pField, size_t nField, const std::wstring& text)
{
    memset(pField, 0, nField);
    if (nField == 0)
        return;
    const std::string bytes = CutToRecordBytes(text, nField - 1);
    memcpy(pField, bytes.data(), bytes.size());
}
