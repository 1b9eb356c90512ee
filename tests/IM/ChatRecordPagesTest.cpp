/*
 * Checks how stored chat records are split into pages, deleted and searched through
 * CChatRecordPages. A test stores messages, names the conversation with SetConversation and calls
 * Load, which opens the newest page; moving to another page replaces the records held. Pages are
 * cut at 50 from the oldest record on, so the remainder falls on the last page: 120 messages give
 * 50, 50 and 20. The numbered bodies let a page be compared with a plain range. A search needs
 * neither SetConversation nor Load and fills a list of hits instead.
 */
#include "ChatRecordSeeds.h"
#include "HistoryDBTestSupport.h"

#include "IM/ChatBase/ChatRecordPages.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

const uint32_t kPeer = 10001;
const uint32_t kOwn = 50005;
const uint32_t kFlock = 20002;
const uint32_t kDiscuss = 30003;

class ChatRecordPagesTest : public CHistoryTest {
protected:
    // Stores messages "m0" to "m<n-1>" of a friend, a second apart.
    void SeedFriend(int nCount) { SeedFriendMessages(AddUser(kPeer), kOwn, nCount, "m"); }

    static size_t Stored(uint32_t dwID, uint8_t byKind) { return StoredCount(dwID, byKind); }

    static std::vector<std::string> Bodies(const LocalMsgList& records) { return RecordBodies(records); }
    static std::vector<std::string> Range(int nFrom, int nTo) { return NumberedBodies("m", nFrom, nTo); }

    // First and previous are expected to agree, and so are next and last, so one flag for each
    // direction is enough.
    static void ExpectButtons(const CChatRecordPages& pages, bool bBack, bool bForward)
    {
        const CChatRecordPages::stPageButtons buttons = pages.GetPageButtons();
        EXPECT_EQ(bBack, buttons.bFirst);
        EXPECT_EQ(bBack, buttons.bPrevious);
        EXPECT_EQ(bForward, buttons.bNext);
        EXPECT_EQ(bForward, buttons.bLast);
    }

    CChatRecordPages m_pages;
};

TEST_F(ChatRecordPagesTest, OpensOnTheNewestPageAndPagesBothWays)
{
    SeedFriend(120);
    m_pages.SetConversation(CChatRecordPages::TYPE_FRIEND, kPeer);
    ASSERT_TRUE(m_pages.Load());
    EXPECT_EQ(3u, m_pages.GetPage());
    EXPECT_EQ(3u, m_pages.GetPageCount());
    EXPECT_EQ(Range(100, 120), Bodies(m_pages.GetRecords()));
    ExpectButtons(m_pages, true, false);
    // On the last page both moves forward answer false, LastPage too, because there is nothing to
    // change.
    EXPECT_FALSE(m_pages.NextPage());
    EXPECT_FALSE(m_pages.LastPage());

    ASSERT_TRUE(m_pages.PreviousPage());
    EXPECT_EQ(Range(50, 100), Bodies(m_pages.GetRecords()));
    ExpectButtons(m_pages, true, true);

    ASSERT_TRUE(m_pages.FirstPage());
    EXPECT_EQ(Range(0, 50), Bodies(m_pages.GetRecords()));
    ExpectButtons(m_pages, false, true);
    EXPECT_FALSE(m_pages.PreviousPage());

    ASSERT_TRUE(m_pages.LastPage());
    EXPECT_EQ(3u, m_pages.GetPage());
    EXPECT_EQ(20u, m_pages.GetRecords().size());
}

TEST_F(ChatRecordPagesTest, PageEditTakesOnlyPagesInRange)
{
    SeedFriend(120);
    m_pages.SetConversation(CChatRecordPages::TYPE_FRIEND, kPeer);
    ASSERT_TRUE(m_pages.Load());
    // Zero, one past the end, empty, trailing letter, negative, and two numbers that overflow:
    // 18446744073709551617 is 2^64 + 1 and would wrap to page 1, 4294967298 is 2^32 + 2 and would
    // wrap to page 2. Both pages exist, so a careless conversion would show here.
    const wchar_t* kRefused[] = {L"0", L"4", L"", L"2a", L"-1", L"18446744073709551617", L"4294967298"};
    for (const wchar_t* pszText : kRefused) {
        EXPECT_FALSE(m_pages.GoToPage(pszText)) << Utf8(pszText);
        // A refused text must leave the page and its records as they were, not only answer false.
        EXPECT_EQ(3u, m_pages.GetPage()) << Utf8(pszText);
        EXPECT_EQ(20u, m_pages.GetRecords().size()) << Utf8(pszText);
    }
    ASSERT_TRUE(m_pages.GoToPage(L"2"));
    EXPECT_EQ(Range(50, 100), Bodies(m_pages.GetRecords()));
    // Leading zeros are accepted; the value counts, not the length of the text.
    ASSERT_TRUE(m_pages.GoToPage(L"00001"));
    EXPECT_EQ(1u, m_pages.GetPage());
}

TEST_F(ChatRecordPagesTest, ConversationWithoutTableLoadsNothing)
{
    // The contact exists, but no message was ever stored for him, so there is no table to read.
    // The shown numbers still say page 1 of 1, not 0 of 0.
    AddUser(kPeer);
    m_pages.SetConversation(CChatRecordPages::TYPE_FRIEND, kPeer);
    EXPECT_FALSE(m_pages.Load());
    EXPECT_TRUE(m_pages.GetRecords().empty());
    EXPECT_EQ(1u, m_pages.GetShownPage());
    EXPECT_EQ(1u, m_pages.GetShownPageCount());
}

TEST_F(ChatRecordPagesTest, DeletesExactlyTheSelectedRecords)
{
    SeedFriend(120);
    m_pages.SetConversation(CChatRecordPages::TYPE_FRIEND, kPeer);
    ASSERT_TRUE(m_pages.Load());
    // The second 5 counts once, and 99 and -1 lie outside the 20 rows and are ignored. The answer
    // is 5, the largest row that was really deleted.
    EXPECT_EQ(5, m_pages.DeleteRecords({3, 5, 5, 99, -1}));
    std::vector<std::string> expected = Range(100, 120);
    // The larger index goes first; erasing 3 first would move the record at 5 to 4.
    expected.erase(expected.begin() + 5);
    expected.erase(expected.begin() + 3);
    EXPECT_EQ(expected, Bodies(m_pages.GetRecords()));
    EXPECT_EQ(3u, m_pages.GetPage());
    // 120 - 2: the duplicate and the invalid rows deleted nothing else.
    EXPECT_EQ(118u, Stored(kPeer, MSGKIND_USER));
    EXPECT_EQ(-1, m_pages.DeleteRecords({}));
}

TEST_F(ChatRecordPagesTest, DeletingTheWholeLastPageMovesToThePageBefore)
{
    SeedFriend(120);
    m_pages.SetConversation(CChatRecordPages::TYPE_FRIEND, kPeer);
    ASSERT_TRUE(m_pages.Load());
    std::vector<int> all;
    for (int i = 0; i < 20; ++i)
        all.push_back(i);
    // With all 20 rows gone the third page no longer exists. The answer is -1, as for an empty
    // selection, and the view falls back to page 2, which is now the last, so the forward buttons
    // go off.
    EXPECT_EQ(-1, m_pages.DeleteRecords(all));
    EXPECT_EQ(2u, m_pages.GetPage());
    EXPECT_EQ(2u, m_pages.GetPageCount());
    EXPECT_EQ(Range(50, 100), Bodies(m_pages.GetRecords()));
    ExpectButtons(m_pages, true, false);
}

TEST_F(ChatRecordPagesTest, DeleteMoreCutsAtNowLessTheSpanOrDropsTheTable)
{
    SeedFriend(120);
    m_pages.SetConversation(CChatRecordPages::TYPE_FRIEND, kPeer);
    // Now is 180 days after the sixtieth message, so choice 5 keeps m60 on.
    stIMDateTime sixtieth = ChatMessage(kPeer, kOwn, "", 60).localTime;
    // The current time is passed in, so the cut can be placed exactly: now less 180 days is the
    // very second of m60. That message stays and m0 to m59 go.
    const int64_t now = sixtieth.ToCalendarTime() + 180LL * 86400;
    m_pages.DeleteMore(5, now);
    ASSERT_TRUE(m_pages.Load());
    // 60 messages remain, m60 to m119: one full page and a second with the last ten.
    EXPECT_EQ(Range(110, 120), Bodies(m_pages.GetRecords()));
    EXPECT_EQ(2u, m_pages.GetPageCount());
    // This now lies long before the stored messages, so none of them is old enough and all 60
    // stay.
    m_pages.DeleteMore(6, 360LL * 86400);
    EXPECT_EQ(60u, Stored(kPeer, MSGKIND_USER));

    // Choice 0 removes the table itself, so loading fails afterwards instead of giving an empty
    // list.
    m_pages.DeleteMore(0, now);
    EXPECT_FALSE(m_pages.Load());
    LocalMsgList all;
    EXPECT_FALSE(LoadAllLocalMsgRecords(kPeer, MSGKIND_USER, all));
}

TEST_F(ChatRecordPagesTest, CutOffTextIsLocalTimeOrEmpty)
{
    stIMDateTime time = ChatMessage(kPeer, kOwn, "").localTime;
    const int64_t at = time.ToCalendarTime();
    // Adding a day and taking it off again must return the message's own time. In the next line
    // the difference is 0, and that gives an empty text, not a date.
    EXPECT_EQ(L"2011-03-23 08:05:09", CChatRecordPages::CutOffText(at + 86400, 86400));
    EXPECT_EQ(L"", CChatRecordPages::CutOffText(86400, 86400));
    EXPECT_EQ(L"2011-03-23 08:05:09", CChatRecordPages::TimeText(time));
}

TEST_F(ChatRecordPagesTest, SystemMessageKindPagesAndDeletes)
{
    const uint8_t kTable = 1;
    SysManager().SetTypeState(1, 0, kTable);
    for (int i = 0; i < 60; ++i) {
        CSystemMessageManager::SystemMessage msg;
        msg.type = 7;
        msg.text = "notice " + std::to_string(i);
        msg.localTime = ChatMessage(0, 0, "", i).localTime;
        SaveSysMsgToLocalDB(msg);
    }
    // For system messages the ID is the number of the table, not a user.
    m_pages.SetConversation(CChatRecordPages::TYPE_SYSTEM, kTable);
    ASSERT_TRUE(m_pages.Load());
    EXPECT_EQ(2u, m_pages.GetPage());
    ASSERT_EQ(10u, m_pages.GetSysRecords().size());
    EXPECT_EQ("notice 50", m_pages.GetSysRecords().front().text);
    ASSERT_TRUE(m_pages.PreviousPage());
    ASSERT_EQ(50u, m_pages.GetSysRecords().size());
    EXPECT_EQ("notice 0", m_pages.GetSysRecords().front().text);

    // Row 1 of the first page is "notice 1". After the deletion "notice 50" moves up from the
    // second page, so the page is full again with 50, and its second row is "notice 2".
    EXPECT_EQ(1, m_pages.DeleteRecords({1}));
    ASSERT_EQ(50u, m_pages.GetSysRecords().size());
    EXPECT_EQ("notice 2", std::next(m_pages.GetSysRecords().begin())->text);
    LocalSysMsgList all;
    ASSERT_TRUE(LoadAllSysMsgRecords(kTable, all));
    EXPECT_EQ(59u, all.size());
}

class ChatRecordSearchTest : public ChatRecordPagesTest {
protected:
    void SetUp() override
    {
        // The base has to run first; the seeding needs its database and relation manager.
        ChatRecordPagesTest::SetUp();
        SeedSearchConversations(Relation(), kPeer, kPeer, kFlock, kDiscuss);
    }

    // One ID per hit in the order found, so a conversation with two hits appears twice.
    std::vector<uint32_t> HitIDs() const
    {
        std::vector<uint32_t> ids;
        for (const stLocalMsgSearchHit& hit : m_pages.GetHits())
            ids.push_back(hit.dwID);
        return ids;
    }
};

TEST_F(ChatRecordSearchTest, ScopesPickTheirConversations)
{
    struct Case {
        int scope;
        uint32_t id;
        std::vector<uint32_t> expected;
    };
    // Only the scope for one user looks at the ID: the scope for all users finds the friend even
    // when given the flock's ID. 5 is no scope and finds nothing.
    const Case kCases[] = {
        {MSGSEARCH_ALL, 0, {kPeer, kDiscuss, kFlock}},
        {MSGSEARCH_USERS, kFlock, {kPeer}},
        {MSGSEARCH_FLOCKS, kPeer, {kFlock}},
        {MSGSEARCH_ONE_USER, kPeer, {kPeer}},
        {MSGSEARCH_DISCUSSGROUPS, kPeer, {kDiscuss}},
        {5, kPeer, {}},
    };
    for (const Case& c : kCases) {
        m_pages.Search(c.scope, L"needle", c.id);
        std::vector<uint32_t> ids = HitIDs();
        // std::unique only merges neighbours. Each conversation has two hits for "needle", so the
        // expected lists also demand that hits of one conversation stand together.
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        EXPECT_EQ(c.expected, ids) << "scope " << c.scope;
        EXPECT_EQ(CChatRecordPages::TYPE_SEARCH, m_pages.GetType());
        ExpectButtons(m_pages, false, false);
        EXPECT_EQ(1u, m_pages.GetShownPage());
    }
}

TEST_F(ChatRecordSearchTest, KeywordWithQuoteAndPercentFindsItsMessage)
{
    // The quote and the percent sign must be taken as plain characters; just one of the friend's
    // three messages contains this text.
    m_pages.Search(MSGSEARCH_ONE_USER, L"0%' off", kPeer);
    ASSERT_EQ(1u, m_pages.GetHits().size());
    EXPECT_EQ("50%' off needle", m_pages.GetHits().front().msg.text.substr(70));
}

TEST_F(ChatRecordSearchTest, DeletedDiscussGroupHitLeavesItsTableAndTheHits)
{
    m_pages.Search(MSGSEARCH_DISCUSSGROUPS, L"needle", 0);
    ASSERT_EQ(2u, m_pages.GetHits().size());
    EXPECT_EQ(0, m_pages.DeleteRecords({0}));
    ASSERT_EQ(1u, m_pages.GetHits().size());
    EXPECT_EQ("50%' off needle", m_pages.GetHits().front().msg.text.substr(70));
    // Three were stored and one deleted. The friend's three below show that the hit was deleted in
    // its own conversation's table.
    EXPECT_EQ(2u, Stored(kDiscuss, MSGKIND_DISCUSSGROUP));
    EXPECT_EQ(3u, Stored(kPeer, MSGKIND_USER));
    // Searches again from the database, so a hit merely dropped from the list would come back.
    m_pages.Search(MSGSEARCH_DISCUSSGROUPS, L"needle", 0);
    EXPECT_EQ(1u, m_pages.GetHits().size());
}

} // namespace
