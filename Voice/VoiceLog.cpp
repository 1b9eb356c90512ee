/*
 * Formats a line into a fixed buffer, cutting it at 1023 bytes, and hands it to the process log.
 */
#include "Voice/VoiceLog.h"

#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstdarg>
#include <cstdio>

void VoiceLogF(const wchar_t* pszFormat, ...)
{
    const std::string format = appWideToAnsi(pszFormat);
    char szLine[1024];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(szLine, sizeof(szLine), format.c_str(), args);
    va_end(args);
    // Passed through %s so that a percent sign in the finished text is not read as a format.
    Release_WriteLogF("%s", szLine);
}
