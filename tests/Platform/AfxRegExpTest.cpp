#include "Platform/Afx/RegExp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first match of the pattern in the text, its groups after a "|" each;
// "no match" or the parse error's number.
std::wstring FirstMatch(const wchar_t* pszPattern, const wchar_t* pszText, bool bCaseSensitive = true)
{
    CAtlRegExp re;
    const REParseError error = re.Parse(pszPattern, bCaseSensitive);
    if (error != REPARSE_ERROR_OK)
        return L"error " + std::to_wstring(error);
    CAtlREMatchContext context;
    if (!re.Match(pszText, &context))
        return L"no match";
    std::wstring result(context.m_Match.szStart, context.m_Match.szEnd);
    for (unsigned i = 0; i < context.m_uNumGroups; ++i) {
        const wchar_t* pStart = nullptr;
        const wchar_t* pEnd = nullptr;
        context.GetMatch(i, &pStart, &pEnd);
        result += L"|" + (pStart ? std::wstring(pStart, pEnd) : std::wstring(L"-"));
    }
    return result;
}

TEST(AfxRegExp, MatchesThePatternsOfTheConverters)
{
    struct Case {
        const wchar_t* pattern;
        const wchar_t* text;
        const wchar_t* expected;
    };
    const Case kCases[] = {
        // An alternation takes the terms beside it, not the sequences.
        {L"ab|cd", L"xacd", L"acd"},
        {L"ab|cd", L"abd", L"abd"},
        {L"ab|cd", L"ab", L"no match"},
        {L"(http://)|(www\\.)[a-z]+", L"see www.abc!", L"www.abc"},
        {L"(http://)|(www\\.)[a-z]+", L"http://x", L"http://x"},
        {L"{a}|{b}|{c}", L"zzc", L"c|-|-|c"},
        // A closing brace without an opening one ends the pattern.
        {L"ab}cd", L"abx", L"ab"},
        {L"{a}b}zz", L"ab", L"ab|a"},
        // Lazy runs stop at the first end; greedy ones at the last.
        {L"{<b>(.)*?</b>}", L"<b>1</b><b>2</b>", L"<b>1</b>|<b>1</b>"},
        {L"<b>(.)*</b>", L"<b>1</b><b>2</b>", L"<b>1</b><b>2</b>"},
        {L"a[0-9]+?", L"a123", L"a1"},
        {L"a[0-9]??", L"a1", L"a"},
        // Sets hold escaped backslashes, a leading hyphen and ranges.
        {L"[-\\\\a-c]+", L"zz-\\abz", L"-\\ab"},
        {L"[^a-c]+", L"abxyc", L"xy"},
        {L"\\[S\\](.)*?\\[/S\\]", L"x[S]3(0_0/)[/S]y", L"[S]3(0_0/)[/S]"},
        {L"[Ss][Cc]", L"sC", L"sC"},
        {L"abc", L"ABC", L"no match"},
        // The leftmost match wins over a longer one further on.
        {L"{x+}|{yyyy}", L"yyyyx", L"yyyy|-|yyyy"},
        {L"", L"abc", L""},
        {L"(a", L"a", L"error 2"},
        {L"{a", L"a", L"error 1"},
        {L"[ab", L"a", L"error 3"},
        {L"a|", L"a", L"error 4"},
        {L"*a", L"a", L"error 4"},
        {L"[z-a]", L"a", L"error 6"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(std::wstring(c.expected), FirstMatch(c.pattern, c.text)) << c.pattern << L" in " << c.text;
    EXPECT_EQ(L"ABC", FirstMatch(L"abc", L"xABC", false));
    EXPECT_EQ(L"Q", FirstMatch(L"[p-r]", L"Q", false));
}

TEST(AfxRegExp, AHostileTextTakesTimeInProportionToItsLength)
{
    // Nested lazy runs over a long text that never closes them: every
    // place is tried once, so this ends at once instead of in hours.
    std::wstring text;
    for (int i = 0; i < 3000; ++i)
        text += L"<script>";
    CAtlRegExp re;
    ASSERT_EQ(REPARSE_ERROR_OK, re.Parse(L"{<[Ss][Cc][Rr][Ii][Pp][Tt](.)*?>(.)*?</[Ss][Cc][Rr][Ii][Pp][Tt]>}"));
    CAtlREMatchContext context;
    EXPECT_FALSE(re.Match(text.c_str(), &context));
    text += L"</script>";
    const wchar_t* pEnd = nullptr;
    ASSERT_TRUE(re.Match(text.c_str(), &context, &pEnd));
    EXPECT_EQ(text.c_str(), context.m_Match.szStart);
    EXPECT_EQ(text.c_str() + text.size(), pEnd);
}

} // namespace
