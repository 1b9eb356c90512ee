// The finds of flocks and of voice channels without their windows: the
// requests their conditions make, the replies they read, their pages and
// the join that waits for a flock's rule.
#include "IM/Search/ChannelFindResults.h"
#include "IM/Search/FlockFindResults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Checks the find logic directly, with no window or server: texts go into the request builders,
// hand-laid bytes into the reply readers, and batches into the two result lists. Requests are
// compared byte by byte at fixed offsets, so a changed record layout shows up here. The result
// lists are started or reset first, then fed, then paged; turning a page yields the request to
// send, or an empty string if the entries at hand are enough. Rows are positions among the stored
// entries, not IDs. The condition of the last classified channel search is shared state outside
// the lists, and paging reads it.
template <class T>
std::string Bytes(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

// The way back from Bytes. A wrong length fails the test, and the shorter of the two sizes is
// copied, so a missing request, an empty string, is reported without reading past its end.
template <class T>
T As(const std::string& bytes)
{
    T record;
    EXPECT_EQ(sizeof(T), bytes.size());
    memcpy(&record, bytes.data(), std::min(sizeof(T), bytes.size()));
    return record;
}

// IDs run upward from dwFirst and the other fields keep their defaults, so an entry can be told by
// its ID alone.
std::vector<stSearchFlockInfo> Flocks(uint32_t dwFirst, unsigned nCount)
{
    std::vector<stSearchFlockInfo> flocks(nCount);
    for (unsigned i = 0; i < nCount; ++i)
        flocks[i].dwFlockID = dwFirst + i;
    return flocks;
}

// The same for channels, whose IDs are 64 bits wide.
std::vector<stFoundChannelItem> Channels(uint64_t qwFirst, unsigned nCount)
{
    std::vector<stFoundChannelItem> items(nCount);
    for (unsigned i = 0; i < nCount; ++i)
        items[i].qwChannelID = qwFirst + i;
    return items;
}

// wPage is the server's batch number, counted from 0, and byEnd of 1 marks the last batch. wCount
// is taken as given and need not match the items a test sends along.
stFoundChannelClassifiedHead ClassifiedHead(uint16_t wPage, uint16_t wCount, uint8_t byEnd)
{
    stFoundChannelClassifiedHead head;
    head.cmd = protocol::FIND_VOICE_CMD;
    head.para = protocol::FIND_VOICE_PARA_CLASSIFIED_RESULT;
    head.wPage = wPage;
    head.wCount = wCount;
    head.byEnd = byEnd;
    return head;
}

// Turns the positions of the current page into channel IDs, so a test can compare what is shown,
// in order.
std::vector<uint64_t> IDsOfRows(const CChannelFindResults& results)
{
    std::vector<uint64_t> ids;
    for (size_t i : results.Rows())
        ids.push_back(results.Entries()[i].qwChannelID);
    return ids;
}
} // namespace

// The limit is the largest 32-bit value. One more is bad, and so are eleven digits, which would
// wrap round to 1215752191 if overflow went unnoticed. Leading zeros are refused too.
TEST(FlockFind, NumberTextsAsUnsigned32)
{
    struct {
        const wchar_t* pszText;
        flockfind::ENumberInput input;
        uint32_t dwFlockID;
    } const cases[] = {
        {L"4294967295", flockfind::ENumberInput::Ok, 4294967295u},
        {L"10001", flockfind::ENumberInput::Ok, 10001},
        {L"", flockfind::ENumberInput::Empty, 0},
        {L"4294967296", flockfind::ENumberInput::Bad, 0},
        {L"00123", flockfind::ENumberInput::Bad, 0},
        {L"12a", flockfind::ENumberInput::Bad, 0},
        {L"99999999999", flockfind::ENumberInput::Bad, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, which shows that the parser also writes the output,
        // as 0, for empty and bad texts.
        uint32_t dwFlockID = 7;
        EXPECT_EQ(c.input, flockfind::ParseFlockNumber(c.pszText, dwFlockID)) << c.pszText;
        EXPECT_EQ(c.dwFlockID, dwFlockID) << c.pszText;
    }
}

// The head claims 40 flocks, but the bytes hold two whole ones and a tail of 52, too short for a
// third. The reader must go by the length and leave the tail out.
TEST(FlockFind, RepliesReadNoMoreThanTheRecordCarries)
{
    stSearchFlockResultHead head;
    head.wPage = 3;
    head.wCount = 40;
    stSearchFlockInfo full;
    full.dwFlockID = 0xFFFFFFFFu;
    // Fills the name to its last byte with no terminator; the reader must end it itself, which
    // leaves 32 characters.
    memset(full.szName, 'x', sizeof(full.szName));
    std::string record = Bytes(head) + Bytes(full) + Bytes(full) + std::string(52, '\0');
    uint16_t wPage = 0;
    std::vector<stSearchFlockInfo> entries;
    ASSERT_TRUE(flockfind::ReadSearchResult(record.data(), record.size(), wPage, entries));
    EXPECT_EQ(3, wPage);
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(32u, strlen(entries[1].szName));
    // Thirteen bytes must be refused outright, not read as a reply with no flocks.
    EXPECT_FALSE(flockfind::ReadSearchResult(record.data(), 13, wPage, entries));
}

// The fields lie at 6 (flock), 10 (own ID), 14 (nickname, 33 bytes) and 47 (text, 33 bytes), which
// ends at 80. 4000000001 is 0xEE6B2801, so its bytes read 01 28 6B EE. Bytes 2 to 5 are not
// compared.
TEST(FlockFind, JoinRequestCarriesOwnIdAndNicknameAndNoText)
{
    const stRequestJoinFlockGroupUserCmd cmd = flockfind::BuildJoin(4000000001u, 77, "alice");
    const std::string bytes = Bytes(cmd);
    ASSERT_EQ(80u, bytes.size());
    // The length is given because a literal with a zero byte inside would otherwise be cut at that
    // zero; the same form is used for the other fields.
    EXPECT_EQ(std::string("\x06\x0B", 2), bytes.substr(0, 2));
    EXPECT_EQ(std::string("\x01\x28\x6B\xEE", 4), bytes.substr(6, 4));
    EXPECT_EQ(std::string("\x4D\0\0\0", 4), bytes.substr(10, 4));
    EXPECT_EQ(std::string("alice") + std::string(28, '\0'), bytes.substr(14, 33));
    EXPECT_EQ(std::string(33, '\0'), bytes.substr(47, 33));
}

// Rule 1 asks for a verification text, 2 admits nobody and 3 joins at once. A full flock, byFull
// of 2, turns 1 and 3 into the full notice, but rule 2 keeps its own. An answer for flock 501, or
// one with no question open, does nothing.
TEST(FlockFind, JoinAnswerCountsOnlyForTheFlockAsked)
{
    using A = CFlockJoinPending;
    struct {
        uint8_t byRule, byFull;
        bool bAsked;
        uint32_t dwAnswerFlock;
        A::EAction action;
    } const cases[] = {
        {1, 0, true, 500, A::ASK_VERIFY},   {2, 0, true, 500, A::NOTICE_NOBODY}, {3, 0, true, 500, A::SEND_JOIN},
        {1, 2, true, 500, A::NOTICE_FULL},  {2, 2, true, 500, A::NOTICE_NOBODY}, {3, 2, true, 500, A::NOTICE_FULL},
        {1, 0, true, 501, A::NOTHING},      {2, 0, true, 501, A::NOTHING},       {3, 0, true, 501, A::NOTHING},
        {3, 2, true, 501, A::NOTHING},      {1, 0, false, 500, A::NOTHING},      {3, 0, false, 500, A::NOTHING},
    };
    for (const auto& c : cases) {
        CFlockJoinPending pending;
        if (c.bAsked)
            pending.Ask(500);
        EXPECT_EQ(c.action, pending.Answer(c.byRule, c.dwAnswerFlock, c.byFull))
            << int(c.byRule) << " " << int(c.byFull) << " " << c.dwAnswerFlock;
        // An answer acted on ends the wait; another flock's leaves it.
        EXPECT_EQ(c.bAsked && c.action == A::NOTHING, pending.IsPending());
    }
    CFlockJoinPending pending;
    pending.Ask(500);
    EXPECT_EQ(A::SEND_JOIN, pending.Answer(3, 500, 0));
    // The same answer again finds no open question, so a repeated reply cannot send a second join.
    EXPECT_EQ(A::NOTHING, pending.Answer(3, 500, 0));
}

// Ten flocks fill page 0, yet Next stays on, since the server may have more. Turning the page
// repeats the category and item of the first request with batch number 1.
TEST(FlockFind, CategorySearchAsksTheNextBatchForAShortPage)
{
    CFlockFindResults results;
    stSearchFlockByTypeGroupUserCmd sent;
    sent.wCategory = 4;
    sent.wItem = 12;
    results.StartByType(sent);
    results.Append(0, Flocks(1, 10), false);
    EXPECT_FALSE(results.CanPrevPage());
    ASSERT_TRUE(results.CanNextPage());
    const auto more = As<stSearchFlockByTypeGroupUserCmd>(results.NextPage());
    EXPECT_EQ(1u, more.dwPage);
    EXPECT_EQ(4, more.wCategory);
    EXPECT_EQ(12, more.wItem);
    // The list has already turned to page 1, which stays empty, with Next off, until the reply is
    // appended.
    EXPECT_TRUE(results.CurPageRows().empty());
    EXPECT_FALSE(results.CanNextPage());
    results.Append(0, Flocks(11, 3), false);
    // Positions 10 to 12, which hold the flocks 11 to 13.
    EXPECT_EQ((std::vector<size_t>{10, 11, 12}), results.CurPageRows());
    EXPECT_EQ(13u, results.AllRows().size());
    ASSERT_TRUE(results.PrevPage());
    EXPECT_EQ(10u, results.CurPageRows().size());
}

// Ten entries leave Next on here too, but the turn yields no request: the page number moves to 1
// and the server is not asked.
TEST(FlockFind, NumberSearchNeverAsksFurther)
{
    CFlockFindResults results;
    results.StartByNumber();
    results.Append(0, Flocks(1, 10), true);
    ASSERT_TRUE(results.CanNextPage());
    EXPECT_EQ("", results.NextPage());
    EXPECT_EQ(1, results.Page());
}

// Channel numbers go up to the largest 64-bit value; one more is bad, and so is 0. The command
// bytes and the ID are compared only where the text was accepted.
TEST(ChannelFind, IdAndNameRequests)
{
    struct {
        const wchar_t* pszText;
        channelfind::EInput input;
        uint64_t qwID;
    } const cases[] = {
        {L"18446744073709551615", channelfind::EInput::Ok, 18446744073709551615ull},
        {L"12345", channelfind::EInput::Ok, 12345},
        {L"", channelfind::EInput::Empty, 0},
        {L"0", channelfind::EInput::Bad, 0},
        {L"abc", channelfind::EInput::Bad, 0},
        {L"18446744073709551616", channelfind::EInput::Bad, 0},
    };
    for (const auto& c : cases) {
        stFindChannelIDCmd cmd(0, 0, 0);
        EXPECT_EQ(c.input, channelfind::BuildByID(c.pszText, cmd)) << c.pszText;
        if (c.input == channelfind::EInput::Ok) {
            EXPECT_EQ(std::string("\x0D\x49", 2), Bytes(cmd).substr(0, 2));
            EXPECT_EQ(c.qwID, cmd.qwChannelID);
        }
    }
    stFindChannelByNameUserCmd byName;
    // Forty characters are the most that fit: the name field runs from byte 6 to the end of the
    // record and has 41 bytes, the last for the terminator.
    ASSERT_EQ(channelfind::EInput::Ok, channelfind::BuildByName(std::wstring(40, L'n'), byName));
    const std::string bytes = Bytes(byName);
    EXPECT_EQ(std::string("\x0D\x4C", 2), bytes.substr(0, 2));
    EXPECT_EQ(std::string(40, 'n') + '\0', bytes.substr(6));
    EXPECT_EQ(channelfind::EInput::Empty, channelfind::BuildByName(L"", byName));
}

// The layout under test: main type at 14, page in two bytes at 15, keyword in 41 bytes from 17,
// subtype at 58, ending at 62. The type form leaves the keyword zero, and the keyword form leaves
// both types zero.
TEST(ChannelFind, ClassifiedRequestInTypeAndKeywordForms)
{
    channelfind::stClassifiedCondition byType;
    byType.byMainType = 3;
    byType.dwSubType = 0x01020304;
    const std::string typeBytes = Bytes(channelfind::BuildClassified(byType, 0));
    ASSERT_EQ(62u, typeBytes.size());
    EXPECT_EQ(std::string("\x0D\x8F", 2), typeBytes.substr(0, 2));
    EXPECT_EQ(std::string(8, '\0'), typeBytes.substr(6, 8));
    EXPECT_EQ(std::string("\x03\0\0", 3), typeBytes.substr(14, 3));
    EXPECT_EQ(std::string(41, '\0'), typeBytes.substr(17, 41));
    // 0x01020304 goes out lowest byte first; four different bytes make a swapped order visible.
    EXPECT_EQ(std::string("\x04\x03\x02\x01", 4), typeBytes.substr(58, 4));

    channelfind::stClassifiedCondition byKeyword;
    EXPECT_EQ(channelfind::EInput::Empty, channelfind::BuildKeyword(L"", byKeyword));
    ASSERT_EQ(channelfind::EInput::Ok, channelfind::BuildKeyword(L"wow", byKeyword));
    const std::string keyBytes = Bytes(channelfind::BuildClassified(byKeyword, 2));
    // Main type 0, then page 2 as 02 00.
    EXPECT_EQ(std::string("\0\x02\0", 3), keyBytes.substr(14, 3));
    EXPECT_EQ(std::string("wow") + std::string(38, '\0'), keyBytes.substr(17, 41));
    EXPECT_EQ(std::string(4, '\0'), keyBytes.substr(58, 4));
}

// Three kinds of reply whose lengths disagree with their contents: a name longer than its field, a
// count of 1000 over two IDs and three stray bytes, and a count of 9 over one whole item.
TEST(ChannelFind, RepliesReadWithinTheirRecords)
{
    stFoundChannelOneHead one;
    one.qwChannelID = 99;
    std::string record = Bytes(one) + std::string(45, 'z');
    stFoundChannelItem item;
    ASSERT_TRUE(channelfind::ReadFoundOne(record.data(), record.size(), item));
    EXPECT_EQ(99u, item.qwChannelID);
    EXPECT_EQ(std::string(40, 'z'), item.szName);
    // With 21 bytes the reply is refused and not read as a channel with an empty name.
    EXPECT_FALSE(channelfind::ReadFoundOne(record.data(), 21, item));

    stFoundChannelListHead list;
    list.wCount = 1000;
    record = Bytes(list) + Bytes(uint64_t(5)) + Bytes(uint64_t(6)) + "abc";
    std::vector<uint64_t> ids;
    ASSERT_TRUE(channelfind::ReadFoundList(record.data(), record.size(), ids));
    EXPECT_EQ((std::vector<uint64_t>{5, 6}), ids);

    stFoundChannelItem named;
    memset(named.szName, 'q', sizeof(named.szName));
    record = Bytes(ClassifiedHead(4, 9, 1)) + Bytes(named) + std::string(48, '\0');
    stFoundChannelClassifiedHead head;
    std::vector<stFoundChannelItem> items;
    ASSERT_TRUE(channelfind::ReadClassified(record.data(), record.size(), head, items));
    ASSERT_EQ(1u, items.size());
    // The head is handed back with the number of items really read, 1 instead of the claimed 9, so
    // a caller may rely on its count.
    EXPECT_EQ(1, head.wCount);
    EXPECT_EQ(40u, strlen(items[0].szName));
}

TEST(ChannelFind, ClassifiedPagingAsksTheServerForAShortPage)
{
    channelfind::stClassifiedCondition& last = channelfind::LastClassifiedCondition();
    // The condition outlives a single test, so it is cleared before the two fields are set. It
    // must be filled before the page is turned, as the next request is built from it.
    last = channelfind::stClassifiedCondition();
    last.byMainType = 2;
    last.dwSubType = 21;
    CChannelFindResults results;
    results.Reset();
    results.SetPaged(true);
    // A full batch without the end flag, so Next stays on although no eleventh channel is known
    // yet.
    results.AddClassified(ClassifiedHead(0, 10, 0), Channels(1, 10));
    EXPECT_EQ(10u, results.Rows().size());
    ASSERT_TRUE(results.CanNextPage());

    const auto asked = As<stFindChannelClassifiedUserCmd>(results.NextPage());
    EXPECT_EQ(1, asked.wPage);
    EXPECT_EQ(2, asked.byMainType);
    EXPECT_EQ(21u, asked.dwSubType);
    // Until the reply comes the new page is empty: the way back is open, the way on is not.
    EXPECT_TRUE(results.Rows().empty());
    EXPECT_FALSE(results.CanNextPage());
    EXPECT_TRUE(results.CanPrevPage());

    // Four channels with the end flag: they land on page 1, and Next stays off because the server
    // has no more.
    results.AddClassified(ClassifiedHead(1, 4, 1), Channels(11, 4));
    EXPECT_EQ((std::vector<uint64_t>{11, 12, 13, 14}), IDsOfRows(results));
    EXPECT_FALSE(results.CanNextPage());
    EXPECT_EQ(1, results.ServerPage());
    // Back on a full page nothing more is asked.
    EXPECT_EQ("", results.PrevPage());
    EXPECT_EQ(10u, results.Rows().size());
}

// With the end flag set, Next is off even though fifteen channels came and the page lists ten;
// showing all is what brings up the other five.
TEST(ChannelFind, EndFlagKeepsNextOffAndAllListsEverything)
{
    CChannelFindResults results;
    results.Reset();
    results.SetPaged(true);
    results.AddClassified(ClassifiedHead(0, 15, 1), Channels(1, 15));
    EXPECT_FALSE(results.CanNextPage());
    EXPECT_EQ(10u, results.Rows().size());
    results.ShowAll();
    EXPECT_EQ(15u, results.Rows().size());
}

// Without server paging the turns are purely local: 25 channels make pages of 10, 10 and 5, and
// each turn yields an empty request.
TEST(ChannelFind, ExactResultsPageLocally)
{
    CChannelFindResults results;
    results.Reset();
    for (const stFoundChannelItem& item : Channels(100, 25))
        results.AddChannel(item);
    EXPECT_EQ(10u, results.Rows().size());
    // The first page is counted before the loop, since a turn comes before each count inside it.
    std::vector<size_t> pageSizes{results.Rows().size()};
    while (results.CanNextPage()) {
        EXPECT_EQ("", results.NextPage());
        pageSizes.push_back(results.Rows().size());
    }
    EXPECT_EQ((std::vector<size_t>{10, 10, 5}), pageSizes);
    // IDs start at 100, so the last of the 25 is 124.
    EXPECT_EQ(124u, IDsOfRows(results).back());
}
