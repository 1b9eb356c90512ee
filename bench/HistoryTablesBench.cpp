// Saves the large account's contacts into IM.db the way the logout does and
// reads them back the way the next logon and the flock announcements do:
// USER, STRANGER, BLACK, TEMPCHATGROUP, LATEST, then every flock with its
// members. Each pass ends with its commit; the open (key derivation) is
// timed apart. Beside them, the same rows of the same tables written and
// read back the plain way: one prepared statement per table on a bare keyed
// connection.
#include "Bench.h"
#include "LargeAccount.h"

#include "IMBaseLib/LocalDB/DBKey.h"
#include "IMBaseLib/LocalDB/FlockTable.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalDB/LatestTable.h"
#include "IMBaseLib/LocalDB/TempChatTable.h"
#include "IMBaseLib/LocalDB/UserTable.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {
using namespace large_account;

const char kFile[] = "HistoryTablesBench.db";
const char kBareFile[] = "HistoryTablesBench-bare.db";
const uint32_t kStrangers = 200;
const uint32_t kTempChats = 50;

// The rest of a large account: strangers, a black list, temporary chats and
// the profile texts the USER rows carry.
void AddTheRest(CRelationManager& relation)
{
    for (uint32_t i = 0; i < kStrangers; ++i)
        relation.AddUserToFriendGroup(i % 4 ? RELATIONGROUPID_SYSTEM_STRANGER : RELATIONGROUPID_SYSTEM_BLACKLIST, kFirstStranger + i);
    for (uint32_t i = 0; i < kTempChats; ++i)
        relation.AddUserToTempChat(kFirstStranger + kStrangers + i, kFirstFlock + i, TEMPCHAT_FROM_FLOCK)->dwLastReceiveTime =
            GetServerSeconds();
    for (const auto& entry : relation.GetUserList()) {
        CIMUser& user = *relation.GetUser(entry.first);
        snprintf(user.m_info.szName, sizeof(user.m_info.szName), "name %u", entry.first);
        snprintf(user.m_info.szMyWord, sizeof(user.m_info.szMyWord), "it's me, %u, with a longer line about myself", entry.first);
        snprintf(user.m_remarkName, sizeof(user.m_remarkName), "remark %u", entry.first);
    }
}

double Ms(double start)
{
    return (bench::Seconds() - start) * 1000;
}

void SaveAll(const CRelationManager& relation)
{
    SaveUsersToTable(kUserTable);
    SaveFriendGroupToTable(kStrangerTable, RELATIONGROUPID_SYSTEM_STRANGER);
    SaveFriendGroupToTable(kBlackTable, RELATIONGROUPID_SYSTEM_BLACKLIST);
    SaveTempChatToTable(kTempChatTable);
    SaveLatestToTable(kLatestTable);
    for (const auto& entry : relation.GetFlocks())
        SaveFlockToTables(kFlockTable, kFlockUserTable, kUserTable, entry.first, true);
    g_historyDB.CommitIfDue(true);
}

void LoadAll(CRelationManager& relation)
{
    LoadUsersFromTable(kUserTable);
    LoadFriendGroupFromTable(kStrangerTable, RELATIONGROUPID_SYSTEM_STRANGER);
    LoadFriendGroupFromTable(kBlackTable, RELATIONGROUPID_SYSTEM_BLACKLIST);
    LoadTempChatFromTable(kTempChatTable);
    LoadLatestFromTable(kLatestTable);
    for (uint32_t f = 0; f < kFlocks; ++f)
        LoadFlockFromTables(kFlockUserTable, kFlockTable, kFirstFlock + f);
    g_historyDB.CommitIfDue(true);
}

size_t MemberCount(const CRelationManager& relation)
{
    size_t n = 0;
    for (const auto& entry : relation.GetFlocks())
        n += entry.second.GetMembers().size();
    return n;
}

// A bare connection keyed as the history's, its key derived before any
// timing as the history's open derives it.
class CBareDB {
public:
    explicit CBareDB(const char* pszPath)
    {
        sqlite3_open(pszPath, &m_pDB);
        stDBKey key;
        GetDBKey(key);
        sqlite3_key(m_pDB, key.bytes, sizeof(key.bytes));
        Exec("SELECT COUNT(*) FROM sqlite_master;");
    }
    ~CBareDB() { sqlite3_close(m_pDB); }
    CBareDB(const CBareDB&) = delete;
    CBareDB& operator=(const CBareDB&) = delete;

    void Exec(const std::string& sql) { sqlite3_exec(m_pDB, sql.c_str(), nullptr, nullptr, nullptr); }
    sqlite3_stmt* Prepare(const std::string& sql)
    {
        sqlite3_stmt* pStmt = nullptr;
        sqlite3_prepare_v2(m_pDB, sql.c_str(), -1, &pStmt, nullptr);
        return pStmt;
    }

private:
    sqlite3* m_pDB = nullptr;
};

typedef std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> Statement;
typedef std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)> Value;

struct stTable {
    std::string name;
    int nColumns = 0;
    std::vector<std::vector<Value>> rows;
};

// What the history code wrote: the statements that made its tables and
// indexes, and every row of every table.
struct stContents {
    std::vector<std::string> schema;
    std::vector<stTable> tables;
};

stContents ReadContents(const char* pszPath)
{
    CBareDB db(pszPath);
    stContents contents;
    Statement master(db.Prepare("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid;"),
                     sqlite3_finalize);
    while (sqlite3_step(master.get()) == SQLITE_ROW) {
        contents.schema.push_back(reinterpret_cast<const char*>(sqlite3_column_text(master.get(), 2)));
        if (strcmp(reinterpret_cast<const char*>(sqlite3_column_text(master.get(), 0)), "table") == 0)
            contents.tables.push_back({reinterpret_cast<const char*>(sqlite3_column_text(master.get(), 1))});
    }
    for (stTable& table : contents.tables) {
        Statement rows(db.Prepare("SELECT * FROM \"" + table.name + "\";"), sqlite3_finalize);
        table.nColumns = sqlite3_column_count(rows.get());
        while (sqlite3_step(rows.get()) == SQLITE_ROW) {
            std::vector<Value> row;
            for (int c = 0; c < table.nColumns; ++c)
                row.emplace_back(sqlite3_value_dup(sqlite3_column_value(rows.get(), c)), sqlite3_value_free);
            table.rows.push_back(std::move(row));
        }
    }
    return contents;
}

// The same schema and rows into a fresh file, in one transaction.
void BareSave(CBareDB& db, const stContents& contents)
{
    db.Exec("BEGIN;");
    for (const std::string& sql : contents.schema)
        db.Exec(sql);
    for (const stTable& table : contents.tables) {
        std::string marks(table.nColumns * 2 - 1, ',');
        for (int c = 0; c < table.nColumns; ++c)
            marks[c * 2] = '?';
        Statement insert(db.Prepare("INSERT INTO \"" + table.name + "\" VALUES(" + marks + ");"), sqlite3_finalize);
        for (const std::vector<Value>& row : table.rows) {
            for (int c = 0; c < table.nColumns; ++c)
                sqlite3_bind_value(insert.get(), c + 1, row[c].get());
            sqlite3_step(insert.get());
            sqlite3_reset(insert.get());
        }
    }
    db.Exec("COMMIT;");
}

// Every row of every table, each column read as its text; the row count.
size_t BareLoad(CBareDB& db, const stContents& contents)
{
    size_t nRows = 0;
    db.Exec("BEGIN;");
    for (const stTable& table : contents.tables) {
        Statement rows(db.Prepare("SELECT * FROM \"" + table.name + "\";"), sqlite3_finalize);
        for (; sqlite3_step(rows.get()) == SQLITE_ROW; ++nRows) {
            for (int c = 0; c < table.nColumns; ++c)
                sqlite3_column_text(rows.get(), c);
        }
    }
    db.Exec("COMMIT;");
    return nRows;
}

void PrintTimes(const char* pszWhat, const std::vector<double>& times)
{
    printf("%-38s first %7.1f ms, median of %zu %7.1f ms\n", pszWhat, times[0], times.size(), bench::Median(times));
}

// The history code prepares its statement again for every row, which costs
// it nearly twice the plain statements' save, and reads the rows into the
// model, about four times their bare read: the bounds catch a save or a
// load that starts doing per-row work beyond that.
const double kSaveRatio = 2.8;
const double kLoadRatio = 6.5;
} // namespace

int main()
{
    const int kRuns = 5;
    std::vector<double> opens, saves, loads, bareSaves, bareLoads;
    size_t nUsers = 0, nMembers = 0, nLoadedUsers = 0, nLoadedMembers = 0, nBareRows = 0;
    for (int run = 0; run < kRuns; ++run) {
        DeleteFileA(kFile);
        CCheckedTables::Forget();
        std::unique_ptr<CRelationManager> pModel = LoadModel(false);
        AddTheRest(*pModel);
        nUsers = pModel->GetUserList().size();
        nMembers = MemberCount(*pModel);

        double start = bench::Seconds();
        if (!g_historyDB.Open(kFile))
            return 1;
        opens.push_back(Ms(start));
        start = bench::Seconds();
        SaveAll(*pModel);
        saves.push_back(Ms(start));
        g_historyDB.Close();
        pModel.reset();

        // The next logon: the server's friend list is there before the tables
        // are read; the flocks come as the server announces them.
        std::unique_ptr<CRelationManager> pLoaded(new CRelationManager);
        AddFriends(*pLoaded);
        if (!g_historyDB.Open(kFile))
            return 1;
        start = bench::Seconds();
        LoadAll(*pLoaded);
        loads.push_back(Ms(start));
        g_historyDB.Close();
        nLoadedUsers = pLoaded->GetUserList().size();
        nLoadedMembers = MemberCount(*pLoaded);

        const stContents contents = ReadContents(kFile);
        DeleteFileA(kBareFile);
        {
            CBareDB bare(kBareFile);
            start = bench::Seconds();
            BareSave(bare, contents);
            bareSaves.push_back(Ms(start));
        }
        CBareDB bare(kBareFile);
        start = bench::Seconds();
        nBareRows = BareLoad(bare, contents);
        bareLoads.push_back(Ms(start));
    }
    DeleteFileA(kFile);
    DeleteFileA(kBareFile);
    printf("%zu users, %u flocks with %zu member rows; loaded back %zu users, %zu members; %zu rows in the tables\n", nUsers,
           kFlocks, nMembers, nLoadedUsers, nLoadedMembers, nBareRows);
    PrintTimes("open with the history key", opens);
    PrintTimes("save the contacts and flocks", saves);
    PrintTimes("load them back", loads);
    PrintTimes("bare statements, save the same rows", bareSaves);
    PrintTimes("bare statements, read them back", bareLoads);
    bench::Verdict("save the contacts and flocks, median, against bare statements", bench::Median(saves), "ms",
                   bench::Median(bareSaves), bench::RatioBound{kSaveRatio});
    bench::Verdict("load them back, median, against bare statements", bench::Median(loads), "ms", bench::Median(bareLoads),
                   bench::RatioBound{kLoadRatio});
    return nLoadedMembers == nMembers ? 0 : 1;
}
