#pragma once
// Request records of fixed layout that the COM server builds for the server
// (the 6-byte command header first). Fields go at fixed offsets,
// little-endian; a write past the record's size is dropped, so no field can
// overrun.
#include "IMLib/Protocol/NullUserCmd.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

class CFixedRecord {
public:
    explicit CFixedRecord(size_t nSize) : m_bytes(nSize, 0) {}

    template <class T>
    void Put(size_t nOffset, T value)
    {
        PutBytes(nOffset, &value, sizeof(T));
    }
    void PutBytes(size_t nOffset, const void* pData, size_t n)
    {
        if (n && nOffset <= m_bytes.size() && n <= m_bytes.size() - nOffset)
            memcpy(&m_bytes[nOffset], pData, n);
    }
    // A text in a field of nField bytes: at most nField - 1 bytes, then zeros.
    void PutText(size_t nOffset, const std::string& text, size_t nField)
    {
        if (nField)
            PutBytes(nOffset, text.data(), strnlen(text.c_str(), std::min(text.size(), nField - 1)));
    }

    const uint8_t* Data() const { return m_bytes.data(); }
    size_t Size() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
};

class CRequestRecord : public CFixedRecord {
public:
    CRequestRecord(uint8_t byCmd, uint8_t byPara, size_t nSize) : CFixedRecord(nSize < sizeof(stNullUserCmd) ? sizeof(stNullUserCmd) : nSize)
    {
        Put(0, byCmd);
        Put(1, byPara);
    }
};

// A record of a packed head followed by its entries, as one block of bytes.
template <class T, class TEntry>
std::vector<uint8_t> JoinRecord(const T& head, const std::vector<TEntry>& entries)
{
    std::vector<uint8_t> bytes(sizeof(T) + entries.size() * sizeof(TEntry));
    memcpy(bytes.data(), &head, sizeof(T));
    if (!entries.empty())
        memcpy(bytes.data() + sizeof(T), entries.data(), entries.size() * sizeof(TEntry));
    return bytes;
}

// UTF-16 text in the given code page, cut to at most nMax bytes on a
// character boundary.
std::string ToCodePageCut(const wchar_t* pszText, size_t nMax, unsigned nCodePage);
