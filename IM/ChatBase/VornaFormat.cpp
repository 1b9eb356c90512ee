/*
 * Converts announcements between editor HTML, bracket-tag markup and display HTML. The conversions
 * run on Convert, which walks the matches of one pattern and hands plain text and matches to
 * callbacks. WriteVornaFormat replaces elements with the help of the item map that
 * ReadVornaFormatForEditor also fills, so the map has to accompany the text through the editor.
 * ReadVornaFormatForDisplay cuts scripts, filters tags through CBodyFilter and converts only the
 * text runs between kept tags. Nothing is remembered between calls; the Flash check alone reads
 * shared settings.
 */
#include "IM/ChatBase/VornaFormat.h"

#include "FreeUI/WebBrowser/WebAddress.h"
#include "IMLib/Config/SysParameter.h"
#include "Platform/Afx/RegExp.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cwctype>

namespace {

const wchar_t kScriptPattern[] = L"{<[Ss][Cc][Rr][Ii][Pp][Tt](.)*?>(.)*?</[Ss][Cc][Rr][Ii][Pp][Tt]>}";
// The order of the braced groups is the index Convert reports: 0 face, 1 picture, 2 Flash, 3
// media. ReadVornaFormatForEditor depends on it.
const wchar_t kTagPattern[] = L"{\\[S\\](.)*?\\[/S\\]}|{\\[I\\](.)*?\\[/I\\]}|{\\[F\\](.)*?\\[/F\\]}|{\\[M\\](.)*?\\[/M\\]}";
// The link group comes first here, so each tag's index is one higher than in kTagPattern: 1 face,
// 2 picture, 3 Flash, 4 media, as DisplayTag expects.
const wchar_t kDisplayPattern[] =
    L"{([Hh][Tt][Tt][Pp]([Ss])?:(//+))|([Ff][Tt][Pp]:(//+))|([Ff][Tt][Pp]\\.)|([Ff][Ii][Ll][Ee]:(//+))|"
    L"([Ww][Ww][Ww]\\.)[-!@#$%^`~&*+=?();.,:/\\\\0-9A-Za-z_]+}|"
    L"{\\[S\\](.)*?\\[/S\\]}|{\\[I\\](.)*?\\[/I\\]}|{\\[F\\](.)*?\\[/F\\]}|{\\[M\\](.)*?\\[/M\\]}";
// Takes id, width, height and address in the same order as kMediaObject, since one Format call
// picks either. The type text is what WriteElement later looks for to tell Flash from media.
const wchar_t kFlashObject[] = L"<OBJECT id=%s width=\"%u\" height=\"%u\" "
                               L"classid=\"clsid:D27CDB6E-AE6D-11CF-96B8-444553540000\" "
                               L"type=\"application/x-shockwave-flash\">\r\n"
                               L"<param name=\"movie\" value=\"%s\"><param name=\"quality\" value=\"high\">\r\n"
                               L"</OBJECT>";
const wchar_t kMediaObject[] = L"<OBJECT id=%s width=\"%u\" height=\"%u\" "
                               L"classid=\"clsid:22D6F312-B0F6-11D0-94AB-0080C74C7E95\" "
                               L"type=\"application/x-oleobject\">\r\n"
                               L"<param name=\"FileName\" value=\"%s\"><param name=\"showcontrols\" value=\"1\">"
                               L"<param name=\"autostart\" value=\"0\">\r\n"
                               L"</OBJECT>";

// Formats into a string of the exact length: a first pass measures, a second writes. A zero or
// negative length gives an empty string.
std::wstring Format(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const int n = _vscwprintf(pszFormat, args);
    va_end(args);
    std::wstring out(n > 0 ? n : 0, L'\0');
    // The measuring pass used up the argument list, so it has to be started again.
    va_start(args, pszFormat);
    // The size n + 1 leaves room for the terminator, which lands on the string's own terminating
    // zero and not on a character.
    if (n > 0)
        _vsnwprintf(&out[0], n + 1, pszFormat, args);
    va_end(args);
    return out;
}

// Leading decimal digits, modulo 2^32; none give 0.
uint32_t Digits(const std::wstring& text, size_t from = 0)
{
    uint32_t n = 0;
    for (size_t i = from; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        n = n * 10 + (text[i] - L'0');
    return n;
}

bool StartsNoCase(const std::wstring& text, const wchar_t* pszPrefix)
{
    const size_t n = wcslen(pszPrefix);
    return text.size() >= n && _wcsnicmp(text.c_str(), pszPrefix, n) == 0;
}

// Runs a converter: the text between matches goes to onText, each match to
// onMatch with the index of its group and the place after it, which
// onMatch may move back. A pattern
// that does not compile ends the conversion with what it has.
template <typename FMatch>
std::wstring Convert(const wchar_t* pszPattern, const std::wstring& text, const std::function<void(const std::wstring&, std::wstring&)>& onText,
                     FMatch onMatch)
{
    CAtlRegExp re;
    std::wstring out;
    if (re.Parse(pszPattern) != REPARSE_ERROR_OK) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, "IM/WebRichShowCtrl", __LINE__);
        return out;
    }
    const wchar_t* const pBegin = text.c_str();
    size_t pos = 0;
    CAtlREMatchContext context;
    while (pos <= text.size() && re.Match(pBegin + pos, &context)) {
        // The first group with a start names the alternative that matched; if none has one, the
        // index stays 0.
        unsigned nGroup = 0;
        for (unsigned i = 0; i < context.m_uNumGroups; ++i) {
            const wchar_t* pStart = nullptr;
            context.GetMatch(i, &pStart, nullptr);
            if (pStart) {
                nGroup = i;
                break;
            }
        }
        // The match pointers lie in the buffer of text, so subtracting pBegin turns them into
        // indexes that hold for the whole text and not just for the part behind pos.
        const size_t start = context.m_Match.szStart - pBegin;
        size_t end = context.m_Match.szEnd - pBegin;
        onText(text.substr(pos, start - pos), out);
        onMatch(nGroup, text.substr(start, end - start), out, end);
        // An empty match, or one moved back to its start, would be found again forever, so the
        // scan steps one character on and passes that character as text.
        pos = end > start ? end : end + 1;
        if (end == start && start < text.size())
            onText(text.substr(start, 1), out);
    }
    if (pos < text.size())
        onText(text.substr(pos), out);
    return out;
}

void KeepText(const std::wstring& text, std::wstring& out)
{
    out += text;
}

} // namespace

// On false the outputs stay untouched, so a caller puts its fallback in them first, as
// WriteElement does with the stored size. "WIDTH: 120px; HEIGHT: 80px" gives 120 and 80; the 7 and
// 8 added below are the lengths of the two labels.
bool ReadElementSize(const std::wstring& tag, uint32_t& nWidth, uint32_t& nHeight)
{
    const size_t w = tag.find(L"WIDTH: ");
    const size_t h = tag.find(L"HEIGHT: ");
    if (w != std::wstring::npos && h != std::wstring::npos && tag.find(L"px", w) != std::wstring::npos &&
        tag.find(L"px", h) != std::wstring::npos) {
        nWidth = Digits(tag, w + 7);
        nHeight = Digits(tag, h + 8);
        return true;
    }
    const size_t wa = tag.find(L"width=");
    const size_t ha = tag.find(L"height=");
    if (wa == std::wstring::npos || ha == std::wstring::npos)
        return false;
    // A quoted value counts as its digits, as the editor's own reader
    // writes the sizes of objects.
    nWidth = Digits(tag, wa + 6 + (tag.compare(wa + 6, 1, L"\"") == 0 ? 1 : 0));
    nHeight = Digits(tag, ha + 7 + (tag.compare(ha + 7, 1, L"\"") == 0 ? 1 : 0));
    return true;
}

// Quotes are not removed and only a blank ends the id, so it must stand unquoted with a blank
// behind it, as ReadVornaFormatForEditor writes it. Otherwise the lookup in WriteElement misses.
std::wstring ReadElementId(const std::wstring& tag)
{
    size_t at = tag.find(L"ID=");
    if (at == std::wstring::npos)
        at = tag.find(L"id=");
    if (at == std::wstring::npos)
        return L"";
    at += 3;
    const size_t end = tag.find(L' ', at);
    return tag.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
}

namespace {

// Source a.png at 100 by 80 with the picture marks gives [I]a.png(100_80/)[/I], which ReadVornaTag
// takes apart again.
std::wstring ElementTag(const std::wstring& source, uint32_t nWidth, uint32_t nHeight, const wchar_t* pszOpen,
                        const wchar_t* pszClose)
{
    return pszOpen + source + Format(L"(%u_%u/)", nWidth, nHeight) + pszClose;
}

// Undoes FaceSource: a source ending in GIF/1005 gives face 5. A picture without a closed src
// value, or without a number behind GIF/, adds nothing to the output.
void WriteFace(const std::wstring& tag, std::wstring& out)
{
    size_t src = tag.find(L"src=\"");
    if (src == std::wstring::npos)
        src = tag.find(L"SRC=\"");
    const size_t end = src == std::wstring::npos ? src : tag.find(L'"', src + 5);
    if (end == std::wstring::npos)
        return;
    const std::wstring source = tag.substr(src + 5, end - src - 5);
    const size_t gif = source.rfind(L"GIF/");
    const uint32_t nID = gif == std::wstring::npos ? 0 : Digits(source, gif + 4);
    // Face resources start at 1000; a smaller number would wrap round in the unsigned subtraction
    // below.
    if (nID <= 999)
        return;
    // A face without a size is written as 0_0, which FaceImage treats as no size given.
    uint32_t nWidth = 0, nHeight = 0;
    ReadElementSize(tag, nWidth, nHeight);
    out += Format(L"[S]%u(%u_%u/)[/S]", nID - 1000, nWidth, nHeight);
}

void WriteElement(const std::wstring& tag, const WebEditItemMap& items, bool bCheckFlash, std::wstring& out)
{
    const bool bImage = StartsNoCase(tag, L"<img");
    if (bImage && tag.find(L"res://") != std::wstring::npos) {
        WriteFace(tag, out);
        return;
    }
    const WebEditItemMap::const_iterator it = items.find(ReadElementId(tag));
    if (it == items.end())
        return;
    // The stored size is only the fallback: a size in the tag wins, so a change made in the editor
    // is kept. The address, in contrast, comes from the map and not from the tag.
    uint32_t nWidth = it->second.nWidth, nHeight = it->second.nHeight;
    ReadElementSize(tag, nWidth, nHeight);
    const std::wstring& source = it->second.strSrc;
    if (bImage)
        out += ElementTag(source, nWidth, nHeight, L"[I]", L"[/I]");
    else if (tag.find(L"application/x-shockwave-flash") != std::wstring::npos)
        out += bCheckFlash && !IsVornaFlashUrl(source) ? L"[不支持的Flash地址：" + source + L"]"
                                                       : ElementTag(source, nWidth, nHeight, L"[F]", L"[/F]");
    else if (tag.find(L"application/x-oleobject") != std::wstring::npos)
        out += ElementTag(source, nWidth, nHeight, L"[M]", L"[/M]");
}

// The folder is joined directly to the file name, so it has to end with its separator.
std::wstring FaceSource(const std::wstring& programFolder, uint32_t nFace)
{
    return L"res://" + EscapeHtmlAttribute(programFolder) + Format(L"Smileset.dll/GIF/%u", nFace + 1000);
}

// Only the leading digits of the source count: 5 gives resource 1005, and a source without digits
// gives 1000. The size is written only when both parts are non-zero.
std::wstring FaceImage(const std::wstring& idPart, const std::wstring& programFolder, const stVornaTag& fields)
{
    const uint32_t nFace = Digits(fields.source);
    std::wstring html = L"<img " + idPart + L"src=\"" + FaceSource(programFolder, nFace) + L"\"";
    if (fields.nWidth != 0 && fields.nHeight != 0)
        html += Format(L" width=%u height=%u", fields.nWidth, fields.nHeight);
    return html + L">";
}

// The markup body: tags other than those the display keeps are dropped,
// the text between them goes to onText with entities as they are, a lone
// "<" with it.
class CBodyFilter {
public:
    static void Run(const std::wstring& body, std::wstring& out,
                    const std::function<void(const std::wstring&, std::wstring&)>& onText)
    {
        // Text gathers across dropped tags and is handed on only at a kept tag or at the end. A
        // bracket tag or link interrupted by a dropped tag thus reaches onText in one piece, while
        // one interrupted by a kept tag arrives split.
        std::wstring text;
        size_t i = 0;
        while (i < body.size()) {
            const size_t open = body.find(L'<', i);
            const size_t close = open == std::wstring::npos ? open : body.find(L'>', open);
            if (close == std::wstring::npos) {
                text += body.substr(i);
                break;
            }
            text += body.substr(i, open - i);
            const std::wstring tag = KeptTag(body.substr(open + 1, close - open - 1));
            if (!tag.empty()) {
                onText(text, out);
                text.clear();
                out += tag;
            }
            i = close + 1;
        }
        onText(text, out);
    }

private:
    // Rebuilds the tag from its name alone, so attributes are lost except those FontTag reads: b
    // class=x comes out as a plain b. The whole run of letters is compared, so blink does not pass
    // as b. An empty result tells Run to drop the tag.
    static std::wstring KeptTag(const std::wstring& inner)
    {
        const bool bEnd = !inner.empty() && inner[0] == L'/';
        size_t n = bEnd ? 1 : 0;
        std::wstring name;
        while (n < inner.size() && std::iswalpha(inner[n]))
            name += static_cast<wchar_t>(std::towlower(inner[n++]));
        static const wchar_t* const kKept[] = {L"b", L"i", L"u", L"strong", L"em", L"font"};
        // A line break has no end form, so a closing br is dropped.
        if (name == L"br")
            return bEnd ? L"" : L"<" + inner.substr(0, n) + L">";
        for (const wchar_t* pszKept : kKept) {
            if (name == pszKept) {
                if (bEnd)
                    return L"<" + inner.substr(0, n) + L">";
                return name == L"font" ? FontTag(inner.substr(n)) : L"<" + inner.substr(0, n) + L">";
            }
        }
        return L"";
    }

    // The three attributes are written anew in a fixed order, double-quoted and escaped; whatever
    // else stood in the tag does not reach the output.
    static std::wstring FontTag(const std::wstring& attributes)
    {
        std::wstring tag = L"<font";
        for (const wchar_t* pszName : {L"color", L"size", L"face"}) {
            const std::wstring value = Attribute(attributes, pszName);
            if (!value.empty())
                tag += std::wstring(L" ") + pszName + L"=\"" + EscapeHtmlAttribute(value) + L"\"";
        }
        return tag + L">";
    }

    // Searches a lower-case copy but cuts the value from the given text, so its case survives.
    // Lowering goes character by character, which keeps the indexes of both equal.
    static std::wstring Attribute(const std::wstring& attributes, const wchar_t* pszName)
    {
        std::wstring lower = attributes;
        for (wchar_t& c : lower)
            c = static_cast<wchar_t>(std::towlower(c));
        const std::wstring key = std::wstring(pszName) + L"=";
        size_t at = lower.find(key);
        // A name counts only at the start or behind white space, so bgcolor=red is not read as
        // color.
        while (at != std::wstring::npos && at > 0 && !std::iswspace(lower[at - 1]))
            at = lower.find(key, at + 1);
        if (at == std::wstring::npos)
            return L"";
        at += key.size();
        const wchar_t quote = at < attributes.size() && (attributes[at] == L'"' || attributes[at] == L'\'') ? attributes[at] : 0;
        if (quote)
            ++at;
        // A quoted value runs to the same quote sign, an unquoted one to white space; where
        // neither follows, the value runs to the end.
        size_t end = at;
        while (end < attributes.size() && (quote ? attributes[end] != quote : !std::iswspace(attributes[end])))
            ++end;
        return attributes.substr(at, end - at);
    }
};

// The link text before the first of the blank entities; the rest goes back.
size_t LinkLength(const std::wstring& link)
{
    // The link pattern accepts & and ;, so a match can run over an entity that stands for a blank.
    // Each search sees only what is left in front of the last cut, so the earliest entity wins
    // whatever the order of the list.
    size_t n = link.size();
    for (const wchar_t* pszEntity : {L"&ensp;", L"&emsp;", L"&nbsp;"}) {
        const size_t at = link.substr(0, n).find(pszEntity);
        if (at != std::wstring::npos)
            n = at;
    }
    return n;
}

std::wstring DisplayLink(const std::wstring& link, const stVornaDisplay& display)
{
    // The link characters hold no "<", ">" or quote: the text, HTML of the
    // body, stays as it is.
    if (!StartsNoCase(link, L"http") && !StartsNoCase(link, L"www."))
        return link;
    return L"<a href=\"" + EscapeHtmlAttribute(VornaLinkHref(link, display.bSafeLink ? display.safeLinkPage : L"")) +
           L"\" target=_blank style=\"color:#0000ff\">" + link + L"</a>";
}

// Flash and media show the address they name, as a link when it is a web one.
std::wstring InertObject(const wchar_t* pszKind, const std::wstring& source, const stVornaDisplay& display)
{
    const std::wstring shown = WebAddress::IsWeb(source) ? DisplayLink(source, display) : EscapeHtmlAttribute(source);
    return std::wstring(L"[") + pszKind + L"：" + shown + L"]";
}

// Leaves & alone, because the text is HTML already and its entities would otherwise be escaped
// twice.
void EscapeAngles(const std::wstring& text, std::wstring& out)
{
    for (wchar_t c : text)
        out += c == L'<' ? L"&lt;" : c == L'>' ? L"&gt;" : std::wstring(1, c);
}

// A tag whose size part cannot be read shows nothing. Index 0, the link, must not come here: it
// would end up in the media branch.
void DisplayTag(unsigned nGroup, const std::wstring& tag, const stVornaDisplay& display, std::wstring& out)
{
    stVornaTag fields;
    if (!ReadVornaTag(tag, fields))
        return;
    if (nGroup == 1) {
        out += FaceImage(L"", display.programFolder, fields);
    } else if (nGroup == 2) {
        // A picture whose address is not a web one is left out without a note.
        if (WebAddress::IsWeb(fields.source))
            out += L"<img src=\"" + EscapeHtmlAttribute(fields.source) +
                   Format(L"\" width=%u height=%u>", fields.nWidth, fields.nHeight);
    } else if (nGroup == 3) {
        out += display.bCheckFlash && !IsVornaFlashUrl(fields.source)
                   ? L"[不支持的Flash地址：" + EscapeHtmlAttribute(fields.source) + L"]"
                   : InertObject(L"Flash", fields.source, display);
    } else {
        out += InertObject(L"媒体", fields.source, display);
    }
}

} // namespace

// [I]a(1).png(100_80/)[/I] gives source a(1).png, width 100 and height 80. The last opening
// parenthesis is taken because an address can hold some of its own; the 3 skips the opening mark.
// On false the source is already set, but width and height keep their old values.
bool ReadVornaTag(const std::wstring& tag, stVornaTag& fields)
{
    const size_t paren = tag.rfind(L'(');
    const size_t sourceEnd = paren == std::wstring::npos ? 0 : paren;
    fields.source = sourceEnd > 3 ? tag.substr(3, sourceEnd - 3) : L"";
    const size_t sizeStart = paren == std::wstring::npos ? 1 : paren + 1;
    const size_t sizeEnd = tag.rfind(L"/)");
    const std::wstring size =
        sizeEnd == std::wstring::npos || sizeEnd < sizeStart ? L"" : tag.substr(sizeStart, sizeEnd - sizeStart);
    const size_t underscore = size.find(L'_');
    if (underscore == std::wstring::npos)
        return false;
    fields.nWidth = Digits(size);
    fields.nHeight = Digits(size, underscore + 1);
    return true;
}

// Without settings nothing is allowed, so where the check is on, every Flash address is then
// refused.
bool IsVornaFlashUrl(const std::wstring& url)
{
    const CSysParameter* pSettings = CSysParameter::GetSingleton();
    return pSettings && pSettings->IsFlashHostAddress(appWideToAnsi(url, CP_UTF8).c_str());
}

std::wstring RemoveScriptElements(const std::wstring& html)
{
    std::wstring text = html;
    // Cutting one element can join its surroundings into another: a script element standing inside
    // the name of a second script tag leaves that tag whole once it is gone. So passes repeat
    // until one cuts nothing; each cut shortens the text, so the loop ends.
    for (;;) {
        bool bCut = false;
        const std::wstring next =
            Convert(kScriptPattern, text, KeepText, [&](unsigned, const std::wstring&, std::wstring&, size_t&) { bCut = true; });
        if (!bCut)
            return next;
        text = next;
    }
}

std::wstring WriteVornaFormat(const std::wstring& html, const WebEditItemMap& items, bool bCheckFlash)
{
    // Scripts go first, so the later steps do not convert what stands inside them.
    std::wstring text = RemoveScriptElements(html);
    text = Convert(L"{(<[Pp]>(.)*?</[Pp]>)|(<[Uu]>(.)*?</[Uu]>)|(<Ii>(.)*?<Ii>)|(<Bb>(.)*?</Bb>)}", text, KeepText,
                   [](unsigned, const std::wstring& match, std::wstring& out, size_t&) {
                       // The 3 is the length of the opening tag and the 7 that of both tags: a p
                       // element holding ab has 9 characters, and substr(3, 2) leaves ab. Tags
                       // inside the match are not looked at again in this pass.
                       out += match.substr(3, match.size() - 7);
                   });
    text = Convert(L"{<[Aa](.)*?>(.)*?</[Aa]>}", text, KeepText,
                   [](unsigned, const std::wstring& match, std::wstring& out, size_t&) {
                       const size_t open = match.find(L'>');
                       // Keeps the link's content, from behind the first > up to the four
                       // characters of the closing tag.
                       out += match.substr(open + 1, match.size() - 4 - open - 1);
                   });
    // Checks Flash tags that already stand as text in the HTML; those made from objects in the
    // last step are checked by WriteElement.
    if (bCheckFlash) {
        text = Convert(L"{\\[F\\](.)*?\\[/F\\]}", text, KeepText,
                       [](unsigned, const std::wstring& match, std::wstring& out, size_t&) {
                           stVornaTag fields;
                           // The result can be ignored, as the source is set even when the size
                           // cannot be read.
                           ReadVornaTag(match, fields);
                           out += IsVornaFlashUrl(fields.source) ? match : L"[不支持的flash地址：" + fields.source + L"]";
                       });
    }
    return Convert(L"{<[Ii][Mm][Gg](.)*?>}|{<[Oo][Bb][Jj][Ee][Cc][Tt](.)*?>(.)*?</[Oo][Bb][Jj][Ee][Cc][Tt]>}", text,
                   KeepText, [&](unsigned, const std::wstring& match, std::wstring& out, size_t&) {
                       WriteElement(match, items, bCheckFlash, out);
                   });
}

std::wstring ReadVornaFormatForEditor(const std::wstring& markup, const std::wstring& programFolder,
                                      const std::function<bool(std::wstring&)>& newId, WebEditItemMap& items)
{
    // Convert cannot be broken off from a callback, so once newId fails this flag makes both
    // callbacks discard the rest. The result and items keep what came before.
    bool bStopped = false;
    std::wstring result = Convert(
        kTagPattern, markup,
        [&](const std::wstring& text, std::wstring& out) {
            if (!bStopped)
                out += text;
        },
        [&](unsigned nGroup, const std::wstring& match, std::wstring& out, size_t&) {
            stVornaTag fields;
            // The tag is read before an id is asked for, so an unreadable one uses up no id and
            // simply vanishes.
            if (bStopped || !ReadVornaTag(match, fields))
                return;
            std::wstring id;
            if (!newId(id)) {
                bStopped = true;
                return;
            }
            const std::wstring src = EscapeHtmlAttribute(fields.source);
            if (nGroup == 0)
                out += FaceImage(L"id=" + id + L" ", programFolder, fields);
            else if (nGroup == 1)
                out += Format(L"<img id=%s src=\"%s\" width=%u height=%u>", id.c_str(), src.c_str(), fields.nWidth,
                              fields.nHeight);
            else
                out += Format(nGroup == 2 ? kFlashObject : kMediaObject, id.c_str(), fields.nWidth, fields.nHeight,
                              src.c_str());
            // The map keeps the address unescaped while the HTML holds the escaped form.
            // WriteElement writes the map's value, so a round trip does not escape it twice.
            items[id] = {fields.nWidth, fields.nHeight, fields.source};
        });
    return result;
}

// Bracket tags and addresses pass as plain text here, and a dropped element's inner text stays,
// since only the tags themselves go.
std::wstring KeepDisplayTags(const std::wstring& html)
{
    std::wstring out;
    CBodyFilter::Run(html, out, KeepText);
    return out;
}

std::wstring ReadVornaFormatForDisplay(const std::wstring& markup, const stVornaDisplay& display)
{
    std::wstring html;
    // Scripts must go before the filter runs: it drops only tags, so a script's code would remain
    // as visible text. The callback gets each run between kept tags and converts it on its own.
    CBodyFilter::Run(RemoveScriptElements(markup), html, [&](const std::wstring& text, std::wstring& out) {
        out += Convert(kDisplayPattern, text, EscapeAngles,
                       [&](unsigned nGroup, const std::wstring& match, std::wstring& converted, size_t& end) {
                           if (nGroup != 0) {
                               DisplayTag(nGroup, match, display, converted);
                               return;
                           }
                           const size_t n = LinkLength(match);
                           end -= match.size() - n;
                           converted += DisplayLink(match.substr(0, n), display);
                       });
    });
    return html;
}

// Works in one pass, so the & of an entity just written is not escaped again. Single quotes pass
// unchanged, so an escaped value has to stand in double quotes.
std::wstring EscapeHtmlAttribute(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'"': out += L"&quot;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

std::wstring VornaLinkHref(const std::wstring& link, const std::wstring& safeLinkPage)
{
    if (safeLinkPage.empty())
        return StartsNoCase(link, L"http://") || StartsNoCase(link, L"https://") ? link : L"http://" + link;
    // The UTF-8 bytes are encoded one by one: / becomes %2F, and a character outside ASCII becomes
    // several such groups. The unsigned type matters because isalnum must not be given negative
    // values.
    std::wstring encoded;
    for (unsigned char byte : appWideToAnsi(link, CP_UTF8)) {
        if (std::isalnum(byte) || byte == '-' || byte == '.' || byte == '_' || byte == '~')
            encoded += static_cast<wchar_t>(byte);
        else
            encoded += Format(L"%%%02X", byte);
    }
    return safeLinkPage + L"?url=" + encoded;
}

// A four-digit year gives exactly 19 characters of time, the length SplitUpdateStamp cuts out.
// %02d sets only a minimum width, so the year is not shortened.
std::wstring FormatUpdateStamp(const stIMDateTime& time)
{
    return Format(L"[VnT]%02d-%02d-%02d %02d:%02d:%02d[/VnT]", time.year, time.month, time.day, time.hour, time.minute,
                  time.second);
}

// With a 19-character time the closing mark stands at 5 + 19 = 24 and the body starts at 24 + 6 =
// 30. On false, time and body stay untouched, so the caller still has to use the whole text.
bool SplitUpdateStamp(const std::wstring& text, std::wstring& time, std::wstring& body)
{
    const size_t open = text.find(L"[VnT]");
    const size_t close = text.find(L"[/VnT]");
    if (open == std::wstring::npos || close == std::wstring::npos || close >= 30)
        return false;
    time = text.substr(open + 5, 19);
    body = text.substr(close + 6);
    return true;
}

std::wstring FormatElementId(const GUID& guid)
{
    // The widths are minimums, so no digits are cut and all eight of a full Data1 appear. Data1 is
    // an unsigned long, hence the cast to the type %X takes.
    return Format(L"{%4X-%2X-%2X-%1X%1X-%1X%1X%1X%1X%1X%1X}", static_cast<unsigned>(guid.Data1), guid.Data2,
                  guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                  guid.Data4[6], guid.Data4[7]);
}
