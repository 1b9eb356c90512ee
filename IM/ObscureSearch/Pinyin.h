#pragma once
// Pinyin of 8-bit names in the system code page, one GB 2312 character at a
// time: what the fuzzy search matches typed Latin letters against.
#include <cstddef>
#include <cstdint>
#include <string>

// How a conversion shapes its pieces; each flag is 0 or non-zero. The
// searches keep all four 0: full syllables in lower case.
struct stPinyinOption {
    int32_t nSeparateAscii = 0;  // "'" after every ASCII byte copied
    int32_t nKeepFirstCase = 0;  // a syllable's first letter stays upper case
    int32_t nKeepRestCase = 0;   // its other letters stay upper case
    int32_t nInitialsOnly = 0;   // a syllable is cut to its first letter
};

// The syllable of a GB 2312 area code (row x 100 + position) in upper-case
// ASCII, or "" for a code without one: symbols, level-2 characters the
// pinyin data leaves out, codes past 8794.
std::string GetPinyinByCode(uint32_t dwCode);

// The name's nLength bytes with every GB 2312 character replaced by its
// shaped syllable; ASCII bytes are copied, any other byte is skipped by
// itself. "" for a null text or a length of 0.
std::string ConvertToPinyin(size_t nLength, const stPinyinOption& option, const char* pszText);
