#pragma once
#include "WySystem/WySystemDef.h"

#include <cstddef>
#include <string>

// A fixed 8-bit field of a record or a stored structure as text: it ends at
// its first zero or at its last byte, whichever comes first, so a field that
// fills its bytes is never read past. Code page 0 is the system's ANSI page.
WYSYSTEM_API std::wstring appFieldToWide(const char* pField, size_t nFieldBytes, uint32_t nCodePage = 0);
