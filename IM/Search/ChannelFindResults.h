#pragma once
// What the find of voice channels knows without its windows: the requests
// its conditions make, the replies it reads, and the channels found since
// the last reset, browsed ten to a page; a classified search asks the server
// for its next page when the stored channels run short. UI thread only.
#include "IMLib/Protocol/FindFlockChannelCmd.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace channelfind {
enum class EInput { Ok, Empty, Bad };
// The id text: an unsigned 64-bit decimal number other than 0.
EInput BuildByID(const std::wstring& text, stFindChannelIDCmd& cmd);
// The name in the system's code page, at most 40 bytes and its zero.
EInput BuildByName(const std::wstring& text, stFindChannelByNameUserCmd& cmd);

// The last classified condition, kept for the next pages of the whole
// program.
struct stClassifiedCondition {
    uint8_t byMainType = 0;
    uint32_t dwSubType = 0;
    char szKeyword[41] = {};
};
stClassifiedCondition& LastClassifiedCondition();
// The condition becomes the last one; its request for a page.
stFindChannelClassifiedUserCmd BuildClassified(const stClassifiedCondition& condition, uint16_t wPage);
EInput BuildKeyword(const std::wstring& text, stClassifiedCondition& condition);

// The replies, no more than their length carries, names ended inside their
// fields. False for a record shorter than its head.
bool ReadFoundOne(const void* pData, size_t nLen, stFoundChannelItem& item);
bool ReadFoundList(const void* pData, size_t nLen, std::vector<uint64_t>& ids);
bool ReadClassified(const void* pData, size_t nLen, stFoundChannelClassifiedHead& head,
                    std::vector<stFoundChannelItem>& items);
} // namespace channelfind

class CChannelFindResults {
public:
    static const unsigned kPageRows = 10;

    // A new search: nothing found, page 1, waiting for the first reply.
    void Reset();
    void SetPaged(bool bPaged) { m_bPaged = bPaged; }
    // A channel of an exact search.
    void AddChannel(const stFoundChannelItem& item);
    // A classified reply.
    void AddClassified(const stFoundChannelClassifiedHead& head, const std::vector<stFoundChannelItem>& items);
    // "下页" and "上页": the request for the next server page when the
    // stored channels are short of the page, empty otherwise.
    std::string NextPage();
    std::string PrevPage();
    // "全部": every stored channel a row.
    void ShowAll();

    // Indexes into Entries() of the rows the list shows.
    const std::vector<size_t>& Rows() const { return m_rows; }
    const std::vector<stFoundChannelItem>& Entries() const { return m_entries; }
    bool CanNextPage() const { return m_bNext; }
    bool CanPrevPage() const { return m_wPage != 0; }
    uint16_t Page() const { return m_wPage; }
    uint16_t ServerPage() const { return m_wServerPage; }

private:
    void ShowPage();
    std::string AskFurther();
    bool PageFilled() const;

    bool m_bPaged = false;
    bool m_bWaiting = true;
    bool m_bFilling = true;
    bool m_bNext = false;
    uint16_t m_wPage = 0;
    uint16_t m_wServerPage = 0;
    std::vector<stFoundChannelItem> m_entries;
    std::vector<size_t> m_rows;
};
