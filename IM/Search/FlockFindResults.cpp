/*
 * Keeps the found flocks of one search and pages through them, and decides what a join rule leads
 * to. A search begins with StartByNumber or StartByType, replies are read by ReadSearchResult and
 * added by Append, and NextPage hands back a further request when a category search runs short.
 * CFlockJoinPending stands apart: Ask opens a wait that one matching Answer ends.
 */
#include "IM/Search/FlockFindResults.h"

#include "IMLib/Protocol/RecordReader.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace flockfind {
// Prints the value back and compares, which catches what the digit test lets through: "0123" comes
// back as "123", and "4294967296" is cut to 0 and comes back as "0", so both are Bad. dwFlockID
// stays 0 unless the result is Ok.
ENumberInput ParseFlockNumber(const std::wstring& text, uint32_t& dwFlockID)
{
    dwFlockID = 0;
    if (text.empty())
        return ENumberInput::Empty;
    if (text.size() > 10 || text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return ENumberInput::Bad;
    const unsigned long long value = wcstoull(text.c_str(), nullptr, 10);
    wchar_t szBack[16];
    swprintf(szBack, 16, L"%u", static_cast<unsigned>(value & 0xFFFFFFFFull));
    if (text != szBack)
        return ENumberInput::Bad;
    dwFlockID = static_cast<uint32_t>(value);
    return ENumberInput::Ok;
}

// Adds to entries without clearing it; on failure neither entries nor wPage is changed.
bool ReadSearchResult(const void* pData, size_t nLen, uint16_t& wPage, std::vector<stSearchFlockInfo>& entries)
{
    CRecordReader in(pData, nLen);
    stSearchFlockResultHead head;
    if (!in.Read(head))
        return in.Reject("flock search result shorter than its head");
    wPage = head.wPage;
    // A count beyond the record reads only the entries that are there.
    const size_t nCount = std::min<size_t>(head.wCount, in.Remaining() / sizeof(stSearchFlockInfo));
    for (size_t i = 0; i < nCount; ++i) {
        stSearchFlockInfo entry;
        in.Read(entry);
        entry.szName[sizeof(entry.szName) - 1] = '\0';
        entries.push_back(entry);
    }
    return true;
}

stRequestJoinFlockGroupUserCmd BuildJoin(uint32_t dwFlockID, uint32_t dwUserID, const char* pszNickName)
{
    stRequestJoinFlockGroupUserCmd cmd;
    cmd.dwFlockID = dwFlockID;
    cmd.dwUserID = dwUserID;
    // Copies at most one byte less than the field, so a long nickname is cut and the last byte
    // stays as the constructor set it.
    if (pszNickName)
        memcpy(cmd.szNickName, pszNickName, strnlen(pszNickName, sizeof(cmd.szNickName) - 1));
    return cmd;
}
} // namespace flockfind

void CFlockFindResults::Clear()
{
    m_entries.clear();
    m_wPage = 0;
    m_wHighest = 0;
}

void CFlockFindResults::StartByNumber()
{
    Clear();
    m_mode = MODE_NUMBER;
}

void CFlockFindResults::StartByType(const stSearchFlockByTypeGroupUserCmd& sent)
{
    Clear();
    m_mode = MODE_TYPE;
    m_byType = sent;
}

void CFlockFindResults::Append(uint16_t wPage, const std::vector<stSearchFlockInfo>& entries, bool bByNumber)
{
    m_entries.insert(m_entries.end(), entries.begin(), entries.end());
    // Sets the counter that NextPage raises for the following category request.
    if (bByNumber)
        m_byType.dwPage = wPage;
}

std::vector<size_t> CFlockFindResults::RowsOf(size_t nFirst, size_t nEnd) const
{
    std::vector<size_t> rows;
    for (size_t i = nFirst; i < std::min(nEnd, m_entries.size()); ++i)
        rows.push_back(i);
    return rows;
}

std::vector<size_t> CFlockFindResults::CurPageRows() const
{
    const size_t nFirst = static_cast<size_t>(m_wPage) * kPageRows;
    return RowsOf(nFirst, nFirst + kPageRows);
}

// Covers the pages up to the highest one visited, so going back does not shorten it: after page 2,
// counted from 0, it gives up to 30 rows.
std::vector<size_t> CFlockFindResults::AllRows() const
{
    return RowsOf(0, (static_cast<size_t>(m_wHighest) + 1) * kPageRows);
}

// The current page must be full. Exactly 10 entries on page 0 already allow a step to a page that
// is still empty; page 9 is the last.
bool CFlockFindResults::CanNextPage() const
{
    return m_entries.size() >= (static_cast<size_t>(m_wPage) + 1) * kPageRows && m_wPage + 1u < kMaxPages;
}

std::string CFlockFindResults::NextPage()
{
    if (!CanNextPage())
        return std::string();
    ++m_wPage;
    m_wHighest = std::max(m_wHighest, m_wPage);
    // With 15 entries, moving to page 1 needs 20, so a category search asks for more; with 20 it
    // does not. A refused move also gives an empty string, so callers tell the two apart by
    // Page().
    if (m_mode != MODE_TYPE || m_entries.size() >= (static_cast<size_t>(m_wPage) + 1) * kPageRows)
        return std::string();
    ++m_byType.dwPage;
    return std::string(reinterpret_cast<const char*>(&m_byType), sizeof(m_byType));
}

bool CFlockFindResults::PrevPage()
{
    if (!CanPrevPage())
        return false;
    --m_wPage;
    return true;
}

void CFlockJoinPending::Ask(uint32_t dwFlockID)
{
    m_bPending = true;
    m_dwFlockID = dwFlockID;
}

// The wait ends before the rule is looked at, so a repeated answer gives NOTHING. The order
// matters: nobody may join comes before full, and full before an open flock, so a full open flock
// gets the notice and no join is sent.
CFlockJoinPending::EAction CFlockJoinPending::Answer(uint8_t byRule, uint32_t dwFlockID, uint8_t byFull)
{
    if (!m_bPending || dwFlockID != m_dwFlockID)
        return NOTHING;
    m_bPending = false;
    if (byRule == protocol::FLOCK_JOIN_NOBODY)
        return NOTICE_NOBODY;
    if (byFull == protocol::FLOCK_FULL)
        return NOTICE_FULL;
    if (byRule == protocol::FLOCK_JOIN_ANYBODY)
        return SEND_JOIN;
    return ASK_VERIFY;
}
