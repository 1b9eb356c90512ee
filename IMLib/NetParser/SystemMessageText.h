#pragma once
// What the relation and group parsers share to turn a notice into a system
// message: the message dated by the local clock, and texts made from the
// client's own wide formats in the system code page.
#include "IMBaseLib/SystemMessageManager.h"

#include <cstdint>
#include <string>
#include <vector>

// A system message of the type, with its text and source, dated now by the
// local clock; the manager gives it its id.
CSystemMessageManager::SystemMessage MakeSystemMessage(uint16_t wType, const std::string& text, uint32_t dwSourceID);

// printf-style formatting of one of the client's wide format texts, the
// result in the OEM code page the records use.
std::string FormatOemText(const wchar_t* pszFormat, ...);

// The payload of a system message, built field by field.
class CNoticePayload {
public:
    CNoticePayload& Bytes(const void* p, size_t n);
    template <class T>
    CNoticePayload& Value(const T& value)
    {
        return Bytes(&value, sizeof(value));
    }
    // A text in a field of exactly n bytes: cut, NUL-filled.
    CNoticePayload& Field(const std::string& text, size_t n);
    const std::vector<uint8_t>& Get() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Builds the system message (MakeSystemMessage), adds it to the
// system-message manager and hands it off.
void DeliverNotice(uint16_t wType, const std::string& text, uint32_t dwSourceID, const CNoticePayload& payload);
