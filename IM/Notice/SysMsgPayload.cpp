#include "IM/Notice/SysMsgPayload.h"

#include <cstring>

bool CSysMsgPayload::Holds(size_t nOffset, size_t nBytes) const
{
    const size_t nCount = m_msg.GetDataCount();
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
    nOffset += 1 + byLength;
    return true;
}
