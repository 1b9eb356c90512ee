// The magic emoticon text as the manager reads it: its movie and thumbnail
// addresses, the name shown, and what makes a text malformed.
#include "IM/Face/GlimmerText.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace GlimmerText;

std::wstring Repeat(wchar_t c, size_t n)
{
    return std::wstring(n, c);
}

// The fields follow the order of stGlimmerText: movie path, movie file, thumbnail path, thumbnail
// file, shown name. They are compared only when PARSE_OK is expected, so refused cases leave them
// empty.
struct ParseCase {
    const char* name;
    std::wstring text;
    enParse expected;
    stGlimmerText fields;
};

// A second address that lacks its .gif or its slash is dropped and the text still parses, but a
// backslash or colon in a thumbnail name refuses the whole text. The length cases sit at the
// limits: 28 letters plus ".swf" make 32 and pass, 29 make 33 and fail, and 255 letters plus
// "/a.swf" make a path of 261, which fails.
const ParseCase kCases[] = {
    {"full text",
     L"魔法 http://pic.example/magic/kiss.swf','http://pic.example/magic/thumb/kiss_s.gif','3','亲一个','x'",
     PARSE_OK,
     {L"magic/kiss.swf", L"kiss.swf", L"magic/thumb/kiss_s.gif", L"kiss_s.gif", L"亲一个"}},
    {"name as the last field", L"http://h/m/a-1.swf','http://h/m/a-1.gif','0','跳舞'", PARSE_OK,
     {L"m/a-1.swf", L"a-1.swf", L"m/a-1.gif", L"a-1.gif", L"跳舞"}},
    {"no thumbnail", L"http://h/m/solo.swf','x','1','独舞'", PARSE_OK, {L"m/solo.swf", L"solo.swf", L"", L"", L"独舞"}},
    {"second address without .gif", L"http://h/m/b.swf','http://h/m/b.png','1','b'", PARSE_OK,
     {L"m/b.swf", L"b.swf", L"", L"", L"b"}},
    {"second address without its slash", L"http://h/m/c.swf','http://h.gif','1','c'", PARSE_OK,
     {L"m/c.swf", L"c.swf", L"", L"", L"c"}},
    {"fewer than four fields", L"http://h/m/d.swf','http://h/m/d.gif'", PARSE_OK,
     {L"m/d.swf", L"d.swf", L"m/d.gif", L"d.gif", L""}},
    {"no http:// at all", L"ftp://h/m/a.swf", PARSE_NO_ADDRESS, {}},
    {"no slash after the host", L"http://h.swf','http://h/m/a.gif','1','a'", PARSE_MALFORMED, {}},
    {"no .swf", L"http://h/m/a.gif','1','a'", PARSE_MALFORMED, {}},
    {"backslash in the movie name", L"http://h/m/..\\a.swf','http://h/m/a.gif','1','a'", PARSE_MALFORMED, {}},
    {"colon in the movie name", L"http://h/m/c:a.swf','http://h/m/a.gif','1','a'", PARSE_MALFORMED, {}},
    {"dots for a movie name", L"http://h/m/..swf','http://h/m/a.gif','1','a'", PARSE_MALFORMED, {}},
    {"nothing after the last slash", L"http://h/m/.swf','http://h/m/a.gif','1','a'", PARSE_MALFORMED, {}},
    {"backslash in the thumbnail name", L"http://h/m/a.swf','http://h/m/x\\..\\a.gif','1','a'", PARSE_MALFORMED, {}},
    {"colon in the thumbnail name", L"http://h/m/a.swf','http://h/m/CON:a.gif','1','a'", PARSE_MALFORMED, {}},
    {"non-ASCII letter in a name", L"http://h/m/吻.swf','x','1','a'", PARSE_MALFORMED, {}},
    {"movie name of 32", L"http://h/m/" + Repeat(L'a', 28) + L".swf", PARSE_OK,
     {L"m/" + Repeat(L'a', 28) + L".swf", Repeat(L'a', 28) + L".swf", L"", L"", L""}},
    {"movie name of 33", L"http://h/m/" + Repeat(L'a', 29) + L".swf", PARSE_MALFORMED, {}},
    {"server path of 261", L"http://h/" + Repeat(L'p', 255) + L"/a.swf", PARSE_MALFORMED, {}},
    {"control character in the path", L"http://h/m\r\nHost: x/a.swf", PARSE_MALFORMED, {}},
};

TEST(GlimmerText, ParseTable)
{
    for (const ParseCase& c : kCases) {
        SCOPED_TRACE(c.name);
        stGlimmerText got;
        // A marker value that shows whether Parse writes to the output before it has decided to
        // refuse.
        got.displayName = L"untouched";
        ASSERT_EQ(c.expected, Parse(c.text, got));
        if (c.expected != PARSE_OK) {
            EXPECT_EQ(L"untouched", got.displayName) << "a refused text leaves the fields";
            continue;
        }
        EXPECT_EQ(c.fields.movieServerPath, got.movieServerPath);
        EXPECT_EQ(c.fields.movieFile, got.movieFile);
        EXPECT_EQ(c.fields.thumbServerPath, got.thumbServerPath);
        EXPECT_EQ(c.fields.thumbFile, got.thumbFile);
        EXPECT_EQ(c.fields.displayName, got.displayName);
    }
}

// A text whose part after "http://" has that many characters.
std::wstring TextOfLength(size_t nAfterScheme)
{
    const std::wstring head = L"http://h/m/a.swf','x','1','";
    // The closing quote is the last counted character, which leaves 1024 - 20 - 1 = 1003 letters
    // for the name. The length asked for must be at least 21, or the unsigned subtraction wraps
    // round.
    return head + Repeat(L'n', nAfterScheme - (head.size() - 7) - 1) + L"'";
}

TEST(GlimmerText, TextAfterTheSchemeIsLimitedTo1024)
{
    stGlimmerText got;
    EXPECT_EQ(PARSE_OK, Parse(TextOfLength(1024), got));
    // 21 is the 20 counted characters of the head plus the closing quote, so the whole name of
    // 1003 letters must come through uncut.
    EXPECT_EQ(1024u - 21u, got.displayName.size());
    EXPECT_EQ(PARSE_MALFORMED, Parse(TextOfLength(1025), got));
}

TEST(GlimmerText, SentPartStartsAtTheFirstAddress)
{
    EXPECT_EQ(L"http://h/m/a.swf','x'", SentPart(L"前缀 http://h/m/a.swf','x'"));
    EXPECT_EQ(L"", SentPart(L"no address"));
}

TEST(GlimmerText, RequestObjectsAreEncodedFromTheOemBytes)
{
    // The leading slash is added here, and slash, hyphen, underscore and dot pass unencoded.
    EXPECT_EQ("/magic/kiss-1_a.swf", RequestObject(L"magic/kiss-1_a.swf"));
    // 魔 is C4 A7 in code page 936.
    EXPECT_EQ("/%C4%A7/a%20b%3F%25.swf", RequestObject(L"魔/a b?%.swf"));
    // Control characters are not escaped: the whole object comes back empty, so a line break in a
    // path cannot begin a new header line in the request.
    EXPECT_EQ("", RequestObject(L"m/a\r\nX: y.swf"));
    // A path of 261 characters is refused in the same way, matching the length that Parse refuses.
    EXPECT_EQ("", RequestObject(std::wstring(261, L'p')));
}
} // namespace
