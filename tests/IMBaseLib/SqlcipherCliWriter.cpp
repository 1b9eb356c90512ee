// Writes IM.db rows under Wine for the Linux-side check
// (sqlcipher-cli-check.sh): the file "SqlcipherCli.db" and the rows that
// Debian's sqlcipher tool must show, "SqlcipherCli.expected", both in the
// working folder. The key comes from VORNA_TEST_DB_KEY, as 32 hex digits the
// way a configuration holds it.
#include "HistoryDBTestSupport.h"

#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/MsgTable.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

TEST(SqlcipherCliWriter, WritesTheFileTheLinuxToolReads)
{
    stDBKey key;
    ASSERT_TRUE(ParseDBKey(getenv("VORNA_TEST_DB_KEY"), key));
    CScopedDBKey scoped(key);
    DeleteFileW(L"SqlcipherCli.db");
    DeleteFileW(L"SqlcipherCli.expected");
    ASSERT_TRUE(g_historyDB.Open("SqlcipherCli.db"));
    ASSERT_TRUE(EnsureMsgTable("USERMSG_10001"));

    struct Row {
        uint32_t id;
        std::string name;
        std::string time;
        std::string text;
    };
    const Row rows[] = {
        {0, appWideToAnsi(L"张三"), "2011-03-23 08:05:09", Utf8(L"你好, it's \"quoted\"\nsecond line")},
        {1, "o'brien", "2011-03-23 08:05:10", Utf8(L"emoji \U0001F600 and tab\t")},
    };
    std::string expected;
    for (const Row& r : rows) {
        const uint32_t peer = 10001, own = 20002;
        std::string own_name = "me";
        ASSERT_TRUE(g_historyDB.InsertWithBinds("USERMSG_10001",
                                                {stBindValue::Integer(r.id), stBindValue::Integer(peer), stBindValue::Text(r.name),
                                                 stBindValue::Integer(own), stBindValue::Text(own_name), stBindValue::Text(r.time),
                                                 stBindValue::Text(r.text)}));
        expected += std::to_string(r.id) + "|10001|" + Hex(r.name) + "|20002|" + Hex(own_name) + "|" + r.time + "|" + Hex(r.text) + "\n";
    }
    ASSERT_TRUE(g_historyDB.Close());
    WriteWholeFile(L"SqlcipherCli.expected", expected);
}

} // namespace
