/*
 * Builds the channel searches, reads their replies and keeps the found channels in pages. Entries
 * pile up in arrival order, and the visible rows are indexes into them, so changing page copies no
 * channel data. Classified results are fetched in batches: a page that lacks rows asks for the
 * next server page unless a request is already pending. Its reply then tops up the rows on show.
 * Reset has to come before the replies of a new search.
 */
#include "IM/Search/ChannelFindResults.h"

#include "IMLib/Protocol/RecordReader.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>

namespace channelfind {
EInput BuildByID(const std::wstring& text, stFindChannelIDCmd& cmd)
{
    if (text.empty())
        return EInput::Empty;
    // The largest 64-bit value, 18446744073709551615, has 20 digits. Longer texts are refused
    // here, as are signs and blanks, which wcstoull would accept.
    if (text.size() > 20 || text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return EInput::Bad;
    // wcstoull sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would make a good id look bad.
    errno = 0;
    const unsigned long long value = wcstoull(text.c_str(), nullptr, 10);
    // A 20-digit text such as 99999999999999999999 still overflows and is caught by ERANGE. An id
    // of 0 is refused as well.
    if (value == 0 || errno == ERANGE)
        return EInput::Bad;
    cmd = stFindChannelIDCmd(protocol::FIND_VOICE_CMD, protocol::FIND_VOICE_PARA_BY_ID, value);
    return EInput::Ok;
}

EInput BuildByName(const std::wstring& text, stFindChannelByNameUserCmd& cmd)
{
    if (text.empty())
        return EInput::Empty;
    cmd = stFindChannelByNameUserCmd();
    appFillAnsiField(cmd.szName, sizeof(cmd.szName), text, CP_OEMCP);
    return EInput::Ok;
}

stClassifiedCondition& LastClassifiedCondition()
{
    // One condition lives as long as the program and is returned by reference. AskFurther reads it
    // for every further batch, so changing it halfway through a search changes what the later
    // pages contain.
    static stClassifiedCondition s_condition;
    return s_condition;
}

stFindChannelClassifiedUserCmd BuildClassified(const stClassifiedCondition& condition, uint16_t wPage)
{
    stFindChannelClassifiedUserCmd cmd;
    cmd.byMainType = condition.byMainType;
    cmd.wPage = wPage;
    memcpy(cmd.szKeyword, condition.szKeyword, sizeof(cmd.szKeyword));
    // The keyword is copied as a whole field, so its last byte is forced to NUL in case the
    // condition filled it.
    cmd.szKeyword[sizeof(cmd.szKeyword) - 1] = '\0';
    cmd.dwSubType = condition.dwSubType;
    return cmd;
}

EInput BuildKeyword(const std::wstring& text, stClassifiedCondition& condition)
{
    if (text.empty())
        return EInput::Empty;
    // Resetting first drops the types of an earlier search, so a keyword search does not inherit
    // them.
    condition = stClassifiedCondition();
    appFillAnsiField(condition.szKeyword, sizeof(condition.szKeyword), text, CP_OEMCP);
    return EInput::Ok;
}

bool ReadFoundOne(const void* pData, size_t nLen, stFoundChannelItem& item)
{
    CRecordReader in(pData, nLen);
    stFoundChannelOneHead head;
    if (!in.Read(head))
        return in.Reject("found channel shorter than its head");
    // The reset comes before the name is copied, so nothing of the caller's previous item remains
    // behind a shorter name.
    item = stFoundChannelItem();
    item.qwChannelID = head.qwChannelID;
    std::string name;
    // The name is whatever follows the head, cut to one byte less than the field so that the copy
    // leaves the last byte alone.
    in.ReadText(name, std::min<size_t>(in.Remaining(), sizeof(item.szName) - 1), sizeof(item.szName) - 1);
    memcpy(item.szName, name.data(), name.size());
    return true;
}

bool ReadFoundList(const void* pData, size_t nLen, std::vector<uint64_t>& ids)
{
    CRecordReader in(pData, nLen);
    stFoundChannelListHead head;
    if (!in.Read(head))
        return in.Reject("found channels shorter than their head");
    // The count in the head is capped by the bytes present: a head claiming 100 ids with 24 bytes
    // behind it yields 3. Ids are added to the caller's list, which is not cleared.
    const size_t nCount = std::min<size_t>(head.wCount, in.Remaining() / sizeof(uint64_t));
    for (size_t i = 0; i < nCount; ++i) {
        uint64_t qwID = 0;
        in.Read(qwID);
        ids.push_back(qwID);
    }
    return true;
}

bool ReadClassified(const void* pData, size_t nLen, stFoundChannelClassifiedHead& head,
                    std::vector<stFoundChannelItem>& items)
{
    CRecordReader in(pData, nLen);
    if (!in.Read(head))
        return in.Reject("classified channels shorter than their head");
    const size_t nCount = std::min<size_t>(head.wCount, in.Remaining() / sizeof(stFoundChannelItem));
    // The head goes back with the number of items really read, so the caller can rely on it. The
    // cast loses nothing, as nCount is at most the original count.
    head.wCount = static_cast<uint16_t>(nCount);
    for (size_t i = 0; i < nCount; ++i) {
        stFoundChannelItem item;
        in.Read(item);
        item.szName[sizeof(item.szName) - 1] = '\0';
        items.push_back(item);
    }
    return true;
}
} // namespace channelfind

void CChannelFindResults::Reset()
{
    // A search has just gone out, so the state starts as waiting, and the first reply may fill the
    // rows.
    m_bWaiting = true;
    m_bFilling = true;
    m_bNext = false;
    m_wPage = 0;
    m_wServerPage = 0;
    m_entries.clear();
    m_rows.clear();
}

bool CChannelFindResults::PageFilled() const
{
    // Pages count from 0, so page 1 is full once two pages' worth of entries are held.
    return m_entries.size() >= (static_cast<size_t>(m_wPage) + 1) * kPageRows;
}

void CChannelFindResults::AddChannel(const stFoundChannelItem& item)
{
    // Rows are added for the first page only. The size before push_back is the index the new entry
    // is about to get.
    if (m_entries.size() < kPageRows)
        m_rows.push_back(m_entries.size());
    m_entries.push_back(item);
    m_bNext = PageFilled();
}

void CChannelFindResults::AddClassified(const stFoundChannelClassifiedHead& head,
                                        const std::vector<stFoundChannelItem>& items)
{
    if (head.byEnd == 0)
        m_bWaiting = false;
    // Taking the larger number keeps the counter from going backwards when a reply carries a lower
    // page, so AskFurther does not request a page twice.
    m_wServerPage = std::max(m_wServerPage, head.wPage);
    // Worked out before the loop, which itself makes m_rows grow. If a page held 10 rows, 6 shown
    // and 3 arriving would stay short and go on filling; 6 and 5 would fill it and stop.
    const bool bStaysShort = m_rows.size() + items.size() < kPageRows;
    for (const stFoundChannelItem& item : items) {
        m_entries.push_back(item);
        // Entries beyond the shown page are stored without a row and appear when ShowPage reaches
        // them.
        if (m_rows.size() < kPageRows && m_bFilling)
            m_rows.push_back(m_entries.size() - 1);
    }
    m_bFilling = bStaysShort;
    m_bNext = !m_bWaiting;
}

void CChannelFindResults::ShowPage()
{
    m_rows.clear();
    const size_t nFirst = static_cast<size_t>(m_wPage) * kPageRows;
    // Stops at the end of the entries or of the page, whichever comes first. A page past the last
    // entry simply has no rows.
    for (size_t i = nFirst; i < m_entries.size() && m_rows.size() < kPageRows; ++i)
        m_rows.push_back(i);
}

std::string CChannelFindResults::AskFurther()
{
    std::string request;
    // The waiting flag allows one request at a time, so pressing the button repeatedly does not
    // skip server pages. A page that is already full is served from the stored entries.
    if (!PageFilled() && !m_bWaiting && m_bPaged) {
        ++m_wServerPage;
        m_bWaiting = true;
        // Lets the coming reply add to the rows ShowPage has just listed instead of only being
        // stored.
        m_bFilling = true;
        const stFindChannelClassifiedUserCmd cmd =
            channelfind::BuildClassified(channelfind::LastClassifiedCondition(), m_wServerPage);
        request.assign(reinterpret_cast<const char*>(&cmd), sizeof(cmd));
    }
    m_bNext = PageFilled();
    return request;
}

std::string CChannelFindResults::NextPage()
{
    ++m_wPage;
    ShowPage();
    return AskFurther();
}

std::string CChannelFindResults::PrevPage()
{
    // On the first page there is nothing to go back to, and lowering the unsigned counter would
    // wrap it to 65535.
    if (m_wPage == 0)
        return std::string();
    --m_wPage;
    ShowPage();
    return AskFurther();
}

void CChannelFindResults::ShowAll()
{
    // Lists every entry without touching m_wPage, so a later page move continues from the page
    // shown before.
    m_rows.clear();
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_rows.push_back(i);
}
