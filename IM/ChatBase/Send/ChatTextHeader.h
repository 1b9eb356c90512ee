#pragma once
// The font header of the chat text: every message, sent, received, stored
// or exported, is one UTF-16 string of a 70-character header describing one
// rich-edit character format, followed by the body. Peers cut the header at
// fixed offsets, so the writer keeps every field inside its width.
#include <windows.h>
#include <richedit.h>

#include <cstdint>
#include <string>

// Length of the header; the body starts here.
const size_t kChatTextHeaderChars = 70;

// The header written from a character format, then the body unchanged:
// face name (right-aligned in 32), height in twips (4), colour (8),
// character set (3), pitch and family (3), effects (10) and mask (10), all
// numbers decimal and right-aligned. A face name longer than 31 characters
// is cut; the height is kept within -999..9999 and the colour within its
// 24 bits; effects and mask are written signed, or unsigned when their
// signed form would need 11 characters, so their bits survive either way.
std::wstring FormatChatText(const CHARFORMATW& format, const std::wstring& body);

// The character format a header describes: the face name trimmed, the
// numbers read as ReadChatTextNumber does, the offset 0 and the mask taken
// from the header, so that applying it changes exactly what the sender
// named. A text shorter than the header reads its missing fields as empty
// and 0; it is no error.
CHARFORMATW ReadChatTextHeader(const std::wstring& text);

// The body behind the header; empty for a text no longer than the header.
std::wstring GetChatTextBody(const std::wstring& text);

// A number field of the chat text: leading white space, an optional sign
// and the longest run of decimal digits after it, taken modulo 2^32 (so an
// unsigned and a signed spelling of the same bits agree); anything else
// reads 0.
int32_t ReadChatTextNumber(const std::wstring& field);
