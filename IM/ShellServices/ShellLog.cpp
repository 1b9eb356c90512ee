/*
 * Formats the line first and logs it through "%s", so percent signs in it are not read as formats.
 */
#include "IM/ShellServices/ShellLog.h"

#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstdarg>
#include <cwchar>

void ShellLogW(const wchar_t* pszFormat, ...)
{
    wchar_t szLine[1024];
    va_list args;
    va_start(args, pszFormat);
    vswprintf(szLine, 1024, pszFormat, args);
    va_end(args);
    Release_WriteLogF("%s", appWideToAnsi(szLine).c_str());
}
