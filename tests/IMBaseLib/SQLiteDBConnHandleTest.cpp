/*
 * Tests the keyed SQLite connection used for local history: opening, batched commits, statement
 * building, bound values, blob reads, kept statements and table copies. Each fixture test works on
 * files in its own temporary directory through a CQuietConn. Where it matters what has really been
 * committed, a separate CBareDB reads the same file, since a second connection does not see the
 * first one's open transaction. Connections start in batch mode, so writes stay pending until
 * enough are reported, a commit is forced, batch mode ends or the connection closes.
 */
#include "HistoryDBTestSupport.h"

#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// The column order matters to the tests. Blob reads address DATA by its zero-based index 2, and
// GetResult returns one flat array with the three column names first, so the first row begins at
// index 3.
const std::vector<stColumnDef> kPlainColumns = {{"ID", "INTEGER"}, {"NAME", "VARCHAR(32)"}, {"DATA", "BLOB"}};

class SQLiteDBConnHandleTest : public ::testing::Test {
protected:
    std::string Path(const wchar_t* name) const { return Utf8(m_dir.File(name)); }

    bool OpenWithTable(CQuietConn& conn, const std::string& path)
    {
        return conn.Open(path.c_str()) && conn.CreateTable("T", kPlainColumns, "ID");
    }

    bool InsertId(CQuietConn& conn, uint32_t id)
    {
        std::string name = "n" + std::to_string(id);
        return conn.InsertWithBinds("T", {stBindValue::Integer(id), stBindValue::Text(name), stBindValue::Blob("", 0)});
    }

    CTempDir m_dir;
};

// Statements run on a connection, captured as the library sees them.
struct CStatementLog {
    // SQLite keeps this object's address as the callback context, so the log must stay in place
    // for as long as the connection can run statements.
    explicit CStatementLog(sqlite3* pDB)
    {
        sqlite3_trace_v2(pDB, SQLITE_TRACE_STMT, &CStatementLog::OnStatement, this);
    }
    static int OnStatement(unsigned, void* pCtx, void* pStmt, void*)
    {
        // For this event the third argument is the statement itself. sqlite3_sql returns its text
        // with the placeholders unexpanded, which is why the expected texts contain "?" and not
        // the bound values.
        static_cast<CStatementLog*>(pCtx)->texts.push_back(sqlite3_sql(static_cast<sqlite3_stmt*>(pStmt)));
        return 0;
    }
    std::vector<std::string> texts;
};

TEST_F(SQLiteDBConnHandleTest, OpensWithTheKeyAndRefusesAnyOther)
{
    const std::string path = Path(L"IM.db");
    CQuietConn conn;
    ASSERT_TRUE(OpenWithTable(conn, path));
    ASSERT_TRUE(InsertId(conn, 7));
    ASSERT_TRUE(conn.Close());
    EXPECT_EQ(nullptr, conn.GetDB());

    // Read only after Close, when the commit has reached the file. The same bytes serve at the end
    // to show that neither the later reopening nor the refused one altered it.
    const std::string bytes = ReadWholeFile(m_dir.File(L"IM.db"));
    ASSERT_GE(bytes.size(), 1024u);
    // An unencrypted SQLite database begins with exactly this text, so its absence shows that even
    // the header is encrypted.
    EXPECT_NE(0, memcmp(bytes.data(), "SQLite format 3", 15)) << "the file is stored in clear";
    bool bOk = true;
    CBareDB unkeyed(path, false);
    unkeyed.Query("SELECT COUNT(*) FROM sqlite_master;", &bOk);
    EXPECT_FALSE(bOk);

    ASSERT_TRUE(conn.Open(path.c_str()));
    EXPECT_EQ(1u, conn.GetCountWhere("T", "ID=7"));
    ASSERT_TRUE(conn.Close());
    EXPECT_EQ(0, conn.m_nFailureReports);

    stDBKey other = GetDefaultDBKey();
    // Flipping a single bit in the last byte is enough: a key that is almost right must be refused
    // like any other. It applies only within the braces below.
    other.bytes[15] ^= 1;
    {
        CScopedDBKey wrong(other);
        EXPECT_FALSE(conn.Open(path.c_str()));
    }
    EXPECT_EQ(1, conn.m_nFailureReports);
    EXPECT_EQ(nullptr, conn.GetDB());
    EXPECT_FALSE(conn.IsTableExist("T", nullptr));
    // With true as the third argument a query that cannot run counts as success, while
    // GetCountWhere turns the same failure into 0. A caller cannot tell a refused file from an
    // empty table by either of them alone.
    EXPECT_TRUE(conn.GetCount("T", "ID=7", true)) << "a refused file must read as a failed query";
    EXPECT_EQ(0u, conn.GetCountWhere("T", "ID=7"));
    EXPECT_EQ(bytes, ReadWholeFile(m_dir.File(L"IM.db"))) << "the refused file was changed";
}

TEST_F(SQLiteDBConnHandleTest, EveryOpenMakesLikeCaseSensitiveAndReopeningCommitsTheFirstFile)
{
    CQuietConn conn;
    ASSERT_TRUE(OpenWithTable(conn, Path(L"a.db")));
    // SQLite's LIKE ignores the case of ASCII letters by default, and the setting belongs to the
    // connection, so each Open has to change it anew. With two columns, indexes 0 and 1 are the
    // names and 2 and 3 the values.
    ASSERT_TRUE(conn.Execute("SELECT 'abc' LIKE 'ABC', 'abc' LIKE 'a%';", true));
    ASSERT_EQ(1, conn.GetRowCount());
    EXPECT_STREQ("0", conn.GetResult()[2]);
    EXPECT_STREQ("1", conn.GetResult()[3]);
    ASSERT_TRUE(InsertId(conn, 1));

    // The row in a.db is still pending here. Opening another file on the same object must commit
    // it first, or the separate reader would find 0 rows.
    ASSERT_TRUE(conn.Open(Path(L"b.db").c_str()));
    CBareDB first(Path(L"a.db"));
    EXPECT_EQ(1, first.Number("SELECT COUNT(*) FROM T;"));
    ASSERT_TRUE(conn.Execute("SELECT 'abc' LIKE 'ABC';", true));
    EXPECT_STREQ("0", conn.GetResult()[1]);
    conn.Close();
}

// In batch mode a commit comes with every eleventh reported write.
TEST_F(SQLiteDBConnHandleTest, BatchCommitsOnTheEleventhAndTwentySecondReport)
{
    const std::string path = Path(L"IM.db");
    CQuietConn conn;
    ASSERT_TRUE(OpenWithTable(conn, path));
    // Commits the new table, so the reader can query it, and starts the count of reported writes
    // from 0.
    conn.CommitIfDue(true);
    CBareDB reader(path);
    std::vector<long long> visible;
    for (uint32_t i = 1; i <= 25; ++i) {
        ASSERT_TRUE(InsertId(conn, i));
        // Called once for each insert, because the connection counts these reports and not the
        // statements it runs.
        EXPECT_TRUE(conn.CommitIfDue(false));
        visible.push_back(reader.Number("SELECT COUNT(*) FROM T;"));
    }
    for (size_t i = 0; i < visible.size(); ++i) {
        // Rows become visible in steps: none up to report 10, 11 from report 11 and 22 from report
        // 22. Reports 23 to 25 stay pending, which leaves the count at 3.
        long long expected = i + 1 < 11 ? 0 : i + 1 < 22 ? 11 : 22;
        EXPECT_EQ(expected, visible[i]) << "after report " << i + 1;
    }
    EXPECT_EQ(3u, conn.GetWriteCount());

    // Out of batch mode every statement commits itself and reports only count.
    ASSERT_TRUE(conn.EndBatch());
    // Leaving batch mode commits the three pending rows, so all 25 are visible.
    EXPECT_EQ(25, reader.Number("SELECT COUNT(*) FROM T;"));
    for (uint32_t i = 26; i <= 40; ++i) {
        ASSERT_TRUE(InsertId(conn, i));
        conn.CommitIfDue(false);
        ASSERT_EQ(static_cast<long long>(i), reader.Number("SELECT COUNT(*) FROM T;"));
    }
    // The 15 further reports are added to the 3 kept from before, giving 18. Without a batch there
    // is nothing to commit, so the count is never set back.
    EXPECT_EQ(18u, conn.GetWriteCount());

    // Back in batch mode the kept count makes the first report commit at once.
    ASSERT_TRUE(conn.BeginBatch());
    ASSERT_TRUE(InsertId(conn, 41));
    EXPECT_EQ(40, reader.Number("SELECT COUNT(*) FROM T;"));
    // This report raises the count from 18 to 19, beyond the limit of the batch, so a single row
    // is committed at once and the count returns to 0.
    conn.CommitIfDue(false);
    EXPECT_EQ(41, reader.Number("SELECT COUNT(*) FROM T;"));
    EXPECT_EQ(0u, conn.GetWriteCount());

    ASSERT_TRUE(InsertId(conn, 42));
    // Passing true commits whatever the count is; here it covers a single report.
    conn.CommitIfDue(true);
    EXPECT_EQ(42, reader.Number("SELECT COUNT(*) FROM T;"));
    ASSERT_TRUE(InsertId(conn, 43));
    conn.Close();
    EXPECT_EQ(43, reader.Number("SELECT COUNT(*) FROM T;")) << "Close commits";
}

TEST_F(SQLiteDBConnHandleTest, ComposesTheStatementTexts)
{
    CQuietConn conn;
    ASSERT_TRUE(conn.Open(Path(L"IM.db").c_str()));
    CStatementLog log(conn.GetDB());
    const uint32_t one = 1;
    struct Case {
        const char* expected;
        std::function<bool()> run;
    };
    // The cases build on each other and must keep their order. K is created first and dropped
    // last; rows 1 and 2 go into T, the second update turns row 2 into row 3, and the deletion
    // then finds it.
    const Case cases[] = {
        {"CREATE TABLE K(A INTEGER, B INTEGER, PRIMARY KEY(A, B));",
         [&] { return conn.CreateTableWithKeys("K", {{"A", "INTEGER"}, {"B", "INTEGER"}}, {"A", "B"}); }},
        {"CREATE TABLE T(ID INTEGER PRIMARY KEY, NAME VARCHAR(32), DATA BLOB);", [&] { return conn.CreateTable("T", kPlainColumns, "ID"); }},
        {"INSERT INTO T VALUES(?,?,?);",
         [&] { return conn.InsertWithBinds("T", {stBindValue::Integer(one), stBindValue::Blob("x", 1), stBindValue::Blob("", 0)}); }},
        {"INSERT INTO T VALUES(2, 'b', NULL);", [&] { return conn.Insert("T", {"2", "'b'", "NULL"}); }},
        {"SELECT ID FROM T WHERE ID>0 ORDER BY ID DESC;", [&] { return conn.SelectOrdered("T", {"ID"}, "ID>0", "ID", true); }},
        {"SELECT ID, NAME FROM T WHERE ID>0;", [&] { return conn.SelectColumns("T", {"ID", "NAME"}, "ID>0"); }},
        {"SELECT COUNT(*) FROM T WHERE ID=?;", [&] { return conn.GetCount("T", "ID=?", false, {stBindValue::Integer(one)}); }},
        {"SELECT COUNT(*) FROM sqlite_master  WHERE name = ?;", [&] { return conn.IsTableExist("T", nullptr); }},
        {"UPDATE T SET NAME=?, DATA=? WHERE ID=?;",
         [&] {
             // The values of the SET list are bound before those of the condition, matching the
             // order of the placeholders: NAME, DATA, then ID.
             return conn.UpdateWithBinds("T", {{"NAME", stBindValue::Blob("c", 1)}, {"DATA", stBindValue::Blob("", 0)}}, "ID=?",
                                         {stBindValue::Integer(one)});
         }},
        {"UPDATE T SET NAME='d', ID=3 WHERE ID=2;", [&] { return conn.UpdateColumns("T", {{"NAME", "'d'"}, {"ID", "3"}}, "ID=2"); }},
        {"Delete FROM T WHERE ID=3;", [&] { return conn.Delete("T", "ID=3"); }},
        {"SELECT name FROM sqlite_master WHERE type = 'table'", [&] { return conn.GetTableNames(nullptr); }},
        {"DROP TABLE K;", [&] { return conn.DropTable("K"); }},
    };
    for (const Case& c : cases) {
        log.texts.clear();
        EXPECT_TRUE(c.run()) << c.expected << ": " << (conn.GetErrorMsg() ? conn.GetErrorMsg() : "");
        ASSERT_FALSE(log.texts.empty()) << c.expected;
        // Only the last text is compared, so a statement the connection runs beforehand for its
        // own needs does not disturb the case.
        EXPECT_EQ(c.expected, log.texts.back());
    }
    // Closes while the log still exists. The log is destroyed before the connection, and a commit
    // traced after that would write into a dead object.
    conn.Close();
}

TEST_F(SQLiteDBConnHandleTest, OutsideValuesStayValues)
{
    CQuietConn conn;
    ASSERT_TRUE(OpenWithTable(conn, Path(L"IM.db")));
    // Holds what would end a quoted literal, start a second statement and comment out the rest. If
    // it were pasted into the text, the insert would break or the table would be dropped.
    const std::string hostile = "x'); DROP TABLE T; --\n\"'";
    // The length is given explicitly because the data contains zero bytes; without it the string
    // would end after the first letter.
    const std::string blob("a\0'\n\0z", 6);
    // Larger than 2147483647, the highest signed 32-bit value. Bound as signed it would be stored
    // as -294967296.
    const uint32_t id = 4000000000u;
    ASSERT_TRUE(conn.InsertWithBinds("T", {stBindValue::Integer(id), stBindValue::Text(hostile), stBindValue::Blob(blob.data(), blob.size())}));
    ASSERT_TRUE(conn.SelectAllWhere("T", "NAME=?", {stBindValue::Text(hostile)}));
    ASSERT_EQ(1, conn.GetRowCount());
    EXPECT_STREQ("4000000000", conn.GetResult()[3]) << "integers bind as unsigned";
    EXPECT_EQ(hostile, conn.GetResult()[4]);

    char out[6];
    uint32_t copied = 0;
    ASSERT_TRUE(conn.SelectBlob("T", "ID=4000000000", 2, out, sizeof(out), {}, &copied));
    EXPECT_EQ(6u, copied);
    EXPECT_EQ(blob, std::string(out, 6));

    // Names are program-made identifiers; anything else is refused unrun.
    EXPECT_FALSE(conn.SelectAll("T; DROP TABLE T"));
    EXPECT_FALSE(conn.CreateTable("USERMSG_-5", kPlainColumns, "ID"));
    EXPECT_FALSE(conn.SelectColumns("T", {"NAME FROM T --"}, "1"));
    EXPECT_FALSE(conn.Attach("x.db", "a b"));
    // A statement whose "?" count differs from its values is refused.
    EXPECT_FALSE(conn.GetCount("T", "ID=?", false));
    EXPECT_FALSE(conn.Delete("T", "ID=?"));
    // The one row is still there, so none of the refused calls dropped the table or deleted from
    // it.
    EXPECT_EQ(1u, conn.GetCountWhere("T", "1"));

    // A path with a quote reaches ATTACH whole; as the export does it, out of
    // batch mode, since nothing attaches inside a transaction.
    const std::string attached = Path(L"it's.db");
    conn.EndBatch();
    ASSERT_TRUE(conn.Attach(attached.c_str(), "export_db")) << conn.GetErrorMsg();
    ASSERT_TRUE(conn.CreateTableAsSelect("T", "T", "export_db"));
    EXPECT_TRUE(conn.IsTableExist("T", "export_db"));
    EXPECT_TRUE(conn.Detach("export_db"));
    conn.BeginBatch();
    CBareDB copy(attached);
    EXPECT_EQ(1, copy.Number("SELECT COUNT(*) FROM T WHERE ID=4000000000;"));
    conn.Close();
}

TEST_F(SQLiteDBConnHandleTest, BlobReadsStopAtTheStoredBytes)
{
    CQuietConn conn;
    ASSERT_TRUE(OpenWithTable(conn, Path(L"IM.db")));
    const uint32_t shortId = 1;
    ASSERT_TRUE(conn.InsertWithBinds("T", {stBindValue::Integer(shortId), stBindValue::Blob("", 0), stBindValue::Blob("abc", 3)}));
    ASSERT_TRUE(conn.Insert("T", {"2", "'n'", "NULL"}));

    struct Case {
        const char* condition;
        bool found;
        uint32_t copied;
        std::string bytes;
    };
    // A found row fills the whole buffer: the stored bytes first, then zeros up to its end, and
    // NULL data gives zeros throughout. If no row matches, the buffer keeps its "#" marks, yet the
    // copied length is still set from 99 to 0.
    const Case cases[] = {
        {"ID=1", true, 3, std::string("abc\0\0\0\0\0", 8)},
        {"ID=2", true, 0, std::string(8, '\0')},
        {"ID=3", false, 0, std::string(8, '#')},
    };
    for (const Case& c : cases) {
        char out[8];
        memset(out, '#', sizeof(out));
        uint32_t copied = 99;
        EXPECT_EQ(c.found, conn.SelectBlob("T", c.condition, 2, out, sizeof(out), {}, &copied)) << c.condition;
        EXPECT_EQ(c.copied, copied) << c.condition;
        EXPECT_EQ(c.bytes, std::string(out, sizeof(out))) << c.condition;
    }
    char out[4];
    // Column indexes start at 0, so 3 lies beyond the three columns of the table.
    EXPECT_FALSE(conn.SelectBlob("T", "ID=1", 3, out, sizeof(out))) << "no fourth column";
    conn.Close();
}

TEST_F(SQLiteDBConnHandleTest, MissingTablesAndEmptyLists)
{
    CQuietConn conn;
    ASSERT_TRUE(conn.Open(Path(L"IM.db").c_str()));
    EXPECT_TRUE(conn.GetCount("NOSUCH", "1", true));
    EXPECT_FALSE(conn.GetCount("NOSUCH", "1", false));
    EXPECT_NE(nullptr, conn.GetErrorMsg());
    EXPECT_EQ(0u, conn.GetCountWhere("NOSUCH", "1"));
    EXPECT_FALSE(conn.IsTableExist("NOSUCH", nullptr));
    // Asking for a missing table is a query that succeeds with the answer no. It also clears the
    // message left by the failed count above.
    EXPECT_EQ(nullptr, conn.GetErrorMsg());
    EXPECT_FALSE(conn.InsertWithBinds("NOSUCH", {}));
    BindList values = {stBindValue::Blob("a", 1)};
    // The insert fails, yet the list must come back empty, so a caller cannot rely on its values
    // after the call in either case.
    EXPECT_FALSE(conn.FreeBindList("NOSUCH", values));
    EXPECT_TRUE(values.empty());
    conn.Close();

    // Every operation of a closed connection fails; batch steps still answer true.
    EXPECT_FALSE(conn.BeginTransaction());
    EXPECT_FALSE(conn.Execute("SELECT 1;", true));
    EXPECT_FALSE(conn.Attach("x.db", "export_db"));
    EXPECT_TRUE(conn.CommitIfDue(true));
    EXPECT_TRUE(conn.BeginBatch());
    EXPECT_FALSE(conn.Close());
}

// A kept statement is prepared once and handed out reset; a text that does
// not prepare is refused until the statements are forgotten; closing
// finalizes them all, so the file closes.
TEST_F(SQLiteDBConnHandleTest, KeptStatementsLastUntilForgottenOrClosed)
{
    CQuietConn conn;
    ASSERT_TRUE(OpenWithTable(conn, Path(L"IM.db")));
    const std::string count = "SELECT COUNT(*) FROM T;", other = "SELECT COUNT(*) FROM U;";
    sqlite3_stmt* pCount = conn.KeptStatement(count);
    ASSERT_NE(nullptr, pCount);
    // Leaves the statement standing on its only row. If it were handed out again without a reset,
    // the next step would report the end of the result and not a row.
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(pCount));
    EXPECT_EQ(pCount, conn.KeptStatement(count));
    EXPECT_EQ(SQLITE_ROW, sqlite3_step(pCount)) << "handed out reset";
    // Table U does not exist yet, so the text does not prepare. The failure itself is remembered,
    // which is why creating U does not help until ForgetStatements is called.
    EXPECT_EQ(nullptr, conn.KeptStatement(other));
    EXPECT_TRUE(conn.IsStatementKept(other));
    ASSERT_TRUE(conn.CreateTable("U", kPlainColumns, "ID"));
    EXPECT_EQ(nullptr, conn.KeptStatement(other)) << "the refusal is kept";
    // Pointers handed out earlier are dead from here on, so the test asks for its statements again
    // and no longer uses pCount.
    conn.ForgetStatements();
    EXPECT_FALSE(conn.IsStatementKept(other));
    EXPECT_NE(nullptr, conn.KeptStatement(other));
    // Steps the statement and leaves it unfinished on purpose. SQLite refuses an ordinary close
    // while statements are unfinalized, so Close succeeds only if it finalizes them first.
    sqlite3_step(conn.KeptStatement(count));
    EXPECT_TRUE(conn.Close());
    EXPECT_FALSE(conn.IsStatementKept(count));
    EXPECT_EQ(nullptr, conn.KeptStatement(count)) << "a closed connection keeps nothing";
    EXPECT_FALSE(conn.IsStatementKept(count));
}

TEST_F(SQLiteDBConnHandleTest, CopyTableOrderedCreatesThenAppends)
{
    CQuietConn conn;
    ASSERT_TRUE(OpenWithTable(conn, Path(L"IM.db")));
    for (uint32_t i = 1; i <= 3; ++i)
        ASSERT_TRUE(InsertId(conn, i));
    // The first call creates C. With true the order is descending, so the row with ID 3 comes
    // first.
    ASSERT_TRUE(conn.CopyTableOrdered("C", "T", nullptr, nullptr, "ID", true));
    ASSERT_TRUE(conn.SelectAll("C"));
    ASSERT_EQ(3, conn.GetRowCount());
    EXPECT_STREQ("3", conn.GetResult()[3]);
    // C now exists, so the same three rows are appended and make 6. Their ids repeat, which C must
    // accept although ID is the primary key of T.
    ASSERT_TRUE(conn.CopyTableOrdered("C", "T", nullptr, nullptr, nullptr, false));
    EXPECT_EQ(6u, conn.GetCountWhere("C", "1"));
    EXPECT_FALSE(conn.CopyTableOrdered(nullptr, "T", nullptr, nullptr, nullptr, false));
    conn.Close();
}

TEST(HistoryConnections, StartClosedInBatchMode)
{
    // These are global objects, so the test also depends on every other test in the program
    // leaving them closed and unused.
    for (SQLiteDBConnHandle* p : {&g_historyDB, &g_faceDB, &g_transferDB}) {
        EXPECT_EQ(nullptr, p->GetDB());
        EXPECT_TRUE(p->IsBatch());
        EXPECT_EQ(0u, p->GetWriteCount());
        EXPECT_EQ(nullptr, p->GetResult());
    }
}

TEST(DBKey, ParsesThirtyTwoHexDigitsOnly)
{
    stDBKey key = {};
    ASSERT_TRUE(ParseDBKey("00112233445566778899aabbccddeeFF", key));
    // Each pair of digits gives one byte: the tenth pair "99" lands in byte 9 and the last pair
    // "FF" in byte 15. Upper and lower case may be mixed.
    EXPECT_EQ(0x00, key.bytes[0]);
    EXPECT_EQ(0x99, key.bytes[9]);
    EXPECT_EQ(0xFF, key.bytes[15]);
    const stDBKey before = key;
    // Covers empty, short and overlong text, a wrong last digit and null. In the text ending in
    // "FG" fifteen valid pairs come first, so a parser that wrote directly into the key would
    // already have touched it. The cast gives all list elements the same type.
    for (const char* bad : {"", "0011", "00112233445566778899aabbccddeeFF00", "00112233445566778899aabbccddeeFG", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(ParseDBKey(bad, key)) << (bad ? bad : "null");
    EXPECT_EQ(0, memcmp(&before, &key, sizeof(key)));
}

} // namespace
