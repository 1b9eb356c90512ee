/*
 * Turns chat text into the clipboard's HTML format and reads such HTML back as a flat item list.
 * Writing runs through BeginProduceHtml, the AddTextToHtml and AddImageToHtml calls and
 * EndProduceHtml; m_bProducing enforces that order, while m_body gathers wide text that becomes
 * UTF-8 at the end. Reading goes from ParseClipboardHtml, which decodes the bytes, to PaserHtml,
 * which cuts out the fragment and has a CFragmentReader scan it. GetNextItem then hands out
 * m_items one by one through m_nReadPos. The two directions share no state.
 */
#include "IM/ChatBase/HTMLFormatParser.h"

#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {
// Each placeholder is eight characters long, as is the number put over it, so the header measures
// 117 bytes before and after and its size can serve as the base of the offsets.
const char kHeader[] =
    "Version:0.9\r\n\t\t\t\t\tStartHTML:000000sh\r\n\t\t\t\t\tEndHTML:000000eh\r\n"
    "\t\t\t\t\tStartFragment:000000sf\r\n\t\t\t\t\tEndFragment:000000ef\r\n";
const char kDocumentHead[] = "<!doctype><html><body>\r\n\t\t\t\t\t<!--StartFragment-->\r\n\t\t\t\t\t";
const char kDocumentTail[] = "\r\n\t\t\t\t\t<!--EndFragment-->\r\n\t\t\t\t\t</body>\r\n\t\t\t\t\t</html>\r\n";
const char kStartComment[] = "<!--StartFragment-->";
const char kEndComment[] = "<!--EndFragment-->";
// Eight digits are all an offset may take, or the header would grow.
const size_t kMaxOffset = 99999999;
const size_t kMaxFragmentText = 8000;

// Overwrites a placeholder with the offset, padded by zeros to eight digits: 166 becomes 00000166.
// The placeholder must still be in the header, so each is filled once.
void PutOffset(std::string& header, const char* pszPlaceholder, size_t nOffset)
{
    char szDigits[16];
    snprintf(szDigits, sizeof(szDigits), "%.8d", static_cast<int>(nOffset));
    header.replace(header.find(pszPlaceholder), strlen(pszPlaceholder), szDigits);
}

// The search goes on behind the inserted text, so a replacement is not itself replaced:
// "&amp;amp;" turns into "&amp;" and stays so. pszFrom must not be empty.
void ReplaceAll(std::wstring& text, const wchar_t* pszFrom, const wchar_t* pszTo)
{
    const size_t nFrom = wcslen(pszFrom), nTo = wcslen(pszTo);
    for (size_t nPos = text.find(pszFrom); nPos != std::wstring::npos; nPos = text.find(pszFrom, nPos + nTo))
        text.replace(nPos, nFrom, pszTo);
}

// One pass over the characters, so the ampersands of the entities it writes are not escaped again.
// Carriage returns pass through; DecodedText drops them on the way back.
std::wstring EscapedText(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t ch : text) {
        switch (ch) {
            case L'&': out += L"&amp;"; break;
            case L'>': out += L"&gt;"; break;
            case L'<': out += L"&lt;"; break;
            case L'\n': out += L"<br>"; break;
            case L' ': out += L"&nbsp;"; break;
            case L'"': out += L"&quot;"; break;
            default: out += ch;
        }
    }
    return out;
}

// The entity forms are decoded in this order, "&amp;" first, so "&amp;lt;"
// reads as "<" as the copying program meant.
std::wstring DecodedText(const std::wstring& text)
{
    // Raw line ends and tabs are layout of the HTML source and are dropped; the line feeds of the
    // item list come from breaks and blocks instead.
    std::wstring out;
    for (wchar_t ch : text) {
        if (ch == 0xA0)
            out += L' ';
        else if (ch != L'\r' && ch != L'\n' && ch != L'\t')
            out += ch;
    }
    ReplaceAll(out, L"&amp;", L"&");
    ReplaceAll(out, L"&gt;", L">");
    ReplaceAll(out, L"&lt;", L"<");
    ReplaceAll(out, L"&nbsp;", L" ");
    ReplaceAll(out, L"&quot;", L"\"");
    return out;
}

wchar_t AsciiLower(wchar_t ch)
{
    return ch >= L'A' && ch <= L'Z' ? static_cast<wchar_t>(ch - L'A' + L'a') : ch;
}

bool IsDigit(wchar_t ch)
{
    return ch >= L'0' && ch <= L'9';
}

// pszWord is lower-case ASCII; the text may spell it in either case.
bool HasWordAt(const std::wstring& text, size_t nPos, const wchar_t* pszWord)
{
    for (size_t i = 0; pszWord[i]; ++i)
        if (nPos + i >= text.size() || AsciiLower(text[nPos + i]) != pszWord[i])
            return false;
    return true;
}

bool IsHtmlBlank(wchar_t ch)
{
    return ch == L' ' || ch == L'\r' || ch == L'\n' || ch == L'\t';
}

// The end of a comment "<!--", spaces, the word, spaces, "-->" at nPos;
// npos when there is none there.
size_t CommentEnd(const std::wstring& text, size_t nPos, const wchar_t* pszWord)
{
    if (text.compare(nPos, 4, L"<!--") != 0)
        return std::wstring::npos;
    size_t i = nPos + 4;
    while (i < text.size() && text[i] == L' ')
        ++i;
    const size_t nWord = wcslen(pszWord);
    if (text.compare(i, nWord, pszWord) != 0)
        return std::wstring::npos;
    i += nWord;
    while (i < text.size() && text[i] == L' ')
        ++i;
    return text.compare(i, 3, L"-->") == 0 ? i + 3 : std::wstring::npos;
}

// The first such comment that begins at or after nFrom: its start and end.
bool FindComment(const std::wstring& text, size_t nFrom, const wchar_t* pszWord, size_t& nStart, size_t& nEnd)
{
    for (size_t nPos = text.find(L"<!--", nFrom); nPos != std::wstring::npos; nPos = text.find(L"<!--", nPos + 1)) {
        nEnd = CommentEnd(text, nPos, pszWord);
        if (nEnd != std::wstring::npos) {
            nStart = nPos;
            return true;
        }
    }
    return false;
}

// From just after the StartFragment comment to the end of the nearest
// EndFragment comment that leaves at least one character between them.
bool FindFragment(const std::wstring& html, std::wstring& fragment)
{
    size_t nStart = 0, nStartEnd = 0, nEndStart = 0, nEnd = 0;
    if (!FindComment(html, 0, L"StartFragment", nStart, nStartEnd))
        return false;
    if (!FindComment(html, nStartEnd + 1, L"EndFragment", nEndStart, nEnd))
        return false;
    // The end comment stays in the fragment: FindPiece takes a run of text only when a "<" follows
    // it, and this one closes the last run. The comment's own words end at ">" and so give no
    // piece.
    fragment = html.substr(nStartEnd, nEnd - nStartEnd);
    return true;
}

// The nearest place at or after a bound where a pattern begins. The bounds
// asked for never go back while the places found still lie ahead, so one
// search serves a run of questions.
class CForwardFinder {
public:
    typedef bool (*PFNMATCH)(const std::wstring& text, size_t nPos);
    CForwardFinder(const std::wstring& text, PFNMATCH pfnMatch) : m_text(text), m_pfnMatch(pfnMatch) {}

    size_t From(size_t nFrom)
    {
        // A place found earlier still answers when it is not before the new bound: after 40 was
        // found from 10, a question from 25 needs no scan.
        if (m_nFound != std::wstring::npos && m_nFound >= nFrom)
            return m_nFound;
        // Once a scan has reached the end, a later bound can find nothing either. This rests on
        // bounds that do not go back.
        if (m_bExhausted)
            return std::wstring::npos;
        for (size_t i = nFrom; i < m_text.size(); ++i)
            if (m_pfnMatch(m_text, i))
                return m_nFound = i;
        m_bExhausted = true;
        return m_nFound = std::wstring::npos;
    }

private:
    const std::wstring& m_text;
    PFNMATCH m_pfnMatch;
    size_t m_nFound = std::wstring::npos;
    bool m_bExhausted = false;
};

bool IsCloseBracket(const std::wstring& text, size_t nPos)
{
    return text[nPos] == L'>';
}

// The name of a block element at nPos: tr, td or p in any case, or a
// lower-case h and one digit; its length, or 0.
size_t BlockNameAt(const std::wstring& text, size_t nPos)
{
    if (HasWordAt(text, nPos, L"tr") || HasWordAt(text, nPos, L"td"))
        return 2;
    if (HasWordAt(text, nPos, L"p"))
        return 1;
    if (nPos + 1 < text.size() && text[nPos] == L'h' && IsDigit(text[nPos + 1]))
        return 2;
    return 0;
}

// The slash, name and closing bracket of a block element's end tag.
bool IsBlockEnd(const std::wstring& text, size_t nPos)
{
    if (text[nPos] != L'/')
        return false;
    const size_t nName = BlockNameAt(text, nPos + 1);
    return nName && nPos + 1 + nName < text.size() && text[nPos + 1 + nName] == L'>';
}

enum enFragmentPiece { PIECE_NONE, PIECE_PICTURE, PIECE_BLOCK, PIECE_BREAK, PIECE_TEXT };

struct stPiece {
    enFragmentPiece kind = PIECE_NONE;
    size_t nBegin = 0;
    size_t nEnd = 0;  // where scanning goes on
};

// Scans the markup without building a tree: Read alternates FindPiece, which finds the next piece,
// and Take, which turns it into at most one item. A table row with the cells a and b yields "a", a
// space and "b", since separators before the first item are dropped.
class CFragmentReader {
public:
    explicit CFragmentReader(const std::wstring& fragment)
        : m_text(fragment), m_closeBracket(fragment, IsCloseBracket), m_blockEnd(fragment, IsBlockEnd)
    {
    }

    std::vector<stHTMLFormatItem> Read()
    {
        size_t nTotal = 0;
        for (size_t nPos = 0; nTotal <= kMaxFragmentText && nPos < m_text.size();) {
            const stPiece piece = FindPiece(nPos);
            if (piece.kind == PIECE_NONE)
                break;
            const size_t nItems = m_items.size();
            nPos = Take(piece);
            // Picture paths count towards the total as text does; a face has an empty text and
            // adds nothing.
            for (size_t i = nItems; i < m_items.size(); ++i)
                nTotal += m_items[i].strText.size();
        }
        return m_items;
    }

private:
    // The leftmost piece from nPos; at one place a picture tag comes before
    // a block element, which comes before a line break.
    stPiece FindPiece(size_t nPos)
    {
        while (nPos < m_text.size()) {
            if (m_text[nPos] == L'<') {
                const stPiece piece = TagAt(nPos);
                if (piece.kind != PIECE_NONE)
                    return piece;
                // A tag that is no piece loses its "<" here; its inside is then a run ending at
                // ">" and is dropped. Of a bold element around the word hi, just hi is left.
                ++nPos;
                continue;
            }
            if (m_text[nPos] == L'>') {
                ++nPos;
                continue;
            }
            // No piece starts inside a run of text: a failed run is passed
            // over whole.
            size_t nEnd = nPos;
            // Blanks between tags are source layout: a run of nothing else gives no item. A
            // no-break space counts as visible.
            bool bVisible = false;
            for (; nEnd < m_text.size() && m_text[nEnd] != L'<' && m_text[nEnd] != L'>'; ++nEnd)
                bVisible = bVisible || !IsHtmlBlank(m_text[nEnd]);
            // A run that stops at ">" is the inside of a tag; one that stops at the end of the
            // text is dropped too.
            if (bVisible && nEnd < m_text.size() && m_text[nEnd] == L'<')
                return {PIECE_TEXT, nPos, nEnd};
            nPos = nEnd;
        }
        return stPiece();
    }

    stPiece TagAt(size_t nPos)
    {
        // "<img", a space and at least one more character before the ">".
        if (HasWordAt(m_text, nPos + 1, L"img ")) {
            const size_t nClose = m_closeBracket.From(nPos + 6);
            if (nClose != std::wstring::npos)
                return {PIECE_PICTURE, nPos, nClose + 1};
        }
        const size_t nName = BlockNameAt(m_text, nPos + 1);
        // A block end further on is enough, whichever block element it closes. Scanning resumes
        // behind the name's first letter; the rest of the tag is then a run ending at ">" and
        // gives no item.
        if (nName && m_blockEnd.From(nPos + 2 + nName) != std::wstring::npos)
            return {PIECE_BLOCK, nPos, nPos + 2};
        if (HasWordAt(m_text, nPos, L"<br>"))
            return {PIECE_BREAK, nPos, nPos + 4};
        return stPiece();
    }

    size_t Take(const stPiece& piece)
    {
        switch (piece.kind) {
            case PIECE_PICTURE: AddPicture(m_text.substr(piece.nBegin, piece.nEnd - piece.nBegin)); break;
            case PIECE_BLOCK: AddSeparator(HasWordAt(m_text, piece.nBegin + 1, L"td") ? L" " : L"\n"); break;
            case PIECE_BREAK: Add(stHTMLFormatItem::KIND_TEXT, -1, L"\n"); break;
            case PIECE_TEXT:
                Add(stHTMLFormatItem::KIND_TEXT, -1, DecodedText(m_text.substr(piece.nBegin, piece.nEnd - piece.nBegin)));
                break;
            case PIECE_NONE: break;
        }
        return piece.nEnd;
    }

    void AddSeparator(const wchar_t* pszSeparator)
    {
        if (!m_items.empty())
            Add(stHTMLFormatItem::KIND_TEXT, -1, pszSeparator);
    }

    void AddPicture(const std::wstring& tag)
    {
        if (tag.find(L"res://") != std::wstring::npos && tag.find(L';') != std::wstring::npos) {
            AddDisplayFace(tag);
            return;
        }
        const size_t nSrc = tag.find(L"src=\"");
        // A missing src leaves nQuote at npos as well, so the one test below covers both a missing
        // attribute and a missing closing quote.
        const size_t nQuote = nSrc == std::wstring::npos ? nSrc : tag.find(L'"', nSrc + 5);
        if (nQuote == std::wstring::npos) {
            appAssertReleaseReport("FALSE", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            return;
        }
        std::wstring address = tag.substr(nSrc + 5, nQuote - nSrc - 5);
        if (address.find(L"file:///") == std::wstring::npos) {
            Add(stHTMLFormatItem::KIND_FOREIGN_PICTURE, -1, L" ");
            return;
        }
        ReplaceAll(address, L"file:///", L"");
        Add(stHTMLFormatItem::KIND_PICTURE, -1, address);
    }

    // A face an HTML display of ours shows from the face library: the
    // number after the last slash is its resource id.
    void AddDisplayFace(const std::wstring& tag)
    {
        long long nNumber = 0;
        // Stopping once the number passes INT_MAX keeps the multiplication within long long,
        // however many digits follow.
        for (size_t i = tag.rfind(L'/') + 1; i < tag.size() && IsDigit(tag[i]) && nNumber <= INT_MAX; ++i)
            nNumber = nNumber * 10 + (tag[i] - L'0');
        // Numbers up to 999, and a missing number, which reads as 0, give no item.
        if (nNumber <= 999)
            return;
        const int nResource = static_cast<int>(std::min<long long>(nNumber, INT_MAX));
        // Resource 1005 becomes face 5 and 2101 becomes face 1101, while 2000 to 2100 are kept as
        // they are, so 2050 stays 2050.
        const bool bSpecial = nResource >= 2000 && nResource <= 2100;
        Add(stHTMLFormatItem::KIND_PICTURE, bSpecial ? nResource : nResource - 1000, L"");
    }

    void Add(int nKind, int nValue, const std::wstring& text)
    {
        stHTMLFormatItem item;
        item.nKind = nKind;
        item.nValue = nValue;
        item.strText = text;
        m_items.push_back(item);
    }

    const std::wstring& m_text;
    CForwardFinder m_closeBracket;
    CForwardFinder m_blockEnd;
    std::vector<stHTMLFormatItem> m_items;
};
} // namespace

bool CHTMLFormatParser::BeginProduceHtml()
{
    if (!WY_CHECK(!m_bProducing, "FALSE"))
        return false;
    m_bProducing = true;
    m_body.clear();
    return true;
}

void CHTMLFormatParser::AddTextToHtml(const std::wstring& text)
{
    if (WY_CHECK(m_bProducing, "FALSE"))
        m_body += EscapedText(text);
}

void CHTMLFormatParser::AddImageToHtml(const std::wstring& path, bool bFace, int nFace)
{
    if (!WY_CHECK(m_bProducing, "FALSE"))
        return;
    m_body += L"<IMG src=\"file:///" + path + L"\"";
    if (bFace)
        m_body += L" wysysface=" + std::to_wstring(nFace) + L";";
    m_body += L">";
}

bool CHTMLFormatParser::EndProduceHtml(std::string& out)
{
    if (!WY_CHECK(m_bProducing, "FALSE"))
        return false;
    // The production ends here even if the size test below fails, so the next BeginProduceHtml can
    // start.
    m_bProducing = false;
    // Converted before anything is measured, because the offsets count bytes of UTF-8 and not
    // characters.
    const std::string body = appWideToAnsi(m_body, CP_UTF8);
    m_body.clear();
    std::string header = kHeader;
    const std::string document = kDocumentHead + body + kDocumentTail;
    // The fragment starts right behind the start comment, 49 bytes into the document, and ends
    // where the end comment begins, at 63 bytes plus the body. With the 117 bytes of header, a
    // body of 10 bytes gives StartFragment 166 and EndFragment 190.
    const size_t nStartFragment = strstr(kDocumentHead, kStartComment) - kDocumentHead + strlen(kStartComment);
    const size_t nEndFragment = strlen(kDocumentHead) + body.size() + (strstr(kDocumentTail, kEndComment) - kDocumentTail);
    // The end of the document is the largest offset, so testing it covers all four. On failure out
    // is left untouched.
    if (header.size() + document.size() > kMaxOffset)
        return false;
    PutOffset(header, "000000sh", header.size());
    PutOffset(header, "000000eh", header.size() + document.size());
    PutOffset(header, "000000sf", header.size() + nStartFragment);
    PutOffset(header, "000000ef", header.size() + nEndFragment);
    out = header + document;
    return true;
}

bool CHTMLFormatParser::PaserHtml(const std::wstring& html)
{
    m_items.clear();
    m_nReadPos = 0;
    std::wstring fragment;
    if (!FindFragment(html, fragment))
        return false;
    m_items = CFragmentReader(fragment).Read();
    return true;
}

bool CHTMLFormatParser::ParseClipboardHtml(const char* pszUtf8, size_t nBytes)
{
    const int nLen = pszUtf8 ? static_cast<int>(strnlen(pszUtf8, std::min<size_t>(nBytes, INT_MAX))) : 0;
    std::wstring html;
    // The first call only measures. With MB_ERR_INVALID_CHARS it answers 0 for bytes that are not
    // UTF-8; html then stays empty and PaserHtml just clears the list.
    const int nChars = nLen ? MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, pszUtf8, nLen, nullptr, 0) : 0;
    if (nChars > 0) {
        html.resize(nChars);
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, pszUtf8, nLen, &html[0], nChars);
    }
    // The result is not passed on: this method returns true even without a fragment, and the empty
    // list shows through IsOnlyForeignPicture.
    PaserHtml(html);
    return true;
}

bool CHTMLFormatParser::GetNextItem(int& nValue, std::wstring& text, int& nKind)
{
    // The call past the end leaves the output arguments alone and rewinds, so a second full pass
    // needs no reset.
    if (m_nReadPos >= m_items.size()) {
        m_nReadPos = 0;
        return false;
    }
    const stHTMLFormatItem& item = m_items[m_nReadPos++];
    nValue = item.nValue;
    text = item.strText;
    nKind = item.nKind;
    return true;
}

bool CHTMLFormatParser::IsOnlyForeignPicture() const
{
    return m_items.empty() || (m_items.size() == 1 && m_items[0].nKind == stHTMLFormatItem::KIND_FOREIGN_PICTURE);
}
