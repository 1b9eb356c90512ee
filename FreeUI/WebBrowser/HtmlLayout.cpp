/*
 * Turns an HTML page into text with runs, paragraphs, links and pictures, and shows it in a rich
 * edit. LayOutHtml parses the page with libxml2, CLayoutWalker collects the layout from the node
 * tree, CRtfWriter makes one RTF stream of it, and WriteIntoEdit sends that and then marks links
 * and inserts pictures. Positions are character indexes into the layout's text and are used
 * unchanged in the edit, so both must count alike: a break, a tab and a picture's placeholder are
 * one character each.
 */
#include "FreeUI/WebBrowser/HtmlLayout.h"

#include "FreeUI/WebBrowser/WebAddress.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cwctype>
#include <memory>

namespace {

// Deeper nesting is not descended into: the walk recurses.
const int kMaxDepth = 200;
// A twip is a twentieth of a point, so this is 18 points or a quarter of an inch per level.
const int kListIndentTwips = 360;
// Unicode's object replacement character; it takes the place of a picture's placeholder space once
// the edit has accepted the picture.
const wchar_t kObjectChar = 0xFFFC;

std::string ToUtf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    // The first call only asks for the number of bytes, the second fills them in. The length is
    // passed explicitly, so no terminating null is counted.
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(std::max(n, 0)), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring FromUtf8(const xmlChar* psz)
{
    if (!psz || !*psz)
        return L"";
    const char* p = reinterpret_cast<const char*>(psz);
    int n = ::MultiByteToWideChar(CP_UTF8, 0, p, -1, nullptr, 0);
    // The count includes the terminating null because the length was given as -1: 1 means no text
    // and 0 means the conversion failed.
    if (n <= 1)
        return L"";
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, p, -1, &out[0], n);
    // Cuts off the terminator that the conversion wrote: "abc" gives n = 4 and a string of 3.
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

std::wstring Lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

std::wstring Trim(const std::wstring& text)
{
    size_t b = text.find_first_not_of(L" \t\r\n");
    // For a text of blanks alone, substr below would be called with npos and throw.
    if (b == std::wstring::npos)
        return L"";
    return text.substr(b, text.find_last_not_of(L" \t\r\n") - b + 1);
}

std::wstring Attribute(xmlNode* pNode, const char* pszName)
{
    // xmlGetProp returns a copy that must be freed here. A missing attribute gives null, which
    // FromUtf8 turns into an empty string, so callers see no difference between missing and empty.
    xmlChar* pValue = xmlGetProp(pNode, reinterpret_cast<const xmlChar*>(pszName));
    std::wstring value = FromUtf8(pValue);
    xmlFree(pValue);
    return value;
}

// For the places where an attribute that is present but empty must be told from a missing one.
bool HasAttribute(xmlNode* pNode, const char* pszName)
{
    return xmlHasProp(pNode, reinterpret_cast<const xmlChar*>(pszName)) != nullptr;
}

struct stNamedColour {
    const wchar_t* pszName;
    COLORREF cr;
};

const stNamedColour kColours[] = {
    {L"black", RGB(0, 0, 0)},       {L"white", RGB(255, 255, 255)}, {L"red", RGB(255, 0, 0)},
    {L"green", RGB(0, 128, 0)},     {L"blue", RGB(0, 0, 255)},      {L"yellow", RGB(255, 255, 0)},
    {L"gray", RGB(128, 128, 128)},  {L"grey", RGB(128, 128, 128)},  {L"silver", RGB(192, 192, 192)},
    {L"maroon", RGB(128, 0, 0)},    {L"navy", RGB(0, 0, 128)},      {L"purple", RGB(128, 0, 128)},
    {L"orange", RGB(255, 165, 0)},  {L"teal", RGB(0, 128, 128)},    {L"lime", RGB(0, 255, 0)},
};

// Accepts #rrggbb, #rgb or a name from kColours, in either case and with blanks around it. On
// false, cr is left untouched, so callers may pass a variable they have not set.
bool ParseColour(const std::wstring& value, COLORREF& cr)
{
    std::wstring v = Lower(Trim(value));
    if (v.size() == 7 && v[0] == L'#' && v.find_first_not_of(L"0123456789abcdef", 1) == std::wstring::npos) {
        unsigned long n = std::wcstoul(v.c_str() + 1, nullptr, 16);
        // The page writes red first while a COLORREF keeps red in its lowest byte, so the channels
        // are taken apart: #ff8000 becomes RGB(255, 128, 0).
        cr = RGB((n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF);
        return true;
    }
    if (v.size() == 4 && v[0] == L'#' && v.find_first_not_of(L"0123456789abcdef", 1) == std::wstring::npos) {
        unsigned long n = std::wcstoul(v.c_str() + 1, nullptr, 16);
        // A single digit stands for the same digit twice, which is what multiplying by 17 does:
        // #f80 gives 15 * 17 = 255, 8 * 17 = 136 and 0.
        cr = RGB(((n >> 8) & 0xF) * 17, ((n >> 4) & 0xF) * 17, (n & 0xF) * 17);
        return true;
    }
    for (const stNamedColour& colour : kColours) {
        if (v == colour.pszName) {
            cr = colour.cr;
            return true;
        }
    }
    return false;
}

// "12pt", "16px", "9" (points) as twips; 0 when unreadable.
int ParseCssSize(const std::wstring& value)
{
    std::wstring v = Lower(Trim(value));
    wchar_t* pEnd = nullptr;
    double d = std::wcstod(v.c_str(), &pEnd);
    // The limit of 200 applies to the number as written, before its unit is taken into account.
    if (pEnd == v.c_str() || d <= 0 || d > 200)
        return 0;
    std::wstring unit = Trim(pEnd);
    // CSS counts 96 pixels to the inch and there are 72 points: 16px is 12 points.
    if (unit == L"px")
        d *= 0.75;
    else if (!unit.empty() && unit != L"pt")
        return 0;
    // Twenty twips to the point, rounded to the nearest: 16px ends as 240, 10.5pt as 210.
    return static_cast<int>(d * 20 + 0.5);
}

// The <font size> steps 1 to 7 in points.
int FontSizeTwips(const std::wstring& value)
{
    static const int kPoints[] = {8, 10, 12, 14, 18, 24, 36};
    std::wstring v = Trim(value);
    if (v.empty())
        return 0;
    int n = static_cast<int>(std::wcstol(v.c_str(), nullptr, 10));
    // A signed size is relative to step 3, HTML's normal size: "+1" gives step 4, 14 points, 280
    // twips. "-5" gives -2, which the clamp below raises to step 1, 160 twips.
    if (v[0] == L'+' || v[0] == L'-')
        n += 3;
    n = std::min(std::max(n, 1), 7);
    return kPoints[n - 1] * 20;
}

// The inline style declarations, property names lowered.
std::vector<std::pair<std::wstring, std::wstring>> StyleDeclarations(const std::wstring& style)
{
    std::vector<std::pair<std::wstring, std::wstring>> out;
    size_t at = 0;
    while (at < style.size()) {
        // The last declaration needs no semicolon; the rest of the string is taken then.
        size_t end = style.find(L';', at);
        if (end == std::wstring::npos)
            end = style.size();
        std::wstring declaration = style.substr(at, end - at);
        size_t colon = declaration.find(L':');
        // Split at the first colon, so the value may contain others. A piece without a colon is
        // dropped, and the value keeps its case: "Color: Red; x" yields only "color" with "Red".
        if (colon != std::wstring::npos)
            out.emplace_back(Lower(Trim(declaration.substr(0, colon))), Trim(declaration.substr(colon + 1)));
        at = end + 1;
    }
    return out;
}

// What the walker does with a node. kSkip drops it with all it contains, kUnwrap drops the element
// but walks its children, and kInline only hands its format down. The remaining element kinds
// break lines or add characters of their own; kText is a node that holds text rather than an
// element.
enum class eTag { kSkip, kUnwrap, kBlock, kInline, kBreak, kRule, kPicture, kList, kListItem, kRow, kCell, kText };

struct stTagKind {
    const char* pszName;
    eTag kind;
};

const stTagKind kTags[] = {
    {"script", eTag::kSkip},   {"style", eTag::kSkip},    {"head", eTag::kSkip},      {"title", eTag::kSkip},
    {"iframe", eTag::kSkip},   {"frame", eTag::kSkip},    {"frameset", eTag::kSkip},  {"noframes", eTag::kSkip},
    {"object", eTag::kSkip},   {"embed", eTag::kUnwrap},  {"applet", eTag::kSkip},    {"param", eTag::kUnwrap},
    {"input", eTag::kSkip},    {"button", eTag::kSkip},   {"select", eTag::kSkip},    {"textarea", eTag::kSkip},
    {"noscript", eTag::kSkip}, {"svg", eTag::kSkip},      {"math", eTag::kSkip},      {"audio", eTag::kSkip},
    {"video", eTag::kSkip},    {"canvas", eTag::kSkip},   {"template", eTag::kSkip},  {"meta", eTag::kSkip},
    {"link", eTag::kSkip},     {"base", eTag::kSkip},     {"bgsound", eTag::kUnwrap},   {"marquee", eTag::kInline},
    {"p", eTag::kBlock},       {"div", eTag::kBlock},     {"h1", eTag::kBlock},       {"h2", eTag::kBlock},
    {"h3", eTag::kBlock},      {"h4", eTag::kBlock},      {"h5", eTag::kBlock},       {"h6", eTag::kBlock},
    {"center", eTag::kBlock},  {"blockquote", eTag::kBlock}, {"pre", eTag::kBlock},   {"table", eTag::kBlock},
    {"form", eTag::kBlock},    {"address", eTag::kBlock}, {"dl", eTag::kBlock},       {"dt", eTag::kBlock},
    {"dd", eTag::kBlock},      {"br", eTag::kBreak},      {"hr", eTag::kRule},        {"img", eTag::kPicture},
    {"ul", eTag::kList},       {"ol", eTag::kList},       {"li", eTag::kListItem},    {"tr", eTag::kRow},
    {"td", eTag::kCell},       {"th", eTag::kCell},
};

eTag KindOf(const xmlNode* pNode)
{
    if (pNode->type == XML_TEXT_NODE || pNode->type == XML_CDATA_SECTION_NODE)
        return eTag::kText;
    // Comments and other nodes that are neither text nor elements show nothing.
    if (pNode->type != XML_ELEMENT_NODE)
        return eTag::kSkip;
    const char* pszName = reinterpret_cast<const char*>(pNode->name);
    for (const stTagKind& tag : kTags) {
        if (_stricmp(pszName, tag.pszName) == 0)
            return tag.kind;
    }
    // A tag missing from the table is treated as inline, so the text inside an unknown element is
    // still shown.
    return eTag::kInline;
}

// One open list. The walker keeps these on a stack, so a nested list counts for itself and the
// outer one goes on with its own number afterwards.
struct stList {
    bool bOrdered = false;
    bool bMarkers = true;
    int nNext = 1;
};

// What the page's style sheets say of list markers: only rules whose
// selector is the bare tag name count, as the pages we write use them.
struct stListSheet {
    bool bNoListMarkers = false;  // ul and ol
    bool bNoItemMarkers = false;  // li

    void Read(const std::wstring& sheet)
    {
        // Takes each "{" with the next "}" as one rule. An opening brace without a closing one
        // ends the reading, and what was found before it stays.
        for (size_t nOpen = sheet.find(L'{'); nOpen != std::wstring::npos; nOpen = sheet.find(L'{', nOpen + 1)) {
            const size_t nClose = sheet.find(L'}', nOpen);
            if (nClose == std::wstring::npos)
                return;
            // The selectors begin after the previous rule's closing brace, or at the start of the
            // sheet for the first rule.
            const size_t nStart = sheet.rfind(L'}', nOpen);
            const std::wstring selectors = Lower(sheet.substr(nStart == std::wstring::npos ? 0 : nStart + 1,
                                                             nOpen - (nStart == std::wstring::npos ? 0 : nStart + 1)));
            const std::wstring body = Lower(sheet.substr(nOpen + 1, nClose - nOpen - 1));
            // Only this spelling counts, with no blank after the colon, just as List and ListItem
            // test an inline style.
            if (body.find(L"list-style-type:none") == std::wstring::npos)
                continue;
            // The "<=" lets the piece after the last comma have its turn; nFrom then becomes size
            // + 1 and the loop ends. "ul, li" gives "ul" and then "li", setting both flags.
            for (size_t nFrom = 0; nFrom <= selectors.size();) {
                size_t nComma = selectors.find(L',', nFrom);
                if (nComma == std::wstring::npos)
                    nComma = selectors.size();
                const std::wstring selector = Trim(selectors.substr(nFrom, nComma - nFrom));
                // The flags are only ever switched on, so several style elements add up and a
                // later rule does not bring the markers back.
                bNoListMarkers = bNoListMarkers || selector == L"ul" || selector == L"ol";
                bNoItemMarkers = bNoItemMarkers || selector == L"li";
                nFrom = nComma + 1;
            }
        }
    }

    // Every style element of the page, wherever the parser put it, as deep
    // as the layout walks.
    void ReadPage(const xmlNode* pNode, int nDepth = 0)
    {
        // Siblings are handled in the loop and only children recurse, so the depth limit bounds
        // the stack however long the page is.
        for (; pNode && nDepth < kMaxDepth; pNode = pNode->next) {
            if (pNode->type != XML_ELEMENT_NODE)
                continue;
            if (_stricmp(reinterpret_cast<const char*>(pNode->name), "style") == 0) {
                for (const xmlNode* pText = pNode->children; pText; pText = pText->next) {
                    if (pText->content)
                        Read(FromUtf8(pText->content));
                }
                continue;
            }
            ReadPage(pNode->children, nDepth + 1);
        }
    }
};

// The parsed tree belongs to libxml2 and has to be released with its own function, not with
// delete.
struct stDocDeleter {
    void operator()(xmlDoc* pDoc) const { xmlFreeDoc(pDoc); }
};

// Walks the nodes in document order and appends to m_out. The character format is handed down as a
// parameter and so ends with its element, while indent, alignment, open lists and preformatting
// are members that the method changing them must put back. Text waits in m_pending until Flush
// makes a run of it, and Cp() counts only written text: flush before taking a position.
class CLayoutWalker {
public:
    explicit CLayoutWalker(const stWebLayoutContext& context) : m_ctx(context) {}

    stWebLayout Run(xmlNode* pRoot)
    {
        // Gives position 0 a paragraph even if the page never opens a block. A block at the very
        // start replaces it.
        NewParagraph(0, PFA_LEFT);
        // The whole page is searched for style sheets before the walk, since one may stand behind
        // the lists it applies to. A null root is allowed: both walks end at once.
        m_sheet.ReadPage(pRoot);
        Walk(pRoot, m_ctx.defaultFormat, 0);
        Flush();
        // The text services fold a last paragraph break into the end of
        // the document.
        if (!m_out.runs.empty() && m_out.runs.back().bBreak) {
            // The run and its character go together, so that the last run still ends where the
            // text ends.
            m_out.runs.pop_back();
            m_out.text.pop_back();
        }
        // Moves the result out, so a walker is good for one page.
        return std::move(m_out);
    }

private:
    void Walk(xmlNode* pNode, const stWebFormat& format, int nDepth)
    {
        // Full() is asked before each sibling at every level, so a page that reaches its limit
        // winds up without a special exit.
        for (xmlNode* p = pNode; p && !Full(); p = p->next) {
            if (nDepth < kMaxDepth)
                Visit(p, format, nDepth);
        }
    }

    void Visit(xmlNode* pNode, const stWebFormat& inherited, int nDepth)
    {
        eTag kind = KindOf(pNode);
        if (kind == eTag::kSkip)
            return;
        // The parser does not know these as empty and nests what follows
        // them inside: drop the element, keep its children.
        if (kind == eTag::kUnwrap) {
            Walk(pNode->children, inherited, nDepth + 1);
            return;
        }
        if (kind == eTag::kText) {
            AddText(FromUtf8(pNode->content), inherited);
            return;
        }
        // Text in front of the element has to become a run first; otherwise cpStart would fall
        // before it.
        Flush();
        long cpStart = Cp();
        stWebFormat format = inherited;
        // Changes a copy, so the siblings that follow still get the inherited format.
        ApplyElement(pNode, format);
        std::wstring tag = FromUtf8(pNode->name);
        switch (kind) {
        case eTag::kBreak:
            Break();
            break;
        case eTag::kRule:
            Rule();
            break;
        case eTag::kPicture:
            Picture(pNode, format);
            break;
        case eTag::kList:
            List(pNode, format, nDepth, tag == L"ol");
            break;
        case eTag::kListItem:
            ListItem(pNode, format, nDepth);
            break;
        case eTag::kRow:
            // A table row becomes one line with tabs between its cells: cells a, b and c give "a",
            // tab, "b", tab, "c" and a break.
            EndLine();
            m_bFirstCell = true;
            Walk(pNode->children, format, nDepth + 1);
            EndLine();
            break;
        case eTag::kCell:
            // The tab goes in front of a cell instead of behind it, so the last cell leaves none
            // at the line's end.
            if (!m_bFirstCell)
                AddRaw(L"\t", format);
            m_bFirstCell = false;
            // Drops the blanks that the page's source has between two cells; they would otherwise
            // follow the tab.
            m_bPendingSpace = false;
            Walk(pNode->children, format, nDepth + 1);
            break;
        case eTag::kBlock:
            Block(pNode, format, nDepth, tag);
            break;
        default:
            Walk(pNode->children, format, nDepth + 1);
            break;
        }
        // Brings the element's last text into m_out.text, so that its end can be measured below.
        Flush();
        std::wstring id = Attribute(pNode, "id");
        if (!id.empty())
            m_out.elements.push_back({id, tag, cpStart, TrimmedEnd(cpStart)});
    }

    void ApplyElement(xmlNode* pNode, stWebFormat& format)
    {
        std::wstring tag = FromUtf8(pNode->name);
        if (tag == L"b" || tag == L"strong" || tag == L"th")
            format.bBold = true;
        else if (tag == L"i" || tag == L"em" || tag == L"cite")
            format.bItalic = true;
        else if (tag == L"u" || tag == L"ins")
            format.bUnderline = true;
        else if (tag.size() == 2 && tag[0] == L'h' && tag[1] >= L'1' && tag[1] <= L'6') {
            static const int kHeadingPoints[] = {24, 18, 14, 12, 10, 8};
            format.bBold = true;
            // The digit picks the table entry: h1 has index 0 and gets 24 points, 480 twips; h3
            // gets 14 points, 280 twips.
            format.nTwips = kHeadingPoints[tag[1] - L'1'] * 20;
        } else if (tag == L"font") {
            COLORREF cr;
            if (ParseColour(Attribute(pNode, "color"), cr))
                format.crText = cr;
            std::wstring face = Trim(Attribute(pNode, "face"));
            // Only the first of several faces is used: "Arial,Verdana" gives "Arial". With no
            // comma, find returns npos and substr keeps the whole name.
            if (!face.empty())
                format.face = face.substr(0, face.find(L','));
            if (int nTwips = FontSizeTwips(Attribute(pNode, "size")))
                format.nTwips = nTwips;
        } else if (tag == L"a" && HasAttribute(pNode, "href")) {
            OpenLink(Attribute(pNode, "href"), format);
        }
        // Applied after the tag's own effect, so an inline style overrides it: a heading with
        // font-weight normal is not bold.
        ApplyStyle(Attribute(pNode, "style"), format);
    }

    void ApplyStyle(const std::wstring& style, stWebFormat& format)
    {
        // Declarations take effect in the order written, so a later one wins. A colour or size
        // that cannot be read leaves the format as it was.
        for (const auto& d : StyleDeclarations(style)) {
            std::wstring value = Lower(d.second);
            COLORREF cr;
            if (d.first == L"color" && ParseColour(d.second, cr))
                format.crText = cr;
            else if (d.first == L"font-size" && ParseCssSize(d.second))
                format.nTwips = ParseCssSize(d.second);
            else if (d.first == L"font-family" && !Trim(d.second).empty()) {
                std::wstring face = Trim(d.second.substr(0, d.second.find(L',')));
                // Style sheets may put quotes around a font name, but the name given to the edit
                // must not contain them.
                face.erase(std::remove_if(face.begin(), face.end(), [](wchar_t c) { return c == L'"' || c == L'\''; }), face.end());
                format.face = face;
            } else if (d.first == L"font-weight")
                format.bBold = value == L"bold" || value == L"bolder" || std::wcstol(value.c_str(), nullptr, 10) >= 600;
            else if (d.first == L"font-style")
                format.bItalic = value == L"italic" || value == L"oblique";
            else if (d.first == L"text-decoration")
                format.bUnderline = value.find(L"underline") != std::wstring::npos;
        }
    }

    // Links lead to web pages or to the client's own "vorna://" commands;
    // anything else (file:, script, other schemes) stays plain text.
    void OpenLink(const std::wstring& href, stWebFormat& format)
    {
        std::wstring h = Trim(href);
        std::wstring target = WebAddress::ResolveWeb(m_ctx.base, h);
        // The prefix is 8 characters long and is compared in lower case; the size test asks for
        // something after it. The target keeps the case it was written in.
        if (target.empty() && Lower(h).compare(0, 8, L"vorna://") == 0 && h.size() > 8)
            target = h;
        if (target.empty())
            return;
        // The link starts with its first run: a space still pending before
        // it belongs to the text in front.
        m_out.links.push_back({target, -1, -1});
        // Runs carry this index, and ExtendLink uses it to find the entry. Links are only
        // appended, so the index stays valid; a link around no text keeps its -1 positions.
        format.nLink = static_cast<int>(m_out.links.size() - 1);
        format.bUnderline = true;
        format.crText = RGB(0, 0, 255);
    }

    void Block(xmlNode* pNode, const stWebFormat& format, int nDepth, const std::wstring& tag)
    {
        // Must come before the members change: the break it may add opens a paragraph with the
        // settings of the surrounding block.
        EndLine();
        std::wstring align = Lower(Trim(Attribute(pNode, "align")));
        // Without an align value of its own, the block keeps the alignment of the one around it.
        WORD wAlign = m_wAlign;
        if (tag == L"center" || align == L"center")
            wAlign = PFA_CENTER;
        else if (align == L"right")
            wAlign = PFA_RIGHT;
        else if (align == L"left")
            wAlign = PFA_LEFT;
        int nIndent = m_nIndent + (tag == L"blockquote" || tag == L"dd" ? kListIndentTwips : 0);
        // After these swaps the locals hold the outer values, and the same swaps below put them
        // back.
        std::swap(m_wAlign, wAlign);
        std::swap(m_nIndent, nIndent);
        bool bPre = m_bPre;
        // Blocks nested inside a pre stay preformatted; the saved value ends it with the outermost
        // one.
        m_bPre = m_bPre || tag == L"pre";
        NewParagraph(m_nIndent, m_wAlign);
        Walk(pNode->children, format, nDepth + 1);
        EndLine();
        m_bPre = bPre;
        std::swap(m_wAlign, wAlign);
        std::swap(m_nIndent, nIndent);
        // The EndLine above may have opened a paragraph here with the inner settings. This call
        // replaces it, so the text after the block gets the outer ones.
        NewParagraph(m_nIndent, m_wAlign);
    }

    void List(xmlNode* pNode, const stWebFormat& format, int nDepth, bool bOrdered)
    {
        EndLine();
        stList list;
        list.bOrdered = bOrdered;
        list.bMarkers = !m_sheet.bNoListMarkers && Lower(Attribute(pNode, "style")).find(L"list-style-type:none") == std::wstring::npos;
        // The first item takes this number: start="5" makes the markers "5. ", "6. " and so on.
        if (bOrdered && HasAttribute(pNode, "start"))
            list.nNext = static_cast<int>(std::wcstol(Attribute(pNode, "start").c_str(), nullptr, 10));
        m_lists.push_back(list);
        // Levels add up: an item in a list within a list is indented by 720 twips.
        m_nIndent += kListIndentTwips;
        Walk(pNode->children, format, nDepth + 1);
        m_nIndent -= kListIndentTwips;
        m_lists.pop_back();
        EndLine();
        NewParagraph(m_nIndent, m_wAlign);
    }

    void ListItem(xmlNode* pNode, const stWebFormat& format, int nDepth)
    {
        EndLine();
        // An item outside a list has nobody to indent it, so it adds the step itself; it gets no
        // marker.
        NewParagraph(m_lists.empty() ? m_nIndent + kListIndentTwips : m_nIndent, m_wAlign);
        long cpStart = Cp();
        bool bMarker = !m_sheet.bNoItemMarkers && Lower(Attribute(pNode, "style")).find(L"list-style-type:none") == std::wstring::npos;
        if (!m_lists.empty()) {
            stList& list = m_lists.back();
            if (list.bMarkers && bMarker) {
                stWebFormat marker = format;
                // The marker takes the item's font and colour, but does not become part of a link
                // or get underlined.
                marker.nLink = -1;
                marker.bUnderline = false;
                AddRaw(list.bOrdered ? std::to_wstring(list.nNext) + L". " : std::wstring(L"\x2022 "), marker);
            }
            // Counts an item whose marker is hidden too, so the next visible number is its true
            // place in the list.
            ++list.nNext;
        }
        Walk(pNode->children, format, nDepth + 1);
        // The item's last text may still be pending, and Cp() would not count it. The range starts
        // before the marker and ends before the closing break.
        Flush();
        stWebListItem item;
        item.cpMin = cpStart;
        item.cpMax = Cp();
        std::wstring id = Trim(Attribute(pNode, "id"));
        // Nine digits fit an int (999999999 is below 2147483647), so the conversion cannot
        // overflow. An id with other characters leaves nNumber at its default.
        if (!id.empty() && id.size() <= 9 && id.find_first_not_of(L"0123456789") == std::wstring::npos)
            item.nNumber = static_cast<int>(std::wcstol(id.c_str(), nullptr, 10));
        m_out.items.push_back(item);
        EndLine();
    }

    // Looks for the picture in a fixed order. If its source or the page's base is a web address,
    // only the web is considered; otherwise a module resource is tried and then a file in the
    // picture folders. A picture found nowhere adds nothing to the text.
    void Picture(xmlNode* pNode, const stWebFormat& format)
    {
        std::wstring src = Trim(Attribute(pNode, "src"));
        stWebPicture picture;
        picture.src = src;
        picture.nLink = format.nLink;
        if (WebAddress::IsWeb(src) || WebAddress::IsWeb(m_ctx.base)) {
            picture.url = WebAddress::ResolveWeb(m_ctx.base, src);
            // Each web picture laid out counts against the limit, even when the same address comes
            // twice.
            if (picture.url.empty() || m_nWebPictures >= m_ctx.nMaxWebPictures)
                return;
            ++m_nWebPictures;
            AddPictureRun(picture, format);
            return;
        }
        HMODULE hModule = nullptr;
        UINT nResID = 0;
        LPCSTR pszType = nullptr;
        if (m_ctx.resourcePicture && m_ctx.resourcePicture(src, hModule, nResID, pszType)) {
            picture.hModule = hModule;
            picture.nResID = nResID;
            picture.pszResType = pszType;
            AddPictureRun(picture, format);
            return;
        }
        picture.file = WebAddress::LocalPicture(src, m_ctx.pictureFolders);
        if (!picture.file.empty())
            AddPictureRun(picture, format);
    }

    // The picture takes its place once the text is written.
    void AddPictureRun(stWebPicture& picture, const stWebFormat& format)
    {
        if (!PrepareObject())
            return;
        RecordPicture(picture, format);
    }

    // Writes the space that stood before the object; false when the page is full.
    bool PrepareObject()
    {
        // The space must be pending text before the flush, so that it lands in front of the object
        // and Cp() then is the object's own place.
        EmitPendingSpace();
        Flush();
        return !Full();
    }

    void RecordPicture(stWebPicture& picture, const stWebFormat& format)
    {
        picture.cp = Cp();
        stWebRun run;
        run.cpMin = Cp();
        // The object takes one character, the space appended below; WriteIntoEdit relies on
        // finding it at picture.cp.
        run.cpMax = run.cpMin + 1;
        run.format = format;
        run.nPicture = static_cast<int>(m_out.pictures.size());
        m_out.runs.push_back(run);
        m_out.text += L' ';
        m_out.pictures.push_back(picture);
        m_bAtLineStart = false;
        // A picture inside a link belongs to the link's range, even if it is all the link
        // contains.
        ExtendLink(run);
    }

    void Rule()
    {
        EndLine();
        // The line is drawn as a picture file of the requested width. Without the callback, or
        // when it returns an empty path, only the line break remains.
        if (m_ctx.ruleFile) {
            std::wstring path = m_ctx.ruleFile(m_ctx.nRuleWidth);
            stWebPicture picture;
            picture.file = path;
            if (!path.empty())
                AddPictureRun(picture, m_ctx.defaultFormat);
        }
        EndLine();
    }

    void Break()
    {
        Flush();
        m_bPendingSpace = false;
        // Added even on an empty line, unlike in EndLine: two br elements after a text leave one
        // blank line.
        AddBreakRun();
    }

    // Ends the line unless it is empty.
    void EndLine()
    {
        Flush();
        // Blanks at the end of a line are dropped rather than carried over to the next.
        m_bPendingSpace = false;
        if (!m_bAtLineStart)
            AddBreakRun();
    }

    void AddBreakRun()
    {
        if (Full()) {
            m_out.bCut = true;
            return;
        }
        stWebRun run;
        run.cpMin = Cp();
        // One character, the carriage return added below; CRtfWriter writes it as one paragraph
        // mark.
        run.cpMax = run.cpMin + 1;
        run.bBreak = true;
        m_out.runs.push_back(run);
        m_out.text += L'\r';
        m_bAtLineStart = true;
        NewParagraph(m_nIndent, m_wAlign);
    }

    void NewParagraph(int nIndent, WORD wAlign)
    {
        // Indent and alignment hold for a whole line, so they can change only where one begins.
        if (!m_bAtLineStart)
            return;
        // Of two paragraphs at one position the later wins. This keeps the positions strictly
        // rising, which CRtfWriter needs for its search.
        if (!m_out.paragraphs.empty() && m_out.paragraphs.back().cp == Cp())
            m_out.paragraphs.pop_back();
        m_out.paragraphs.push_back({Cp(), nIndent, wAlign});
    }

    void AddText(const std::wstring& raw, const stWebFormat& format)
    {
        if (m_bPre) {
            std::wstring text;
            for (wchar_t c : raw) {
                // Each line feed becomes one break character and carriage returns are dropped, so
                // CR LF from the source counts as one.
                if (c == L'\n')
                    text += L'\r';
                else if (c != L'\r')
                    text += c;
            }
            AddRaw(text, format);
            return;
        }
        std::wstring text;
        for (wchar_t c : raw) {
            if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f') {
                // The first blank of a group decides the format. In "<b>a </b> b" the two blanks
                // become a single bold space, because the pending one outlives the call for the
                // bold text.
                if (!m_bPendingSpace)
                    m_pendingSpaceFormat = format;
                m_bPendingSpace = true;
                continue;
            }
            // A space before this text's first character may stem from an earlier node, so it goes
            // out separately with that node's format. Between two words of the same text it is
            // simply appended.
            if (m_bPendingSpace && text.empty())
                EmitPendingSpace();
            else if (m_bPendingSpace)
                text += L' ';
            m_bPendingSpace = false;
            text += c;
        }
        if (!text.empty())
            AddRaw(text, format);
    }

    // A space between two runs takes the format of the text it stood in.
    void EmitPendingSpace()
    {
        // At the start of a line the space is dropped, so the source's indentation does not show.
        if (m_bPendingSpace && !m_bAtLineStart)
            AddRaw(L" ", m_pendingSpaceFormat);
        m_bPendingSpace = false;
    }

    // Text as it stands, merged with the pending run of the same format.
    void AddRaw(const std::wstring& text, const stWebFormat& format)
    {
        if (text.empty())
            return;
        if (!m_pending.empty() && !SameFormat(m_pendingFormat, format))
            Flush();
        m_pendingFormat = format;
        // The comparison keeps the unsigned subtraction from wrapping once the limit is reached.
        // With a limit of 100, 90 written and 8 pending there is room for 2, so a text of 5 is cut
        // to 2 and bCut is set.
        size_t room = m_ctx.nMaxChars > m_out.text.size() + m_pending.size() ? m_ctx.nMaxChars - m_out.text.size() - m_pending.size() : 0;
        if (text.size() > room)
            m_out.bCut = true;
        m_pending += text.substr(0, room);
        m_bAtLineStart = m_pending.back() == L'\r';
    }

    void Flush()
    {
        if (m_pending.empty())
            return;
        if (m_out.runs.size() >= m_ctx.nMaxRuns) {
            m_out.bCut = true;
            // Discards the text, so that m_out.text still ends where its last run does.
            m_pending.clear();
            return;
        }
        stWebRun run;
        run.cpMin = Cp();
        run.cpMax = run.cpMin + static_cast<long>(m_pending.size());
        run.format = m_pendingFormat;
        m_out.runs.push_back(run);
        m_out.text += m_pending;
        m_pending.clear();
        ExtendLink(run);
    }

    void ExtendLink(const stWebRun& run)
    {
        if (run.format.nLink < 0)
            return;
        stWebLink& link = m_out.links[static_cast<size_t>(run.format.nLink)];
        // The first run sets the start and each later one moves the end: runs 10 to 14 and 14 to
        // 20 of one link give 10 to 20.
        if (link.cpMin < 0)
            link.cpMin = run.cpMin;
        link.cpMax = run.cpMax;
    }

    static bool SameFormat(const stWebFormat& a, const stWebFormat& b)
    {
        return a.bBold == b.bBold && a.bItalic == b.bItalic && a.bUnderline == b.bUnderline && a.face == b.face &&
               a.nTwips == b.nTwips && a.crText == b.crText && a.nLink == b.nLink;
    }

    // The element's end before the paragraph breaks that close it.
    long TrimmedEnd(long cpStart) const
    {
        long cp = Cp();
        // Stops at cpStart, so an element made of breaks alone gets an empty range instead of a
        // negative one.
        while (cp > cpStart && m_out.text[static_cast<size_t>(cp - 1)] == L'\r')
            --cp;
        return cp;
    }

    long Cp() const { return static_cast<long>(m_out.text.size()); }
    bool Full() const
    {
        // Pending text counts as well, since it has already been accepted and will take up its
        // room when flushed.
        return m_out.text.size() + m_pending.size() >= m_ctx.nMaxChars || m_out.runs.size() >= m_ctx.nMaxRuns;
    }

    // Only a reference: the context has to outlive the walker.
    const stWebLayoutContext& m_ctx;
    stWebLayout m_out;
    std::wstring m_pending;
    stWebFormat m_pendingFormat;
    stWebFormat m_pendingSpaceFormat;
    std::vector<stList> m_lists;
    stListSheet m_sheet;
    // Tells whether the current line is still empty, with pending text taken into account.
    bool m_bAtLineStart = true;
    bool m_bPendingSpace = false;
    bool m_bFirstCell = true;
    bool m_bPre = false;
    int m_nIndent = 0;
    WORD m_wAlign = PFA_LEFT;
    size_t m_nWebPictures = 0;
};

// The laid-out page as one rich-text stream: one parse in the text
// services instead of a call per run.
class CRtfWriter {
public:
    std::string Write(const stWebLayout& layout)
    {
        // The body is built first because CharProps fills the font and colour tables on the way,
        // and these have to stand in the head before it.
        std::string body;
        size_t nPara = 0;
        bool bParagraphStart = true;
        for (const stWebRun& run : layout.runs) {
            if (bParagraphStart) {
                // Moves on to the last paragraph that starts at or before the run: with paragraphs
                // at 0, 12 and 30, a run at 15 uses the second. Runs come in rising order, so
                // nPara never has to go back.
                while (nPara + 1 < layout.paragraphs.size() && layout.paragraphs[nPara + 1].cp <= run.cpMin)
                    ++nPara;
                body += ParagraphProps(layout.paragraphs.empty() ? stWebParagraph() : layout.paragraphs[nPara]);
            }
            bParagraphStart = run.bBreak;
            if (run.bBreak) {
                body += "\\par\n";
                continue;
            }
            // The braces confine the format to this run. The space ends the last control word and
            // is not shown.
            body += "{" + CharProps(run.format) + " ";
            for (long cp = run.cpMin; cp < run.cpMax; ++cp)
                AppendChar(body, layout.text[static_cast<size_t>(cp)]);
            body += "}";
        }
        std::string head = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl";
        for (size_t i = 0; i < m_faces.size(); ++i)
            head += "{\\f" + std::to_string(i) + FaceEntry(m_faces[i]) + ";}";
        // The empty first entry stands for the automatic colour, so the page's own colours begin
        // at 1; CharProps adds that 1.
        head += "}{\\colortbl;";
        for (COLORREF cr : m_colours)
            head += "\\red" + std::to_string(GetRValue(cr)) + "\\green" + std::to_string(GetGValue(cr)) + "\\blue" +
                    std::to_string(GetBValue(cr)) + ";";
        return head + "}\n" + body + "}";
    }

private:
    static std::string ParagraphProps(const stWebParagraph& para)
    {
        const char* pszAlign = para.wAlign == PFA_CENTER ? "\\qc" : para.wAlign == PFA_RIGHT ? "\\qr" : "\\ql";
        return "\\pard\\li" + std::to_string(para.nIndentTwips) + pszAlign + " ";
    }

    std::string CharProps(const stWebFormat& f)
    {
        // RTF gives font sizes in half points, which are 10 twips each: 240 twips become \fs24, 12
        // points.
        return "\\f" + std::to_string(Index(m_faces, f.face)) + "\\fs" + std::to_string(f.nTwips / 10) + "\\cf" +
               std::to_string(Index(m_colours, f.crText) + 1) + (f.bBold ? "\\b" : "\\b0") + (f.bItalic ? "\\i" : "\\i0") +
               (f.bUnderline ? "\\ul" : "\\ulnone");
    }

    template <class T>
    static size_t Index(std::vector<T>& table, const T& value)
    {
        // The position in the table is the number the stream refers to, so entries are appended
        // and never moved or sorted.
        auto it = std::find(table.begin(), table.end(), value);
        if (it != table.end())
            return static_cast<size_t>(it - table.begin());
        table.push_back(value);
        return table.size() - 1;
    }

    // Names in the system code page, Chinese ones with the GB2312 set.
    static std::string FaceEntry(const std::wstring& face)
    {
        bool bWide = std::any_of(face.begin(), face.end(), [](wchar_t c) { return c >= 0x80; });
        std::string entry = bWide ? "\\fnil\\fcharset134 " : "\\fnil\\fcharset0 ";
        for (wchar_t c : face) {
            // These characters have a meaning in the font table and would end or garble the entry,
            // so they are left out of the name.
            if (c == L'\\' || c == L'{' || c == L'}' || c == L';')
                continue;
            if (c < 0x80) {
                entry += static_cast<char>(c);
                continue;
            }
            char bytes[4];
            // A Chinese character becomes two bytes in this code page, each written as a hex
            // escape: U+4E2D gives \'d6\'d0.
            int n = ::WideCharToMultiByte(936, 0, &c, 1, bytes, sizeof(bytes), nullptr, nullptr);
            for (int i = 0; i < n; ++i) {
                char hex[8];
                snprintf(hex, sizeof(hex), "\\'%02x", static_cast<unsigned char>(bytes[i]));
                entry += hex;
            }
        }
        return entry;
    }

    static void AppendChar(std::string& out, wchar_t c)
    {
        if (c == L'\\' || c == L'{' || c == L'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == L'\t') {
            out += "\\tab ";
        } else if (c >= 0x20 && c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // RTF wants a signed 16-bit number here, so characters from 0x8000 up turn negative:
            // 0xFFFC is written as -4. The question mark is for readers without Unicode; others
            // skip it.
            out += "\\u" + std::to_string(static_cast<short>(c)) + "?";
        }
    }

    std::vector<std::wstring> m_faces;
    std::vector<COLORREF> m_colours;
};

void WriteIntoEdit(stWebLayout& layout, CFreeRichEdit& edit)
{
    std::string rtf = CRtfWriter().Write(layout);
    // Replaces all the edit's content. The stream holds only ASCII, with everything else escaped,
    // so the system code page does not affect it.
    SETTEXTEX st = {ST_DEFAULT, CP_ACP};
    edit.m_windowlessRE.SendToServices(EM_SETTEXTEX, reinterpret_cast<WPARAM>(&st), reinterpret_cast<LPARAM>(rtf.c_str()));
    for (const stWebLink& link : layout.links) {
        // The link enclosed neither text nor a picture, so there is nothing to mark.
        if (link.cpMin < 0)
            continue;
        CHARFORMAT2W cf = {};
        // Only the link flag is changed; colour and underline have already come with the RTF.
        cf.dwMask = CFM_LINK;
        cf.dwEffects = CFE_LINK;
        edit.SetSel(link.cpMin, link.cpMax);
        edit.SetSelectionCharFormat(cf);
    }
    for (size_t i = 0; i < layout.pictures.size(); ++i) {
        stWebPicture& picture = layout.pictures[i];
        // A web picture has just its url at this stage. Its placeholder space stays in the text,
        // and picture.cp still tells where it belongs.
        if (picture.file.empty() && !picture.hModule)
            continue;
        // Selects the placeholder alone. The positions of later pictures hold only as long as one
        // character is exchanged for one object.
        edit.SetSel(picture.cp, picture.cp + 1);
        // The picture's index in the layout goes along with the object as its user value.
        DWORD dwUser = static_cast<DWORD>(i);
        int nIndex = picture.hModule ? edit.InsertGifFromRes(picture.hModule, picture.nResID, picture.pszResType, dwUser)
                                     : edit.InsertGif(picture.file.c_str(), dwUser);
        // After a failed insertion the text keeps its space and bShown is not set.
        if (nIndex >= 0) {
            picture.bShown = true;
            layout.text[static_cast<size_t>(picture.cp)] = kObjectChar;
        }
    }
}

} // namespace

CHARFORMAT2W WebCharFormat(const stWebFormat& format)
{
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    // An effect that is in the mask but not in dwEffects is switched off, so a format that is not
    // bold also clears bold.
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_COLOR | CFM_LINK | CFM_FACE;
    cf.dwEffects = (format.bBold ? CFE_BOLD : 0) | (format.bItalic ? CFE_ITALIC : 0) | (format.bUnderline ? CFE_UNDERLINE : 0) |
                   (format.nLink >= 0 ? CFE_LINK : 0);
    cf.yHeight = format.nTwips;
    cf.crTextColor = format.crText;
    // Copies at most 31 characters and always ends the name with a null, so a longer one is cut.
    lstrcpynW(cf.szFaceName, format.face.c_str(), LF_FACESIZE);
    return cf;
}

stWebLayout LayOutHtml(const std::wstring& html, const stWebLayoutContext& context)
{
    std::string utf8 = ToUtf8(html);
    // The parser repairs broken markup quietly and loads nothing from the network. An encoding
    // named in the page is ignored, because the text handed over is already UTF-8.
    const int nOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC;
    std::unique_ptr<xmlDoc, stDocDeleter> doc(htmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8", nOptions));
    CLayoutWalker walker(context);
    // A page that gives no document is laid out from a null root and comes out empty.
    stWebLayout layout = walker.Run(doc ? xmlDocGetRootElement(doc.get()) : nullptr);
    // Needs a valid pEdit. It also changes the layout, marking the pictures shown and replacing
    // their placeholders, so it has to run before the layout is returned.
    WriteIntoEdit(layout, *context.pEdit);
    return layout;
}
