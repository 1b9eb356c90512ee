// The pinyin of GB 2312 names: the syllable table at the edges of its two
// levels, and the byte rules of a conversion.
#include "IM/ObscureSearch/Pinyin.h"

#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Code page 936 gives each Chinese character two bytes and each ASCII letter one, which is the
// form the conversion reads.
std::string Gbk(const wchar_t* pszText)
{
    return appWideToAnsi(pszText, 936);
}

// The length is passed explicitly. The default option has no flags set, as the lower-case,
// unseparated results below show.
std::string Convert(const std::string& text, const stPinyinOption& option = stPinyinOption())
{
    return ConvertToPinyin(text.size(), option, text.c_str());
}

TEST(Pinyin, SyllablesAtTheEdgesOfBothLevels)
{
    // A code is the row times 100 plus the position from 1 to 94, so 1601 is the first character
    // of row 16. An empty syllable means that the code has none.
    struct Case { uint32_t dwCode; const char* pszSyllable; };
    const Case kCases[] = {
        // Level 1: first, last and the neighbours of syllable boundaries.
        {1601, "A"}, {1602, "A"}, {1603, "AI"}, {1738, "BI"}, {1737, "BENG"}, {2053, "COU"}, {2101, "DAI"}, {2102, "DAN"},
        {2288, "ER"}, {2301, "ER"}, {2302, "FA"}, {2433, "GA"}, {4808, "XIE"}, {5582, "ZUO"}, {5589, "ZUO"},
        // Past the end of level 1, in row 55.
        {5590, ""}, {5594, ""},
        // Level 2: the telling rows.
        {5601, "CHU"}, {5602, ""}, {5603, "WU"}, {5605, "NIAN"}, {5606, "SA"}, {5607, "PI"}, {5613, ""},
        {6328, "M"}, {6437, "N"}, {8794, "ZHA"},
        // Symbols, full-width letters, positions that do not exist, codes
        // past level 2.
        {101, ""}, {333, ""}, {1600, ""}, {1695, ""}, {5600, ""}, {8795, ""}, {8801, ""}, {9494, ""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.pszSyllable, GetPinyinByCode(c.dwCode)) << c.dwCode;
}

TEST(Pinyin, TheGeneratedLevelTwoCoversMostCodesInUpperCaseLetters)
{
    int nCovered = 0;
    for (uint32_t dwRow = 56; dwRow <= 87; ++dwRow) {
        for (uint32_t dwPos = 1; dwPos <= 94; ++dwPos) {
            const std::string syllable = GetPinyinByCode(dwRow * 100 + dwPos);
            if (syllable.empty())
                continue;
            ++nCovered;
            EXPECT_EQ(std::string::npos, syllable.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) << dwRow * 100 + dwPos;
        }
    }
    // The 32 rows of 94 positions make 3008 codes, the upper bound. Some characters have no
    // syllable, so the lower bound leaves room for gaps.
    EXPECT_GE(nCovered, 2800);
    EXPECT_LE(nCovered, 3008);
}

TEST(Pinyin, ConversionsFollowTheByteRules)
{
    // A stray byte must be dropped alone: if 0x85 took the next byte with it, the character after
    // it would be lost. Literals are split after a hex escape, since "\xD5a" would read the a as
    // another hex digit.
    struct Case { const char* pszName; std::string text; std::string expected; };
    const Case kCases[] = {
        {"chinese", Gbk(L"张三"), "zhangsan"},
        {"latin keeps its case", Gbk(L"Tom猫"), "Tommao"},
        {"latin at the end", Gbk(L"李a"), "lia"},
        {"full-width letter adds nothing", Gbk(L"Ａ张"), "zhang"},
        {"level-2 character", Gbk(L"丕"), "pi"},
        {"character without a syllable", Gbk(L"丌x"), "x"},
        {"stray byte skipped alone", std::string("a\x80" "b\xA0" "c"), "abc"},
        {"stray byte before a character", std::string("\x85") + Gbk(L"张"), "zhang"},
        {"lead byte at the end", std::string("ab\xD5"), "ab"},
        {"lead byte before ascii", std::string("\xD5" "a"), "a"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.expected, Convert(c.text)) << c.pszName;
    // A length of zero wins over the text, and a null text gives an empty result even with a
    // length.
    EXPECT_EQ("", ConvertToPinyin(0, stPinyinOption(), "abc"));
    EXPECT_EQ("", ConvertToPinyin(3, stPinyinOption(), nullptr));
}

TEST(Pinyin, FlagsShapeSyllablesAndSeparateAscii)
{
    const std::string name = Gbk(L"张a三");
    struct Case { stPinyinOption option; const char* pszExpected; };
    // By position, the flags put an apostrophe between ASCII and a following syllable, raise a
    // syllable's first letter, raise its other letters, and keep its initial alone. The ASCII a
    // stays as typed in every case.
    const Case kCases[] = {
        {{1, 0, 0, 0}, "zhanga'san"},
        {{0, 1, 0, 0}, "ZhangaSan"},
        {{0, 0, 1, 0}, "zHANGasAN"},
        {{0, 1, 1, 0}, "ZHANGaSAN"},
        {{0, 0, 0, 1}, "zas"},
        {{0, 1, 0, 1}, "ZaS"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.pszExpected, Convert(name, c.option)) << c.pszExpected;
}
} // namespace
