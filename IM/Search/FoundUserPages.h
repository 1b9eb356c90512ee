#pragma once
// The found users of one user search and the page browsed, as every user
// search of the find window pages them: ten rows a page, ten pages at most,
// a user listed once on a page however often the server sent him. UI thread
// only.
#include "IMLib/Protocol/MainCharCmd.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CFoundUserPages {
public:
    static const unsigned kPageRows = 10;
    static const unsigned kMaxPages = 10;

    // Nothing found, page 1.
    void Clear();
    void AppendEntries(const std::vector<stSearchUserInfo>& entries);

    // Indexes into Entries() of the rows of the current page: an account
    // already listed on the page is left out, its place still taken.
    std::vector<size_t> CurPageRows() const;
    // The rows "全部" shows: every page reached, the same way.
    std::vector<size_t> AllRows() const;

    bool CanPrevPage() const { return m_wPage != 0; }
    // The current page is full and is not the tenth.
    bool CanNextPage() const;
    // Moves one page on when CanNextPage; false otherwise.
    bool MoveNextPage();
    bool PrevPage();
    // Fewer entries have arrived than the current page holds.
    bool IsPageShort() const;

    uint16_t Page() const { return m_wPage; }
    uint16_t HighestPage() const { return m_wHighest; }
    const std::vector<stSearchUserInfo>& Entries() const { return m_entries; }

private:
    std::vector<size_t> RowsOf(size_t nFirst, size_t nEnd) const;

    std::vector<stSearchUserInfo> m_entries;
    uint16_t m_wPage = 0;
    uint16_t m_wHighest = 0;
};
