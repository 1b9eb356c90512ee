// The find by account without its windows: the requests its conditions
// make, the replies it reads and the pages it browses.
#include "IM/Search/BaseFindResults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Checks how typed conditions become requests, how raw replies are decoded and how the collected
// entries are paged. The helpers build entries, lay them out as reply bytes, or copy request bytes
// back into a record to compare its fields. The paging tests start a result object, hand it
// batches through Append and move with NextPage, which returns the bytes of a further request, or
// an empty string when nothing is to be asked. A batch fills the page moved to before it, so the
// order of moves and appends matters.
stSearchUserInfo User(uint32_t dwUserID)
{
    stSearchUserInfo user;
    user.dwUserID = dwUserID;
    user.dwHeadNumber = 3;
    return user;
}

std::vector<stSearchUserInfo> Users(uint32_t dwFirst, unsigned nCount)
{
    std::vector<stSearchUserInfo> users;
    for (unsigned i = 0; i < nCount; ++i)
        users.push_back(User(dwFirst + i));
    return users;
}

// wCount is written as given and not taken from users, so a test can announce more entries than
// the bytes carry.
std::string Reply(uint16_t wCursor, uint16_t wCount, const std::vector<stSearchUserInfo>& users)
{
    stSearchResultListUserCmd head;
    head.wCursor = wCursor;
    head.wCount = wCount;
    std::string bytes(reinterpret_cast<const char*>(&head), sizeof(head));
    for (const stSearchUserInfo& user : users)
        bytes.append(reinterpret_cast<const char*>(&user), sizeof(user));
    return bytes;
}

template <class T>
T As(const std::string& bytes)
{
    T record;
    // A non-fatal check, because gtest's ASSERT macros need a void function. The copy below is
    // limited to the shorter size, so a short request fails here without being read past its end.
    EXPECT_EQ(sizeof(T), bytes.size());
    memcpy(&record, bytes.data(), std::min(sizeof(T), bytes.size()));
    return record;
}
} // namespace

TEST(BaseFindConditions, AccountTextsAsUnsigned32)
{
    // The largest accepted value is 4294967295, one below 2^32. A leading zero is refused, as in
    // 012, but a lone 0 passes, and empty text counts as account 0.
    struct {
        const wchar_t* pszText;
        bool bOk;
        uint32_t dwAccount;
    } const cases[] = {
        {L"", true, 0},           {L"12345", true, 12345},     {L"4294967295", true, 4294967295u},
        {L"2147483648", true, 2147483648u}, {L"012", false, 0}, {L"12a", false, 0},
        {L"+12", false, 0},       {L"-1", false, 0},           {L"4294967296", false, 0},
        {L"99999999999", false, 0}, {L"0", true, 0},
    };
    for (const auto& c : cases) {
        // Starts at 77 so that a refused text has to write 0 rather than leave the old value.
        uint32_t dwAccount = 77;
        EXPECT_EQ(c.bOk, basefind::ParseAccount(c.pszText, dwAccount)) << c.pszText;
        EXPECT_EQ(c.bOk ? c.dwAccount : 0u, dwAccount) << c.pszText;
    }
}

TEST(BaseFindConditions, SearchRequestBytes)
{
    stSearchUserUserCmd cmd;
    ASSERT_EQ(basefind::ESearchInput::Ok, basefind::BuildSearch(L" 12345 ", L"", cmd));
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&cmd);
    EXPECT_EQ(3, p[0]);
    EXPECT_EQ(5, p[1]);
    EXPECT_EQ(12345u, cmd.dwUserID);
    // Comparing 33 bytes instead of a C string also catches leftovers behind the terminator.
    EXPECT_EQ(std::string(33, '\0'), std::string(cmd.szNickName, 33));
    EXPECT_EQ(0u, cmd.dwPage);

    ASSERT_EQ(basefind::ESearchInput::Ok, basefind::BuildSearch(L"", L"\u5f20\u4e09", cmd));
    // The command is reused from the search above, so the 0 shows that the earlier 12345 was
    // overwritten.
    EXPECT_EQ(0u, cmd.dwUserID);
    EXPECT_STREQ("\xd5\xc5\xc8\xfd", cmd.szNickName);  // code page 936

    EXPECT_EQ(basefind::ESearchInput::Empty, basefind::BuildSearch(L"  ", L" ", cmd));
    // A bad account is reported even though the nickname alone would make a valid search.
    EXPECT_EQ(basefind::ESearchInput::BadAccount, basefind::BuildSearch(L"012", L"bob", cmd));
    EXPECT_EQ(basefind::ESearchInput::BadAccount, basefind::BuildSearch(L"4294967296", L"", cmd));
}

TEST(BaseFindReplies, CountHeldToTheRecord)
{
    std::vector<stSearchUserInfo> entries;
    uint16_t wCursor = 0;
    // Says 5, carries 2 and half of a third.
    std::string bytes = Reply(9, 5, Users(100, 3));
    // A record is longer than 50 bytes, so the cut falls inside the third one and leaves two
    // whole.
    bytes.resize(bytes.size() - 50);
    ASSERT_TRUE(basefind::ReadSearchResult(bytes.data(), bytes.size(), wCursor, entries));
    EXPECT_EQ(9, wCursor);
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(101u, entries[1].dwUserID);

    // Names that fill their fields end inside them.
    stSearchUserInfo full = User(7);
    // Filling the whole field leaves no terminator; the reader has to put one inside, which leaves
    // 32 and 64 characters.
    memset(full.szNickName, 'n', sizeof(full.szNickName));
    memset(full.szProvince, 'p', sizeof(full.szProvince));
    // Emptied so that entries[0] can only come from the second reply.
    entries.clear();
    bytes = Reply(0, 1, {full});
    ASSERT_TRUE(basefind::ReadSearchResult(bytes.data(), bytes.size(), wCursor, entries));
    EXPECT_EQ(32u, strlen(entries[0].szNickName));
    EXPECT_EQ(64u, strlen(entries[0].szProvince));

    // Nine bytes are refused, not taken as a reply without entries.
    EXPECT_FALSE(basefind::ReadSearchResult(bytes.data(), 9, wCursor, entries));
}

TEST(BaseFindHeads, StateHeadIndex)
{
    // Seven images per head: (head - 1) * 7 plus an offset by state. Head 2 in state 3 gives 7 + 4
    // = 11, and head 62 in state 1 gives 427 + 6 = 433. Heads 0 and 63 count as head 1, and state
    // 0 gets offset 0, as state 6 does.
    struct {
        uint32_t dwHead;
        uint16_t wState;
        int nIndex;
    } const cases[] = {
        {1, 6, 0}, {1, 1, 6}, {1, 2, 6}, {2, 3, 11}, {2, 4, 10}, {2, 5, 8}, {2, 7, 9},
        {62, 6, 427}, {62, 1, 433}, {63, 6, 0}, {0, 1, 6}, {5, 0, 28},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.nIndex, basefind::GetStateHeadIndex(c.dwHead, c.wState)) << c.dwHead << "/" << c.wState;
}

// 23 entries in three replies: 10, 10 and 3, with account 205 twice on
// the first page.
TEST(BaseFindPages, PagesAndFurtherBatches)
{
    CBaseFindResults results;
    stSearchUserUserCmd sent;
    sent.dwUserID = 0;
    results.StartExact(sent);
    std::vector<stSearchUserInfo> first = Users(200, 10);
    // Entry 7 had account 207; now it repeats entry 5, which leaves nine rows.
    first[7].dwUserID = 205;
    results.Append(1, first);
    EXPECT_EQ(9u, results.CurPageRows().size());
    EXPECT_FALSE(results.CanPrevPage());
    EXPECT_TRUE(results.CanNextPage());

    // The second page is empty: more is asked, page counter 1.
    std::string more = results.NextPage();
    ASSERT_FALSE(more.empty());
    EXPECT_EQ(1u, As<stSearchUserUserCmd>(more).dwPage);
    // Until the reply arrives the page is empty and there is no moving further.
    EXPECT_FALSE(results.CanNextPage());
    results.Append(2, Users(300, 10));
    EXPECT_EQ(10u, results.CurPageRows().size());
    // Rows are indexes into the stored entries. The dropped duplicate keeps its slot, so this page
    // begins at 10, not 9.
    EXPECT_EQ(10u, results.CurPageRows().front());

    // The third page: 3 arrive after the ask with counter 2.
    more = results.NextPage();
    EXPECT_EQ(2u, As<stSearchUserUserCmd>(more).dwPage);
    results.Append(3, Users(400, 3));
    EXPECT_EQ(3u, results.CurPageRows().size());
    // A batch of three, short of a full ten, ends the list.
    EXPECT_FALSE(results.CanNextPage());
    EXPECT_EQ(2, results.HighestPage());

    // Back to a full page: moving on asks nothing.
    ASSERT_TRUE(results.PrevPage());
    ASSERT_TRUE(results.PrevPage());
    EXPECT_FALSE(results.PrevPage());
    // The next page is already loaded, so NextPage moves there and returns no request.
    EXPECT_TRUE(results.NextPage().empty());
    EXPECT_EQ(1, results.Page());
    // 9 + 10 + 3 rows, without the duplicate.
    EXPECT_EQ(22u, results.AllRows().size());
}

TEST(BaseFindPages, OnlineCursorKeptAndTenPagesAtMost)
{
    CBaseFindResults results;
    results.StartOnline();
    results.Append(41, Users(1, 10));
    results.Append(99, {});  // an empty batch keeps the cursor
    std::string more = results.NextPage();
    EXPECT_EQ(6, static_cast<uint8_t>(more[1]));
    // The request asks from one past the stored cursor: 41 + 1. Had the empty batch counted, it
    // would be 100.
    EXPECT_EQ(42u, As<stSearchOnlineUserUserCmd>(more).dwCursor);
    // The stored cursor stays: asking again from the same page asks the same.
    ASSERT_TRUE(results.PrevPage());
    EXPECT_EQ(42u, As<stSearchOnlineUserUserCmd>(results.NextPage()).dwCursor);

    for (unsigned i = 0; i < 12; ++i) {
        // The accounts do not overlap between batches (1000 to 1009, then 1010 to 1019), so no row
        // is dropped as a duplicate and each page fills.
        results.Append(static_cast<uint16_t>(50 + i), Users(1000 + i * 10, 10));
        results.NextPage();
    }
    // Pages count from 0, so 9 is the tenth. The loop starts on page 1 and gets there after eight
    // rounds; the other four cannot move it.
    EXPECT_EQ(9, results.Page());
    EXPECT_FALSE(results.CanNextPage());
    // Here the empty string means the move was refused, unlike a move to a loaded page; Page()
    // tells the two apart.
    EXPECT_TRUE(results.NextPage().empty());
}
