/*
 * Turns dotted version text into numbers and compares the lists, so that 2.10 ranks above 2.9,
 * which a text comparison would reverse.
 */
#include "WySystem/ProductVersion.h"

#include <algorithm>
#include <cstdlib>

bool ParseProductVersion(const std::string& text, std::vector<uint32_t>& parts)
{
    parts.clear();
    size_t nStart = 0;
    while (true) {
        size_t nEnd = text.find('.', nStart);
        std::string part = text.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
        // Nine digits give at most 999,999,999, which fits 32 bits. Empty parts reject texts such
        // as "2..1" and "2.".
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos)
            return false;
        parts.push_back(static_cast<uint32_t>(strtoul(part.c_str(), nullptr, 10)));
        if (nEnd == std::string::npos)
            return true;
        nStart = nEnd + 1;
    }
}

bool IsNewerVersion(const std::string& candidate, const std::string& installed)
{
    std::vector<uint32_t> newer, older;
    if (!ParseProductVersion(candidate, newer))
        return false;
    if (!ParseProductVersion(installed, older))
        return true;
    size_t n = std::max(newer.size(), older.size());
    // Without the padding, 2.1.0 would count as newer than 2.1, because the longer vector wins
    // when the rest is equal.
    newer.resize(n, 0);
    older.resize(n, 0);
    return newer > older;
}
