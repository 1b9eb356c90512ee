#pragma once
// The data of a system message read by offset, as the producers lay it
// out: little-endian numbers, fixed text fields and strings prefixed by a
// length byte. Every read stays inside the data: one that would run past
// its end fails and reads nothing, so a short payload never shows bytes
// that are not there.
#include "IMBaseLib/SystemMessageManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CSysMsgPayload {
public:
    explicit CSysMsgPayload(const CSystemMessageManager::SystemMessage& msg) : m_msg(msg) {}

    bool Byte(size_t nOffset, uint8_t& value) const { return Read(nOffset, &value, sizeof(value)); }
    bool Word(size_t nOffset, uint16_t& value) const { return Read(nOffset, &value, sizeof(value)); }
    bool DWord(size_t nOffset, uint32_t& value) const { return Read(nOffset, &value, sizeof(value)); }
    // Two 32-bit halves, the low one first.
    bool QWord(size_t nOffset, uint64_t& value) const { return Read(nOffset, &value, sizeof(value)); }
    // A field of n bytes, the text up to its first NUL.
    bool Field(size_t nOffset, size_t nBytes, std::string& text) const;
    // The string whose length byte stands at nOffset, up to its first NUL;
    // nOffset moves past it, to where the next one begins.
    bool Prefixed(size_t& nOffset, std::string& text) const;
    // Two such strings one after the other from nOffset on.
    bool TwoPrefixed(size_t nOffset, std::string& first, std::string& second) const
    {
        return Prefixed(nOffset, first) && Prefixed(nOffset, second);
    }
    // Whether the data holds n bytes from nOffset on.
    bool Holds(size_t nOffset, size_t nBytes) const;
    size_t Count() const { return m_msg.GetDataCount(); }

private:
    bool Read(size_t nOffset, void* pOut, size_t nBytes) const;

    const CSystemMessageManager::SystemMessage& m_msg;
};

// Type 10: the flock offered. Empty data is reported as the broken rule
// it is; both fail.
bool ReadOfferedFlock(const CSysMsgPayload& data, uint32_t& dwFlockID);

// Type 102, the refusal of a friend request: the relation record with the
// refusing user, his name, a value for the dialog and his reason. A reason
// longer than 32 bytes is reported; it fails as a short record does.
struct stFriendRefusal {
    uint32_t dwUserID = 0;
    std::string name;
    uint32_t dwValue = 0;
    std::string reason;
};
bool ReadFriendRefusal(const CSysMsgPayload& data, stFriendRefusal& refusal);
