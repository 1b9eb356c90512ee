/*
 * Cuts outgoing signalling text into "<iq" stanzas and sends a record for each, and checks whom a
 * received text claims to come from. ProcessXmppIqs finds the stanzas and passes them one by one
 * to TransformAdapterIq, which builds either a query answer or a signal record and gives it to
 * Send. IsSignalFromPeer is independent of the relay object and works on the text alone. The
 * parsing is plain string search, not an XML parser, so the helpers check for themselves what
 * stands around a match.
 */
#include "IMLib/P2P/SignalingRelay.h"

#include "IMLib/Net/FrameSendQueue.h"
#include "IMLib/P2P/P2PHost.h"
#include "IMLib/Protocol/P2PCmd.h"
#include "WySystem/Log.h"

#include <cstdlib>
#include <cstring>
#include <vector>

const char kP2PChatDomain[] = "vorna";

namespace {
// Where the value of the first attribute of that name starts (after its
// opening quote), looking from nFrom; npos when there is none.
size_t FindAttributeValue(const std::string& text, const char* pszName, size_t nFrom)
{
    const std::string key = std::string(pszName) + "=\"";
    for (size_t nPos = text.find(key, nFrom); nPos != std::string::npos; nPos = text.find(key, nPos + 1)) {
        // The blank before the name keeps a longer name from matching: looking for id must not
        // stop at the end of sid="5".
        const char chBefore = nPos ? text[nPos - 1] : '\0';
        if (chBefore == ' ' || chBefore == '\t' || chBefore == '\r' || chBefore == '\n')
            return nPos + key.size();
    }
    return std::string::npos;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The values of every attribute of that name in text[nStart, nEnd), in
// either quotes; false when one has no closing quote.
bool AttributeValues(const std::string& text, const std::string& name, size_t nStart, size_t nEnd,
                     std::vector<std::string>& values)
{
    // The search goes on one character after each match, not after the value, so a match inside
    // another attribute's quoted value is collected too.
    for (size_t nPos = text.find(name, nStart); nPos != std::string::npos && nPos < nEnd; nPos = text.find(name, nPos + 1)) {
        if (nPos == 0 || !IsBlank(text[nPos - 1]))
            continue;
        // Blanks are allowed on both sides of the equals sign, so from = '5@x' yields 5@x just as
        // from="5@x" does.
        size_t i = nPos + name.size();
        while (i < nEnd && IsBlank(text[i]))
            ++i;
        if (i >= nEnd || text[i] != '=')
            continue;
        ++i;
        while (i < nEnd && IsBlank(text[i]))
            ++i;
        if (i >= nEnd || (text[i] != '"' && text[i] != '\''))
            continue;
        const size_t nClose = text.find(text[i], i + 1);
        if (nClose == std::string::npos || nClose >= nEnd)
            return false;
        values.push_back(text.substr(i + 1, nClose - i - 1));
    }
    return true;
}

// Accepts 1 to 10 digits and nothing else, and leaves value untouched on failure. Ten digits fit
// the 64-bit sum, so the range check comes after the loop: 4294967295 passes, 4294967296 does not.
// An nEnd of npos, from a search that found no end, fails the length test.
bool ReadDecimal(const std::string& text, size_t nStart, size_t nEnd, uint32_t& value)
{
    if (nEnd <= nStart || nEnd - nStart > 10)
        return false;
    uint64_t n = 0;
    for (size_t i = nStart; i < nEnd; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        n = n * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    if (n > 0xFFFFFFFFu)
        return false;
    value = static_cast<uint32_t>(n);
    return true;
}
} // namespace

void CSignalingRelay::ProcessXmppIqs(const char* pszText, int nLen)
{
    if (!pszText || nLen < 0 || static_cast<uint32_t>(nLen) >= protocol::kMaxSignalText) {
        appAssertReleaseReport("len < 4096", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    // The text ends at the first NUL, if one comes before nLen.
    const std::string text(pszText, strnlen(pszText, static_cast<size_t>(nLen)));
    size_t nPos = 0;
    for (;;) {
        const size_t nStart = text.find("<iq", nPos);
        if (nStart == std::string::npos)
            return;
        // A stanza without its closing bracket or end tag ends the scan; the stanzas before it
        // have already gone out.
        const size_t nClose = text.find('>', nStart);
        if (nClose == std::string::npos)
            return;
        const bool bSelfClosing = text[nClose - 1] == '/';
        size_t nEnd = nClose + 1;
        if (!bSelfClosing) {
            const size_t nEndTag = text.find("</iq>", nClose);
            if (nEndTag == std::string::npos)
                return;
            // 5 is the length of "</iq>", so the end tag belongs to the stanza.
            nEnd = nEndTag + 5;
        }
        TransformAdapterIq(text.substr(nStart, nEnd - nStart), bSelfClosing);
        nPos = nEnd;
    }
}

void CSignalingRelay::TransformAdapterIq(const std::string& stanza, bool bSelfClosing)
{
    const size_t nGet = stanza.find("type=\"get\"");
    if (nGet != std::string::npos) {
        // The search starts at the type attribute, so an id is found only when it comes after it.
        // The answer needs no own ID, which is why this branch comes before the main character is
        // asked for.
        const size_t nID = FindAttributeValue(stanza, "id", nGet);
        stP2PQueryAnswerCmd answer;
        if (nID == std::string::npos || !ReadDecimal(stanza, nID, stanza.find('"', nID), answer.dwQueryID)) {
            appAssertReleaseReport("id", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            return;
        }
        answer.byChannel = m_byChannel;
        Send(&answer, sizeof(answer));
        return;
    }
    uint32_t dwOwnID = 0;
    if (!m_pHost || !m_pHost->GetMainCharID(dwOwnID)) {
        appAssertReleaseReport("pMainChar", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    stP2PSignalCmd head;
    const size_t nTo = FindAttributeValue(stanza, "to", 0);
    // The digits between the opening quote and the "@" are the peer: to="42@x" gives dwPeerID 42.
    // A to value without a decimal number before the "@" drops the stanza.
    const size_t nAt = nTo == std::string::npos ? std::string::npos : stanza.find('@', nTo);
    if (nAt == std::string::npos || !ReadDecimal(stanza, nTo, nAt, head.dwPeerID)) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    // The new attribute goes in just before the first tag closes, ahead of the slash if there is
    // one. With own ID 7, <iq to="42@x"/> becomes <iq to="42@x" from="7@vorna"/>.
    const size_t nInsert = bSelfClosing ? stanza.find("/>") : stanza.find('>');
    std::string text = stanza;
    text.insert(nInsert, " from=\"" + std::to_string(dwOwnID) + "@" + kP2PChatDomain + "\"");
    head.byChannel = m_byChannel;
    // Taken after the insertion, so the length covers the added attribute; the text follows the
    // head without a closing NUL.
    head.dwLength = static_cast<uint32_t>(text.size());
    std::vector<char> record(sizeof(head) + text.size());
    memcpy(record.data(), &head, sizeof(head));
    memcpy(record.data() + sizeof(head), text.data(), text.size());
    Send(record.data(), record.size());
}

void CSignalingRelay::Send(const void* pRecord, size_t nLen)
{
    HWND hWnd = m_pHost ? m_pHost->GetMainWindow() : nullptr;
    if (!hWnd) {
        appAssertReleaseReport("hMainWnd", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    FrameSendQueue::SendThroughFrame(hWnd, pRecord, nLen);
}

bool IsSignalFromPeer(const char* pszText, size_t nLen, uint32_t dwPeerID)
{
    const std::string text(pszText, nLen);
    std::vector<std::string> froms;
    if (!AttributeValues(text, "from", 0, text.size(), froms))
        return false;
    // The "@" is part of the comparison so that peer 12 does not match a from of 123@x.
    const std::string sender = std::to_string(dwPeerID) + "@";
    for (const std::string& from : froms) {
        if (from.compare(0, sender.size(), sender) != 0)
            return false;
    }
    // The loop above accepts a text with no from at all, so each stanza's first tag is searched
    // again by itself and must hold at least one.
    for (size_t nPos = text.find("<iq"); nPos != std::string::npos; nPos = text.find("<iq", nPos + 1)) {
        std::vector<std::string> own;
        const size_t nEnd = text.find('>', nPos);
        if (nEnd == std::string::npos || !AttributeValues(text, "from", nPos, nEnd, own) || own.empty())
            return false;
    }
    return true;
}
