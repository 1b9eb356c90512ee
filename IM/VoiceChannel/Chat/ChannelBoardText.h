#pragma once
// The text of a manager's text broadcast as the message area shows it.
#include <cstddef>
#include <string>

// The display buffer's units, its terminator included.
const size_t kBoardTextUnits = 551;

// pText holds nLen bytes of OEM code-page text, the record's stated length;
// the text ends at its first zero inside them or at their end, whichever
// comes first. At most nLen units and never more than the buffer holds
// come back; invalid characters give an empty text.
std::wstring BoardTextToWide(const char* pText, size_t nLen);
