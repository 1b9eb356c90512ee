/*
 * Carries chat and system histories from one profile to another through an export file, and feeds
 * the import with files written by hand. Logon() opens a profile's databases and fills the
 * relation manager, Import() runs the check, list, merge, close and renumber steps in that order,
 * and CBareDB then reads the resulting IM.db from outside. The cases cover a lossless round trip,
 * the limit of 10,000 messages per conversation, refused owners, table names and columns,
 * oversized values and duplicates. The history and transfer databases and the two managers are
 * globals, so each test has to log on before it touches them, and TearDown() undoes what is left.
 */
#include "HistoryDBTestSupport.h"

#include "IMBaseLib/LocalDB/HistoryExport.h"
#include "IMBaseLib/LocalDB/HistoryLifeCycle.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const uint32_t kUser = 4242;
const uint32_t kPeer = 10001;
const uint32_t kFlock = 20002;

// What one table of an import file came to. nMerged counts the rows added, and nRows is the
// conversation's row count that RenumberImportedConversation() is given afterwards. On a second
// import of the same file nMerged is 0.
struct stMerge {
    stImportTable table;
    int nRows;
    int nMerged;
};

// Gives each test its own managers and three temporary folders: two profiles, so that a history
// can move from one to the other, and one for the exchanged file.
class HistoryExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CRelationManager::NewInstance();
        CSystemMessageManager::NewInstance();
    }
    void TearDown() override
    {
        // Has to come first: Logout() saves through the managers and m_pMainChar, and it creates
        // new managers, which the lines below then remove.
        if (g_historyDB.GetDB())
            Logout();
        SetHistorySession(nullptr, nullptr);
        CSystemMessageManager::RemoveInstance();
        CRelationManager::RemoveInstance();
        SetUserPathRoot(L"");
    }

    // Leaves kPeer, kPeer + 1 and kFlock known, with their indexes loaded, so that a test can call
    // AddMsg() at once. The database is opened before the indexes are loaded from it.
    void Logon(const CTempDir& profile)
    {
        SetUserPathRoot(profile.Path());
        m_pMainChar.reset(new CMainCharBase());
        m_pMainChar->m_id = kUser;
        snprintf(m_pMainChar->m_account, sizeof(m_pMainChar->m_account), "me");
        OpenLocalDB(*m_pMainChar);
        // The second peer never gets a message in these tests. It serves as the conversation that
        // has nothing to export.
        for (uint32_t id : {kPeer, kPeer + 1})
            Relation().AddUserToFriendGroup(1, id);
        Relation().AddFlock(kFlock, "flock");
        for (uint32_t id : {kPeer, kPeer + 1})
            LoadMsgIndexInfo(id, MSGKIND_USER);
        LoadMsgIndexInfo(kFlock, MSGKIND_FLOCK);
    }
    // Saving comes before the managers are replaced, because the buffered messages live in them.
    // The new managers are empty, so what the next logon shows has come from its files or from
    // Logon() itself. References taken from PeerIndex() before this call are dead after it.
    void Logout()
    {
        SaveAllToLocalDB(*m_pMainChar);
        CRelationManager::RemoveInstance();
        CSystemMessageManager::RemoveInstance();
        CRelationManager::NewInstance();
        CSystemMessageManager::NewInstance();
    }

    // The import as its worker and then the UI thread run it.
    bool Import(const std::wstring& path, std::vector<stMerge>* pMerges = nullptr, const char* pszAccount = "me")
    {
        // Ends the open batch, so that the rows stored so far are in the file before the import
        // begins.
        g_historyDB.CommitIfDue(true);
        if (!CheckImportDBOwner(pszAccount, path, kUser)) {
            // The refusal path closes as well. After a false result g_transferDB is closed again
            // and another import can start.
            CloseImportDB();
            return false;
        }
        std::vector<stImportTable> tables;
        uint32_t dwTotal = 0;
        EXPECT_TRUE(GetImportMsgTables(tables, dwTotal));
        // Kept apart from the merge counts: it is the total the listing announces, before a single
        // row has been checked or merged.
        m_dwListedRows = dwTotal;
        std::vector<stMerge> merges;
        for (const stImportTable& t : tables) {
            stMerge m = {t, 0, 0};
            EXPECT_TRUE(ImportLocalMsgTables(t.dwID, m.nRows, m.nMerged, t.byKind));
            merges.push_back(m);
        }
        CloseImportDB();
        // Renumbering waits until every table is merged and the import file is closed. A table
        // that gave no new row is skipped, so its conversation keeps its numbers and its next
        // number.
        for (const stMerge& m : merges) {
            if (m.nMerged > 0)
                RenumberImportedConversation(m.table.dwID, m.table.byKind, m.nRows);
        }
        if (pMerges)
            *pMerges = merges;
        return true;
    }

    std::wstring ExportFile() const { return m_files.File(L"records.bak"); }
    std::string IMDB(const CTempDir& profile) const { return Utf8(profile.Path() + L"users\\4242\\IM.db"); }
    CRelationManager& Relation() { return *CRelationManager::GetSingleton(); }
    // Valid only between Logon() and Logout(), since the user belongs to the current relation
    // manager.
    stMsgIndexInfo& PeerIndex() { return Relation().GetUser(kPeer)->m_msgIndex; }

    // A history in rows as texts, for comparing two files.
    Rows TableRows(const CTempDir& profile, const std::string& table)
    {
        // CBareDB is a second connection and sees committed rows only. Without this commit the
        // latest rows would be missing from the comparison.
        g_historyDB.CommitIfDue(true);
        CBareDB file(IMDB(profile));
        // The ring numbers are part of each row, so equal results mean equal numbering as well as
        // equal texts.
        return file.Query("SELECT * FROM " + table + " ORDER BY ID;");
    }

    // An import file written directly: its owner and one chat table.
    void WriteImportFile(const char* pszOwner, const std::vector<std::string>& statements)
    {
        // Opens whatever is at that path already. A test that writes a second file deletes the
        // first one before, or the old owner and tables would still be in it.
        CBareDB file(Utf8(ExportFile()));
        file.Query("CREATE TABLE owner(username VARCHAR(100) PRIMARY KEY);");
        // The owner goes between the quotes as it is, so it must not contain a single quote.
        file.Query(std::string("INSERT INTO owner VALUES('") + pszOwner + "');");
        for (const std::string& sql : statements) {
            bool ok = false;
            file.Query(sql, &ok);
            // A failed ASSERT leaves this helper only; the calling test goes on with a file that
            // is incomplete.
            ASSERT_TRUE(ok) << sql;
        }
    }

    // Total of the last Import() that got past the owner check; a refused one leaves the old
    // value.
    uint32_t m_dwListedRows = 0;
    CTempDir m_first;
    CTempDir m_second;
    CTempDir m_files;
    std::unique_ptr<CMainCharBase> m_pMainChar;
};

// The table name starts at offset 13, after "CREATE TABLE ", and is 13 characters long. The forged
// names below are put in by that position, so a change to the start of this text must be matched
// there.
const char kChatTable[] =
    "CREATE TABLE USERMSG_10001(ID INTEGER PRIMARY KEY, SRCUSERID INTEGER, SRCUSERNAME VARCHAR(32), DESUSERID INTEGER, "
    "DESUSERNAME VARCHAR(32), TIME VARCHAR(22), MSG VARCHAR(5000));";

// Compares complete rows of both profiles, then goes on using the second one to show that its ring
// and its duplicate check work on merged rows.
TEST_F(HistoryExportTest, ExportThenImportIntoAFreshProfileGivesTheSameHistory)
{
    Logon(m_first);
    for (int i = 0; i < 25; ++i) {
        // Directions alternate, and the apostrophe in the text would break a statement that did
        // not escape it.
        PeerIndex().AddMsg(ChatMessage(i % 2 ? kPeer : kUser, i % 2 ? kUser : kPeer, "it's message " + std::to_string(i), i));
        SaveMsgCacheToLocalDB(kPeer, MSGKIND_USER);
    }
    // Saving stores ten messages at a time: 25 calls store 20 and leave five buffered, which only
    // this flush brings into the table.
    FlushMsgCacheToLocalDB(kPeer, MSGKIND_USER);
    Relation().GetFlock(kFlock)->m_msgIndex.AddMsg(ChatMessage(kPeer, kFlock, "to the flock"));
    FlushMsgCacheToLocalDB(kFlock, MSGKIND_FLOCK);
    for (int i = 0; i < 2; ++i) {
        CSystemMessageManager::SystemMessage notice;
        notice.type = 5;
        notice.text = "notice " + std::to_string(i);
        // The zero byte in the middle would end the payload early if it were handled as a C string
        // on its way through the file.
        notice.payload = {1, 0, 2};
        notice.sourceId = i;  // 0 included: a system message's key even so
        notice.localTime = ChatMessage(0, 0, "", i).localTime;
        SaveSysMsgToLocalDB(notice);
    }
    // Starts the export file. The calls with the plural name then add one conversation each, and
    // EndExportLocalMsgTable() finishes the file before it can be imported.
    ASSERT_TRUE(ExportLocalMsgTable(ExportFile()));
    EXPECT_TRUE(ExportLocalMsgTables(kPeer, MSGKIND_USER));
    EXPECT_TRUE(ExportLocalMsgTables(kFlock, MSGKIND_FLOCK));
    // For system messages the id is the number of the table: notices of type 5 are in SYSMSG_1.
    EXPECT_TRUE(ExportLocalMsgTables(1, MSGKIND_SYSTEM_TRANSFER));
    EXPECT_FALSE(ExportLocalMsgTables(kPeer, MSGKIND_USER)) << "the file holds it already";
    EXPECT_FALSE(ExportLocalMsgTables(kPeer + 1, MSGKIND_USER)) << "no history to export";
    EndExportLocalMsgTable();
    const Rows userRows = TableRows(m_first, "USERMSG_10001");
    const Rows sysRows = TableRows(m_first, "SYSMSG_1");
    ASSERT_EQ(25u, userRows.size());
    Logout();

    Logon(m_second);
    std::vector<stMerge> merges;
    ASSERT_TRUE(Import(ExportFile(), &merges));
    ASSERT_EQ(3u, merges.size());
    for (const stMerge& m : merges) {
        const int expected = m.table.byKind == MSGKIND_USER ? 25 : m.table.byKind == MSGKIND_FLOCK ? 1 : 2;
        EXPECT_EQ(expected, m.nRows) << int(m.table.byKind);
        EXPECT_EQ(expected, m.nMerged) << int(m.table.byKind);
    }
    EXPECT_EQ(userRows, TableRows(m_second, "USERMSG_10001"));
    EXPECT_EQ(sysRows, TableRows(m_second, "SYSMSG_1"));
    LocalSysMsgList notices;
    ASSERT_TRUE(LoadAllSysMsgRecords(1, notices));
    ASSERT_EQ(2u, notices.size());
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 2}), notices.front().payload);

    // New messages continue the ring after the merged ones.
    EXPECT_EQ(25u, PeerIndex().GetNextNumber());
    PeerIndex().AddMsg(ChatMessage(kPeer, kUser, "after the import", 100));
    FlushMsgCacheToLocalDB(kPeer, MSGKIND_USER);
    EXPECT_EQ(26u, TableRows(m_second, "USERMSG_10001").size());
    EXPECT_EQ(2u, CSystemMessageManager::GetSingleton()->GetTypeNumber(1));

    // The same file again adds nothing.
    ASSERT_TRUE(Import(ExportFile(), &merges));
    // Every row is recognised as present, so Import() does not renumber and the next number stays
    // 26.
    for (const stMerge& m : merges)
        EXPECT_EQ(0, m.nMerged) << int(m.table.byKind);
    EXPECT_EQ(26u, TableRows(m_second, "USERMSG_10001").size());
    EXPECT_EQ(26u, PeerIndex().GetNextNumber());
}

// Both sides hold fewer than 10,000 messages, but together they have 12,000. The merge has to
// interleave them by time before it drops the oldest, instead of preferring one side.
TEST_F(HistoryExportTest, SixThousandAndSixThousandKeepTheNewestTenThousand)
{
    Logon(m_first);
    // Nothing is buffered here. The INSERT below needs the table to exist, and only the logon and
    // this flush come before it.
    FlushMsgCacheToLocalDB(kPeer, MSGKIND_USER);
    // Local messages at even seconds, imported ones at odd seconds between them.
    const std::string rows = "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < 5999) ";
    // Written by SQL and not through AddMsg(), so the index in memory is not told of these 6,000
    // rows.
    ASSERT_TRUE(g_historyDB.Execute(
        (rows + "INSERT INTO USERMSG_10001 SELECT i, 10001, 'peer', 4242, 'me', "
                "strftime('%Y-%m-%d %H:%M:%S', 1300000000 + 2 * i, 'unixepoch'), 'local ' || i FROM c;")
            .c_str(),
        false));
    WriteImportFile("me", {kChatTable, rows + "INSERT INTO USERMSG_10001 SELECT i, 10001, 'peer', 4242, 'me', "
                                              "strftime('%Y-%m-%d %H:%M:%S', 1300000001 + 2 * i, 'unixepoch'), "
                                              "'imported ''' || i FROM c;"});
    std::vector<stMerge> merges;
    ASSERT_TRUE(Import(ExportFile(), &merges));
    ASSERT_EQ(1u, merges.size());
    // Not the sum of 12,000: the count is one above the limit, which says only that the
    // conversation holds more than 10,000 rows. The surplus is gone after renumbering, as the
    // count of 10,000 below shows.
    EXPECT_EQ(10001, merges[0].nRows);
    EXPECT_EQ(6000, merges[0].nMerged);

    g_historyDB.CommitIfDue(true);
    CBareDB file(IMDB(m_first));
    EXPECT_EQ(10000, file.Number("SELECT COUNT(*) FROM USERMSG_10001;"));
    EXPECT_EQ(0, file.Number("SELECT MIN(ID) FROM USERMSG_10001;"));
    EXPECT_EQ(9999, file.Number("SELECT MAX(ID) FROM USERMSG_10001;"));
    // Joins each row to its successor. The times are all different, so a single pair out of order,
    // or with equal times, would be counted.
    EXPECT_EQ(0, file.Number("SELECT COUNT(*) FROM USERMSG_10001 a JOIN USERMSG_10001 b ON b.ID = a.ID + 1 WHERE b.TIME <= a.TIME;"))
        << "numbered in time order";
    // The oldest 2,000 of the 12,000 went: 1,000 of each side.
    EXPECT_EQ((Rows{{"local 1000"}}), file.Query("SELECT MSG FROM USERMSG_10001 WHERE ID = 0;"));
    EXPECT_EQ((Rows{{"imported '5999"}}), file.Query("SELECT MSG FROM USERMSG_10001 WHERE ID = 9999;"));
    // With numbers 0 to 9999 taken, the next message goes to 0, the place of the oldest one.
    EXPECT_EQ((Rows{{"0", "2"}}), file.Query("SELECT NEXTID, FULL FROM INDEXID WHERE USERID = '10001';"));
    EXPECT_EQ(stMsgIndexInfo::FULL_WRAPPED, PeerIndex().GetFullState());
}

// Goes through three grounds for refusal: the owner, the table's name and the table's columns. The
// local history has to be the same before and after.
TEST_F(HistoryExportTest, FilesOfAnotherAccountOrOfAnotherLayoutAreRefused)
{
    Logon(m_first);
    PeerIndex().AddMsg(ChatMessage(kPeer, kUser, "mine"));
    FlushMsgCacheToLocalDB(kPeer, MSGKIND_USER);
    const Rows before = TableRows(m_first, "USERMSG_10001");

    WriteImportFile("other", {kChatTable, "INSERT INTO USERMSG_10001 VALUES(0, 10001, 'p', 4242, 'm', '2011-01-01 00:00:00', 'x');"});
    EXPECT_FALSE(Import(ExportFile()));
    EXPECT_FALSE(Import(ExportFile(), nullptr, "")) << "no account owns anything";
    EXPECT_EQ(nullptr, g_transferDB.GetDB()) << "a refused file is closed at once";
    EXPECT_EQ(before, TableRows(m_first, "USERMSG_10001"));

    // Anyone can write a file under the history key: only the names the
    // program gives are read, and only with a message table's columns.
    DeleteFileW(ExportFile().c_str());
    std::vector<std::string> forged = {"CREATE TABLE USERMSG_10001(ID INTEGER, EVIL TEXT);", "INSERT INTO USERMSG_10001 VALUES(1, 'x');",
                                       "CREATE TABLE NOTES(ID INTEGER);"};
    // Each name is near a valid one: a statement in the number, letters after it, a leading zero,
    // no number, a system table out of range, a number beyond 32 bits and a trailing space.
    for (const char* pszName : {"\"USERMSG_1;DROP\"", "USERMSG_12abc", "USERMSG_010001", "FLOCKMSG_", "SYSMSG_9", "SYSMSG_99999999999",
                                "\"SYSMSG_1 \""}) {
        forged.push_back(std::string(kChatTable).replace(13, 13, pszName));
        forged.push_back(std::string("INSERT INTO ") + pszName + " VALUES(0, 10001, 'p', 4242, 'm', '2011-01-01 00:00:00', 'forged');");
    }
    WriteImportFile("me", forged);
    std::vector<stMerge> merges;
    ASSERT_TRUE(Import(ExportFile(), &merges));
    ASSERT_EQ(1u, merges.size());
    EXPECT_EQ(kPeer, merges[0].table.dwID);
    EXPECT_EQ(0, merges[0].nMerged) << "other columns";
    // The one row of the table with the wrong columns is listed, so the listing goes by name; the
    // merge is what turns the table down.
    EXPECT_EQ(1u, m_dwListedRows);
    EXPECT_EQ(before, TableRows(m_first, "USERMSG_10001"));
    CBareDB file(IMDB(m_first));
    // USERMSG_1 and USERMSG_12 are what a lenient number parser would make of two of the forged
    // names.
    EXPECT_EQ(0, file.Number("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('USERMSG_1', 'USERMSG_12', 'USERMSG_010001', "
                             "'FLOCKMSG_', 'SYSMSG_9', 'SYSMSG_1');"))
        << "no table of a forged name was made";
}

TEST_F(HistoryExportTest, AForgedFileGivesAtMostTenThousandRowsAndRunsNothing)
{
    const std::string kRows = "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < 24999) ";
    // The times repeat every 60 rows and are not padded, so row 5 ends in "00:00:5". The number in
    // the text keeps the rows distinct.
    const std::string kSelect = "SELECT i, 10001, 'p', 4242, 'm', '2011-01-01 00:00:' || (i % 60), 'forged ' || i FROM c";
    struct Case {
        const char* name;
        std::vector<std::string> statements;
        // An upper bound, not an exact count: the test accepts fewer rows.
        int nMaxMerged;
    };
    const Case kCases[] = {
        {"a huge table", {kChatTable, kRows + "INSERT INTO USERMSG_10001 " + kSelect + ";"}, 10000},
        // A view that its schema row calls a table: reading it would run
        // the file's own statement.
        {"a view named as a table",
         {"CREATE VIEW USERMSG_10001(ID, SRCUSERID, SRCUSERNAME, DESUSERID, DESUSERNAME, TIME, MSG) AS " + kRows + kSelect + ";",
          "PRAGMA writable_schema = ON;", "UPDATE sqlite_master SET type = 'table' WHERE name = 'USERMSG_10001';"},
         0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new profile per case, so rows merged in one round cannot count in the next. Logout()
        // at the end of the round closes its databases before the folder object goes out of scope.
        CTempDir profile;
        Logon(profile);
        DeleteFileW(ExportFile().c_str());
        WriteImportFile("me", c.statements);
        std::vector<stMerge> merges;
        ASSERT_TRUE(Import(ExportFile(), &merges));
        EXPECT_LE(m_dwListedRows, 10000u);
        int nMerged = 0;
        for (const stMerge& m : merges)
            nMerged += m.nMerged;
        EXPECT_LE(nMerged, c.nMaxMerged);
        g_historyDB.CommitIfDue(true);
        CBareDB file(IMDB(profile));
        // When nothing was merged the table need not exist, so its rows are counted only if the
        // schema has it.
        const Rows count = file.Query("SELECT COUNT(*) FROM sqlite_master WHERE name = 'USERMSG_10001';");
        if (!count.empty() && count[0][0] != "0")
            EXPECT_LE(file.Number("SELECT COUNT(*) FROM USERMSG_10001;"), c.nMaxMerged);
        Logout();
    }

    // Whatever the file's schema names, the attached file runs no function
    // of it, and no more files are attached.
    CTempDir profile;
    Logon(profile);
    DeleteFileW(ExportFile().c_str());
    WriteImportFile("me", {"CREATE VIEW RUNS AS SELECT hex(randomblob(8)) AS X;"});
    // Called directly because Import() would close the file again. The two statements below need
    // the connection while the file is still attached as inport_db.
    ASSERT_TRUE(CheckImportDBOwner("me", ExportFile(), kUser));
    EXPECT_FALSE(g_transferDB.Execute("SELECT X FROM inport_db.RUNS;", true));
    EXPECT_FALSE(g_transferDB.Execute(("ATTACH '" + Utf8(m_files.File(L"more.db")) + "' AS more;").c_str(), false));
    CloseImportDB();
}

// A file's rows are taken as they were written, the first 10,000 of them,
// whatever index the file gives its table: here one over the ring numbers,
// which are scrambled, and only over rows with a number, would hand the
// lowest numbers first.
TEST_F(HistoryExportTest, TheFirstTenThousandRowsAsWrittenAreTaken)
{
    Logon(m_first);
    const std::string kRows = "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < 11999) ";
    // ID is a plain column here, not the primary key, so SQLite keeps the order of writing in its
    // own row id. The factor 7919 shares no divisor with 12000, so each number from 0 to 11999
    // occurs once but scrambled: row 1 gets 7919 and row 2 gets 3838.
    WriteImportFile("me", {"CREATE TABLE USERMSG_10001(ID INTEGER, SRCUSERID INTEGER, SRCUSERNAME VARCHAR(32), DESUSERID INTEGER, "
                           "DESUSERNAME VARCHAR(32), TIME VARCHAR(22), MSG VARCHAR(5000));",
                           "CREATE INDEX BYNUMBER ON USERMSG_10001(ID, SRCUSERID, SRCUSERNAME, DESUSERID, DESUSERNAME, TIME, MSG) "
                           "WHERE ID IS NOT NULL;",
                           kRows + "INSERT INTO USERMSG_10001 SELECT (i * 7919) % 12000, 10001, 'p', 4242, 'm', "
                                   "strftime('%Y-%m-%d %H:%M:%S', 1300000000 + i, 'unixepoch'), 'written ' || i FROM c;"});
    std::vector<stMerge> merges;
    ASSERT_TRUE(Import(ExportFile(), &merges));
    ASSERT_EQ(1u, merges.size());
    // The limit applies while reading: rows 10000 to 11999 are left out although they are the
    // newest.
    EXPECT_EQ(10000, merges[0].nMerged);
    g_historyDB.CommitIfDue(true);
    CBareDB file(IMDB(m_first));
    // The file's own numbers do not survive. Times rise with the order of writing, so renumbering
    // by time gives "written 0" the number 0.
    EXPECT_EQ((Rows{{"written 0"}}), file.Query("SELECT MSG FROM USERMSG_10001 WHERE ID = 0;"));
    EXPECT_EQ((Rows{{"written 9999"}}), file.Query("SELECT MSG FROM USERMSG_10001 WHERE ID = 9999;"));
}

// A value longer than any record's text can become is not read: its row
// is left out, and the rows beside it are merged.
TEST_F(HistoryExportTest, ARowWithAnOversizedValueIsLeftOut)
{
    // 65535 * 3 / 2 is 98302 in integer arithmetic, the longest value that is still read.
    const int kMax = 0xFFFF * 3 / 2;
    // SQLite has no repeat function, so hex() of a zero blob supplies the characters: 49152 bytes
    // give 98304 digits, enough to cut both 98302 and 98303 from.
    const std::string kAtTheBound = "substr(hex(zeroblob(" + std::to_string(kMax / 2 + 1) + ")), 1, " + std::to_string(kMax) + ")";
    const std::string kOverTheBound = "substr(hex(zeroblob(" + std::to_string(kMax / 2 + 1) + ")), 1, " + std::to_string(kMax + 1) + ")";
    Logon(m_first);
    // Rows 0, 1 and 4 stay. Row 2 is one character too long in its text, row 3 has a blob of
    // 200,000 bytes as the sender's name, and row 5 has 200,001 characters where the sender's id
    // belongs, so the bound is tried on more than the message column.
    WriteImportFile("me", {kChatTable,
                           "INSERT INTO USERMSG_10001 VALUES(0, 10001, 'p', 4242, 'm', '2011-01-01 00:00:00', 'plain');",
                           "INSERT INTO USERMSG_10001 VALUES(1, 10001, 'p', 4242, 'm', '2011-01-01 00:00:01', " + kAtTheBound + ");",
                           "INSERT INTO USERMSG_10001 VALUES(2, 10001, 'p', 4242, 'm', '2011-01-01 00:00:02', " + kOverTheBound + ");",
                           "INSERT INTO USERMSG_10001 VALUES(3, 10001, zeroblob(200000), 4242, 'm', '2011-01-01 00:00:03', 'x');",
                           "INSERT INTO USERMSG_10001 VALUES(4, 10001, 'p', 4242, 'm', '2011-01-01 00:00:04', 'after');",
                           "INSERT INTO USERMSG_10001 VALUES(5, 'x' || hex(zeroblob(100000)), 'p', 4242, 'm', '2011-01-01 00:00:05', 'y');"});
    std::vector<stMerge> merges;
    ASSERT_TRUE(Import(ExportFile(), &merges));
    ASSERT_EQ(1u, merges.size());
    EXPECT_EQ(3, merges[0].nMerged);
    g_historyDB.CommitIfDue(true);
    CBareDB file(IMDB(m_first));
    // Long texts are shown by their length, which proves that the value at the bound was stored
    // uncut and keeps a failure readable.
    EXPECT_EQ((Rows{{"plain"}, {std::to_string(kMax)}, {"after"}}),
              file.Query("SELECT CASE WHEN length(MSG) > 100 THEN length(MSG) ELSE MSG END FROM USERMSG_10001 ORDER BY ID;"));
}

TEST_F(HistoryExportTest, ChatMessagesFromNobodyAreNoDuplicates)
{
    Logon(m_first);
    PeerIndex().AddMsg(ChatMessage(0, kUser, "from nobody"));
    FlushMsgCacheToLocalDB(kPeer, MSGKIND_USER);
    // Sender 0 and the time equal those of the stored message; only the text differs. With sender
    // 0 such a row still counts as new, so both messages are there afterwards.
    WriteImportFile("me", {kChatTable, "INSERT INTO USERMSG_10001 VALUES(0, 0, 'from0', 4242, 'to4242', '2011-03-23 08:05:09', 'again');"});
    std::vector<stMerge> merges;
    ASSERT_TRUE(Import(ExportFile(), &merges));
    ASSERT_EQ(1u, merges.size());
    EXPECT_EQ(1, merges[0].nMerged);
    EXPECT_EQ(2, merges[0].nRows);
}

} // namespace
