/*
 * Cuts a message body into a run of items: plain text, face codes, picture codes, web links and,
 * by option, channel links. The scanner tries its matchers at a position and either takes the
 * whole match or steps one character on, so whatever matches nothing ends up in the surrounding
 * text item. The two functions at the end serve the items' later use: one checks a picture's name
 * and minutes, which the scan itself does not, and the other maps a face number to a resource.
 */
#include "IM/ChatBase/ChatTextScanner.h"

#include "IM/ChatBase/Send/ChatTextHeader.h"

#include <cwchar>

namespace {
const wchar_t kOpen = L'【';
const wchar_t kClose = L'】';
const size_t kDigestChars = 32;
const wchar_t kPictureSuffix[] = L".img";

bool IsDigit(wchar_t ch)
{
    return ch >= L'0' && ch <= L'9';
}

bool IsAsciiAlnum(wchar_t ch)
{
    return IsDigit(ch) || (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z');
}

wchar_t AsciiLower(wchar_t ch)
{
    return ch >= L'A' && ch <= L'Z' ? static_cast<wchar_t>(ch - L'A' + L'a') : ch;
}

// Non-ASCII characters end a link, so Chinese text or an opening 【 directly after an address is
// scanned afresh.
bool IsLinkChar(wchar_t ch, bool bBar)
{
    if (IsAsciiAlnum(ch))
        return true;
    if (ch == L'|')
        return bBar;
    // wcschr also finds the terminating null, so a zero character in the body has to be excluded
    // first.
    return ch != 0 && wcschr(L"_`\\-!@#$%^~&*+=?()<>;.,:/", ch) != nullptr;
}

// pszPrefix is lower-case ASCII; the body may spell it in either case.
bool HasPrefixAt(const std::wstring& body, size_t nPos, const wchar_t* pszPrefix)
{
    for (size_t i = 0; pszPrefix[i]; ++i)
        if (nPos + i >= body.size() || AsciiLower(body[nPos + i]) != pszPrefix[i])
            return false;
    return true;
}

size_t DigitsFrom(const std::wstring& body, size_t nPos)
{
    size_t nEnd = nPos;
    while (nEnd < body.size() && IsDigit(body[nEnd]))
        ++nEnd;
    return nEnd - nPos;
}

uint32_t SaturatedNumber(const std::wstring& digits)
{
    // The value is at most UINT32_MAX before each step, so ten times it plus a digit fits in 64
    // bits.
    uint64_t nValue = 0;
    for (wchar_t ch : digits) {
        nValue = nValue * 10 + static_cast<uint64_t>(ch - L'0');
        if (nValue > UINT32_MAX)
            return UINT32_MAX;
    }
    return static_cast<uint32_t>(nValue);
}

// Made for a single Scan: the bracket found by NextClose is remembered on the assumption that
// positions only grow. The body is held by reference and must outlive the scanner.
class CBodyScanner {
public:
    CBodyScanner(const std::wstring& body, unsigned nOptions) : m_body(body), m_nOptions(nOptions) {}

    std::vector<stChatTextItem> Scan()
    {
        std::vector<stChatTextItem> items;
        size_t nTextStart = 0;
        for (size_t nPos = 0; nPos < m_body.size();) {
            stChatTextItem item;
            const size_t nLen = MatchAt(nPos, item);
            if (!nLen) {
                ++nPos;
                continue;
            }
            // Flushes the unmatched characters before this match. The body a【/12】b gives the text
            // a, the face 12 and the text b.
            if (nPos > nTextStart)
                items.push_back(TextItem(nTextStart, nPos));
            // The full source text is kept, brackets included, so the items' texts joined in order
            // give back the body.
            item.text = m_body.substr(nPos, nLen);
            items.push_back(item);
            nPos += nLen;
            nTextStart = nPos;
        }
        if (nTextStart < m_body.size())
            items.push_back(TextItem(nTextStart, m_body.size()));
        return items;
    }

private:
    stChatTextItem TextItem(size_t nBegin, size_t nEnd) const
    {
        stChatTextItem item;
        item.text = m_body.substr(nBegin, nEnd - nBegin);
        return item;
    }

    size_t MatchAt(size_t nPos, stChatTextItem& item)
    {
        // A matcher that returns 0 has not touched the item, so the same one can be passed to the
        // next.
        if (size_t nLen = MatchFace(nPos, item))
            return nLen;
        if (size_t nLen = MatchPicture(nPos, item))
            return nLen;
        if (size_t nLen = MatchWebLink(nPos, item))
            return nLen;
        if (m_nOptions & CHATSCAN_CHANNEL_LINKS)
            return MatchChannelLink(nPos, item);
        return 0;
    }

    size_t MatchFace(size_t nPos, stChatTextItem& item) const
    {
        if (!HasCodeOpener(nPos, L'/'))
            return 0;
        const size_t nDigits = DigitsFrom(m_body, nPos + 2);
        const size_t nClose = nPos + 2 + nDigits;
        // The bracket must follow the digits directly: 【/】 and 【/1a】 stay text.
        if (!nDigits || nClose >= m_body.size() || m_body[nClose] != kClose)
            return 0;
        item.kind = CHATTEXT_FACE;
        item.inner = m_body.substr(nPos + 2, nDigits);
        item.nValue = SaturatedNumber(item.inner);
        // For 【/12】 at position 0 the bracket is at 4 and the length is 5.
        return nClose + 1 - nPos;
    }

    size_t MatchPicture(size_t nPos, stChatTextItem& item)
    {
        if (!HasCodeOpener(nPos, L'i'))
            return 0;
        // Whatever stands before the next closing bracket is accepted, even nothing, and a further
        // opener in between becomes part of the code.
        const size_t nClose = NextClose(nPos + 2);
        if (nClose == std::wstring::npos)
            return 0;
        item.kind = CHATTEXT_PICTURE;
        item.inner = m_body.substr(nPos + 2, nClose - nPos - 2);
        // Split at the first question mark: 【iabc.img?15】 gives the name abc.img and the minutes
        // 15. Without one, both stay empty and just inner is filled.
        const size_t nQuery = item.inner.find(L'?');
        if (nQuery != std::wstring::npos) {
            item.name = item.inner.substr(0, nQuery);
            item.minutes = item.inner.substr(nQuery + 1);
        }
        item.nValue = static_cast<uint32_t>(ReadChatTextNumber(item.minutes));
        return nClose + 1 - nPos;
    }

    size_t MatchWebLink(size_t nPos, stChatTextItem& item) const
    {
        static const wchar_t* const kSchemes[] = {L"http:", L"https:", L"ftp:", L"file:"};
        static const wchar_t* const kHosts[] = {L"ftp.", L"www."};
        size_t nLen = 0;
        // The test of nLen keeps the first hit. A scheme that fails its slash test leaves it 0, so
        // the later prefixes still get their turn.
        for (const wchar_t* pszScheme : kSchemes)
            if (!nLen && HasPrefixAt(m_body, nPos, pszScheme))
                nLen = SchemeLinkLength(nPos, wcslen(pszScheme));
        for (const wchar_t* pszHost : kHosts)
            if (!nLen && HasPrefixAt(m_body, nPos, pszHost)) {
                const size_t nRun = LinkRunLength(nPos + wcslen(pszHost), 1);
                nLen = nRun ? wcslen(pszHost) + nRun : 0;
            }
        if (!nLen)
            return 0;
        item.kind = CHATTEXT_WEBLINK;
        item.inner = m_body.substr(nPos, nLen);
        return nLen;
    }

    // The run after a scheme starts with two slashes and holds one more.
    size_t SchemeLinkLength(size_t nPos, size_t nScheme) const
    {
        const size_t nRun = nPos + nScheme;
        if (!HasPrefixAt(m_body, nRun, L"//"))
            return 0;
        const size_t nLen = LinkRunLength(nRun, 3);
        return nLen ? nScheme + nLen : 0;
    }

    // The number of link characters from nRun when there are at least
    // nLeast of them; else 0.
    size_t LinkRunLength(size_t nRun, size_t nLeast) const
    {
        // Without this option a bar ends the link, and scanning resumes at the bar.
        const bool bBar = (m_nOptions & CHATSCAN_LINK_BAR) != 0;
        size_t nEnd = nRun;
        while (nEnd < m_body.size() && IsLinkChar(m_body[nEnd], bBar))
            ++nEnd;
        return nEnd - nRun >= nLeast ? nEnd - nRun : 0;
    }

    size_t MatchChannelLink(size_t nPos, stChatTextItem& item) const
    {
        if (!HasPrefixAt(m_body, nPos, L"vn://"))
            return 0;
        const size_t nDigits = DigitsFrom(m_body, nPos + 5);
        if (!nDigits)
            return 0;
        item.kind = CHATTEXT_CHANNELLINK;
        item.inner = m_body.substr(nPos + 5, nDigits);
        return 5 + nDigits;
    }

    bool HasCodeOpener(size_t nPos, wchar_t chKind) const
    {
        return nPos + 1 < m_body.size() && m_body[nPos] == kOpen && m_body[nPos + 1] == chKind;
    }

    // The first closing bracket at or after nFrom. The scan only moves
    // forward, so one search serves every opener before that bracket.
    size_t NextClose(size_t nFrom)
    {
        // A remembered bracket that lies behind nFrom belongs to a code already passed, so a new
        // search is needed.
        if (m_nClose != std::wstring::npos && m_nClose >= nFrom)
            return m_nClose;
        // After one failed search no later one can succeed, which spares a body full of unclosed
        // openers a walk to its end for each.
        if (m_bNoMoreClose)
            return std::wstring::npos;
        m_nClose = m_body.find(kClose, nFrom);
        m_bNoMoreClose = m_nClose == std::wstring::npos;
        return m_nClose;
    }

    const std::wstring& m_body;
    const unsigned m_nOptions;
    size_t m_nClose = std::wstring::npos;
    bool m_bNoMoreClose = false;
};
} // namespace

std::vector<stChatTextItem> ScanChatTextBody(const std::wstring& body, unsigned nOptions)
{
    return CBodyScanner(body, nOptions).Scan();
}

bool IsChatPictureName(const std::wstring& name, const std::wstring& minutes)
{
    const size_t nSuffix = wcslen(kPictureSuffix);
    // The length is checked first, so the loop below can index all 32 digest characters; a valid
    // name is exactly 36 long.
    if (name.size() != kDigestChars + nSuffix || name.compare(kDigestChars, nSuffix, kPictureSuffix) != 0)
        return false;
    for (size_t i = 0; i < kDigestChars; ++i)
        if (!IsDigit(name[i]) && (name[i] < L'a' || name[i] > L'f'))
            return false;
    if (minutes.empty())
        return false;
    for (wchar_t ch : minutes)
        if (!IsDigit(ch))
            return false;
    return true;
}

stFaceResource GetFaceResource(uint32_t nFace)
{
    stFaceResource resource;
    // Faces 2000 to 2100 use their own number as the resource id, and from 2050 on they are
    // bitmaps.
    if (nFace >= 2000 && nFace <= 2100) {
        resource.bBitmap = nFace >= 2050;
        resource.nID = static_cast<uint16_t>(nFace);
    } else if (nFace <= 0xFFFFu - 1000u) {
        resource.nID = static_cast<uint16_t>(nFace + 1000);
    }
    return resource;
}
