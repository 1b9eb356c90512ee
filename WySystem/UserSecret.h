#pragma once
// Secrets the client keeps on disk (saved logon tokens, proxy passwords):
// protected with DPAPI for the current Windows user, so only that user on
// that machine reads them back; a copy of the file tells nothing else.
#include "WySystem/WySystemDef.h"

#include <string>

// The protected form of the secret's bytes, written as upper-case
// hexadecimal digits; empty for an empty secret or when the system refuses.
WYSYSTEM_API std::string appProtectForUser(const std::string& secret);
// The secret of a text appProtectForUser made for this user; false, with
// the secret emptied, for any other text.
WYSYSTEM_API bool appUnprotectForUser(const std::string& text, std::string& secret);
