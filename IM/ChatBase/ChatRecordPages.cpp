/*
 * Keeps a cursor (page and page count) over one conversation's stored records, together with a
 * copy of the current page. The page commands move the cursor within its bounds and then read the
 * page again, so the lists follow the cursor. A search switches the type to TYPE_SEARCH and fills
 * the hit list instead, which has no pages. Deletion takes indexes into the lists as last read, so
 * these must stay untouched until the last record of a batch is deleted.
 */
#include "IM/ChatBase/ChatRecordPages.h"

#include <algorithm>
#include <cwchar>
#include <ctime>
#include <iterator>

namespace {

const uint32_t kDeleteMoreDays[] = {1, 7, 30, 90, 180, 360};

// The index is not checked here; DeleteRecords filters out bad ones before they arrive.
template <class List>
typename List::const_iterator At(const List& list, int nIndex)
{
    return std::next(list.begin(), nIndex);
}

} // namespace

uint8_t CChatRecordPages::KindOf(int nType)
{
    switch (nType) {
    case TYPE_FRIEND:
        return MSGKIND_USER;
    case TYPE_DISCUSSGROUP:
        return MSGKIND_DISCUSSGROUP;
    case TYPE_FLOCK:
        return MSGKIND_FLOCK;
    case TYPE_SYSTEM:
        return MSGKIND_SYSTEM;
    default:
        return 0;
    }
}

uint8_t CChatRecordPages::KindOfHit(const stLocalMsgSearchHit& hit)
{
    switch (hit.byKind) {
    case stLocalMsgSearchHit::DISCUSSGROUP:
        return MSGKIND_DISCUSSGROUP;
    case stLocalMsgSearchHit::FLOCK:
        return MSGKIND_FLOCK;
    default:
        return MSGKIND_USER;
    }
}

std::wstring CChatRecordPages::TimeText(const stIMDateTime& time)
{
    // With a four-digit year the text takes 19 characters and the terminator, so 40 leaves room.
    wchar_t text[40];
    swprintf(text, 40, L"%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day, time.hour, time.minute, time.second);
    return text;
}

std::wstring CChatRecordPages::CutOffText(int64_t now, int64_t nSpan)
{
    // Keeps the cut-off above zero: now 86400 with a span of 86400 gives the empty text, which
    // DeleteMore takes as nothing to delete.
    if (nSpan >= now)
        return std::wstring();
    const time_t cutOff = static_cast<time_t>(now - nSpan);
    struct tm local;
    if (localtime_s(&local, &cutOff) != 0)
        return std::wstring();
    stIMDateTime time;
    // struct tm counts years from 1900 and months from 0, while TimeText prints the fields as they
    // are.
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    return TimeText(time);
}

// Changes the target alone; the lists and page numbers still belong to the former conversation
// until Load runs.
void CChatRecordPages::SetConversation(int nType, uint32_t dwID)
{
    m_nType = nType;
    m_dwID = dwID;
}

void CChatRecordPages::ClearLists()
{
    m_records.clear();
    m_sysRecords.clear();
}

bool CChatRecordPages::Load()
{
    ClearLists();
    m_hits.clear();
    m_nPage = 0;
    m_nPageCount = 0;
    // Starts at 0, so if the call writes no count the viewer has no pages.
    uint32_t nPageCount = 0;
    GetLocalMsgCount(m_dwID, KindOf(m_nType), nPageCount);
    m_nPageCount = nPageCount;
    // The highest page holds the newest records, so the view opens there.
    m_nPage = nPageCount;
    return ReloadPage();
}

bool CChatRecordPages::ReloadPage()
{
    ClearLists();
    if (m_nType == TYPE_SYSTEM)
        return LoadSysMsgRecords(static_cast<uint8_t>(m_dwID), m_sysRecords, m_nPage);
    return LoadLocalMsgRecords(m_dwID, KindOf(m_nType), m_records, m_nPage, m_nPageCount);
}

bool CChatRecordPages::FirstPage()
{
    // Covers page 0, when nothing is stored, as well as page 1.
    if (m_nPage < 2)
        return false;
    m_nPage = 1;
    ReloadPage();
    return true;
}

bool CChatRecordPages::PreviousPage()
{
    if (m_nPage < 2)
        return false;
    --m_nPage;
    ReloadPage();
    return true;
}

bool CChatRecordPages::NextPage()
{
    // With no pages this compares 0 with 0 and stays put.
    if (m_nPage >= m_nPageCount)
        return false;
    ++m_nPage;
    ReloadPage();
    return true;
}

bool CChatRecordPages::LastPage()
{
    if (m_nPage >= m_nPageCount)
        return false;
    m_nPage = m_nPageCount;
    ReloadPage();
    return true;
}

bool CChatRecordPages::GoToPage(const std::wstring& text)
{
    // Nineteen digits stay below 10^19, which fits in 64 bits, so the conversion cannot overflow.
    // Signs and blanks are refused; leading zeros pass, so 007 means page 7.
    if (text.empty() || text.size() > 19 || text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return false;
    return GoToPageNumber(std::wcstoull(text.c_str(), nullptr, 10));
}

bool CChatRecordPages::GoToPageNumber(uint64_t nPage)
{
    // Compared at 64 bits before the narrowing below; cast first, 4294967297 would turn into page
    // 1.
    if (nPage == 0 || nPage > m_nPageCount)
        return false;
    m_nPage = static_cast<uint32_t>(nPage);
    ReloadPage();
    return true;
}

CChatRecordPages::stPageButtons CChatRecordPages::GetPageButtons() const
{
    stPageButtons buttons;
    if (m_nType == TYPE_SEARCH)
        return buttons;
    buttons.bFirst = buttons.bPrevious = m_nPage > 1;
    // Page 1 of 3 enables next and last, page 3 of 3 first and previous, and page 0 none of them.
    buttons.bNext = buttons.bLast = m_nPage != 0 && m_nPage < m_nPageCount;
    return buttons;
}

uint32_t CChatRecordPages::GetShownPage() const
{
    return m_nType == TYPE_SEARCH || m_nPage == 0 ? 1 : m_nPage;
}

uint32_t CChatRecordPages::GetShownPageCount() const
{
    return m_nType == TYPE_SEARCH || m_nPageCount == 0 ? 1 : m_nPageCount;
}

void CChatRecordPages::Search(int nScope, const std::wstring& keyword, uint32_t dwID)
{
    // The conversation id and page numbers are left as they were. Load does not reset the type, so
    // SetConversation has to come before it to leave the search.
    m_nType = TYPE_SEARCH;
    ClearLists();
    m_hits.clear();
    switch (nScope) {
    case MSGSEARCH_ALL:
    case MSGSEARCH_USERS:
    case MSGSEARCH_FLOCKS:
    case MSGSEARCH_DISCUSSGROUPS:
        // These scopes span many conversations, so the caller's id is ignored and 0 is passed.
        SearchLocalMsgRecords(m_hits, nScope, keyword.c_str(), 0);
        break;
    case MSGSEARCH_ONE_USER:
    case MSGSEARCH_ONE_FLOCK:
    case MSGSEARCH_ONE_DISCUSSGROUP:
        SearchLocalMsgRecords(m_hits, nScope, keyword.c_str(), dwID);
        break;
    default:
        break;
    }
}

size_t CChatRecordPages::RecordCount() const
{
    if (m_nType == TYPE_SEARCH)
        return m_hits.size();
    return m_nType == TYPE_SYSTEM ? m_sysRecords.size() : m_records.size();
}

void CChatRecordPages::DeleteRecord(int nIndex)
{
    if (m_nType == TYPE_SEARCH) {
        const stLocalMsgSearchHit& hit = *At(m_hits, nIndex);
        // A hit names its own conversation, since one search can return records from several.
        DeleteLocalMsgRecord(hit.dwID, KindOfHit(hit), hit.msg.key, TimeText(hit.msg.localTime).c_str());
    } else if (m_nType == TYPE_SYSTEM) {
        const CSystemMessageManager::SystemMessage& msg = *At(m_sysRecords, nIndex);
        DeleteLocalMsgRecord(m_dwID, MSGKIND_SYSTEM, msg.id, TimeText(msg.localTime).c_str());
    } else {
        const CChatMessageManager::stP2PChatMessage& msg = *At(m_records, nIndex);
        DeleteLocalMsgRecord(m_dwID, KindOf(m_nType), msg.key, TimeText(msg.localTime).c_str());
    }
}

void CChatRecordPages::DeleteHits(const std::vector<int>& indexes)
{
    // Counts positions as they were before any erasing, so it advances on erased hits too. Indexes
    // 0 and 2 of A, B, C, D remove A and C and leave B and D.
    int nIndex = 0;
    for (auto it = m_hits.begin(); it != m_hits.end(); ++nIndex) {
        if (std::find(indexes.begin(), indexes.end(), nIndex) != indexes.end())
            it = m_hits.erase(it);
        else
            ++it;
    }
}

int CChatRecordPages::DeleteRecords(const std::vector<int>& indexes)
{
    std::vector<int> valid;
    for (int nIndex : indexes) {
        // Repeats are dropped as well as bad indexes: a repeat would delete twice and inflate the
        // size that the whole-page test below relies on.
        if (nIndex >= 0 && static_cast<size_t>(nIndex) < RecordCount() && std::find(valid.begin(), valid.end(), nIndex) == valid.end())
            valid.push_back(nIndex);
    }
    if (valid.empty())
        return -1;
    for (int nIndex : valid)
        DeleteRecord(nIndex);
    // Last in the caller's order, not the highest: 5, 2 gives 2.
    const int nLast = valid.back();
    if (m_nType == TYPE_SEARCH) {
        DeleteHits(valid);
        return nLast;
    }
    // Must be worked out before ReloadPage, while RecordCount still describes the page the indexes
    // refer to.
    const bool bWholePage = valid.size() >= RecordCount();
    if (bWholePage && m_nPageCount > 0) {
        --m_nPageCount;
        // Emptying page 3 of 3 moves to page 2 of 2; emptying page 2 of 3 stays on 2, which then
        // shows the records that followed.
        m_nPage = std::min(m_nPage, m_nPageCount);
    }
    // Seeded with the present count, which therefore survives if the call writes nothing.
    uint32_t nPageCount = m_nPageCount;
    GetLocalMsgCount(m_dwID, KindOf(m_nType), nPageCount);
    m_nPageCount = nPageCount;
    ReloadPage();
    return bWholePage ? -1 : nLast;
}

void CChatRecordPages::DeleteMore(int nChoice, int64_t now)
{
    if (m_nType == TYPE_SEARCH || nChoice < 0 || nChoice > 6)
        return;
    if (nChoice == 0) {
        DeleteLocalMsgTable(m_dwID, KindOf(m_nType));
        return;
    }
    // Choice 0 was handled above, so the table is read one lower: choice 3 takes entry 2, 30 days,
    // or 2592000 seconds.
    const std::wstring cutOff = CutOffText(now, int64_t(kDeleteMoreDays[nChoice - 1]) * 86400);
    if (!cutOff.empty())
        DeleteLocalMsgBefore(m_dwID, KindOf(m_nType), cutOff.c_str());
}
