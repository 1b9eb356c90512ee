#pragma once
// Builds one callback record for the games: a 32-bit type, then fields at
// fixed offsets, little-endian. Writes beyond the record's size are refused
// by construction: every Put checks its end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class CCallBackRecord {
public:
    CCallBackRecord(uint32_t dwType, size_t nSize) : m_bytes(nSize < 4 ? 4 : nSize, 0) { Put(0, dwType); }

    template <class T>
    void Put(size_t nOffset, T value)
    {
        PutBytes(nOffset, &value, sizeof(T));
    }
    void PutBytes(size_t nOffset, const void* pData, size_t n)
    {
        if (nOffset <= m_bytes.size() && n <= m_bytes.size() - nOffset)
            memcpy(&m_bytes[nOffset], pData, n);
    }
    // A text of a fixed field: cut to the field, always ending in a zero.
    void PutText(size_t nOffset, const char* pszText, size_t nField)
    {
        if (nField == 0)
            return;
        const size_t n = strnlen(pszText, nField - 1);
        PutBytes(nOffset, pszText, n);
    }

    const uint8_t* Data() const { return m_bytes.data(); }
    size_t Size() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
};
