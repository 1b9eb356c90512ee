#pragma once
// The one way parsers read received records. Every read is checked against
// the record's length: it succeeds in full, or fails and leaves the position
// where it was. Texts are bounded by their field and by what remains; counts
// are checked against what remains before any entry is read.
#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/NullUserCmd.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

class CRecordReader {
public:
    CRecordReader(const void* pData, size_t nLen) : m_pData(static_cast<const uint8_t*>(pData)), m_nLen(pData ? nLen : 0) {}

    size_t Size() const { return m_nLen; }
    size_t Position() const { return m_nPos; }
    size_t Remaining() const { return m_nLen - m_nPos; }
    const uint8_t* Current() const { return m_pData + m_nPos; }

    // A packed record or a plain number, copied out.
    template <class T>
    bool Read(T& out)
    {
        static_assert(std::is_trivially_copyable<T>::value, "records are copied byte for byte");
        return ReadBytes(&out, sizeof(T));
    }
    template <class T>
    bool Peek(T& out) const
    {
        static_assert(std::is_trivially_copyable<T>::value, "records are copied byte for byte");
        if (Remaining() < sizeof(T))
            return false;
        memcpy(&out, Current(), sizeof(T));
        return true;
    }

    bool ReadBytes(void* pOut, size_t n);
    bool Skip(size_t n);
    // Moves to an offset from the record's start (at most its length).
    bool Seek(size_t nOffset);

    // True when nCount entries of nEntrySize bytes fit in what remains.
    bool Fits(size_t nCount, size_t nEntrySize) const;

    // nLen bytes holding a text (no more than nMax); the text ends at the
    // first NUL among them.
    bool ReadText(std::string& out, size_t nLen, size_t nMax);
    // A length of type TLen, then that many bytes of text (see ReadText).
    template <class TLen>
    bool ReadCountedText(std::string& out, size_t nMax)
    {
        TLen n;
        const size_t nStart = m_nPos;
        if (!Peek(n) || !Skip(sizeof(TLen)))
            return false;
        if (ReadText(out, static_cast<size_t>(n), nMax))
            return true;
        m_nPos = nStart;
        return false;
    }
    // A text ended by NUL or by the record's end, cut to nMax bytes; reading
    // goes on after its NUL. Fails only with nothing left.
    bool ReadZText(std::string& out, size_t nMax);

    // Logs the refusal (once per reader) and returns false, so a handler can
    // end with "return in.Reject(...)". The record is then dropped. The log
    // names the record by its category's list (RecordNames.h), then the part
    // that failed.
    bool Reject(const char* pszPart = nullptr);
    bool IsRejected() const { return m_bRejected; }

private:
    const uint8_t* m_pData;
    size_t m_nLen;
    size_t m_nPos = 0;
    bool m_bRejected = false;
};
