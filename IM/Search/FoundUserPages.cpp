/*
 * Found users stay in one flat list in arrival order, and a page is only a range of indexes into
 * it. Duplicates are skipped when rows are listed, not when entries are stored, so page limits
 * follow the raw count.
 */
#include "IM/Search/FoundUserPages.h"

#include <algorithm>
#include <set>

void CFoundUserPages::Clear()
{
    m_entries.clear();
    m_wPage = 0;
    m_wHighest = 0;
}

void CFoundUserPages::AppendEntries(const std::vector<stSearchUserInfo>& entries)
{
    m_entries.insert(m_entries.end(), entries.begin(), entries.end());
}

std::vector<size_t> CFoundUserPages::RowsOf(size_t nFirst, size_t nEnd) const
{
    std::vector<size_t> rows;
    std::set<uint32_t> listed;
    for (size_t i = nFirst; i < std::min(nEnd, m_entries.size()); ++i) {
        if (listed.insert(m_entries[i].dwUserID).second)
            rows.push_back(i);
    }
    return rows;
}

std::vector<size_t> CFoundUserPages::CurPageRows() const
{
    const size_t nFirst = static_cast<size_t>(m_wPage) * kPageRows;
    return RowsOf(nFirst, nFirst + kPageRows);
}

std::vector<size_t> CFoundUserPages::AllRows() const
{
    // The highest page does not fall when browsing back, so pages seen earlier stay included.
    return RowsOf(0, (static_cast<size_t>(m_wHighest) + 1) * kPageRows);
}

bool CFoundUserPages::CanNextPage() const
{
    return !IsPageShort() && m_wPage + 1u < kMaxPages;
}

bool CFoundUserPages::IsPageShort() const
{
    // Ten entries fill page 0, as 10 < 10 fails, so page 1 can be entered while still empty.
    return m_entries.size() < (static_cast<size_t>(m_wPage) + 1) * kPageRows;
}

bool CFoundUserPages::MoveNextPage()
{
    if (!CanNextPage())
        return false;
    ++m_wPage;
    m_wHighest = std::max(m_wHighest, m_wPage);
    return true;
}

bool CFoundUserPages::PrevPage()
{
    if (!CanPrevPage())
        return false;
    --m_wPage;
    return true;
}
