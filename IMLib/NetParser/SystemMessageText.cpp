/*
 * Builds dated system messages and passes them on. DeliverNotice runs the whole path:
 * MakeSystemMessage fills in the head fields, the bytes gathered in a CNoticePayload are appended,
 * and only then is the message handed over. FormatOemText makes texts for it separately.
 */
#include "IMLib/NetParser/SystemMessageText.h"

#include "IMLib/NetParser/ChatParserSteps.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <cstdarg>
#include <cwchar>
#include <vector>

CSystemMessageManager::SystemMessage MakeSystemMessage(uint16_t wType, const std::string& text, uint32_t dwSourceID)
{
    CSystemMessageManager::SystemMessage msg;
    msg.type = wType;
    msg.text = text;
    msg.sourceId = dwSourceID;
    SYSTEMTIME now;
    GetLocalTime(&now);
    msg.localTime.second = now.wSecond;
    msg.localTime.minute = now.wMinute;
    msg.localTime.hour = now.wHour;
    msg.localTime.day = now.wDay;
    msg.localTime.month = now.wMonth;
    msg.localTime.year = now.wYear;
    return msg;
}

// Since the format is narrowed first, a %s in the wide format takes a char string, not a wide one.
std::string FormatOemText(const wchar_t* pszFormat, ...)
{
    // The arguments are numbers and 8-bit names: format in the code page
    // itself, so a name goes in byte for byte.
    const std::string format = appWideToAnsi(pszFormat, CP_OEMCP);
    va_list args;
    va_start(args, pszFormat);
    va_list copy;
    va_copy(copy, args);
    // This pass only measures. It works on a copy because vsnprintf uses up the list it is given,
    // and the second pass needs args unread.
    const int n = vsnprintf(nullptr, 0, format.c_str(), copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        // One byte more than n for the closing NUL, which assign leaves out: 1234 through "%u"
        // gives n = 4 and a buffer of 5.
        std::vector<char> buffer(static_cast<size_t>(n) + 1);
        vsnprintf(buffer.data(), buffer.size(), format.c_str(), args);
        out.assign(buffer.data(), static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

CNoticePayload& CNoticePayload::Bytes(const void* p, size_t n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    m_bytes.insert(m_bytes.end(), b, b + n);
    return *this;
}

CNoticePayload& CNoticePayload::Field(const std::string& text, size_t n)
{
    // With n = 6, "Anna" becomes four letters and two zeros, while "Annabel" becomes "Annabe" with
    // no closing NUL.
    const size_t nText = text.size() < n ? text.size() : n;
    m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + nText);
    m_bytes.insert(m_bytes.end(), n - nText, 0);
    return *this;
}

void DeliverNotice(uint16_t wType, const std::string& text, uint32_t dwSourceID, const CNoticePayload& payload)
{
    CSystemMessageManager::SystemMessage msg = MakeSystemMessage(wType, text, dwSourceID);
    msg.AppendData(payload.Get().size(), payload.Get().data());
    AddAndDeliverSystemMessage(msg);
}
