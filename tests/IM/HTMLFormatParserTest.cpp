/*
 * Drives a CHTMLFormatParser in both directions: making clipboard HTML from text and pictures, and
 * reading such HTML back as a flat list of items. Making goes through Produce, which runs a body
 * of Add calls between BeginProduceHtml and EndProduceHtml, one production at a time. Reading goes
 * through ParseClipboardHtml (bytes with a size) or PaserHtml (wide text), after which Items
 * drains GetNextItem into one UTF-8 string for the tables to compare. Refused calls show up in the
 * log, which Reports counts.
 */
#include "IM/ChatBase/HTMLFormatParser.h"

#include "Support/LogCapture.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text)
{
    return appWideToAnsi(text, CP_UTF8);
}

// The number behind a header key, read from the clipboard text itself.
size_t Offset(const std::string& html, const char* pszKey)
{
    // The colon in the key keeps the search off the StartFragment and EndFragment comments, which
    // have none. A key that is not found gives npos, so the later comparison fails.
    const size_t nKey = html.find(pszKey);
    if (nKey == std::string::npos)
        return std::string::npos;
    // Base 10 has to be given: the numbers carry leading zeros, and base 0 would read 00000117 as
    // octal.
    return static_cast<size_t>(strtoul(html.c_str() + nKey + strlen(pszKey), nullptr, 10));
}

// pfnBody is a plain function pointer, so a lambda passed here cannot capture. The checks are
// EXPECT because ASSERT needs a function that returns void.
std::string Produce(CHTMLFormatParser& parser, void (*pfnBody)(CHTMLFormatParser&))
{
    EXPECT_TRUE(parser.BeginProduceHtml());
    pfnBody(parser);
    std::string html;
    EXPECT_TRUE(parser.EndProduceHtml(html));
    return html;
}

// The items of the list as one text: kind:value:text, joined by " | ".
std::string Items(CHTMLFormatParser& parser)
{
    std::wstring out;
    int nValue = 0, nKind = 0;
    std::wstring text;
    // Runs until GetNextItem returns false. After that the next call starts at the first item
    // again, so Items can be called twice on one list.
    while (parser.GetNextItem(nValue, text, nKind)) {
        if (!out.empty())
            out += L" | ";
        out += std::to_wstring(nKind) + L":" + std::to_wstring(nValue) + L":" + text;
    }
    return Utf8(out);
}

// How often a function of the parser has reported so far.
size_t Reports(const char* pszFunction)
{
    // The dump may hold reports from earlier tests, so callers take a count first and compare the
    // difference.
    const std::string dump = LoggedBy([] { DumpCachLog(); });
    size_t nReports = 0;
    for (size_t nPos = dump.find(pszFunction); nPos != std::string::npos; nPos = dump.find(pszFunction, nPos + 1))
        ++nReports;
    return nReports;
}

// Wraps a fragment in a page whose header holds a version but no offsets, so the fragment has to
// be found by its two comments. The size passed counts the terminating zero.
std::string Parsed(const std::wstring& fragment)
{
    CHTMLFormatParser parser;
    const std::string html = Utf8(L"Version:0.9\r\n<html><body><!--StartFragment-->" + fragment +
                                  L"<!--EndFragment--></body></html>");
    EXPECT_TRUE(parser.ParseClipboardHtml(html.c_str(), html.size() + 1));
    return Items(parser);
}

class HTMLFormatParser : public ::testing::Test {
protected:
    CHTMLFormatParser m_parser;
};

// The numbers are byte offsets, not character counts, which the Chinese text brings out: two
// characters take six bytes in UTF-8. One parser serves all cases, so text left over from the case
// before would show.
TEST_F(HTMLFormatParser, TheFourOffsetsSliceTheUtf8Bytes)
{
    struct Case {
        const char* what;
        void (*pfnBody)(CHTMLFormatParser&);
        std::string fragment;
    };
    const Case kCases[] = {
        {"text", [](CHTMLFormatParser& p) { p.AddTextToHtml(L"你好 a < b"); }, Utf8(L"你好&nbsp;a&nbsp;&lt;&nbsp;b")},
        {"a face", [](CHTMLFormatParser& p) { p.AddImageToHtml(L"C:\\临时\\vorna_sysface_5.gif", true, 5); },
         Utf8(L"<IMG src=\"file:///C:\\临时\\vorna_sysface_5.gif\" wysysface=5;>")},
        {"a picture", [](CHTMLFormatParser& p) { p.AddImageToHtml(L"D:\\图\\a b.png", false, 0); },
         Utf8(L"<IMG src=\"file:///D:\\图\\a b.png\">")},
        {"every escape", [](CHTMLFormatParser& p) { p.AddTextToHtml(L"&>< \n\"\r"); },
         "&amp;&gt;&lt;&nbsp;<br>&quot;\r"},
        {"nothing", [](CHTMLFormatParser&) {}, ""},
    };
    // Used for its length alone; the zeros hold the place of the eight-digit numbers. The lines
    // take 13 + 25 + 23 + 29 + 27 = 117 bytes, so StartHTML must read 00000117.
    const std::string kHeader =
        "Version:0.9\r\n\t\t\t\t\tStartHTML:00000000\r\n\t\t\t\t\tEndHTML:00000000\r\n"
        "\t\t\t\t\tStartFragment:00000000\r\n\t\t\t\t\tEndFragment:00000000\r\n";
    for (const Case& c : kCases) {
        const std::string html = Produce(m_parser, c.pfnBody);
        const size_t nStartHtml = Offset(html, "StartHTML:"), nEndHtml = Offset(html, "EndHTML:");
        const size_t nStartFragment = Offset(html, "StartFragment:"), nEndFragment = Offset(html, "EndFragment:");
        EXPECT_EQ(kHeader.size(), nStartHtml) << c.what;
        EXPECT_EQ(html.size(), nEndHtml) << c.what;
        EXPECT_EQ("<!doctype><html><body>\r\n\t\t\t\t\t<!--StartFragment-->",
                  html.substr(nStartHtml, nStartFragment - nStartHtml))
            << c.what;
        // The slice includes the line end and five tabs on both sides of the body. With an empty
        // body it runs from 166 to 180, 14 bytes of white space.
        EXPECT_EQ("\r\n\t\t\t\t\t" + c.fragment + "\r\n\t\t\t\t\t", html.substr(nStartFragment, nEndFragment - nStartFragment))
            << c.what;
        EXPECT_EQ("<!--EndFragment-->\r\n\t\t\t\t\t</body>\r\n\t\t\t\t\t</html>\r\n", html.substr(nEndFragment)) << c.what;
        // Each number is eight digits, so the header keeps its length.
        EXPECT_NE(std::string::npos, html.find(avar("StartHTML:%08u\r\n", static_cast<unsigned>(nStartHtml)))) << c.what;
        EXPECT_NE(std::string::npos, html.find(avar("EndFragment:%08u\r\n", static_cast<unsigned>(nEndFragment))))
            << c.what;
    }
}

// The line end goes out as a break tag and comes back as an item of its own, which cuts the text
// in three. The face was written with a file address, so it returns as a local picture with value
// -1, not as face 12.
TEST_F(HTMLFormatParser, ACopyPastesBackAsItsItems)
{
    const std::string html = Produce(m_parser, [](CHTMLFormatParser& p) {
        p.AddTextToHtml(L"看 a<b&c\n\"x\"");
        p.AddImageToHtml(L"C:\\t\\vorna_sysface_12.gif", true, 12);
        p.AddImageToHtml(L"C:\\t\\pic.png", false, 0);
    });
    ASSERT_TRUE(m_parser.ParseClipboardHtml(html.c_str(), html.size() + 1));
    EXPECT_EQ(Utf8(L"0:-1:看 a<b&c | 0:-1:\n | 0:-1:\"x\" | 1:-1:C:\\t\\vorna_sysface_12.gif | 1:-1:C:\\t\\pic.png"),
              Items(m_parser));
    EXPECT_FALSE(m_parser.IsOnlyForeignPicture());
}

TEST_F(HTMLFormatParser, FragmentsReadAsFlatItems)
{
    struct Case {
        const char* what;
        std::wstring fragment;
        std::string items;
    };
    // Some rows turn on order or precedence. An escaped ampersand before "lt;" is decoded first
    // and then completes a second entity, giving "<". The wysysface number 12 wins over the 1012
    // in the address. Cells and blocks put a separator between two texts but none before the first
    // or after the last, and a break with a slash yields nothing.
    const Case kCases[] = {
        {"plain text", L"hello world", "0:-1:hello world"},
        {"white space between tags yields nothing", L"<b> \r\n\t</b><i>x</i> ", "0:-1:x"},
        {"the ampersand entity is decoded first", L"&amp;lt; &nbsp;&quot;", "0:-1:<  \""},
        {"a no-break space, line ends and tabs", L"a\u00A0b\r\n\tc", "0:-1:a bc"},
        {"table cells", L"<table><tr><td>1</td><td>2</td></tr></table>", "0:-1:1 | 0:-1:  | 0:-1:2"},
        {"paragraphs and headings", L"<p>a</p><h1>b</h1><P>c</P>", "0:-1:a | 0:-1:\n | 0:-1:b | 0:-1:\n | 0:-1:c"},
        {"a leading block adds no separator", L"<div><p>x</p></div>", "0:-1:x"},
        {"a block without an end tag is no block", L"a<p>b", "0:-1:a | 0:-1:b"},
        {"line breaks", L"a<br>b<BR>c<br/>d", "0:-1:a | 0:-1:\n | 0:-1:b | 0:-1:\n | 0:-1:c | 0:-1:d"},
        {"a display face", L"<IMG src=\"res://Smileset.dll/GIF/1012\" wysysface=12;>", "1:12:"},
        {"a special animation", L"<img src=\"res://x/2051;\">", "1:2051:"},
        {"a still icon", L"<img src=\"res://x/2000;\">", "1:2000:"},
        {"a number below 1000", L"<img src=\"res://x/999;\">", ""},
        {"a local picture", L"<img src=\"file:///C:\\a.png\" alt=x>", "1:-1:C:\\a.png"},
        {"a web picture", L"<img src=\"http://example.com/a.png\">", "2:-1: "},
        {"an IMG tag needs a space and more", L"<img>x<imgx y>", "0:-1:x"},
        {"comments and other tags", L"<!-- c --><span style=\"x\">s</span>", "0:-1:s"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.items, Parsed(c.fragment)) << c.what;
}

TEST_F(HTMLFormatParser, AnImgWithoutAnAddressIsReportedAndSkipped)
{
    const size_t nBefore = Reports("AddPicture");
    // The first picture has no src, and the second has one whose quote is not closed. Both are
    // dropped with one report apiece, and the text around them survives.
    EXPECT_EQ("0:-1:a | 0:-1:b | 0:-1:c", Parsed(L"a<img alt=\"x\">b<img src=\"open>c"));
    EXPECT_EQ(nBefore + 2, Reports("AddPicture"));
}

TEST_F(HTMLFormatParser, OnlyAWebPictureHasNothingToPaste)
{
    struct Case {
        const char* what;
        std::wstring fragment;
        bool bOnlyForeign;
    };
    // The answer is about the whole list: exactly one web picture or no item at all gives true,
    // while two web pictures already give false.
    const Case kCases[] = {
        {"one web picture", L"<img src=\"http://a/b.gif\">", true},
        {"nothing", L" ", true},
        {"a web picture and text", L"<img src=\"http://a/b.gif\">x", false},
        {"two web pictures", L"<img src=\"http://a/b.gif\"><img src=\"http://a/c.gif\">", false},
        {"a local picture", L"<img src=\"file:///c:\\b.gif\">", false},
    };
    for (const Case& c : kCases) {
        const std::string html = Utf8(L"<!--StartFragment-->" + c.fragment + L"<!--EndFragment-->");
        ASSERT_TRUE(m_parser.ParseClipboardHtml(html.c_str(), html.size() + 1));
        EXPECT_EQ(c.bOnlyForeign, m_parser.IsOnlyForeignPicture()) << c.what;
    }
}

TEST_F(HTMLFormatParser, ReadingStopsAfterTheItemThatCrosses8000)
{
    const std::wstring run(3000, L'x');
    const std::wstring fragment = L"<p>" + run + L"<br>" + run + L"<br>" + run + L"<br>" + L"last</p>";
    ASSERT_TRUE(m_parser.PaserHtml(L"<!--StartFragment-->" + fragment + L"<!--EndFragment-->"));
    std::vector<size_t> sizes;
    int nValue = 0, nKind = 0;
    std::wstring text;
    while (m_parser.GetNextItem(nValue, text, nKind))
        sizes.push_back(text.size());
    // After four items 6002 characters are read, still below 8000. The third run brings the total
    // to 9002 and is kept whole; the break and "last" after it are not read.
    EXPECT_EQ((std::vector<size_t>{3000, 1, 3000, 1, 3000}), sizes);
}

TEST_F(HTMLFormatParser, HostileClipboardsGiveNoItems)
{
    struct Case {
        const char* what;
        std::string bytes;
        size_t nBytes;
    };
    const std::string valid = "<!--StartFragment-->abc<!--EndFragment-->";
    // A size of 0 stands for the whole text with its terminating zero. The shortened case passes
    // 36 of 41 bytes, so the end comment lies partly outside the size although it is there in
    // memory.
    const Case kCases[] = {
        {"bytes that are not UTF-8", "<!--StartFragment-->a\xC3\x28<!--EndFragment-->", 0},
        {"no fragment", "<html>abc</html>", 0},
        {"no end comment", "<!--StartFragment-->abc<!--EndFragmen-->", 0},
        {"nothing between the comments", "<!--StartFragment--><!--EndFragment-->", 0},
        {"the end beyond the clipboard's size", valid, valid.size() - 5},
        {"no bytes", "", 0},
    };
    for (const Case& c : kCases) {
        // Fills the list first, so that an empty result proves the parse threw the old items away.
        m_parser.PaserHtml(L"<!--StartFragment-->stale<!--EndFragment-->");
        const size_t nBytes = c.nBytes ? c.nBytes : c.bytes.size() + 1;
        // ParseClipboardHtml returns true even when it finds nothing, and for a null pointer too.
        // PaserHtml, in contrast, returns false when there is no fragment.
        EXPECT_TRUE(m_parser.ParseClipboardHtml(c.bytes.c_str(), nBytes)) << c.what;
        EXPECT_EQ("", Items(m_parser)) << c.what;
        EXPECT_TRUE(m_parser.IsOnlyForeignPicture()) << c.what;
    }
    EXPECT_TRUE(m_parser.ParseClipboardHtml(nullptr, 10));
    EXPECT_FALSE(m_parser.PaserHtml(L"no fragment"));
}

TEST_F(HTMLFormatParser, CommentsMayHoldSpacesAndTheListReadsAgain)
{
    ASSERT_TRUE(m_parser.PaserHtml(L"x<!--  StartFragment -->a<br>b<!-- EndFragment  -->y"));
    EXPECT_EQ("0:-1:a | 0:-1:\n | 0:-1:b", Items(m_parser));
    EXPECT_EQ("0:-1:a | 0:-1:\n | 0:-1:b", Items(m_parser));
}

TEST_F(HTMLFormatParser, LongMarkupWithoutEndsIsReadInOnePass)
{
    // 40000 rounds give 440000 characters of opening tags without an end tag. Searching the rest
    // of the text anew for each of them would take time that grows with the square of the length.
    std::wstring fragment;
    for (int i = 0; i < 40000; ++i)
        fragment += L"<p><td><h1>";
    fragment += L"<b>end";
    ASSERT_TRUE(m_parser.PaserHtml(L"<!--StartFragment-->" + fragment + L"<!--EndFragment-->"));
    // The cut to 100 characters keeps a failure message readable.
    EXPECT_EQ("0:-1:end", Items(m_parser).substr(0, 100));
}

TEST_F(HTMLFormatParser, OneProductionAtATime)
{
    const char* const kFunctions[] = {"BeginProduceHtml", "AddTextToHtml", "AddImageToHtml", "EndProduceHtml"};
    size_t nBefore[4];
    for (int i = 0; i < 4; ++i)
        nBefore[i] = Reports(kFunctions[i]);
    // Three calls without a Begin: the text and the picture are dropped, and EndProduceHtml
    // returns false and leaves its output string as it was.
    std::string html = "untouched";
    m_parser.AddTextToHtml(L"lost");
    m_parser.AddImageToHtml(L"C:\\a.png", false, 0);
    EXPECT_FALSE(m_parser.EndProduceHtml(html));
    EXPECT_EQ("untouched", html);
    EXPECT_TRUE(m_parser.BeginProduceHtml());
    // A second Begin is refused but does not end the production that is open, so "kept" still
    // lands in it.
    EXPECT_FALSE(m_parser.BeginProduceHtml());
    m_parser.AddTextToHtml(L"kept");
    EXPECT_TRUE(m_parser.EndProduceHtml(html));
    EXPECT_NE(std::string::npos, html.find("kept"));
    EXPECT_EQ(std::string::npos, html.find("lost"));
    EXPECT_EQ(std::string::npos, html.find("a.png"));
    // Each of the four functions was misused exactly once above, hence one more report for each.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(nBefore[i] + 1, Reports(kFunctions[i])) << kFunctions[i];
}

// A plain TEST, without the fixture, whose own m_parser would be a second instance alive at the
// same time.
TEST(HTMLFormatParserSingleton, TheInstanceIsPublishedWhileItLives)
{
    {
        CHTMLFormatParser parser;
        EXPECT_EQ(&parser, CHTMLFormatParser::GetSingleton());
    }
    EXPECT_EQ(nullptr, CHTMLFormatParser::GetSingleton());
}

} // namespace
