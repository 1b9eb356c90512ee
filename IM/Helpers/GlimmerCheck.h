#pragma once
// The one check a received magic emoticon passes before it is played or
// its preview shown: its movie and preview names are plain (letters,
// digits, "_" and "-", at most 28, then ".swf" or ".gif") and every address
// in its text names a host of the [Setup] FlashHosts list.
#include "IM/Face/GlimmerText.h"

#include <string>
#include <vector>

// hosts: the allowed host names; compared without case.
bool IsAllowedGlimmer(const std::wstring& text, const std::vector<std::string>& hosts, stGlimmerText* pParsed = nullptr);
// The same against the system settings' list; false without them.
bool IsAllowedGlimmer(const std::wstring& text, stGlimmerText* pParsed = nullptr);
