/*
 * Turns the raw bytes of a system message into numbers, strings and two whole records. Reads go
 * through Holds before they touch the payload, and the record readers chain them so that the first
 * failure ends the record. Outputs filled before that failure keep their new values, so check the
 * result before using them.
 */
#include "IM/Notice/SysMsgPayload.h"

#include "WySystem/Log.h"

#include <cstring>

namespace {
const size_t kMaxRefuseReason = 32;
} // namespace

bool CSysMsgPayload::Holds(size_t nOffset, size_t nBytes) const
{
    const size_t nCount = m_msg.GetDataCount();
    // The offset is tested first, so the subtraction cannot wrap, as a sum of two large values
    // could. With 10 bytes, offset 8 allows 2 more and offset 10 allows 0.
    return nOffset <= nCount && nBytes <= nCount - nOffset;
}

bool CSysMsgPayload::Read(size_t nOffset, void* pOut, size_t nBytes) const
{
    if (!Holds(nOffset, nBytes))
        return false;
    memcpy(pOut, m_msg.payload.data() + nOffset, nBytes);
    return true;
}

bool CSysMsgPayload::Field(size_t nOffset, size_t nBytes, std::string& text) const
{
    if (!Holds(nOffset, nBytes))
        return false;
    const char* p = reinterpret_cast<const char*>(m_msg.payload.data() + nOffset);
    text.assign(p, strnlen(p, nBytes));
    return true;
}

bool CSysMsgPayload::Prefixed(size_t& nOffset, std::string& text) const
{
    uint8_t byLength = 0;
    if (!Byte(nOffset, byLength) || !Field(nOffset + 1, byLength, text))
        return false;
    // Moves only on success: a length byte of 3 at offset 4 puts the next string at 8.
    nOffset += 1 + byLength;
    return true;
}

bool ReadOfferedFlock(const CSysMsgPayload& data, uint32_t& dwFlockID)
{
    if (data.Count() == 0) {
        appAssertReleaseReport("pMsg->GetDataCount() > 0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    return data.DWord(0, dwFlockID);
}

bool ReadFriendRefusal(const CSysMsgPayload& data, stFriendRefusal& refusal)
{
    uint16_t wLength = 0;
    if (!data.DWord(6, refusal.dwUserID) || !data.Field(10, 33, refusal.name) || !data.DWord(43, refusal.dwValue) ||
        !data.Word(47, wLength))
        return false;
    if (wLength > kMaxRefuseReason) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    return data.Field(49, wLength, refusal.reason);
}
