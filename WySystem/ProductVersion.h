#pragma once
// Product versions ("2.10.3"): dotted decimal numbers, compared part by
// part, missing parts counting 0. Only a newer version is installed.
#include "WySystem/WySystemDef.h"

#include <cstdint>
#include <string>
#include <vector>

// False for text that is not of that form.
WYSYSTEM_API bool ParseProductVersion(const std::string& text, std::vector<uint32_t>& parts);
// True only when candidate is a version and is newer than installed; an
// installed version that is missing or unreadable counts as none.
WYSYSTEM_API bool IsNewerVersion(const std::string& candidate, const std::string& installed);
