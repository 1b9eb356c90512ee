/*
 * Checks the chat text format from both ends: the fixed 70-character font header in front of a
 * message, and the body behind it that is scanned into text, faces, pictures and links. The header
 * tests compare written text character by character, read damaged or short headers, and send
 * formats through writer and reader. The body tests turn the scanned pieces into one line for
 * comparison and check that the pieces joined give the body again. The last tests cover what
 * follows a scan: whether a picture name may be used as a file, and which resource a face number
 * leads to. The tests share no state, so their order is free.
 */
#include "IM/ChatBase/ChatTextScanner.h"
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

// UTF-8, so that a failed comparison prints Chinese text readably.
std::string Narrow(const std::wstring& text)
{
    return appWideToAnsi(text, CP_UTF8);
}

CHARFORMATW Format(const wchar_t* pszFace, LONG yHeight, COLORREF cr, BYTE byCharset, BYTE byPitch, DWORD dwEffects,
                   DWORD dwMask)
{
    CHARFORMATW format = {};
    format.cbSize = sizeof(format);
    format.dwMask = dwMask;
    format.dwEffects = dwEffects;
    format.yHeight = yHeight;
    format.crTextColor = cr;
    format.bCharSet = byCharset;
    format.bPitchAndFamily = byPitch;
    // wcsncpy fills the rest with NULs but adds none when 32 or more characters are given. The
    // longest name passed here has 31, so the result stays terminated.
    wcsncpy(format.szFaceName, pszFace, LF_FACESIZE);
    return format;
}

// Every field a header carries, in one line.
std::string Fields(const CHARFORMATW& format)
{
    // The last two values have no place in the header. Comparing them shows that the reader leaves
    // the offset at 0 and sets the structure size itself.
    return Narrow(format.szFaceName) + avar("|%ld|%lu|%u|%u|%lu|%lu|offset %ld|size %u", format.yHeight,
                                            format.crTextColor, format.bCharSet, format.bPitchAndFamily,
                                            format.dwEffects, format.dwMask, format.yOffset, format.cbSize);
}

std::wstring Pad(size_t n, const std::wstring& text)
{
    // The text must not be longer than n: the subtraction is unsigned and would wrap to a huge
    // count.
    return std::wstring(n - text.size(), L' ') + text;
}

// The fields are right-aligned and filled with blanks: name 32, height 4, colour 8, character set
// 3, pitch 3, effects 10 and mask 10, together 70 characters.
TEST(ChatTextHeader, TheWriterKeepsEveryFieldAtItsOffset)
{
    // Gets all 32 characters, a to z and then a to f, and so has no terminating NUL. The writer
    // must stop at 31 and put a blank in front.
    CHARFORMATW fullName = Format(L"", 180, 0, 0, 0, 0, 0);
    for (int i = 0; i < LF_FACESIZE; ++i)
        fullName.szFaceName[i] = static_cast<wchar_t>(L'a' + i % 26);
    const std::wstring name31 = std::wstring(fullName.szFaceName, 31);
    struct Case {
        const char* what;
        CHARFORMATW format;
        std::wstring header;
    };
    // Too large numbers must not push later fields along. Heights are clamped, 123456 to 9999 and
    // -20000 to -999, and the colour loses its top byte, 0xFF123456 becoming 1193046. The mask is
    // written signed while that fits ten characters, as -536870905 does; 0x8000000F would need
    // eleven as -2147483633, so it is written unsigned as 2147483663.
    const Case kCases[] = {
        {"an ordinary font", Format(L"宋体", 180, RGB(0, 0, 255), 134, 34, 0x3, 0xE0000007),
         Pad(32, L"宋体") + L" 180" + L"16711680" + L"134" + L" 34" + Pad(10, L"3") + L"-536870905"},
        {"the automatic reply's mask", Format(L"宋体", 180, 0, 134, 34, 0, 0xF800003F),
         Pad(32, L"宋体") + L" 180" + Pad(8, L"0") + L"134" + L" 34" + Pad(10, L"0") + L"-134217665"},
        {"a negative height", Format(L"Arial", -180, 0, 0, 0, 0, 0),
         Pad(32, L"Arial") + L"-180" + Pad(8, L"0") + L"  0" + L"  0" + Pad(10, L"0") + Pad(10, L"0")},
        {"a face name without its NUL is cut to 31", fullName,
         L" " + name31 + L" 180" + Pad(8, L"0") + L"  0" + L"  0" + Pad(10, L"0") + Pad(10, L"0")},
        {"numbers too wide for their fields", Format(L"", 123456, 0xFF123456, 255, 255, 0x80000000, 0x8000000F),
         Pad(32, L"") + L"9999" + Pad(8, L"1193046") + L"255" + L"255" + L"2147483648" + L"2147483663"},
        {"a height below the field", Format(L"x", -20000, 0, 0, 0, 0, 0),
         Pad(32, L"x") + L"-999" + Pad(8, L"0") + L"  0" + L"  0" + Pad(10, L"0") + Pad(10, L"0")},
    };
    for (const Case& c : kCases) {
        const std::wstring text = FormatChatText(c.format, L"body");
        EXPECT_EQ(Narrow(c.header + L"body"), Narrow(text)) << c.what;
        ASSERT_EQ(kChatTextHeaderChars, c.header.size()) << c.what;
        EXPECT_EQ(L"body", GetChatTextBody(text)) << c.what;
    }
}

TEST(ChatTextHeader, TheReaderCutsAtTheFixedOffsets)
{
    const std::wstring ordinary =
        Pad(32, L"宋体") + L" 180" + L"16711680" + L"134" + L" 34" + Pad(10, L"3") + L"-536870905";
    struct Case {
        const char* what;
        std::wstring text;
        CHARFORMATW expected;
        std::wstring body;
    };
    // Reading never fails; missing or unreadable parts become 0. A text cut at 40 characters still
    // holds four digits of the colour 16711680, hence 1671. Numbers end at the first character
    // that does not fit, so "+12x" is 12 and "abc" is 0. The name loses blanks and tabs at its
    // ends but keeps those inside, as in "a b".
    const Case kCases[] = {
        {"an ordinary font", ordinary + L"你好", Format(L"宋体", 180, RGB(0, 0, 255), 134, 34, 3, 0xE0000007), L"你好"},
        {"an empty body", ordinary, Format(L"宋体", 180, RGB(0, 0, 255), 134, 34, 3, 0xE0000007), L""},
        {"the automatic reply's mask",
         Pad(32, L"宋体") + L" 180" + Pad(8, L"0") + L"134" + L" 34" + Pad(10, L"0") + L"-134217665" + L"x",
         Format(L"宋体", 180, 0, 134, 34, 0, 0xF800003F), L"x"},
        {"a text under 70 characters", ordinary.substr(0, 40), Format(L"宋体", 180, 1671, 0, 0, 0, 0), L""},
        {"a negative height", Pad(32, L"a b") + L"-180" + std::wstring(34, L' '), Format(L"a b", -180, 0, 0, 0, 0, 0),
         L""},
        {"mask 0 applies nothing", Pad(32, L"宋体") + L" 180" + L"     255" + L"134" + L" 34" + Pad(10, L"7") +
                                       Pad(10, L"0") + L"b",
         Format(L"宋体", 180, 255, 134, 34, 7, 0), L"b"},
        {"junk and signs in the numbers", Pad(32, L"\t f \t") + L"+12x" + L"   -0zz0" + L"abc" + L" 9x" +
                                              L"  12ab 34 " + L"2147483663",
         Format(L"f", 12, 0, 0, 9, 12, 0x8000000F), L""},
        {"nothing at all", L"", Format(L"", 0, 0, 0, 0, 0, 0), L""},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Fields(c.expected), Fields(ReadChatTextHeader(c.text))) << c.what;
        EXPECT_EQ(Narrow(c.body), Narrow(GetChatTextBody(c.text))) << c.what;
    }
}

TEST(ChatTextHeader, EveryFieldTheMaskNamesSurvivesTheRoundTrip)
{
    // CFM_OFFSET is included although the header has no place for an offset: the mask bit must
    // survive while the offset stays 0.
    const DWORD kEveryMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK |
                             CFM_CHARSET | CFM_OFFSET | CFM_FACE | CFM_COLOR | CFM_SIZE;
    const DWORD kEveryEffect = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_PROTECTED | CFE_LINK |
                               CFE_AUTOCOLOR;
    // These use the limits of the fields: a name of 31 characters, heights 9999 and -999, and
    // white, whose 16777215 fills all eight places. All bits set are written as -1 and must read
    // back as 0xFFFFFFFF.
    const CHARFORMATW formats[] = {
        Format(L"Microsoft YaHei UI Light Bold X", 9999, RGB(1, 2, 3), 255, 0x31, kEveryEffect, kEveryMask),
        Format(L"宋体", -999, RGB(255, 255, 255), 0, 0, 0, kEveryMask),
        Format(L"", 0, 0, 134, 34, 0xFFFFFFFF, 0xFFFFFFFF),
    };
    for (const CHARFORMATW& format : formats) {
        const std::wstring text = FormatChatText(format, L"a\nb【/1】");
        EXPECT_EQ(Fields(format), Fields(ReadChatTextHeader(text)));
        EXPECT_EQ(L"a\nb【/1】", GetChatTextBody(text));
    }
}

// The pieces of a scan, one word each: T(text) F(n) P(name?minutes|inner)
// W(address) C(digits).
std::string Describe(const std::vector<stChatTextItem>& items)
{
    std::wstring out;
    for (const stChatTextItem& item : items) {
        if (!out.empty())
            out += L' ';
        switch (item.kind) {
            case CHATTEXT_TEXT: out += L"T(" + item.text + L")"; break;
            case CHATTEXT_FACE: out += L"F(" + std::to_wstring(item.nValue) + L")"; break;
            case CHATTEXT_PICTURE:
                out += L"P(" + item.name + L"?" + std::to_wstring(item.nValue) + L"|" + item.inner + L")";
                break;
            case CHATTEXT_WEBLINK: out += L"W(" + item.inner + L")"; break;
            case CHATTEXT_CHANNELLINK: out += L"C(" + item.inner + L")"; break;
        }
    }
    return Narrow(out);
}

const wchar_t kDigest[] = L"0123456789abcdef0123456789abcdef.img";

TEST(ChatTextBody, TheScanGivesThePiecesLeftmostFirst)
{
    const std::wstring md5 = kDigest;
    const std::wstring other = L"ffffffffffffffffffffffffffffffff.img";
    struct Case {
        const char* what;
        std::wstring body;
        unsigned nOptions;
        std::string expected;
    };
    // A code ends at the first closing bracket, so 【i【/1】】 gives a picture with the inner text 【/1
    // and a leftover bracket as text. Numbers too large for 32 bits stop at 4294967295 and do not
    // wrap. What is no complete code or link stays text and joins its neighbours into one piece.
    // The bar in links and the channel links count only when their option is set.
    const Case kCases[] = {
        {"a system face", L"a【/12】b", 0, "T(a) F(12) T(b)"},
        {"the broken-picture icon", L"【/2051】", 0, "F(2051)"},
        {"a face code needs digits", L"【/abc】【/】", 0, "T(【/abc】【/】)"},
        {"a typed face code is a face", L"看【/5】", 0, "T(看) F(5)"},
        {"a face number beyond 32 bits", L"【/99999999999】", 0, "F(4294967295)"},
        {"an unclosed picture code", L"x【i" + md5 + L"?12", 0, "T(x【i" + Narrow(md5) + "?12)"},
        {"two picture codes in a row", L"【i" + md5 + L"?123】【i" + other + L"?124】", 0,
         "P(" + Narrow(md5) + "?123|" + Narrow(md5) + "?123) P(" + Narrow(other) + "?124|" + Narrow(other) + "?124)"},
        {"a code without ? has no name", L"【i12】", 0, "P(?0|12)"},
        {"the shortest run wins", L"【i【/1】】", 0, "P(?0|【/1) T(】)"},
        {"minutes read like a header number", L"【ia?12x】【ib?】", 0, "P(a?12|a?12x) P(b?0|b?)"},
        {"a web address ends before a non-ASCII character", L"www.abc.cn中", 0, "W(www.abc.cn) T(中)"},
        {"a scheme alone is text", L"http:// and https://", 0, "T(http:// and https://)"},
        {"one slash is not enough", L"http:/a.cn", 0, "T(http:/a.cn)"},
        {"a prefix alone is text", L"www. ftp.", 0, "T(www. ftp.)"},
        {"mixed-case schemes", L"HtTpS://A.b/c?d=1 FILE://c:/x fTp.x.y WwW.Q", 0,
         "W(HtTpS://A.b/c?d=1) T( ) W(FILE://c:/x) T( ) W(fTp.x.y) T( ) W(WwW.Q)"},
        {"a link inside a word", L"见http://a.cn。", 0, "T(见) W(http://a.cn) T(。)"},
        {"the vertical bar outside the set", L"http://a|b", 0, "W(http://a) T(|b)"},
        {"the vertical bar in the set", L"http://a|b", CHATSCAN_LINK_BAR, "W(http://a|b)"},
        {"channel links back to back", L"vn://123vn://456", CHATSCAN_CHANNEL_LINKS, "C(123) C(456)"},
        {"channel links in either case", L"进VN://7 vn://", CHATSCAN_CHANNEL_LINKS, "T(进) C(7) T( vn://)"},
        {"channel links not asked for", L"vn://123", 0, "T(vn://123)"},
        {"a face ends a link", L"www.a【/1】b", 0, "W(www.a) F(1) T(b)"},
        {"an empty body", L"", 0, ""},
    };
    for (const Case& c : kCases) {
        const std::vector<stChatTextItem> items = ScanChatTextBody(c.body, c.nOptions);
        EXPECT_EQ(c.expected, Describe(items)) << c.what;
        // The text of each piece includes its brackets and prefixes, so joining the pieces must
        // give the body back with nothing lost or doubled.
        std::wstring joined;
        for (const stChatTextItem& item : items)
            joined += item.text;
        EXPECT_EQ(Narrow(c.body), Narrow(joined)) << c.what;
    }
}

TEST(ChatTextBody, LongBodiesWithoutClosingBracketsStayText)
{
    // Each round starts a picture code, a link and a face code and completes none, 500000
    // characters in all. Searching to the end anew for each opening bracket would take quadratic
    // time here.
    std::wstring body;
    for (int i = 0; i < 50000; ++i)
        body += L"【ihttp:【/1";
    const std::vector<stChatTextItem> items = ScanChatTextBody(body, CHATSCAN_CHANNEL_LINKS);
    // A single piece shows that failed openings are merged with the text around them and not split
    // off.
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(CHATTEXT_TEXT, items[0].kind);
    EXPECT_EQ(body.size(), items[0].text.size());
}

TEST(ChatTextBody, OnlyDigestNamesArePictureFiles)
{
    const std::wstring md5 = kDigest;
    struct Case {
        const char* what;
        std::wstring name;
        std::wstring minutes;
        bool bFile;
    };
    // Only 32 lower-case hex digits followed by .img pass, with minutes of digits alone. The
    // minutes are checked as text because their number hides junk: the scan reads "12x" as 12.
    const Case kCases[] = {
        {"a digest name", md5, L"28000000", true},
        {"a parent folder", L"..\\x.img", L"1", false},
        {"a drive path", L"C:\\x", L"1", false},
        {"upper-case digits", L"0123456789ABCDEF0123456789abcdef.img", L"1", false},
        {"an upper-case suffix", L"0123456789abcdef0123456789abcdef.IMG", L"1", false},
        {"31 digits", md5.substr(1), L"1", false},
        {"33 digits", L"a" + md5, L"1", false},
        {"another suffix", L"0123456789abcdef0123456789abcdef.exe", L"1", false},
        {"a digest behind a folder", L"..\\" + md5, L"1", false},
        {"no minutes", md5, L"", false},
        {"signed minutes", md5, L"-1", false},
        {"minutes with a blank", md5, L" 1", false},
        {"nothing", L"", L"", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.bFile, IsChatPictureName(c.name, c.minutes)) << c.what;

    // The scan reports both codes as pictures, whatever their names. Deciding whether a name may
    // become a file is up to the caller, with IsChatPictureName.
    const std::vector<stChatTextItem> items = ScanChatTextBody(L"【i..\\..\\evil.img?123】【i" + md5 + L"?5】", 0);
    ASSERT_EQ(2u, items.size());
    EXPECT_FALSE(IsChatPictureName(items[0].name, items[0].minutes));
    EXPECT_TRUE(IsChatPictureName(items[1].name, items[1].minutes));
}

TEST(ChatTextBody, FaceNumbersMapToTheFaceLibrary)
{
    struct Case {
        uint32_t nFace;
        bool bBitmap;
        uint16_t nID;
    };
    // Numbers 2000 to 2100 keep their value as resource id, and of these 2050 to 2100 are bitmaps.
    // All others move up by 1000, so 12 becomes 1012. The id has 16 bits: 64535 just reaches
    // 65535, while 64536 would need 65536 and gives 0 instead of wrapping onto another resource.
    const Case kCases[] = {
        {0, false, 1000},     {12, false, 1012},    {1999, false, 2999}, {2000, false, 2000},
        {2049, false, 2049},  {2050, true, 2050},   {2051, true, 2051},  {2100, true, 2100},
        {2101, false, 3101},  {64535, false, 65535}, {64536, false, 0},  {4294967295u, false, 0},
    };
    for (const Case& c : kCases) {
        const stFaceResource resource = GetFaceResource(c.nFace);
        EXPECT_EQ(c.bBitmap, resource.bBitmap) << c.nFace;
        EXPECT_EQ(c.nID, resource.nID) << c.nFace;
    }
}

} // namespace
