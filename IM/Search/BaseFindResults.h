#pragma once
// What the find by account knows without its windows: the requests it
// sends, the replies it reads, and the pages of found users it shows.
#include "IM/Search/FoundUserPages.h"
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

// The entries of a 3/4 reply (and of 3/37 and 3/49, laid out alike with a
// page counter in place of the cursor), no more than its length carries,
// each text ending inside its field. False for a record too short for its
// head.
bool ReadSearchResult(const void* pData, size_t nLen, uint16_t& wCursor, std::vector<stSearchUserInfo>& entries);

// The image of head h (1 to 62, else 1) in presence state s in the list of
// 62 heads with 7 images each.
int GetStateHeadIndex(uint32_t dwHead, uint16_t wState);
} // namespace basefind

// The found users of the find by account and its requests: further batches
// are asked only for a page that the rows listed leave short.
class CBaseFindResults : public CFoundUserPages {
public:
    enum EMode : uint8_t { MODE_EXACT = 0, MODE_ONLINE = 1 };

    void StartExact(const stSearchUserUserCmd& sent);
    void StartOnline();
    void Append(uint16_t wCursor, const std::vector<stSearchUserInfo>& entries);

    // Moves on; when the new page is short, the request for the next batch
    // (empty otherwise).
    std::string NextPage();

    EMode Mode() const { return m_mode; }

private:
    EMode m_mode = MODE_EXACT;
    stSearchUserUserCmd m_search;
    stSearchOnlineUserUserCmd m_online;
};
