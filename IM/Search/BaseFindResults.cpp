/*
 * Turns typed conditions into requests, replies into entries, and page moves into requests for
 * more. Input is trimmed and checked before the request is touched. Replies are read only as far
 * as their bytes reach, then appended to the stored users. Moving to a page that is still short
 * yields the next request, which counts pages in exact mode and continues from the server's cursor
 * in online mode.
 */
#include "IM/Search/BaseFindResults.h"

#include "IMLib/Protocol/RecordReader.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

namespace {
std::wstring Trimmed(const std::wstring& text)
{
    // \x3000 is the full-width space that Chinese input methods produce.
    const wchar_t* const kBlanks = L" \t\r\n\x3000";
    const size_t nFirst = text.find_first_not_of(kBlanks);
    if (nFirst == std::wstring::npos)
        return std::wstring();
    return text.substr(nFirst, text.find_last_not_of(kBlanks) - nFirst + 1);
}

template <class T>
std::string Bytes(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}
} // namespace

namespace basefind {
bool ParseAccount(const std::wstring& text, uint32_t& dwAccount)
{
    dwAccount = 0;
    if (text.empty())
        return true;
    // 4294967295, the largest 32-bit value, has 10 digits. Checking for digits alone also shuts
    // out the signs and leading blanks wcstoull would accept.
    if (text.size() > 10 || text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return false;
    const unsigned long long value = wcstoull(text.c_str(), nullptr, 10);
    // Ten digits can still be too large: 4294967296 passes the length test and is refused here
    // instead of wrapping to 0.
    if (value > 0xFFFFFFFFull)
        return false;
    wchar_t szBack[16];
    swprintf(szBack, 16, L"%u", static_cast<unsigned>(value));
    // Printing the value back exposes leading zeros: "007" gives "7", which differs, so it is
    // refused.
    if (text != szBack)
        return false;
    dwAccount = static_cast<uint32_t>(value);
    return true;
}

ESearchInput BuildSearch(const std::wstring& account, const std::wstring& nickName, stSearchUserUserCmd& cmd)
{
    const std::wstring accountText = Trimmed(account), nickText = Trimmed(nickName);
    // One condition is enough. An empty account beside a nickname passes ParseAccount as 0.
    if (accountText.empty() && nickText.empty())
        return ESearchInput::Empty;
    uint32_t dwAccount = 0;
    if (!ParseAccount(accountText, dwAccount))
        return ESearchInput::BadAccount;
    // cmd is reset only after every check has passed, so a refusal leaves the caller's request
    // unchanged. The reset also puts the page counter back to its initial value.
    cmd = stSearchUserUserCmd();
    cmd.dwUserID = dwAccount;
    appFillAnsiField(cmd.szNickName, sizeof(cmd.szNickName), nickText, CP_OEMCP);
    return ESearchInput::Ok;
}

bool ReadSearchResult(const void* pData, size_t nLen, uint16_t& wCursor, std::vector<stSearchUserInfo>& entries)
{
    CRecordReader in(pData, nLen);
    stSearchResultListUserCmd head;
    if (!in.Read(head))
        return in.Reject("search result shorter than its head");
    wCursor = head.wCursor;
    // A count beyond the record reads only the entries that are there.
    const size_t nCount = std::min<size_t>(head.wCount, in.Remaining() / sizeof(stSearchUserInfo));
    for (size_t i = 0; i < nCount; ++i) {
        stSearchUserInfo entry;
        in.Read(entry);
        // Ending both texts here lets later code treat them as C strings even if the server filled
        // a field to its last byte.
        entry.szNickName[sizeof(entry.szNickName) - 1] = '\0';
        entry.szProvince[sizeof(entry.szProvince) - 1] = '\0';
        entries.push_back(entry);
    }
    return true;
}

int GetStateHeadIndex(uint32_t dwHead, uint16_t wState)
{
    // Head h owns images 7h - 7 to 7h - 1, and nBase is one past the last of them. Head 5 in state
    // 3 gives 35 - 3 = 32. Head 0 or 63 is treated as head 1, whose default image is 0.
    const int nBase = static_cast<int>(dwHead >= 1 && dwHead < 63 ? dwHead : 1) * 7;
    switch (wState) {
    case 1:
    case 2:
        return nBase - 1;
    case 3:
        return nBase - 3;
    case 4:
        return nBase - 4;
    case 5:
        return nBase - 6;
    case 7:
        return nBase - 5;
    default:
        return nBase - 7;
    }
}
} // namespace basefind

void CBaseFindResults::StartExact(const stSearchUserUserCmd& sent)
{
    Clear();
    m_mode = MODE_EXACT;
    m_search = sent;
}

void CBaseFindResults::StartOnline()
{
    Clear();
    m_mode = MODE_ONLINE;
    m_online = stSearchOnlineUserUserCmd();
}

void CBaseFindResults::Append(uint16_t wCursor, const std::vector<stSearchUserInfo>& entries)
{
    AppendEntries(entries);
    // An empty reply leaves the cursor alone, so the position reached by the last batch with
    // entries is not lost.
    if (!entries.empty())
        m_online.dwCursor = wCursor;
}

std::string CBaseFindResults::NextPage()
{
    // A page that already has all its rows needs no request, nor does a move that MoveNextPage
    // turns down.
    if (!MoveNextPage() || CurPageRows().size() >= kPageRows)
        return std::string();
    if (m_mode == MODE_EXACT) {
        // The counter stays raised in the stored request, so each further batch asks for the page
        // after the last one asked for.
        ++m_search.dwPage;
        return Bytes(m_search);
    }
    // Raised in a copy: only Append moves the stored cursor. With cursor 40 stored, the request
    // carries 41, and asking again before a reply carries 41 once more.
    stSearchOnlineUserUserCmd more = m_online;
    ++more.dwCursor;
    return Bytes(more);
}
