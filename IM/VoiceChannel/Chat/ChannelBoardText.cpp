/*
 * Converts the bytes of a broadcast text, in the OEM code page, to a wide string of limited
 * length.
 */
#include "IM/VoiceChannel/Chat/ChannelBoardText.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

std::wstring BoardTextToWide(const char* pText, size_t nLen)
{
    if (!pText || nLen == 0)
        return std::wstring();
    // Stops at the first zero byte or at nLen, so the field need not be terminated.
    const int nBytes = static_cast<int>(strnlen(pText, nLen));
    if (nBytes == 0)
        return std::wstring();
    // Text with an invalid byte sequence counts as 0 units and gives an empty string.
    const int nUnits = ::MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, pText, nBytes, nullptr, 0);
    if (nUnits <= 0)
        return std::wstring();
    std::vector<wchar_t> units(nUnits);
    ::MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, pText, nBytes, units.data(), nUnits);
    const size_t nKept = std::min({static_cast<size_t>(nUnits), nLen, kBoardTextUnits - 1});
    return std::wstring(units.data(), nKept);
}
