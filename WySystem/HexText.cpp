/*
 * Converts bytes to hexadecimal text and back, high digit first, so that appFromHex restores what
 * appToHex wrote for any non-empty input.
 */
#include "WySystem/HexText.h"

#include <cstdint>

namespace {
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

std::string appToHex(const void* pData, size_t nBytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    std::string text;
    text.reserve(nBytes * 2);
    for (size_t i = 0; i < nBytes; ++i) {
        text += kDigits[p[i] >> 4];
        text += kDigits[p[i] & 15];
    }
    return text;
}

bool appFromHex(const std::string& text, std::string& bytes)
{
    // Emptied before text is read, so text and bytes must be different strings.
    bytes.clear();
    if (text.empty() || text.size() % 2)
        return false;
    bytes.resize(text.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int hi = DigitValue(text[2 * i]), lo = DigitValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            // Drops the bytes already decoded, so a caller never sees part of a result.
            bytes.clear();
            return false;
        }
        // "3F" gives 3 and 15, and 3 << 4 | 15 is 63.
        bytes[i] = static_cast<char>(hi << 4 | lo);
    }
    return true;
}
