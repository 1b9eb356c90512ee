/*
 * Converts a fixed-size byte field to wide text; a null field gives an empty string.
 */
#include "WySystem/FieldText.h"

#include "WySystem/StringConv.h"

#include <cstring>

std::wstring appFieldToWide(const char* pField, size_t nFieldBytes, uint32_t nCodePage)
{
    if (!pField)
        return std::wstring();
    // strnlen stops at the field's end, so a completely filled field needs no terminator.
    return appAnsiToWide(std::string(pField, strnlen(pField, nFieldBytes)), nCodePage);
}
