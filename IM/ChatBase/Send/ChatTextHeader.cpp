/*
 * Writes a character format as a fixed-width text header in front of the chat body, and reads it
 * back. FormatChatText pads each field on the left to its width, so the reader finds fields by
 * offset and needs no separators. ReadChatTextHeader cuts the same fields out and accepts a short
 * text, whose absent fields read as empty or 0. GetChatTextBody returns what follows the header.
 */
#include "IM/ChatBase/Send/ChatTextHeader.h"

#include <algorithm>
#include <cwchar>

namespace {
// The fields lie end to end and add up to 70 characters. An offset or width changed here moves
// what peers read, and the sum must agree with kChatTextHeaderChars, where the body is cut.
struct stHeaderField {
    size_t nOffset;
    size_t nWidth;
};
const stHeaderField kFace = {0, 32};
const stHeaderField kHeight = {32, 4};
const stHeaderField kColour = {36, 8};
const stHeaderField kCharset = {44, 3};
const stHeaderField kPitchAndFamily = {47, 3};
const stHeaderField kEffects = {50, 10};
const stHeaderField kMask = {60, 10};

const size_t kMaxFaceChars = LF_FACESIZE - 1;
// The widest values that fit four characters, the minus sign included.
const LONG kMinHeight = -999;
const LONG kMaxHeight = 9999;
// Keeps the low 24 bits, at most 16777215, which fills the eight characters exactly.
const COLORREF kColourBits = 0x00FFFFFF;
// The smallest signed value whose decimal form still fits ten characters.
const int32_t kMinSignedInTen = -999999999;

bool IsBlank(wchar_t ch)
{
    return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n' || ch == L'\v' || ch == L'\f';
}

std::wstring Field(const std::wstring& text, const stHeaderField& field)
{
    // substr throws when the offset lies beyond the end, so a text that is too short gives an
    // empty field.
    if (text.size() <= field.nOffset)
        return std::wstring();
    return text.substr(field.nOffset, field.nWidth);
}

std::wstring Trimmed(const std::wstring& text)
{
    size_t nBegin = 0, nEnd = text.size();
    while (nBegin < nEnd && IsBlank(text[nBegin]))
        ++nBegin;
    while (nEnd > nBegin && IsBlank(text[nEnd - 1]))
        --nEnd;
    return text.substr(nBegin, nEnd - nBegin);
}

// Pads but does not cut: a value wider than its field would shift the fields after it, so callers
// bound their values first.
std::wstring RightAligned(const std::wstring& text, size_t nWidth)
{
    return text.size() >= nWidth ? text : std::wstring(nWidth - text.size(), L' ') + text;
}

std::wstring Number(long long nValue, size_t nWidth)
{
    return RightAligned(std::to_wstring(nValue), nWidth);
}

// Effects and mask are 32 bits; a peer reads either spelling back to them.
std::wstring Bits(DWORD dwBits)
{
    const int32_t nSigned = static_cast<int32_t>(dwBits);
    // 0xFFFFFFFF is written as -1. 0xC0000000 would be -1073741824, eleven characters, so it is
    // written unsigned as 3221225472, which takes ten.
    return Number(nSigned >= kMinSignedInTen ? static_cast<long long>(nSigned) : static_cast<long long>(dwBits), 10);
}
} // namespace

std::wstring FormatChatText(const CHARFORMATW& format, const std::wstring& body)
{
    // At most 31 characters of the name go into the 32 wide field, so at least one blank leads it.
    const std::wstring face(format.szFaceName, std::min(wcsnlen(format.szFaceName, LF_FACESIZE), kMaxFaceChars));
    std::wstring text = RightAligned(face, kFace.nWidth);
    text += Number(std::clamp(format.yHeight, kMinHeight, kMaxHeight), kHeight.nWidth);
    text += Number(format.crTextColor & kColourBits, kColour.nWidth);
    text += Number(format.bCharSet, kCharset.nWidth);
    text += Number(format.bPitchAndFamily, kPitchAndFamily.nWidth);
    text += Bits(format.dwEffects);
    text += Bits(format.dwMask);
    return text + body;
}

CHARFORMATW ReadChatTextHeader(const std::wstring& text)
{
    CHARFORMATW format = {};
    format.cbSize = sizeof(format);
    const std::wstring face = Trimmed(Field(text, kFace)).substr(0, kMaxFaceChars);
    // At most 31 characters are copied, so the zeroed array keeps its closing NUL.
    wmemcpy(format.szFaceName, face.c_str(), face.size());
    format.yHeight = ReadChatTextNumber(Field(text, kHeight));
    format.crTextColor = static_cast<COLORREF>(ReadChatTextNumber(Field(text, kColour)));
    format.bCharSet = static_cast<BYTE>(ReadChatTextNumber(Field(text, kCharset)));
    format.bPitchAndFamily = static_cast<BYTE>(ReadChatTextNumber(Field(text, kPitchAndFamily)));
    // The cast brings the bits back from either spelling: -1 gives 0xFFFFFFFF, and 3221225472
    // gives 0xC0000000.
    format.dwEffects = static_cast<DWORD>(ReadChatTextNumber(Field(text, kEffects)));
    format.dwMask = static_cast<DWORD>(ReadChatTextNumber(Field(text, kMask)));
    return format;
}

std::wstring GetChatTextBody(const std::wstring& text)
{
    return text.size() > kChatTextHeaderChars ? text.substr(kChatTextHeaderChars) : std::wstring();
}

// Skips blanks, takes one sign and reads digits up to the first other character; a field without
// digits gives 0.
int32_t ReadChatTextNumber(const std::wstring& field)
{
    size_t i = 0;
    while (i < field.size() && IsBlank(field[i]))
        ++i;
    bool bNegative = false;
    if (i < field.size() && (field[i] == L'-' || field[i] == L'+'))
        bNegative = field[i++] == L'-';
    // Unsigned arithmetic wraps modulo 2^32 where signed overflow would be undefined, so ten-digit
    // values above the signed range keep their bits.
    uint32_t nValue = 0;
    for (; i < field.size() && field[i] >= L'0' && field[i] <= L'9'; ++i)
        nValue = nValue * 10u + static_cast<uint32_t>(field[i] - L'0');
    return static_cast<int32_t>(bNegative ? 0u - nValue : nValue);
}
