// The search index against the scan it stands in for, on a real keyed
// history: the same rows in the same order for a table of keywords, before
// the index is built and after, and the same again after every kind of
// write, deletion and import, made once the index is whole and while it is
// being built.
#include "HistoryDBTestSupport.h"

#include "IMBaseLib/LocalDB/HistoryExport.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/MsgIndexTable.h"
#include "IMBaseLib/LocalDB/MsgSearch.h"
#include "IMBaseLib/LocalDB/MsgSearchIndex.h"
#include "IMBaseLib/LocalDB/MsgTable.h"
#include "IMBaseLib/LocalDB/TrigramTokenizer.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const uint32_t kPeer = 10001;
const uint32_t kFlock = 20002;
const uint32_t kOwn = 50005;

// Bodies as the history stores them (UTF-8), face codes and all; the
// keyword "SimSun" stands only in the font header.
const char* const kBodies[] = {
    "needle in the hay",
    "a Needle, upper case",
    u8"周末一起打副本吗",
    u8"周末一起去爬山",
    u8"mixed abc中文def text",
    u8"face 【/14】 and more",
    "progress 100%_done",
    "progress 100 done",
    "abXc and a_c",
    "say \"hi\" to it's owner",
    "ab",
    "",
    "needleneedle twice",
};

std::string Utf8Of(const wchar_t* pszText)
{
    return appWideToAnsi(pszText, CP_UTF8);
}

struct stRow {
    uint32_t key;
    std::string time;
    std::string text;
    bool operator==(const stRow& o) const { return key == o.key && time == o.time && text == o.text; }
};

class MsgSearchIndexTest : public CHistoryTest {
protected:
    // Rows straight into a table, the way an older client left them: no
    // index exists yet. Times repeat so the order of equal times counts.
    void Generate(const std::string& table, int nRows)
    {
        ASSERT_TRUE(EnsureMsgTable(table.c_str()));
        const std::string sql = "INSERT INTO " + table + " VALUES(?, 10001, 'a', 50005, 'b', ?, ?);";
        sqlite3_stmt* pStmt = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(g_historyDB.GetDB(), sql.c_str(), -1, &pStmt, nullptr));
        for (int id = 0; id < nRows; ++id) {
            const std::string time = FormatHistoryTime(2011, 3, 23, 8, (nRows - id) / 3 % 60, 0);
            const std::string text = CodePageToUtf8(ChatText("")) + kBodies[id % std::size(kBodies)];
            sqlite3_bind_int(pStmt, 1, id);
            sqlite3_bind_text(pStmt, 2, time.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(pStmt, 3, text.c_str(), -1, SQLITE_TRANSIENT);
            ASSERT_EQ(SQLITE_DONE, sqlite3_step(pStmt));
            sqlite3_reset(pStmt);
        }
        sqlite3_finalize(pStmt);
    }

    // The scan the index stands in for: LIKE over every row, oldest first.
    std::vector<stRow> Scan(const std::string& table, const std::string& keyword)
    {
        const std::string pattern = std::string(70, '_') + "%" + keyword + "%";
        std::vector<stRow> rows;
        sqlite3_stmt* pStmt = nullptr;
        const std::string sql = "SELECT ID, TIME, MSG FROM " + table + " WHERE MSG LIKE ? ORDER BY TIME ASC;";
        EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(g_historyDB.GetDB(), sql.c_str(), -1, &pStmt, nullptr));
        sqlite3_bind_text(pStmt, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(pStmt) == SQLITE_ROW) {
            rows.push_back({static_cast<uint32_t>(sqlite3_column_int64(pStmt, 0)),
                            reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 1)),
                            Utf8ToCodePage(reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 2)))});
        }
        sqlite3_finalize(pStmt);
        return rows;
    }

    std::vector<stRow> Search(const std::string& table, const std::string& keyword)
    {
        ChatMessageList list;
        EXPECT_TRUE(SearchMsgTable(appAnsiToWide(keyword, CP_UTF8).c_str(), list, appAnsiToWide(table).c_str()));
        std::vector<stRow> rows;
        for (const auto& msg : list) {
            const auto& t = msg.localTime;
            rows.push_back({msg.key, FormatHistoryTime(t.year, t.month, t.day, t.hour, t.minute, t.second), msg.text});
        }
        return rows;
    }

    // One search over several tables: the rows of each, the missing one
    // (at nMissing) left out.
    std::vector<std::vector<stRow>> SearchAll(const std::vector<std::string>& tables, const std::string& keyword, size_t nMissing)
    {
        std::vector<std::wstring> wide;
        for (const std::string& table : tables)
            wide.push_back(appAnsiToWide(table));
        std::vector<ChatMessageList> found;
        SearchMsgTables(appAnsiToWide(keyword, CP_UTF8).c_str(), wide, found);
        EXPECT_EQ(tables.size(), found.size());
        EXPECT_TRUE(found[nMissing].empty());
        std::vector<std::vector<stRow>> rows;
        for (size_t i = 0; i < found.size(); ++i) {
            if (i == nMissing)
                continue;
            rows.emplace_back();
            for (const auto& msg : found[i]) {
                const auto& t = msg.localTime;
                rows.back().push_back({msg.key, FormatHistoryTime(t.year, t.month, t.day, t.hour, t.minute, t.second), msg.text});
            }
        }
        return rows;
    }

    // The index holds exactly the bodies of the chat tables' rows.
    std::vector<std::string> Column(const std::string& sql)
    {
        std::vector<std::string> out;
        sqlite3_stmt* pStmt = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(g_historyDB.GetDB(), sql.c_str(), -1, &pStmt, nullptr)) << sql;
        while (sqlite3_step(pStmt) == SQLITE_ROW) {
            const unsigned char* p = sqlite3_column_text(pStmt, 0);
            out.push_back(p ? reinterpret_cast<const char*>(p) : "NULL");
        }
        sqlite3_finalize(pStmt);
        std::sort(out.begin(), out.end());
        return out;
    }
    void ExpectIndexInStep(const std::vector<std::string>& tables)
    {
        std::vector<std::string> expected;
        for (const std::string& table : tables) {
            if (!g_historyDB.IsTableExist(table.c_str(), nullptr))
                continue;
            const std::vector<std::string> bodies = Column("SELECT substr(MSG, 71) FROM " + table + ";");
            expected.insert(expected.end(), bodies.begin(), bodies.end());
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, Column("SELECT BODY FROM MSGSEARCH;"));
    }

    // The build's steps to their end; how many it took.
    int BuildIndex()
    {
        int nSteps = 1;
        while (BuildSearchIndexStep() && nSteps < 100000)
            ++nSteps;
        EXPECT_TRUE(SearchIndexReady());
        return nSteps;
    }

    const std::string m_user = "USERMSG_" + std::to_string(kPeer);
    const std::string m_flock = "FLOCKMSG_" + std::to_string(kFlock);
};

TEST_F(MsgSearchIndexTest, TheIndexFindsExactlyTheScansRowsInItsOrder)
{
    Generate(m_user, 1200);
    Generate(m_flock, 130);
    const std::string kKeywords[] = {
        "needle",           "Needle",        "needleneedle", "eedle in",  Utf8Of(L"周末一起"), Utf8Of(L"打副本"),
        Utf8Of(L"周末"),     Utf8Of(L"中文d"), "abc",          "c中文",     Utf8Of(L"【/14】"),   "/14",
        "100%",             "100%_d",        "%_do",         "a_c",       "ab_c",             "say \"hi\"",
        "\"hi\" to it's",   "it's",          "ab",           "b",         "_",                "%",
        "absent words",     "SimSun",        "Sun    ",      "e, upper",  "NEEDLE",           "\" OR \"needle",
        "needle*",          "NEAR(needle)",  "needle AND hay",
        // One to four Chinese characters, inside a text and at its end (its
        // last one and two characters are looked up as prefixes), and
        // characters that no text holds.
        Utf8Of(L"周"),       Utf8Of(L"山"),    Utf8Of(L"爬山"), Utf8Of(L"去爬山"), Utf8Of(L"一起去爬山"), Utf8Of(L"吗"),
        Utf8Of(L"副本"),     Utf8Of(L"鲸"),    Utf8Of(L"晚饭"), Utf8Of(L"周_一"),  Utf8Of(L"周%山"),      "y",
        "ay",               "e%y",           "%_",           "__",
    };
    auto expectScansRows = [&](const char* pszWhen) {
        for (const std::string& keyword : kKeywords) {
            std::vector<std::vector<stRow>> expected;
            for (const std::string& table : {m_user, m_flock}) {
                expected.push_back(Scan(table, keyword));
                EXPECT_EQ(expected.back(), Search(table, keyword))
                    << keyword << " in " << table << " (" << expected.back().size() << " rows) " << pszWhen;
            }
            // Both tables in one search, a missing one beside them.
            EXPECT_EQ(expected, SearchAll({m_user, "USERMSG_4242", m_flock}, keyword, 1)) << keyword << " " << pszWhen;
        }
    };
    expectScansRows("before the index");
    EXPECT_FALSE(SearchIndexReady()) << "a search builds nothing itself";
    EXPECT_GT(BuildIndex(), 3) << "the larger table is copied in several steps";
    expectScansRows("through the index");
    ExpectIndexInStep({m_user, m_flock});
    EXPECT_FALSE(BuildSearchIndexStep()) << "a whole index has no step left";
    EXPECT_FALSE(Search(m_user, "needle").empty());
}

// An index an earlier client built (runs of three characters only) cannot
// find shorter words: it goes, and the build makes the index anew.
TEST_F(MsgSearchIndexTest, AnEarlierClientsIndexIsBuiltAgain)
{
    Generate(m_user, 30);
    ASSERT_TRUE(RegisterTrigramTokenizer(g_historyDB.GetDB()));
    const std::string earlier = "CREATE VIRTUAL TABLE MSGSEARCH USING fts5(BODY, tokenize='msgtrigram', detail=none);"
                                "INSERT INTO MSGSEARCH(rowid, BODY) SELECT ID, substr(MSG, 71) FROM " + m_user + ";";
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(g_historyDB.GetDB(), earlier.c_str(), nullptr, nullptr, nullptr));
    EXPECT_FALSE(SearchIndexReady());
    EXPECT_EQ(std::vector<std::string>(), Column("SELECT name FROM sqlite_master WHERE name LIKE 'MSGSEARCH%';"))
        << "nothing of it is left";
    BuildIndex();
    EXPECT_EQ(Scan(m_user, Utf8Of(L"山")), Search(m_user, Utf8Of(L"山")));
    EXPECT_EQ(3u, Search(m_user, Utf8Of(L"山")).size());
    ExpectIndexInStep({m_user});
}

TEST_F(MsgSearchIndexTest, WritesDeletionsAndImportsKeepTheIndexInStep)
{
    CIMUser& peer = AddUser(kPeer);
    LoadUserMsgIndex(kUserIndexTable, kPeer);
    const std::wstring table = MakeMsgTableName(kUserMsgPrefix, kPeer);
    for (int i = 0; i < 20; ++i)
        peer.m_msgIndex.AddMsg(ChatMessage(kPeer, kOwn, "first needle " + std::to_string(i), i));
    FlushUserMsgCache(table.c_str(), kPeer, kUserIndexTable);
    ASSERT_EQ(20u, Search(m_user, "needle").size());
    BuildIndex();

    // Stored after the index exists, and a ring number written over.
    for (int i = 0; i < 5; ++i)
        peer.m_msgIndex.AddMsg(ChatMessage(kPeer, kOwn, "later thread " + std::to_string(i), 100 + i));
    FlushUserMsgCache(table.c_str(), kPeer, kUserIndexTable);
    peer.m_msgIndex.Renumber(3);
    peer.m_msgIndex.AddMsg(ChatMessage(kPeer, kOwn, "overwritten by a thread", 200));
    FlushUserMsgCache(table.c_str(), kPeer, kUserIndexTable);
    EXPECT_EQ(Scan(m_user, "thread"), Search(m_user, "thread"));
    EXPECT_EQ(6u, Search(m_user, "thread").size());
    EXPECT_EQ(19u, Search(m_user, "needle").size());
    ExpectIndexInStep({m_user});

    // One row, the rows before a time, then the whole conversation.
    DeleteMsgRow(appAnsiToWide(FormatHistoryTime(2011, 3, 23, 8, 5, 9 + 7)).c_str(), table.c_str(), 7);
    EXPECT_EQ(18u, Search(m_user, "needle").size());
    DeleteMsgRowsBefore(appAnsiToWide(FormatHistoryTime(2011, 3, 23, 8, 5, 9 + 12)).c_str(), table.c_str());
    EXPECT_EQ(Scan(m_user, "needle"), Search(m_user, "needle"));
    EXPECT_EQ(8u, Search(m_user, "needle").size()) << "12 to 19";
    ExpectIndexInStep({m_user});
    DeleteMsgHistory(kUserIndexTable, kPeer, table.c_str());
    ExpectIndexInStep({m_user});

    // An import rewrites the table on its own connection; the conversation's
    // entries follow once it is renumbered.
    Generate(m_user, 40);
    Commit();
    {
        CBareDB other(DBPath());
        bool ok = false;
        other.Query("DELETE FROM " + m_user + " WHERE ID >= 20;", &ok);
        ASSERT_TRUE(ok);
    }
    RenumberImportedConversation(kPeer, MSGKIND_USER, 20);
    EXPECT_EQ(Scan(m_user, "needle"), Search(m_user, "needle"));
    ExpectIndexInStep({m_user});
}

TEST_F(MsgSearchIndexTest, WritesWhileTheIndexIsBuiltAreInTheWholeIndex)
{
    CIMUser& peer = AddUser(kPeer);
    LoadUserMsgIndex(kUserIndexTable, kPeer);
    const std::wstring table = MakeMsgTableName(kUserMsgPrefix, kPeer);
    Generate(m_flock, 1200);
    for (int i = 0; i < 20; ++i)
        peer.m_msgIndex.AddMsg(ChatMessage(kPeer, kOwn, "first needle " + std::to_string(i), i));
    FlushUserMsgCache(table.c_str(), kPeer, kUserIndexTable);
    ASSERT_TRUE(BuildSearchIndexStep());
    ASSERT_TRUE(BuildSearchIndexStep());
    ASSERT_FALSE(SearchIndexReady()) << "the index is only partly built";

    // A conversation copied or still to copy, rows written and deleted
    // between two steps; a conversation begun after the build started.
    for (int i = 0; i < 5; ++i)
        peer.m_msgIndex.AddMsg(ChatMessage(kPeer, kOwn, "later needle " + std::to_string(i), 100 + i));
    FlushUserMsgCache(table.c_str(), kPeer, kUserIndexTable);
    DeleteMsgRow(appAnsiToWide(FormatHistoryTime(2011, 3, 23, 8, 5, 9 + 7)).c_str(), table.c_str(), 7);
    const std::string flockNeedles = "DELETE FROM " + m_flock + " WHERE ID < 100;";
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(g_historyDB.GetDB(), flockNeedles.c_str(), nullptr, nullptr, nullptr));
    ReindexMsgTable(m_flock);
    EXPECT_EQ(Scan(m_user, "needle"), Search(m_user, "needle")) << "the search scans meanwhile";

    BuildIndex();
    EXPECT_EQ(24u, Search(m_user, "needle").size());
    EXPECT_EQ(Scan(m_user, "needle"), Search(m_user, "needle"));
    EXPECT_EQ(Scan(m_flock, "needle"), Search(m_flock, "needle"));
    ExpectIndexInStep({m_user, m_flock});
}

} // namespace
