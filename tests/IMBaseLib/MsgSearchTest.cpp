/*
 * Checks how stored chat and system messages are paged, searched, counted and deleted.
 * PeerWithStored sends messages through the numbering and its buffer as the chat does, while
 * FillRing puts rows straight into a table to get a full ring of numbers cheaply. Page reads one
 * page back, and Numbers, Span and Join reduce the result and the expectation to plain lists of
 * message numbers, so a wrong order fails just as a wrong row does. Message i carries the time
 * 08:05:09 plus i seconds, on which the tests that select by time rely.
 */
#include "HistoryDBTestSupport.h"

#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/MsgIndexTable.h"
#include "IMBaseLib/LocalDB/MsgSearch.h"
#include "IMBaseLib/LocalDB/MsgTable.h"

#include <gtest/gtest.h>

namespace {

const uint32_t kPeer = 10001;
const uint32_t kOwn = 50005;

class MsgSearchTest : public CHistoryTest {
protected:
    const wchar_t* Table() const { return m_table.c_str(); }

    // A loaded peer whose conversation holds n stored messages numbered 0 to
    // n - 1, written the way the chat writes them.
    CIMUser& PeerWithStored(int n)
    {
        CIMUser& user = AddUser(kPeer);
        // The numbering has to be loaded before the flush, because a conversation whose numbering
        // was never loaded stores nothing and keeps its messages buffered.
        LoadUserMsgIndex(kUserIndexTable, kPeer);
        for (int i = 0; i < n; ++i)
            user.m_msgIndex.AddMsg(ChatMessage(kPeer, kOwn, "message " + std::to_string(i), i));
        // A flush writes whatever is buffered, also fewer than ten messages, so any n ends up in
        // the table.
        FlushUserMsgCache(Table(), kPeer, kUserIndexTable);
        return user;
    }

    // Every number of the ring stored at once, straight into the table.
    void FillRing(const char* pszTable, bool bSystem)
    {
        // A failed ASSERT leaves this helper only; the calling test runs on with a missing or
        // partly filled table.
        ASSERT_TRUE(bSystem ? EnsureSysMsgTable(pszTable) : EnsureMsgTable(pszTable));
        // Every row gets the same time, so the order of a page read from these rows can come from
        // the numbers alone.
        const std::string sql = std::string("INSERT INTO ") + pszTable +
                                (bSystem ? " VALUES(?, 1, 0, '2011-03-23 08:05:09', 'x', '');"
                                         : " VALUES(?, 10001, 'a', 50005, 'b', '2011-03-23 08:05:09', 'x');");
        sqlite3_stmt* pStmt = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(g_historyDB.GetDB(), sql.c_str(), -1, &pStmt, nullptr));
        // The ring has the numbers 0 to 9999; after 9999 the numbering starts at 0 again and
        // writes over the oldest rows.
        for (int id = 0; id < 10000; ++id) {
            sqlite3_bind_int(pStmt, 1, id);
            ASSERT_EQ(SQLITE_DONE, sqlite3_step(pStmt));
            sqlite3_reset(pStmt);
        }
        sqlite3_finalize(pStmt);
    }

    // Pages count from 1 and hold up to 50 stored messages; nPageCount is the total the caller
    // believes in, and the last page also takes in the buffer.
    ChatMessageList Page(uint32_t nPage, uint32_t nPageCount)
    {
        ChatMessageList list;
        EXPECT_TRUE(ReadUserMsgPage(Table(), list, kPeer, nPage, nPageCount));
        return list;
    }

    std::wstring m_table = MakeMsgTableName(kUserMsgPrefix, kPeer);
};

std::vector<uint32_t> Numbers(const ChatMessageList& list)
{
    std::vector<uint32_t> out;
    for (const auto& msg : list)
        out.push_back(msg.key);
    return out;
}

// Both ends are included, so Span(0, 49) is the 50 numbers of a full page; first greater than last
// gives an empty list.
std::vector<uint32_t> Span(uint32_t first, uint32_t last)
{
    std::vector<uint32_t> out;
    for (uint32_t n = first; n <= last; ++n)
        out.push_back(n);
    return out;
}

// Needed where a page is not one unbroken run, as at the wrap of the ring: 9960 to 9999 are 40
// numbers and 0 to 9 the other 10.
std::vector<uint32_t> Join(std::vector<uint32_t> a, const std::vector<uint32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(MsgSearchTest, PageCountsComeFromTheIndexRow)
{
    uint32_t nPages = 0;
    EXPECT_EQ(1u, GetMsgPageCount(kUserIndexTable, Table(), nPages, kPeer));
    EXPECT_EQ(1u, nPages);
    EXPECT_FALSE(g_historyDB.IsTableExist("INDEXID", nullptr)) << "a conversation without a table creates nothing";

    // Exactly 50 messages still fit one page; the 51st opens the second. The total is returned and
    // written to nPages alike.
    CIMUser& user = PeerWithStored(50);
    EXPECT_EQ(1u, GetMsgPageCount(kUserIndexTable, Table(), nPages, kPeer));
    user.m_msgIndex.AddMsg(ChatMessage(kPeer, kOwn, "one more", 50));
    FlushUserMsgCache(Table(), kPeer, kUserIndexTable);
    EXPECT_EQ(2u, GetMsgPageCount(kUserIndexTable, Table(), nPages, kPeer));
    EXPECT_EQ(2u, nPages);
}

TEST_F(MsgSearchTest, PagesOfAHundredAndTwentyEndWithTheBuffer)
{
    CIMUser& user = PeerWithStored(120);
    CChatMessageManager::stP2PChatMessage glimmer = ChatMessage(kPeer, kOwn, "glimmer", 121);
    // The animated message uses up number 121 but is left out of the page, so the buffer shows as
    // 120 and 122.
    glimmer.bGlimmer = 1;
    user.m_msgIndex.AddMsg(ChatMessage(kPeer, kOwn, "buffered", 120));
    user.m_msgIndex.AddMsg(glimmer);
    user.m_msgIndex.AddMsg(ChatMessage(kPeer, kOwn, "buffered too", 122));

    uint32_t nPages = 0;
    ASSERT_EQ(3u, GetMsgPageCount(kUserIndexTable, Table(), nPages, kPeer));
    EXPECT_EQ(Span(0, 49), Numbers(Page(1, 3)));
    EXPECT_EQ(Span(50, 99), Numbers(Page(2, 3)));
    const ChatMessageList last = Page(3, 3);
    EXPECT_EQ(Join(Span(100, 119), {120, 122}), Numbers(last));
    EXPECT_EQ(ChatText("message 100"), last.front().text);
    EXPECT_EQ(ChatText("buffered too"), last.back().text);
    EXPECT_EQ((std::vector<uint32_t>{120, 122}), Numbers(Page(4, 4))) << "beyond the stored rows only the buffer";
}

TEST_F(MsgSearchTest, AWrappedRingPagesFromItsOldestNumber)
{
    CIMUser& user = AddUser(kPeer);
    FillRing("USERMSG_10001", false);
    user.m_msgIndex.SetFromDB(2, 9960);
    ASSERT_EQ(9959, user.m_msgIndex.GetLastStored());
    // Page k starts at 9960 + 50 * (k - 1), modulo 10000: page 2 at 10010, which is number 10, and
    // page 200 at 19910, which is 9910. Page 201 would begin at 9960 again and has to be empty
    // instead.
    EXPECT_EQ(Join(Span(9960, 9999), Span(0, 9)), Numbers(Page(1, 200)));
    EXPECT_EQ(Span(10, 59), Numbers(Page(2, 200)));
    EXPECT_EQ(Span(9910, 9959), Numbers(Page(200, 200)));
    EXPECT_TRUE(Page(201, 202).empty());
}

TEST_F(MsgSearchTest, DeletedRowsAreSkippedByCounting)
{
    PeerWithStored(100);
    // The row goes only when its time matches too.
    DeleteMsgRow(L"2011-03-23 08:05:20", Table(), 10);
    EXPECT_EQ(Span(0, 49), Numbers(Page(1, 2)));
    for (uint32_t n = 10; n <= 14; ++n) {
        const std::string time = FormatHistoryTime(2011, 3, 23, 8, 5, 9 + n);
        // Time and number must both match, and message n was sent at second 9 + n. The attempt
        // above named second 20, which belongs to message 11, so row 10 stayed.
        DeleteMsgRow(appAnsiToWide(time).c_str(), Table(), n);
    }
    // Pages are cut by counting rows, not by number ranges: 10 rows before the gap and 40 behind
    // it fill page 1, and the remaining 45 make page 2.
    EXPECT_EQ(Join(Span(0, 9), Span(15, 54)), Numbers(Page(1, 2)));
    EXPECT_EQ(Span(55, 99), Numbers(Page(2, 2)));
}

TEST_F(MsgSearchTest, AWrappedSystemKindStartsAtItsNextNumber)
{
    FillRing("SYSMSG_2", true);
    // With 300 as the next number of a full ring, row 300 is the oldest and 299 the newest, so the
    // 200 pages run from 300 round to 299.
    SysManager().SetTypeState(2, 300, 2);
    const std::wstring table = MakeMsgTableName(kSysMsgPrefix, 2);
    SysMessageList first, last;
    ASSERT_TRUE(ReadSysMsgPage(1, first, table.c_str(), 2));
    ASSERT_TRUE(ReadSysMsgPage(200, last, table.c_str(), 2));
    ASSERT_EQ(50u, first.size());
    ASSERT_EQ(50u, last.size());
    EXPECT_EQ(300u, first.front().id);
    EXPECT_EQ(299u, last.back().id);

    SysMessageList none;
    EXPECT_TRUE(ReadSysMsgPage(1, none, table.c_str(), 3)) << "kind 3 has stored nothing";
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(ReadAllSysMsgRows(MakeMsgTableName(kSysMsgPrefix, 3).c_str(), none));
    // Without a manager there is no numbering to page by, so the read reports failure, unlike kind
    // 3 above, which succeeds with an empty list. A new instance is put back afterwards.
    CSystemMessageManager::RemoveInstance();
    EXPECT_FALSE(ReadSysMsgPage(1, none, table.c_str(), 2));
    CSystemMessageManager::NewInstance();
}

// The keyword is looked for behind the 70-character font header only,
// with upper and lower case told apart.
TEST_F(MsgSearchTest, SearchSkipsTheFontHeaderAndMindsCase)
{
    CIMUser& user = AddUser(kPeer);
    LoadUserMsgIndex(kUserIndexTable, kPeer);
    const std::string bodies[] = {"Hello world", "hello again", "it's mine", appWideToAnsi(L"中文 SimSun 你好"), "50% off"};
    // Stored newest first by number, so the order of hits must come from the times.
    for (int i = 0; i < 5; ++i)
        user.m_msgIndex.AddMsg(ChatMessage(kPeer, kOwn, bodies[i], 100 - i));
    FlushUserMsgCache(Table(), kPeer, kUserIndexTable);

    struct Case {
        const wchar_t* keyword;
        std::vector<uint32_t> numbers;
    };
    // Expected numbers stand oldest first, which here means descending. The underscore in "l_o"
    // matches any one character, so it finds the "llo" of both greetings, and the empty keyword
    // finds every row.
    const Case cases[] = {
        {L"hello", {1}},
        {L"Hello", {0}},
        {L"SimSun", {3}},  // the header's face name matches only in the body
        {L"134", {}},      // character set of every header
        {L"it's", {2}},
        {L"你好", {3}},
        {L"l_o", {1, 0}},
        {L"", {4, 3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        ChatMessageList hits;
        EXPECT_TRUE(SearchMsgTable(c.keyword, hits, Table()));
        EXPECT_EQ(c.numbers, Numbers(hits)) << Utf8(c.keyword);
    }
    ChatMessageList hits;
    EXPECT_FALSE(SearchMsgTable(L"x", hits, MakeMsgTableName(kUserMsgPrefix, 4242).c_str()));
}

TEST_F(MsgSearchTest, CountsAndDeletionsByTime)
{
    PeerWithStored(30);
    // Both ends of the range count, giving messages 10 to 20, whereas "before" leaves out the row
    // at the given second and gives 0 to 9. The deletion below keeps row 10 for the same reason.
    EXPECT_EQ(11u, CountMsgRowsBetween(L"2011-03-23 08:05:19", Table(), L"2011-03-23 08:05:29"));
    EXPECT_EQ(10u, CountMsgRowsBefore(L"2011-03-23 08:05:19", Table()));
    EXPECT_EQ(0u, CountMsgRowsBefore(L"2011-03-23 08:05:19", MakeMsgTableName(kUserMsgPrefix, 4242).c_str()));
    EXPECT_EQ(0u, CountMsgRowsBefore(L"' OR 1=1 --", Table())) << "a time text is a value";

    DeleteMsgRowsBefore(L"2011-03-23 08:05:19", Table());
    ChatMessageList all;
    ASSERT_TRUE(ReadAllMsgRows(Table(), all));
    EXPECT_EQ(Span(10, 29), Numbers(all));
    EXPECT_FALSE(ReadAllMsgRows(MakeMsgTableName(kUserMsgPrefix, 4242).c_str(), all));
}

TEST_F(MsgSearchTest, DeletingTheHistoryDropsTableAndRowThenNumberingGoesOn)
{
    CIMUser& user = PeerWithStored(12);
    DeleteMsgHistory(kUserIndexTable, kPeer, Table());
    EXPECT_FALSE(g_historyDB.IsTableExist("USERMSG_10001", nullptr));
    EXPECT_EQ(0u, g_historyDB.GetCountWhere("INDEXID", "1"));
    // Deletion empties the file but leaves the numbering in memory alone, so the next message
    // becomes 12 and not 0. The flush then makes the table and the index row anew.
    EXPECT_EQ(12u, user.m_msgIndex.GetNextNumber());

    user.m_msgIndex.AddMsg(ChatMessage(kPeer, kOwn, "after", 50));
    FlushUserMsgCache(Table(), kPeer, kUserIndexTable);
    ChatMessageList all;
    ASSERT_TRUE(ReadAllMsgRows(Table(), all));
    EXPECT_EQ((std::vector<uint32_t>{12}), Numbers(all));
    ASSERT_TRUE(g_historyDB.SelectColumns("INDEXID", {"NEXTID"}, "USERID='10001'"));
    ASSERT_EQ(1, g_historyDB.GetRowCount());
    // The result holds the column names first; with a single column, entry 0 is the heading NEXTID
    // and entry 1 its value.
    EXPECT_STREQ("13", g_historyDB.GetResult()[1]);
}

} // namespace
