#pragma once
// What the records viewer shows, apart from its window: the conversation,
// its pages of 50 stored records (1 the oldest, the page count the newest),
// the records of the current page or the hits of a search, and the commands
// that page, jump and delete through the history store. The viewer renders
// whatever this holds after each call. UI thread only.
#include "IMBaseLib/LocalDB/HistoryStore.h"

#include <cstdint>
#include <string>
#include <vector>

class CChatRecordPages {
public:
    // The conversation types the viewer shows.
    enum { TYPE_FRIEND = 0, TYPE_DISCUSSGROUP = 1, TYPE_FLOCK = 2, TYPE_SYSTEM = 3, TYPE_SEARCH = 4 };

    // The history store's kind of a conversation type; 0 for search hits.
    static uint8_t KindOf(int nType);
    // The history kind of a hit's conversation.
    static uint8_t KindOfHit(const stLocalMsgSearchHit& hit);
    // A stored time text, "%Y-%m-%d %H:%M:%S".
    static std::wstring TimeText(const stIMDateTime& time);
    // The time text of now less nSpan seconds in local time; empty when the
    // span is not below now.
    static std::wstring CutOffText(int64_t now, int64_t nSpan);

    void SetConversation(int nType, uint32_t dwID);
    int GetType() const { return m_nType; }
    uint32_t GetID() const { return m_dwID; }

    // Reads the page count and the newest page. False when the store could
    // not be read; the lists are empty then and the pages 0.
    bool Load();
    // Reads the current page again; false when the store could not be read.
    bool ReloadPage();

    // The page commands; each reloads and is true when it moved.
    bool FirstPage();
    bool PreviousPage();
    bool NextPage();
    bool LastPage();
    // A page typed into the page edit: false, keeping the page, when it is
    // no number from 1 to the page count.
    bool GoToPage(const std::wstring& text);
    // Jumps to the page given and reads it; false when out of range.
    bool GoToPageNumber(uint64_t nPage);

    struct stPageButtons {
        bool bFirst = false;
        bool bPrevious = false;
        bool bNext = false;
        bool bLast = false;
    };
    stPageButtons GetPageButtons() const;
    // What the page edit and the page-count label show (1 for 0).
    uint32_t GetShownPage() const;
    uint32_t GetShownPageCount() const;
    uint32_t GetPage() const { return m_nPage; }
    uint32_t GetPageCount() const { return m_nPageCount; }

    // Scope codes as the history store's; codes it does not know find
    // nothing.
    void Search(int nScope, const std::wstring& keyword, uint32_t dwID);

    // Deletes the records (or hits) of the given indexes into the lists as
    // they are now, then reads what is left. Returns the index to bring into
    // view: the last deleted one's position, or -1 for the last record.
    int DeleteRecords(const std::vector<int>& indexes);
    // The choices of the delete-more dialog: 0 the whole conversation,
    // 1 to 6 everything older than 1, 7, 30, 90, 180 or 360 days before now.
    // The caller loads again afterwards.
    void DeleteMore(int nChoice, int64_t now);

    const LocalMsgList& GetRecords() const { return m_records; }
    const LocalSysMsgList& GetSysRecords() const { return m_sysRecords; }
    const LocalMsgHitList& GetHits() const { return m_hits; }

private:
    void ClearLists();
    size_t RecordCount() const;
    void DeleteRecord(int nIndex);
    void DeleteHits(const std::vector<int>& indexes);

    int m_nType = TYPE_FRIEND;
    uint32_t m_dwID = 0;
    uint32_t m_nPage = 0;
    uint32_t m_nPageCount = 0;
    LocalMsgList m_records;
    LocalSysMsgList m_sysRecords;
    LocalMsgHitList m_hits;
};
