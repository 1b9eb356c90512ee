// How soon what the user was shown reaches the file: the commit due after a
// write, the rows of buffered messages written ahead, the contacts stored
// when they change. The clock is the test's; a second, bare connection sees
// only what was committed.
#include "HistoryDBTestSupport.h"

#include "IMBaseLib/LocalDB/HistoryDurability.h"
#include "IMBaseLib/LocalDB/HistoryLifeCycle.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserPaths.h"
#include "WySystem/TimeCounter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

const uint32_t kUser = 4242;
const uint32_t kPeer = 10001;

// Global because the clock source is a plain function, which cannot carry an object's state.
uint32_t g_dwClock = 0;
uint32_t TestClock()
{
    return g_dwClock;
}

// The counter reads the test's clock, which starts at dwStart.
class CScopedClock {
public:
    explicit CScopedClock(uint32_t dwStart = 0)
    {
        g_dwClock = dwStart;
        // Set before the counter is created, so that the counter never sees the real clock.
        CTimeCounter::SetClockSource(TestClock);
        CTimeCounter::NewInstance();
    }
    ~CScopedClock()
    {
        // The counter goes first, then the default source comes back for later tests.
        delete CTimeCounter::GetSingleton();
        CTimeCounter::SetClockSource(nullptr);
    }
    void Advance(uint32_t dwMs) { g_dwClock += dwMs; }
};

class CommitDueTest : public CHistoryTest {
protected:
    long long ProbeRows()
    {
        // Opened anew for each count, and separate from g_historyDB, so rows still waiting in an
        // open batch do not show.
        CBareDB file(DBPath());
        return file.Number("SELECT COUNT(*) FROM probe;");
    }
    void Write() { g_historyDB.Execute("INSERT INTO probe VALUES(1);", false); }

    // A member, so it is in place before SetUp opens the database and stays until after TearDown.
    CScopedClock m_clock;
};

TEST_F(CommitDueTest, AReportedWriteIsCommittedOnceItWaitedForTheDueTime)
{
    g_historyDB.Execute("CREATE TABLE probe(x INTEGER);", false);
    Commit();
    Write();
    g_historyDB.CommitIfDue(false);
    // The wait runs from the first write. Writes at 0, due - 1 and due are stored together by the
    // third report; were the wait restarted by a later write, nothing would be committed yet.
    m_clock.Advance(SQLiteDBConnHandle::kCommitDueMs - 1);
    Write();
    g_historyDB.CommitIfDue(false);
    EXPECT_EQ(0, ProbeRows()) << "three reports, not yet due";
    m_clock.Advance(1);
    Write();
    g_historyDB.CommitIfDue(false);
    EXPECT_EQ(3, ProbeRows()) << "the report that comes when it is due commits";
    EXPECT_EQ(0, g_historyDB.GetWriteCount());
}

TEST_F(CommitDueTest, TheTimerCommitsWritesNobodyReported)
{
    g_historyDB.Execute("CREATE TABLE probe(x INTEGER);", false);
    Commit();
    // CommitWhenDue returns true when it committed something, so the result tells the quiet calls
    // from the one that stored rows.
    EXPECT_FALSE(g_historyDB.CommitWhenDue()) << "nothing written";
    m_clock.Advance(10 * SQLiteDBConnHandle::kCommitDueMs);
    EXPECT_FALSE(g_historyDB.CommitWhenDue()) << "time alone commits nothing";

    Write();
    EXPECT_FALSE(g_historyDB.CommitWhenDue());
    m_clock.Advance(SQLiteDBConnHandle::kCommitDueMs - 1);
    // This second write must not push the commit back: one millisecond later both rows are stored.
    Write();
    EXPECT_FALSE(g_historyDB.CommitWhenDue());
    EXPECT_EQ(0, ProbeRows());
    m_clock.Advance(1);
    EXPECT_TRUE(g_historyDB.CommitWhenDue());
    EXPECT_EQ(2, ProbeRows());
    EXPECT_FALSE(g_historyDB.CommitWhenDue()) << "the next write starts a new wait";
}

TEST_F(CommitDueTest, TheWaitCountsAcrossTheClocksWrap)
{
    g_historyDB.Execute("CREATE TABLE probe(x INTEGER);", false);
    Commit();
    // The write comes just below the top of the 32-bit range. With a due time of 1000 ms, for
    // example, the clock would then read 499, and the unsigned difference would still be 1000.
    // Comparing the readings directly would take the later one for the earlier.
    g_dwClock = 0xFFFFFFFFu - 500;
    Write();
    EXPECT_FALSE(g_historyDB.CommitWhenDue());
    m_clock.Advance(SQLiteDBConnHandle::kCommitDueMs);
    EXPECT_TRUE(g_historyDB.CommitWhenDue());
    EXPECT_EQ(1, ProbeRows());
}

TEST_F(CommitDueTest, OutsideBatchModeNothingWaits)
{
    g_historyDB.Execute("CREATE TABLE probe(x INTEGER);", false);
    g_historyDB.EndBatch();
    Write();
    EXPECT_EQ(1, ProbeRows()) << "each statement commits itself";
    m_clock.Advance(SQLiteDBConnHandle::kCommitDueMs);
    EXPECT_FALSE(g_historyDB.CommitWhenDue());
    // g_historyDB is shared by the tests, so batch mode is put back.
    g_historyDB.BeginBatch();
}

// A logged-on user whose timer steps the test takes itself.
class HistoryDurabilityTest : public ::testing::Test {
protected:
    // The order matters: the path root decides where OpenLocalDB puts the file, and the peer must
    // exist before his index is loaded.
    void SetUp() override
    {
        SetUserPathRoot(m_root.Path());
        CRelationManager::NewInstance();
        CSystemMessageManager::NewInstance();
        m_mainChar.m_id = kUser;
        snprintf(m_mainChar.m_account, sizeof(m_mainChar.m_account), "me");
        OpenLocalDB(m_mainChar);
        m_pPeer = CRelationManager::GetSingleton()->AddUserToFriendGroup(1, kPeer);
        LoadMsgIndexInfo(kPeer, MSGKIND_USER);
        // The steps above are stored; what follows is the test's.
        MakeHistoryDurable();
    }
    void TearDown() override
    {
        // Saving reads the relation and system message managers, so it has to happen before they
        // are removed.
        if (g_historyDB.GetDB())
            SaveAllToLocalDB(m_mainChar);
        SetHistorySession(nullptr, nullptr);
        CSystemMessageManager::RemoveInstance();
        CRelationManager::RemoveInstance();
        SetUserPathRoot(L"");
    }

    // n serves as text and as seconds, so each message has its own time: Receive(2) gives "m2" at
    // 08:05:11.
    void Receive(int n)
    {
        m_pPeer->m_msgIndex.AddMsg(ChatMessage(kPeer, kUser, "m" + std::to_string(n), n));
    }
    // What the file holds for the peer: his rows and his index row.
    Rows StoredRows()
    {
        CBareDB file(IMDB());
        // The text begins with a 70-character font header; from position 71 on, the body is left.
        return file.Query("SELECT ID, substr(MSG, 71) FROM USERMSG_10001 ORDER BY ID;");
    }
    // Gives -1 when the peer has no index row.
    long long StoredNext()
    {
        CBareDB file(IMDB());
        return file.Number("SELECT NEXTID FROM INDEXID WHERE USERID='10001';");
    }
    std::string IMDB() const { return Utf8(m_root.Path() + L"users\\4242\\IM.db"); }

    CScopedClock m_clock;
    CTempDir m_root;
    CMainCharBase m_mainChar;
    CIMUser* m_pPeer = nullptr;
};

TEST_F(HistoryDurabilityTest, BufferedMessagesReachTheFileOnceTheNewestIsHeldLongEnough)
{
    Receive(0);
    m_clock.Advance(800);
    Receive(1);
    // At this point the first message has waited 800 ms longer than the second. Still nothing is
    // written, because the hold counts from the newest message.
    m_clock.Advance(kCacheHoldMs - 1);
    KeepHistoryDurable();
    EXPECT_TRUE(StoredRows().empty()) << "the newest came " << kCacheHoldMs - 1 << " ms ago";

    m_clock.Advance(1);
    KeepHistoryDurable();
    EXPECT_EQ((Rows{{"0", "m0"}, {"1", "m1"}}), StoredRows()) << "written and committed";
    EXPECT_EQ(2, StoredNext()) << "the next logon numbers after them";
    // Writing ahead copies the messages to the file; it does not take them out of the buffer.
    EXPECT_EQ(2u, m_pPeer->m_msgIndex.GetBufferedCount()) << "still there for the chat window";

    Receive(2);
    m_clock.Advance(kCacheHoldMs);
    KeepHistoryDurable();
    EXPECT_EQ(3u, StoredRows().size()) << "only the new one was written";
    EXPECT_EQ(3, StoredNext());

    // Storing them for good writes the same rows once more.
    FlushMsgCacheToLocalDB(kPeer, MSGKIND_USER);
    // The flush writes through the batched connection, so the bare one sees the result after this
    // commit.
    CommitLocalDBs();
    EXPECT_EQ((Rows{{"0", "m0"}, {"1", "m1"}, {"2", "m2"}}), StoredRows());
    EXPECT_EQ(0u, m_pPeer->m_msgIndex.GetBufferedCount());
    // The last stored number is the ID of the third message; it moves with the flush, which also
    // empties the buffer.
    EXPECT_EQ(2, m_pPeer->m_msgIndex.GetLastStored());
    EXPECT_EQ(3, StoredNext());
}

TEST_F(HistoryDurabilityTest, ARemovedMessageLeavesNoCopyBehind)
{
    for (int i = 0; i < 3; ++i)
        Receive(i);
    m_clock.Advance(kCacheHoldMs);
    KeepHistoryDurable();
    ASSERT_EQ(3u, StoredRows().size());

    const CChatMessageManager::stP2PChatMessage& first = m_pPeer->m_msgIndex.GetMessages().front();
    // The time is that of step 0, the first message. No hold is added before the next step, so the
    // removal reaches the file without a new wait.
    DeleteLocalMsgRecord(kPeer, MSGKIND_USER, first.key, L"2011-03-23 08:05:09");
    KeepHistoryDurable();
    EXPECT_EQ((Rows{{"0", "m1"}, {"1", "m2"}}), StoredRows()) << "the later ones moved down, the last row went";
    EXPECT_EQ(2, StoredNext());

    // The final save writes the buffer over the rows written ahead and must not bring the removed
    // message back.
    SaveAllToLocalDB(m_mainChar);
    EXPECT_EQ((Rows{{"0", "m1"}, {"1", "m2"}}), StoredRows());
}

TEST_F(HistoryDurabilityTest, TheIndexRowWrapsWithTheRowsWrittenAhead)
{
    // A conversation whose stored numbers stand at 9998: the next two
    // messages take 9999 and 0.
    m_pPeer->m_msgIndex = stMsgIndexInfo();
    // 9999 is the next number to be given out and the last one of the ring, so the second message
    // starts again at 0 and the next number is 1.
    m_pPeer->m_msgIndex.SetFromDB(stMsgIndexInfo::FULL_NOT_WRAPPED, 9999);
    Receive(0);
    Receive(1);
    m_clock.Advance(kCacheHoldMs);
    KeepHistoryDurable();
    CBareDB file(IMDB());
    // The file's index row describes the rows written ahead, wrapped state included, while the
    // index in memory still describes what was stored for good.
    EXPECT_EQ((Rows{{"1", "2"}}), file.Query("SELECT NEXTID, FULL FROM INDEXID WHERE USERID='10001';"));
    EXPECT_EQ(stMsgIndexInfo::FULL_NOT_WRAPPED, m_pPeer->m_msgIndex.GetFullState()) << "the pages still read the buffer";
}

TEST_F(HistoryDurabilityTest, AnImportFindsNoRowWrittenAhead)
{
    Receive(0);
    Receive(1);
    m_clock.Advance(kCacheHoldMs);
    KeepHistoryDurable();
    ASSERT_EQ(2u, StoredRows().size());

    // Takes the rows written ahead out of the table; the messages themselves stay in the buffer.
    // The commit after it makes the removal visible to the bare connection.
    HoldWriteAhead();
    CommitLocalDBs();
    EXPECT_TRUE(StoredRows().empty()) << "taken out before the merge";
    EXPECT_EQ(2u, m_pPeer->m_msgIndex.GetBufferedCount());
    Receive(2);
    m_clock.Advance(kCacheHoldMs);
    KeepHistoryDurable();
    EXPECT_TRUE(StoredRows().empty()) << "nothing written during the merge";

    ResumeWriteAhead();
    // The clock has not moved since the last step: the hold had already passed, and the pause
    // alone kept the messages back. They are numbered from 0 again.
    KeepHistoryDurable();
    EXPECT_EQ((Rows{{"0", "m0"}, {"1", "m1"}, {"2", "m2"}}), StoredRows());
}

TEST_F(HistoryDurabilityTest, ContactsAreStoredOnceTheyChanged)
{
    const auto strangers = [&] {
        CBareDB file(IMDB());
        return file.Query("SELECT ID FROM STRANGER ORDER BY ID;");
    };
    m_clock.Advance(10 * kContactsHoldMs);
    KeepHistoryDurable();
    EXPECT_TRUE(strangers().empty()) << "nothing changed";

    // Users put into friend group 2 are the ones this test finds in the STRANGER table.
    CRelationManager::GetSingleton()->AddUserToFriendGroup(2, 30001);
    KeepHistoryDurable();
    m_clock.Advance(kContactsHoldMs - 1);
    KeepHistoryDurable();
    EXPECT_TRUE(strangers().empty());
    // Unlike with messages, a later change does not restart the hold. This one comes a millisecond
    // before the end and is stored along with the first.
    CRelationManager::GetSingleton()->AddUserToFriendGroup(2, 30002);
    m_clock.Advance(1);
    KeepHistoryDurable();
    EXPECT_EQ((Rows{{"30001"}, {"30002"}}), strangers()) << "stored a hold after the first change, the later with it";
    CBareDB file(IMDB());
    // A stranger's details go to the USER table in the same step.
    EXPECT_EQ(1, file.Number("SELECT COUNT(*) FROM USER WHERE ID='30002';"));
}

TEST_F(HistoryDurabilityTest, TheSessionsEndStoresEverythingAtOnce)
{
    Receive(0);
    CRelationManager::GetSingleton()->AddUserToFriendGroup(2, 30001);
    // The clock stands still in this test, so neither the message hold nor the contacts hold has
    // passed. This call stores and commits both regardless.
    MakeHistoryDurable();
    EXPECT_EQ((Rows{{"0", "m0"}}), StoredRows());
    CBareDB file(IMDB());
    EXPECT_EQ(1, file.Number("SELECT COUNT(*) FROM STRANGER WHERE ID='30001';"));
}

} // namespace
