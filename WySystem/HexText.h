#pragma once
// Bytes written as hexadecimal digits, two a byte, for keys and protected
// secrets kept in text files.
#include "WySystem/WySystemDef.h"

#include <cstddef>
#include <string>

// Upper-case digits.
WYSYSTEM_API std::string appToHex(const void* pData, size_t nBytes);
// Exactly two digits of either case a byte; false, with bytes emptied, for
// any other text, the empty one included.
WYSYSTEM_API bool appFromHex(const std::string& text, std::string& bytes);
