#pragma once
// What the find of flocks knows without its windows: the requests it sends,
// the replies it reads, the pages of found flocks it shows, and the join
// that waits for a flock's rule. UI thread only.
#include "IMLib/Protocol/FindFlockChannelCmd.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace flockfind {
enum class ENumberInput { Ok, Empty, Bad };
// The number text as a flock number: exactly the "%u" form of an unsigned
// 32-bit number.
ENumberInput ParseFlockNumber(const std::wstring& text, uint32_t& dwFlockID);

// The entries of a 6/26 or 6/93 reply, no more than its length carries,
// each name ended inside its field. False for a record shorter than its
// head.
bool ReadSearchResult(const void* pData, size_t nLen, uint16_t& wPage, std::vector<stSearchFlockInfo>& entries);

// The join request without a verification text: the own id and nickname.
stRequestJoinFlockGroupUserCmd BuildJoin(uint32_t dwFlockID, uint32_t dwUserID, const char* pszNickName);
} // namespace flockfind

// The found flocks of one search: ten rows a page, ten pages at most; a
// search by category asks the server for the next batch when a page is
// short, the search by number never does.
class CFlockFindResults {
public:
    static const unsigned kPageRows = 10;
    static const unsigned kMaxPages = 10;
    enum EMode : uint8_t { MODE_NUMBER = 0, MODE_TYPE = 1 };

    void Clear();
    void StartByNumber();
    void StartByType(const stSearchFlockByTypeGroupUserCmd& sent);
    // A reply's entries; a 6/26 (bByNumber) also gives the page counter of
    // the kept category request.
    void Append(uint16_t wPage, const std::vector<stSearchFlockInfo>& entries, bool bByNumber);

    // Indexes into Entries() of the current page's rows, and of "全部"'s.
    std::vector<size_t> CurPageRows() const;
    std::vector<size_t> AllRows() const;

    bool CanPrevPage() const { return m_wPage != 0; }
    bool CanNextPage() const;
    // Moves on; the bytes of the next category request when the new page is
    // short, empty otherwise.
    std::string NextPage();
    bool PrevPage();

    EMode Mode() const { return m_mode; }
    uint16_t Page() const { return m_wPage; }
    const std::vector<stSearchFlockInfo>& Entries() const { return m_entries; }
    const stSearchFlockByTypeGroupUserCmd& TypeRequest() const { return m_byType; }

private:
    std::vector<size_t> RowsOf(size_t nFirst, size_t nEnd) const;

    std::vector<stSearchFlockInfo> m_entries;
    EMode m_mode = MODE_NUMBER;
    stSearchFlockByTypeGroupUserCmd m_byType;
    uint16_t m_wPage = 0;
    uint16_t m_wHighest = 0;
};

// The join that waits for the rule of the flock asked: an answer counts
// only for that flock, and only once.
class CFlockJoinPending {
public:
    enum EAction { NOTHING, NOTICE_NOBODY, NOTICE_FULL, SEND_JOIN, ASK_VERIFY };

    void Ask(uint32_t dwFlockID);
    bool IsPending() const { return m_bPending; }
    uint32_t FlockID() const { return m_dwFlockID; }
    // The answer for a flock: what to do with it. An answer for another
    // flock, or with nothing asked, leaves the wait as it is.
    EAction Answer(uint8_t byRule, uint32_t dwFlockID, uint8_t byFull);

private:
    bool m_bPending = false;
    uint32_t m_dwFlockID = 0;
};
