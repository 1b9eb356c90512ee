/*
 * Reads a record through a cursor, m_nPos, that is checked against the bytes left before it moves.
 * A failed read returns false and leaves cursor and output as they were.
 */
#include "IMLib/Protocol/RecordReader.h"

#include "IMLib/Protocol/RecordNames.h"

#include "WySystem/Log.h"

bool CRecordReader::ReadBytes(void* pOut, size_t n)
{
    if (Remaining() < n)
        return false;
    if (n)
        memcpy(pOut, Current(), n);
    m_nPos += n;
    return true;
}

bool CRecordReader::Skip(size_t n)
{
    if (Remaining() < n)
        return false;
    m_nPos += n;
    return true;
}

bool CRecordReader::Seek(size_t nOffset)
{
    // The end itself is a valid position, with nothing left to read.
    if (nOffset > m_nLen)
        return false;
    m_nPos = nOffset;
    return true;
}

bool CRecordReader::Fits(size_t nCount, size_t nEntrySize) const
{
    // Dividing avoids the overflow a product could have: with 10 bytes left and 4-byte entries, 2
    // fit and 3 do not.
    return nEntrySize == 0 || nCount <= Remaining() / nEntrySize;
}

bool CRecordReader::ReadText(std::string& out, size_t nLen, size_t nMax)
{
    if (nLen > nMax || nLen > Remaining())
        return false;
    const char* p = reinterpret_cast<const char*>(Current());
    size_t n = 0;
    while (n < nLen && p[n])
        ++n;
    out.assign(p, n);
    // Steps over the whole field, even when a NUL ended the text early.
    m_nPos += nLen;
    return true;
}

bool CRecordReader::ReadZText(std::string& out, size_t nMax)
{
    if (Remaining() == 0)
        return false;
    const char* p = reinterpret_cast<const char*>(Current());
    size_t n = 0;
    while (n < Remaining() && p[n])
        ++n;
    out.assign(p, n < nMax ? n : nMax);
    // A long text is cut, yet passed whole: "abcdef" with nMax 4 gives "abcd" and moves 7 bytes,
    // NUL included.
    m_nPos += n < Remaining() ? n + 1 : n;
    return true;
}

bool CRecordReader::Reject(const char* pszPart)
{
    // Only the first refusal is logged.
    if (!m_bRejected) {
        m_bRejected = true;
        const unsigned cmd = m_nLen > 0 ? m_pData[0] : 0, para = m_nLen > 1 ? m_pData[1] : 0;
        const char* pszName = m_nLen > 1 ? ListedRecordName(m_pData[0], m_pData[1]) : nullptr;
        std::string what = pszName ? pszName : "";
        if (pszPart)
            what += what.empty() ? pszPart : std::string(": ") + pszPart;
        Release_WriteLogF("record %u/%u refused (%s): %u bytes, stopped at %u\n", cmd, para, what.c_str(),
                          static_cast<unsigned>(m_nLen), static_cast<unsigned>(m_nPos));
    }
    return false;
}
