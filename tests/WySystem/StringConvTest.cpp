/*
 * Checks how text is cut to a byte limit in a double-byte code page and moved into and out of
 * fixed-size character fields. The tests pass the code page explicitly, so the results don't
 * depend on the system's own setting.
 */
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
const uint32_t kGbk = 936;

// "a中b" in code page 936: 'a', 0xD6 0xD0, 'b'.
const wchar_t kMixed[] = L"a\u4E2Db";
// Split because \xD0 directly followed by b would be read as one longer hex escape.
const char kMixedGbk[] = "a\xD6\xD0"
                         "b";
} // namespace

TEST(CutAnsi, DropsADoubleByteCharacterThatWouldBeSplit)
{
    struct Case {
        size_t nMaxBytes;
        const char* pszExpected;
    };
    // A limit of 2 would keep 'a' and only the lead byte 0xD6, so the cut falls back to "a"; at 3
    // the pair fits.
    const Case cases[] = {
        {0, ""}, {1, "a"}, {2, "a"}, {3, "a\xD6\xD0"}, {4, kMixedGbk}, {9, kMixedGbk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nMaxBytes);
        EXPECT_EQ(c.pszExpected, appWideToAnsiCut(kMixed, c.nMaxBytes, kGbk));
        std::string text = kMixedGbk;
        appCutAnsi(text, c.nMaxBytes, kGbk);
        EXPECT_EQ(c.pszExpected, text);
    }
}

TEST(CutAnsi, KeepsALoneLeadByteAtTheEndAsOneByte)
{
    std::string text = "ab\xD6";
    appCutAnsi(text, 3, kGbk);
    EXPECT_EQ("ab\xD6", text);
    appCutAnsi(text, 2, kGbk);
    EXPECT_EQ("ab", text);

    // The length given ends the text, as a lead byte at a buffer's end.
    EXPECT_EQ(3u, appAnsiCutLength("ab\xD6\xD0", 3, 9, kGbk));
    EXPECT_EQ(4u, appAnsiCutLength("ab\xD6\xD0", 4, 9, kGbk));
}

TEST(CutAnsi, EmptyTextStaysEmpty)
{
    EXPECT_EQ("", appWideToAnsiCut(L"", 8, kGbk));
    std::string text;
    appCutAnsi(text, 8, kGbk);
    EXPECT_EQ("", text);
}

TEST(FillAnsiField, CutsToTheFieldLessItsTerminatorAndZeroesTheRest)
{
    // Filled with 'x' before each call, so a byte that should have been zeroed but wasn't shows
    // up.
    char field[4];
    memset(field, 'x', sizeof(field));
    appFillAnsiField(field, sizeof(field), kMixed, kGbk);
    EXPECT_EQ(0, memcmp("a\xD6\xD0\0", field, 4));

    memset(field, 'x', sizeof(field));
    appFillAnsiField(field, sizeof(field), L"\u4E2D", kGbk);
    EXPECT_EQ(0, memcmp("\xD6\xD0\0\0", field, 4));

    memset(field, 'x', sizeof(field));
    appFillAnsiField(field, sizeof(field), L"", kGbk);
    EXPECT_EQ(0, memcmp("\0\0\0\0", field, 4));
}

TEST(FillAnsiField, AZeroSizedFieldIsLeftAlone)
{
    char field[1] = {'x'};
    // With no room even for the terminator, nothing may be written.
    appFillAnsiField(field, 0, kMixed, kGbk);
    EXPECT_EQ('x', field[0]);
}

TEST(FieldToWide, EndsAtTheFirstZeroOrTheFieldsLastByte)
{
    struct Case {
        const char* pField;
        size_t nFieldBytes;
        const wchar_t* pszExpected;
    };
    // Has no terminator, so only the field size ends the text.
    const char full[4] = {'a', 'b', 'c', 'd'};
    const Case cases[] = {
        {full, sizeof(full), L"abcd"}, {"ab\0d", 4, L"ab"}, {"", 1, L""}, {kMixedGbk, 3, L"a\u4E2D"}, {nullptr, 8, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nFieldBytes);
        EXPECT_EQ(c.pszExpected, appFieldToWide(c.pField, c.nFieldBytes, kGbk));
    }
}
