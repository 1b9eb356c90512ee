/*
 * Checks how messages and notices get from the buffers in memory to their tables, and how they are
 * counted, searched and deleted there. AddMsg() puts a message into a conversation's index,
 * SaveMsgCacheToLocalDB() stores the buffer once ten are waiting, and FlushMsgCacheToLocalDB()
 * stores whatever is there. Stored rows still sit in an open transaction, and a counter of writes
 * decides when it is committed. The tests therefore watch three places: the buffer, the write
 * counter and the file as a second connection sees it.
 */
#include "HistoryDBTestSupport.h"

#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/MsgSearchIndex.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const uint32_t kPeer = 10001;
const uint32_t kOwn = 50005;
const uint32_t kFlock = 20002;
const uint32_t kDiscuss = 30003;

// Builds on CHistoryTest and adds a look at the file from outside, which separates rows that are
// stored from rows that are committed.
class HistoryStoreTest : public CHistoryTest {
protected:
    void SetUp() override
    {
        CHistoryTest::SetUp();
        // A forced commit also sets the write counter to 0, so the counts expected below start
        // from a known value.
        g_historyDB.CommitIfDue(true);
    }

    // Rows the file holds, as another connection sees them: only committed ones.
    long long FileRows(const std::string& table)
    {
        // Gives -1 when the table is not in the file, which differs from 0 for a table without
        // rows.
        CBareDB file(DBPath());
        return file.Number("SELECT COUNT(*) FROM " + table + ";");
    }
};

// Follows eleven messages through both thresholds: the tenth empties the buffer into the table,
// and the eleventh call commits the transaction.
TEST_F(HistoryStoreTest, TenBufferedMessagesReachTheFileAtTheNextCommit)
{
    CIMUser& user = AddUser(kPeer);
    LoadMsgIndexInfo(kPeer, MSGKIND_USER);
    for (int i = 0; i < 9; ++i) {
        user.m_msgIndex.AddMsg(ChatMessage(kPeer, kOwn, "m" + std::to_string(i), i));
        SaveMsgCacheToLocalDB(kPeer, MSGKIND_USER);
    }
    EXPECT_EQ(9u, user.m_msgIndex.GetBufferedCount()) << "nine buffered messages stay buffered";
    // Each call counts as a write, even the nine that store nothing.
    EXPECT_EQ(9, g_historyDB.GetWriteCount());

    user.m_msgIndex.AddMsg(ChatMessage(kPeer, kOwn, "m9", 9));
    SaveMsgCacheToLocalDB(kPeer, MSGKIND_USER);
    EXPECT_EQ(0u, user.m_msgIndex.GetBufferedCount()) << "the tenth stores all ten";
    EXPECT_EQ(10, g_historyDB.GetWriteCount());
    EXPECT_EQ(-1, FileRows("USERMSG_10001")) << "stored in the open transaction, not yet in the file";

    // The eleventh counted call commits.
    user.m_msgIndex.AddMsg(ChatMessage(kPeer, kOwn, "m10", 10));
    SaveMsgCacheToLocalDB(kPeer, MSGKIND_USER);
    EXPECT_EQ(0, g_historyDB.GetWriteCount());
    // Ten and not eleven: the message "m10" of this call is still in the buffer, and the commit
    // covers only what was stored before.
    EXPECT_EQ(10, FileRows("USERMSG_10001"));

    // A flush stores what is left, however little.
    FlushMsgCacheToLocalDB(kPeer, MSGKIND_USER);
    Commit();
    EXPECT_EQ(11, FileRows("USERMSG_10001"));
    CBareDB file(DBPath());
    // Numbers start at 0, so after eleven messages the next free one is 11.
    EXPECT_EQ(11, file.Number("SELECT NEXTID FROM INDEXID WHERE USERID='10001';"));
}

// User, flock and discussion group each have a message table per id and an index table per kind,
// so their numbering is independent.
TEST_F(HistoryStoreTest, FlockAndDiscussionGroupBuffersUseTheirOwnTables)
{
    Relation().AddFlock(kFlock, "flock");
    Relation().AddDiscussGroup(kDiscuss, "talk");
    LoadMsgIndexInfo(kFlock, MSGKIND_FLOCK);
    LoadMsgIndexInfo(kDiscuss, MSGKIND_DISCUSSGROUP);
    Relation().GetFlock(kFlock)->m_msgIndex.AddMsg(ChatMessage(kPeer, kFlock, "to the flock"));
    Relation().GetDiscussGroup(kDiscuss)->m_msgIndex.AddMsg(ChatMessage(kPeer, kDiscuss, "to the talk"));
    Relation().GetDiscussGroup(kDiscuss)->m_msgIndex.AddMsg(ChatMessage(kPeer, kDiscuss, "again", 1));
    FlushMsgCacheToLocalDB(kFlock, MSGKIND_FLOCK);
    FlushMsgCacheToLocalDB(kDiscuss, MSGKIND_DISCUSSGROUP);
    Commit();
    EXPECT_EQ(1, FileRows("FLOCKMSG_20002"));
    EXPECT_EQ(2, FileRows("DISCUSSGROUPMSG_30003"));
    CBareDB file(DBPath());
    EXPECT_EQ(1, file.Number("SELECT NEXTID FROM INDEXID_FLOCK WHERE USERID='20002';"));
    EXPECT_EQ(2, file.Number("SELECT NEXTID FROM INDEXID_DISCUSSGROUP WHERE USERID='30003';"));

    CChatMessageManager::stP2PChatMessage msg;
    // Record 1 is the second message, since the first has number 0.
    ASSERT_TRUE(LoadMsgRecord(kDiscuss, MSGKIND_DISCUSSGROUP, 1, msg));
    EXPECT_EQ(ChatText("again"), msg.text);
    EXPECT_FALSE(LoadMsgRecord(kDiscuss, MSGKIND_SYSTEM, 1, msg));
}

// Which calls count one write toward the batch commit.
TEST_F(HistoryStoreTest, CommitStepsFollowTheKind)
{
    AddUser(kPeer);
    Relation().AddFlock(kFlock, "flock");
    LoadMsgIndexInfo(kPeer, MSGKIND_USER);
    struct Case {
        const char* name;
        std::function<void()> call;
        int writes;
    };
    // Similar calls differ on purpose: deleting by date counts for a user but not for a flock,
    // while deleting one flock record does count. For an unknown kind, dropping the table counts
    // although no table belongs to it, and deleting a record does not.
    const Case kCases[] = {
        {"save of kind 5", [] { SaveMsgCacheToLocalDB(1, MSGKIND_SYSTEM); }, 0},
        {"flush of a user", [] { FlushMsgCacheToLocalDB(kPeer, MSGKIND_USER); }, 1},
        {"index load", [] { LoadMsgIndexInfo(kFlock, MSGKIND_FLOCK); }, 0},
        {"delete before, user", [] { DeleteLocalMsgBefore(kPeer, MSGKIND_USER, L"2012-01-01 00:00:00"); }, 1},
        {"delete before, flock", [] { DeleteLocalMsgBefore(kFlock, MSGKIND_FLOCK, L"2012-01-01 00:00:00"); }, 0},
        {"delete one, flock", [] { DeleteLocalMsgRecord(kFlock, MSGKIND_FLOCK, 0, L"2012-01-01 00:00:00"); }, 1},
        {"drop table, unknown kind", [] { DeleteLocalMsgTable(kPeer, 42); }, 1},
        {"delete one, unknown kind", [] { DeleteLocalMsgRecord(kPeer, 42, 0, L"2012-01-01 00:00:00"); }, 0},
        {"save a flock", [] { SaveFlockToLocalDB(kFlock, true); }, 1},
        {"save a user", [] { SaveUserInfoToLocalDB(kPeer); }, 1},
        {"load a flock", [] { LoadFlockFromLocalDB(kFlock); }, 0},
    };
    for (const Case& c : kCases) {
        // Returns the counter to 0, so each case shows the writes of its own call alone.
        g_historyDB.CommitIfDue(true);
        c.call();
        EXPECT_EQ(c.writes, g_historyDB.GetWriteCount()) << c.name;
    }
}

TEST_F(HistoryStoreTest, SystemMessagesGoToTheTableOfTheirType)
{
    for (uint8_t kind = 0; kind < 4; ++kind)
        SysManager().SetTypeState(1, 0, kind);
    // Types 5 and 7 share SYSMSG_1 and 101 goes to SYSMSG_2, while 150 and 202 fill one each of
    // SYSMSG_0 and SYSMSG_3. Five notices thus give the counts 1, 2, 1 and 1 below.
    const uint16_t kTypes[] = {5, 101, 150, 202, 7};
    for (uint16_t type : kTypes) {
        CSystemMessageManager::SystemMessage msg;
        msg.type = type;
        msg.text = "notice " + std::to_string(type);
        msg.localTime = ChatMessage(0, 0, "").localTime;
        SysManager().AddSystemMessage(msg);
    }
    // One stored at once, the rest at logout.
    SaveSysMsgToLocalDB(*SysManager().GetFirstMessage());
    EXPECT_EQ(1, g_historyDB.GetWriteCount());
    // Saving takes the notice out of the manager, from five to four. If it stayed, the flush below
    // would store it a second time.
    EXPECT_EQ(4u, SysManager().GetMessages().size());
    FlushSysMsgToLocalDB();
    // The flush counts as one write, although it stores four notices in several tables.
    EXPECT_EQ(2, g_historyDB.GetWriteCount());
    EXPECT_TRUE(SysManager().GetMessages().empty());
    Commit();
    EXPECT_EQ(1, FileRows("SYSMSG_0"));
    EXPECT_EQ(2, FileRows("SYSMSG_1"));
    EXPECT_EQ(1, FileRows("SYSMSG_2"));
    EXPECT_EQ(1, FileRows("SYSMSG_3"));

    LocalSysMsgList list;
    EXPECT_TRUE(LoadAllSysMsgRecords(1, list));
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("notice 7", list.back().text);
    uint32_t dwPages = 0;
    EXPECT_EQ(1u, GetLocalMsgCount(1, MSGKIND_SYSTEM, dwPages));
    EXPECT_EQ(0u, GetLocalMsgCount(1, 42, dwPages));
}

// Users are added with the higher id first, so a result in the order of adding would fail.
TEST_F(HistoryStoreTest, SearchVisitsConversationsByScopeInIdOrder)
{
    AddUser(10002);
    AddUser(kPeer);
    Relation().AddFlock(kFlock, "flock");
    Relation().AddDiscussGroup(kDiscuss, "talk");
    const struct {
        uint32_t id;
        uint8_t kind;
    } kConversations[] = {{10002, MSGKIND_USER}, {kPeer, MSGKIND_USER}, {kFlock, MSGKIND_FLOCK}, {kDiscuss, MSGKIND_DISCUSSGROUP}};
    for (const auto& c : kConversations) {
        LoadMsgIndexInfo(c.id, c.kind);
        stMsgIndexInfo* pIndex = c.kind == MSGKIND_USER    ? &Relation().GetUser(c.id)->m_msgIndex
                                 : c.kind == MSGKIND_FLOCK ? &Relation().GetFlock(c.id)->m_msgIndex
                                                           : &Relation().GetDiscussGroup(c.id)->m_msgIndex;
        pIndex->AddMsg(ChatMessage(c.id, kOwn, "needle in " + std::to_string(c.id)));
        // This text contains neither "needle" nor "ne", so each conversation must give exactly one
        // hit for both keywords.
        pIndex->AddMsg(ChatMessage(c.id, kOwn, "nothing here", 1));
        FlushMsgCacheToLocalDB(c.id, c.kind);
    }
    struct Case {
        int scope;
        uint32_t id;
        std::vector<uint32_t> expected;
    };
    // A search of everything gives users, then discussion groups, then flocks, which is why 30003
    // stands before 20002: ids are ordered only within a kind. The unknown scope 9 must find
    // nothing, even with a valid id.
    const Case kCases[] = {
        {MSGSEARCH_ALL, 0, {kPeer, 10002, kDiscuss, kFlock}},
        {MSGSEARCH_USERS, 0, {kPeer, 10002}},
        {MSGSEARCH_FLOCKS, 0, {kFlock}},
        {MSGSEARCH_DISCUSSGROUPS, 0, {kDiscuss}},
        {MSGSEARCH_ONE_USER, 10002, {10002}},
        {MSGSEARCH_ONE_FLOCK, kFlock, {kFlock}},
        {MSGSEARCH_ONE_DISCUSSGROUP, kDiscuss, {kDiscuss}},
        {9, kPeer, {}},
    };
    // The same by scanning and through the one query of the index, for a
    // long keyword and a short one.
    auto expectCases = [&](const char* pszWhen) {
        for (const wchar_t* pszKeyword : {L"needle", L"ne"}) {
            for (const Case& c : kCases) {
                LocalMsgHitList hits;
                SearchLocalMsgRecords(hits, c.scope, pszKeyword, c.id);
                std::vector<uint32_t> ids;
                for (const stLocalMsgSearchHit& hit : hits) {
                    ids.push_back(hit.dwID);
                    EXPECT_EQ(ChatText("needle in " + std::to_string(hit.dwID)), hit.msg.text);
                    const uint8_t expectedKind = hit.dwID == kFlock      ? stLocalMsgSearchHit::FLOCK
                                                 : hit.dwID == kDiscuss ? stLocalMsgSearchHit::DISCUSSGROUP
                                                                        : stLocalMsgSearchHit::USER;
                    EXPECT_EQ(expectedKind, hit.byKind);
                }
                EXPECT_EQ(c.expected, ids) << "scope " << c.scope << " " << pszWhen;
            }
        }
    };
    expectCases("scanning");
    // Each step does a part of the work and returns true while there is more to do, so the loop
    // needs no body.
    while (BuildSearchIndexStep()) {
    }
    // Without this check the second pass could fall back to scanning and prove nothing about the
    // index.
    ASSERT_TRUE(SearchIndexReady());
    expectCases("through the index");
}

// Deletes one message from the table and one from the buffer by number and time, and follows how
// the numbers of the remaining message move.
TEST_F(HistoryStoreTest, DeletingARecordAlsoDropsItsBufferedNumber)
{
    CIMUser& user = AddUser(kPeer);
    LoadMsgIndexInfo(kPeer, MSGKIND_USER);
    user.m_msgIndex.AddMsg(ChatMessage(kPeer, kOwn, "stored"));
    FlushMsgCacheToLocalDB(kPeer, MSGKIND_USER);
    user.m_msgIndex.AddMsg(ChatMessage(kPeer, kOwn, "buffered", 1));
    user.m_msgIndex.AddMsg(ChatMessage(kPeer, kOwn, "later", 2));

    DeleteLocalMsgRecord(kPeer, MSGKIND_USER, 0, L"2011-03-23 08:05:09");
    // Number 1 exists only in the buffer. Its time is one second after that of number 0, matching
    // the offset given to ChatMessage().
    DeleteLocalMsgRecord(kPeer, MSGKIND_USER, 1, L"2011-03-23 08:05:10");
    LocalMsgList list;
    LoadAllLocalMsgRecords(kPeer, MSGKIND_USER, list);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(1u, user.m_msgIndex.GetBufferedCount());
    // The key falls from 2 to 1 and not to 0: removing the stored record 0 does not shift the
    // buffered numbers, removing the buffered one does.
    EXPECT_EQ(1u, user.m_msgIndex.GetMessages().front().key) << "the later message closes the gap";

    LocalMsgList page;
    // Finds the remaining message although the test has not flushed it and the table was empty
    // just before.
    EXPECT_TRUE(LoadLocalMsgRecords(kPeer, MSGKIND_USER, page, 1, 1));
    ASSERT_EQ(1u, page.size());
    EXPECT_EQ(ChatText("later"), page.front().text);
    EXPECT_FALSE(LoadLocalMsgRecords(kPeer, MSGKIND_SYSTEM, page, 1, 1));
}

} // namespace
