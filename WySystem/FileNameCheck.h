#pragma once
// The one check for a name that comes from a peer, a server or a file and
// becomes part of a path: it must be a bare file name that stays inside the
// folder it is joined to.
#include "WySystem/WySystemDef.h"

#include <cstddef>
#include <string>

// Longest accepted name, in UTF-16 units.
const size_t kMaxBareFileName = 255;

// True for a bare file name: not empty, at most kMaxBareFileName units, no
// \ / or :, no "..", not only dots and blanks, no control characters, no
// bidirectional or zero-width format marks (U+061C, U+180E, U+200B-U+200F,
// U+202A-U+202E, U+2060-U+2064, U+2066-U+2069, U+FEFF), and no device name
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$, with or without an
// extension).
WYSYSTEM_API bool appIsBareFileName(const std::wstring& name);
// The same for an 8-bit name in the given code page (0: the ANSI page); a
// name that does not convert is refused.
WYSYSTEM_API bool appIsBareFileNameA(const char* pszName, uint32_t nCodePage = 0);
