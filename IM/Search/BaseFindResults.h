#pragma once
// What the find by account knows without its windows: the requests it
// sends, the replies it reads, and the pages of found users it shows.
#include "IMLib/Protocol/MainCharCmd.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace basefind {
// The account text as an account: empty is 0 (any account); a text that is
// not exactly the "%u" form of an unsigned 32-bit number is refused.
bool ParseAccount(const std::wstring& text, uint32_t& dwAccount);

enum class ESearchInput { Ok, Empty, BadAccount };
// Trims both texts and fills the 3/5 request for a new search.
ESearchInput BuildSearch(const std::wstring& account, const std::wstring& nickName, stSearchUserUserCmd& cmd);

// The entries of a 3/4 reply, no more than its length carries. False for a
// record too short for its head.
bool ReadSearchResult(const void* pData, size_t nLen, uint16_t& wCursor, std::vector<stSearchUserInfo>& entries);

// The image of head h (1 to 62, else 1) in presence state s in the list of
// 62 heads with 7 images each.
int GetStateHeadIndex(uint32_t dwHead, uint16_t wState);
} // namespace basefind

// The found users of one search and the page browsed: ten rows a page, ten
// pages at most; further batches are asked only for a page that is short.
class CBaseFindResults {
public:
    static const unsigned kPageRows = 10;
    static const unsigned kMaxPages = 10;
    enum EMode : uint8_t { MODE_EXACT = 0, MODE_ONLINE = 1 };

    void Clear();
    void StartExact(const stSearchUserUserCmd& sent);
    void StartOnline();
    void Append(uint16_t wCursor, const std::vector<stSearchUserInfo>& entries);

    // Indexes into Entries() of the rows of the current page: an account
    // already listed on the page is left out.
    std::vector<size_t> CurPageRows() const;
    // The rows "全部" shows: every page reached, the same way.
    std::vector<size_t> AllRows() const;

    bool CanPrevPage() const { return m_wPage != 0; }
    bool CanNextPage() const;
    // Moves on; when the new page is short, the request for the next batch
    // (empty otherwise).
    std::string NextPage();
    bool PrevPage();

    EMode Mode() const { return m_mode; }
    uint16_t Page() const { return m_wPage; }
    uint16_t HighestPage() const { return m_wHighest; }
    const std::vector<stSearchUserInfo>& Entries() const { return m_entries; }

private:
    std::vector<size_t> RowsOf(size_t nFirst, size_t nEnd) const;

    std::vector<stSearchUserInfo> m_entries;
    EMode m_mode = MODE_EXACT;
    stSearchUserUserCmd m_search;
    stSearchOnlineUserUserCmd m_online;
    uint16_t m_wPage = 0;
    uint16_t m_wHighest = 0;
};
