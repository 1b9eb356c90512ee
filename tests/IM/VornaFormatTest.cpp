/*
 * Runs the message markup through its three conversions: markup to display HTML, editor HTML to
 * markup, and markup to editor HTML plus a map of items keyed by element id. Tables of input and
 * expected output drive the first two, and the hostile table's results also pass a small tag
 * scanner that judges the HTML independently of the expected string. The other tests cover stamps,
 * element ids and tag parsing, and the page content a show control builds from chat texts and list
 * items.
 */
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/ChatBase/VornaFormat.h"
#include "IM/ChatBase/WebRichShowCtrl.h"
#include "IMTestSupport.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string U8(const std::wstring& text)
{
    return appWideToAnsi(text, CP_UTF8);
}

const wchar_t kFolder[] = L"C:\\Vorna\\";

std::wstring Display(const std::wstring& markup, const std::wstring& safePage = L"", bool bCheckFlash = false)
{
    stVornaDisplay display;
    display.programFolder = kFolder;
    display.safeLinkPage = safePage;
    display.bCheckFlash = bCheckFlash;
    return ReadVornaFormatForDisplay(markup, display);
}

std::wstring Link(const std::wstring& href, const std::wstring& text)
{
    return L"<a href=\"" + href + L"\" target=_blank style=\"color:#0000ff\">" + text + L"</a>";
}

TEST(VornaFormat, TheDisplayReaderGivesEachTagAndLinkItsHtml)
{
    struct Case {
        const wchar_t* markup;
        std::wstring html;
    };
    // Face 3 is shown as resource 1003. Size 0_0 leaves width and height out, while 7_ reads as
    // width 7 and height 0 and writes both. A size without an underscore, as in (100/), drops the
    // picture but keeps the text around it. In a(b).gif(10_20/) the last opening parenthesis
    // starts the size.
    const Case kCases[] = {
        {L"[S]3(0_0/)[/S]", L"<img src=\"res://C:\\Vorna\\Smileset.dll/GIF/1003\">"},
        {L"[S]3(24_24/)[/S]", L"<img src=\"res://C:\\Vorna\\Smileset.dll/GIF/1003\" width=24 height=24>"},
        {L"x[I]http://h/a.jpg(100/)[/I]after", L"xafter"},
        {L"[I]http://h/a(b).gif(10_20/)[/I]", L"<img src=\"http://h/a(b).gif\" width=10 height=20>"},
        {L"[I]http://h/a.gif(7_/)[/I]", L"<img src=\"http://h/a.gif\" width=7 height=0>"},
        {L"a<BR>b&nbsp;c", L"a<BR>b&nbsp;c"},
        {L"<B>fat</B><font color=red size=3>r</font>", L"<B>fat</B><font color=\"red\" size=\"3\">r</font>"},
        {L"www.x.com&nbsp;word", Link(L"http://www.x.com", L"www.x.com") + L"&nbsp;word"},
        {L"HTTPS://x.com/a?b=1", Link(L"HTTPS://x.com/a?b=1", L"HTTPS://x.com/a?b=1")},
        {L"[/VnT]", L"[/VnT]"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(U8(c.html), U8(Display(c.markup))) << U8(c.markup);
    // The link-check page gets the link percent-encoded.
    EXPECT_EQ(U8(Link(L"http://check/p?url=www.x.com%2F%3Fq%3D1%26b%3D%25%23", L"www.x.com/?q=1&b=%#") + L"&nbsp;w"),
              U8(Display(L"www.x.com/?q=1&b=%#&nbsp;w", L"http://check/p")));
}

// Every element of display HTML is one the display keeps, no attribute is
// an event, and every address is a web or face one.
std::string Active(const std::wstring& html)
{
    static const wchar_t* const kKept[] = {L"a", L"img", L"b", L"i", L"u", L"strong", L"em", L"font", L"br"};
    for (size_t at = html.find(L'<'); at != std::wstring::npos; at = html.find(L'<', at + 1)) {
        const size_t end = html.find(L'>', at);
        if (end == std::wstring::npos)
            return "an open tag";
        std::wstring tag = html.substr(at + 1, end - at - 1);
        for (wchar_t& c : tag)
            c = static_cast<wchar_t>(towlower(c));
        // The name runs from after a leading slash to the first space: "/font" gives "font" and
        // "img src=..." gives "img". A tag written "br/" would keep its slash and count as a
        // foreign element.
        const std::wstring name = tag.substr(tag[0] == L'/' ? 1 : 0, tag.find(L' ') == std::wstring::npos ? std::wstring::npos : tag.find(L' ') - (tag[0] == L'/' ? 1 : 0));
        bool bKept = false;
        for (const wchar_t* pszKept : kKept)
            bKept = bKept || name == pszKept;
        if (!bKept)
            return "element " + U8(name);
        // Outside quotes, no event attribute.
        std::wstring outside;
        bool bQuoted = false;
        for (wchar_t c : tag) {
            if (c == L'"')
                bQuoted = !bQuoted;
            else if (!bQuoted)
                outside += c;
        }
        if (outside.find(L" on") != std::wstring::npos)
            return "an event in " + U8(tag);
        for (const wchar_t* pszAttr : {L"href=\"", L"src=\""}) {
            const size_t value = tag.find(pszAttr);
            if (value == std::wstring::npos)
                continue;
            const std::wstring address = tag.substr(value + wcslen(pszAttr));
            if (address.compare(0, 7, L"http://") != 0 && address.compare(0, 8, L"https://") != 0 &&
                address.compare(0, 6, L"res://") != 0)
                return "an address in " + U8(tag);
        }
    }
    return "";
}

TEST(VornaFormat, HostileMarkupShowsNothingActive)
{
    struct Case {
        const wchar_t* markup;
        std::wstring html;
    };
    // A script loses its content along with its tags, while the iframe and the javascript link
    // lose their tags and keep the t inside. A '<' that no '>' follows becomes &lt;. Quotes inside
    // a value become &quot;, since a raw one would end the attribute.
    const Case kCases[] = {
        {L"<img src=x onerror=alert(1)>t", L"t"},
        {L"<a href=\"javascript:alert(1)\">t</a>", L"t"},
        {L"<scr<script></script>ipt>alert(1)</script>ok", L"ok"},
        {L"<SCRIPT src=http://e/x.js></SCRIPT>ok", L"ok"},
        {L"[I]javascript:alert(1)(1_1/)[/I]", L""},
        {L"[I]file:///C:/x.gif(1_1/)[/I]", L""},
        {L"[I]http://h/a\" onerror=\"x(1_1/)[/I]", L"<img src=\"http://h/a&quot; onerror=&quot;x\" width=1 height=1>"},
        {L"file://C:/x.txt", L"file://C:/x.txt"},
        {L"ftp.x.com", L"ftp.x.com"},
        {L"[F]http://v/x.swf(1_1/)[/F]", L"[Flash：" + Link(L"http://v/x.swf", L"http://v/x.swf") + L"]"},
        {L"[M]C:\\x.wmv(1_1/)[/M]", L"[媒体：C:\\x.wmv]"},
        {L"<font color=\"red\" onmouseover=\"x\">t</font>", L"<font color=\"red\">t</font>"},
        {L"<font face='a\"b'>t", L"<font face=\"a&quot;b\">t"},
        {L"<iframe src=http://e/>t</iframe>", L"t"},
        {L"a<b", L"a&lt;b"},
        {L"<object data=x>", L""},
    };
    for (const Case& c : kCases) {
        const std::wstring html = Display(c.markup);
        EXPECT_EQ(U8(c.html), U8(html)) << U8(c.markup);
        EXPECT_EQ("", Active(html)) << U8(c.markup);
    }
    // The same markup gives a link in the table, where the flash check is off. IsVornaFlashUrl
    // answers false for this address in StampsAndElementIds.
    EXPECT_EQ(U8(L"[不支持的Flash地址：http://v/x.swf]"), U8(Display(L"[F]http://v/x.swf(1_1/)[/F]", L"", true)));
}

TEST(VornaFormat, TheWriterKeepsOnlyWhatTheEditorMade)
{
    WebEditItemMap items;
    items[L"P1"] = {5, 6, L"http://p/a.gif"};
    items[L"F1"] = {1, 1, L"x.swf"};
    items[L"M1"] = {2, 3, L"http://m/a.wmv"};
    struct Case {
        const wchar_t* html;
        std::wstring markup;
        bool bCheckFlash;
    };
    // Two rows of the table point into this string, so it must live as long as they do.
    const std::wstring flash = L"<OBJECT id=F1 type=\"application/x-shockwave-flash\"></OBJECT>";
    // The size comes from the element's style (30_40) or attributes (7_8), otherwise from the item
    // (5_6). A picture with an unknown id or none vanishes unless it is a face, whose number is
    // the resource less 1000; 999 gives nothing. The refusal says flash for markup typed as text
    // and Flash for an element, and both spellings are compared exactly.
    const Case kCases[] = {
        {L"<P>line</P><P align=center>x</P>", L"line<P align=center>x</P>", false},
        {L"<U>u</U><B>b</B><I>i</I>", L"u<B>b</B><I>i</I>", false},
        {L"<A href=x>text</A>", L"text", false},
        {L"<script>alert(1)</script>ok", L"ok", false},
        {L"<IMG id=P1 src=\"http://p/a.gif\">", L"[I]http://p/a.gif(5_6/)[/I]", false},
        {L"<IMG style=\"WIDTH: 30px; HEIGHT: 40px\" id=P1 src=\"http://p/a.gif\">", L"[I]http://p/a.gif(30_40/)[/I]", false},
        {L"<IMG id=P1 width=7 height=8>", L"[I]http://p/a.gif(7_8/)[/I]", false},
        {L"<IMG id=Q src=\"http://p/a.gif\">|<IMG src=\"http://p/a.gif\">", L"|", false},
        {L"<IMG src=\"res://C:\\v\\Smileset.dll/GIF/1003\">", L"[S]3(0_0/)[/S]", false},
        {L"<IMG src=\"res://C:\\v\\Smileset.dll/GIF/999\">", L"", false},
        {L"[F]x.swf(1_1/)[/F]", L"[不支持的flash地址：x.swf]", true},
        {flash.c_str(), L"[不支持的Flash地址：x.swf]", true},
        {flash.c_str(), L"[F]x.swf(1_1/)[/F]", false},
        {L"<OBJECT id=M1 type=\"application/x-oleobject\"></OBJECT>", L"[M]http://m/a.wmv(2_3/)[/M]", false},
        {L"<OBJECT id=M1 type=\"text/plain\"></OBJECT>", L"", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(U8(c.markup), U8(WriteVornaFormat(c.html, items, c.bCheckFlash))) << U8(c.html);
}

TEST(VornaFormat, TheEditorReaderMakesElementsAndTheirItems)
{
    int nIds = 0;
    const auto newId = [&](std::wstring& id) {
        id = L"ID" + std::to_wstring(++nIds);
        return nIds < 5;
    };
    WebEditItemMap items;
    // The picture x(1/) has no valid size and takes no id, so the flash gets ID3. The fifth
    // request, for late.gif, fails and ends the reading, which is why the result holds neither
    // that picture nor the word tail.
    const std::wstring html = ReadVornaFormatForEditor(
        L"[VnT]2011-07-27 09:05:00[/VnT]a[S]3(24_24/)[/S][I]a(b).gif(10_20/)[/I][I]x(1/)[/I][F]f.swf(1_2/)[/F]"
        L"[M]m\".wmv(3_4/)[/M][I]late.gif(1_1/)[/I]tail",
        kFolder, newId, items);
    EXPECT_EQ(U8(L"[VnT]2011-07-27 09:05:00[/VnT]a<img id=ID1 src=\"res://C:\\Vorna\\Smileset.dll/GIF/1003\" width=24 height=24>"
                 L"<img id=ID2 src=\"a(b).gif\" width=10 height=20>"
                 L"<OBJECT id=ID3 width=\"1\" height=\"2\" classid=\"clsid:D27CDB6E-AE6D-11CF-96B8-444553540000\" "
                 L"type=\"application/x-shockwave-flash\">\r\n<param name=\"movie\" value=\"f.swf\">"
                 L"<param name=\"quality\" value=\"high\">\r\n</OBJECT>"
                 L"<OBJECT id=ID4 width=\"3\" height=\"4\" classid=\"clsid:22D6F312-B0F6-11D0-94AB-0080C74C7E95\" "
                 L"type=\"application/x-oleobject\">\r\n<param name=\"FileName\" value=\"m&quot;.wmv\">"
                 L"<param name=\"showcontrols\" value=\"1\"><param name=\"autostart\" value=\"0\">\r\n</OBJECT>"),
              U8(html));
    // This has to stop the test on failure, because operator[] below would insert an empty item
    // for a missing id.
    ASSERT_EQ(4u, items.size());
    EXPECT_EQ(L"3", items[L"ID1"].strSrc);
    EXPECT_EQ(L"a(b).gif", items[L"ID2"].strSrc);
    EXPECT_EQ(10u, items[L"ID2"].nWidth);
    EXPECT_EQ(20u, items[L"ID2"].nHeight);
    EXPECT_EQ(L"m\".wmv", items[L"ID4"].strSrc);
}

TEST(VornaFormat, StampsAndElementIds)
{
    stIMDateTime time;
    time.year = 2011, time.month = 7, time.day = 27, time.hour = 9, time.minute = 5, time.second = 0;
    const std::wstring stamp = FormatUpdateStamp(time);
    EXPECT_EQ(L"[VnT]2011-07-27 09:05:00[/VnT]", stamp);
    std::wstring at, body;
    ASSERT_TRUE(SplitUpdateStamp(stamp + L"body", at, body));
    EXPECT_EQ(L"2011-07-27 09:05:00", at);
    EXPECT_EQ(L"body", body);
    // "[/VnT]" at index 29 still ends a stamp, at 30 no longer.
    EXPECT_TRUE(SplitUpdateStamp(L"12345" + stamp, at, body));
    // "[VnT]" has 5 characters and the time 19, so the closing tag starts at index 24 of the
    // stamp; 5 or 6 characters in front move it to 29 or 30.
    EXPECT_FALSE(SplitUpdateStamp(L"123456" + stamp, at, body));
    EXPECT_FALSE(SplitUpdateStamp(L"body", at, body));
    const GUID guid = {0x12, 0x3, 0xBEEF, {0, 1, 2, 3, 4, 5, 6, 0xAB}};
    // The first two numbers are padded with spaces, not zeros. The last eight bytes are bare hex
    // digits with a dash after the second, so 5, 6 and 0xAB end as 56AB.
    EXPECT_EQ(L"{  12- 3-BEEF-01-23456AB}", FormatElementId(guid));
    stVornaTag fields;
    // A missing opening parenthesis still parses, with an empty source; a missing "/)" makes the
    // parse fail.
    EXPECT_TRUE(ReadVornaTag(L"[I]noparen_/)[/I]", fields));
    EXPECT_EQ(L"", fields.source);
    EXPECT_FALSE(ReadVornaTag(L"[I]noparen_[/I]", fields));
    EXPECT_FALSE(IsVornaFlashUrl(L"http://v/x.swf"));
}

class CTestShowCtrl : public CWebRichShowCtrl {
protected:
    std::wstring PictureFolder() override { return L"C:\\u%1\\SRImage\\"; }
};

std::wstring Chat(const std::wstring& body)
{
    CHARFORMATW format = {};
    format.cbSize = sizeof(format);
    // The height is in twips, twenty to a point, so 200 becomes the 10pt expected below.
    format.yHeight = 200;
    format.crTextColor = RGB(1, 2, 3);
    format.dwEffects = CFE_BOLD;
    wcscpy(format.szFaceName, L"宋体");
    return FormatChatText(format, body);
}

TEST(WebRichShowCtrl, ChatTextsBecomeParagraphs)
{
    CTestShowCtrl ctrl;
    ctrl.m_bSafeLink = false;
    // The 2 becomes two leading &nbsp;. The blank gives one more and the tab four, hence five in a
    // row before the c. Of the four picture names the one with 32 hex digits is accepted, and its
    // ?3 is cut off.
    ctrl.AddMsgUBB(Chat(L"a<b> \tc\n【/2060】【/2010】【/5】【i0123456789abcdef0123456789abcdef.img?3】【iab.gif?3】"
                        L"【i..\\x.gif】【iC:\\x.gif】www.x.cn/<i>"),
                   2);
    wchar_t sz[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring folder = sz;
    folder = folder.substr(0, folder.rfind(L'\\') + 1);
    const std::wstring face = L"<img style=\"border:0px\" title=\"双击可查看原图\" src=\"res://" + folder + L"Smileset.dll/";
    EXPECT_EQ(U8(L"<b><p style=\"line-height:12pt;font-family:宋体;font-size:10pt;color:#010203\" class=\"msg\">&nbsp;&nbsp;"
                 L"a&#60;b&#62;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;c<br>" +
                 face + L"2/2060\">" + face + L"GIF/2010\">" + face + L"GIF/1005\">"
                 L"<img style=\"border:0px\" title=\"双击可查看原图\" "
                 L"src=\"C:\\u%251\\SRImage\\0123456789abcdef0123456789abcdef.img\">" +
                 // Names that are no picture file of ours show the broken picture.
                 face + L"2/2051\">" + face + L"2/2051\">" + face + L"2/2051\">" +
                 Link(L"http://www.x.cn/&lt;i&gt;", L"www.x.cn/&#60;i&#62;") + L"</p></b>"),
              U8(ctrl.GetPageContent()));
}

TEST(WebRichShowCtrl, ListItemsCloseOnlyAfterAParagraph)
{
    LoadAppResources();
    CTestShowCtrl ctrl;
    ctrl.InitPageTemplate();
    // Two openings in a row give two <li> with ids 0 and 1 and no closing tag between them, as no
    // paragraph has come yet. After the title line the next opening first writes </li>. The
    // splitter counts as a paragraph too, so the first end call closes its item and the second
    // adds nothing.
    ctrl.AddListItemBegin(true);
    ctrl.AddListItemBegin(true);
    ctrl.AddTitleLine(L"t", 0, 9, L"Arial", false, true, false, true, RGB(255, 0, 0));
    ctrl.AddListItemBegin(false);
    ctrl.AddSpliter();
    ctrl.AddListItemEnd();
    ctrl.AddListItemEnd();
    ctrl.AddVornaFormatString(L"<script>x</script>a<BR>b", 1, 9, L"Arial", 0, false, false, true, false);
    EXPECT_EQ(U8(L"<li id=\"0\"><li id=\"1\"><i><p style=\"line-height:11pt;font-family:Arial;font-size:9pt;color:#ff0000\" "
                 L"class=\"tittle\">t</p></i></li><li><p class=\"spliter\" style=\"background:#8ec3eb;width:100%;height:1px;"
                 L"overflow:hidden\"></p></li>"
                 L"<u><p style=\"line-height:11pt;font-family:Arial;font-size:9pt;color:#000000\" class=\"msg\">&nbsp;"
                 L"a<BR>b</p></u>"),
              U8(ctrl.GetPageContent()));
}

} // namespace
