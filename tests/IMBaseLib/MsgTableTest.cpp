#include "HistoryDBTestSupport.h"

#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/MsgIndexTable.h"
#include "IMBaseLib/LocalDB/MsgTable.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class MsgTableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(g_historyDB.Open(Path().c_str())); }
    void TearDown() override { g_historyDB.Close(); }
    std::string Path() const { return Utf8(m_dir.File(L"IM.db")); }

    CTempDir m_dir;
};

std::string SchemaText(CBareDB& db)
{
    std::string text;
    for (const auto& row : db.Query("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name;"))
        text += row[0] + "|" + row[1] + "|" + row[2] + "|" + row[3] + "\n";
    return text;
}

TEST_F(MsgTableTest, SchemaEqualsTheGoldenText)
{
    for (const wchar_t* index : {kUserIndexTable, kFlockIndexTable, kDiscussGroupIndexTable, kSysIndexTable})
        ASSERT_TRUE(EnsureMsgIndexTable(ToTableNameA(index).c_str()));
    ASSERT_TRUE(EnsureMsgTable(ToTableNameA(MakeMsgTableName(kUserMsgPrefix, 10001).c_str()).c_str()));
    ASSERT_TRUE(EnsureMsgTable(ToTableNameA(MakeMsgTableName(kFlockMsgPrefix, 20002).c_str()).c_str()));
    ASSERT_TRUE(EnsureMsgTable(ToTableNameA(MakeMsgTableName(kDiscussGroupMsgPrefix, 30003).c_str()).c_str()));
    ASSERT_TRUE(EnsureSysMsgTable(ToTableNameA(MakeMsgTableName(kSysMsgPrefix, 1).c_str()).c_str()));
    // A second call finds the tables and creates nothing.
    ASSERT_TRUE(EnsureMsgIndexTable("INDEXID"));
    ASSERT_TRUE(EnsureMsgTable("USERMSG_10001"));
    g_historyDB.CommitIfDue(true);

    CBareDB file(Path());
    const std::string golden = ReadWholeFile(SourceFile(L"tests/IMBaseLib/data/HistorySchema.golden"));
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(golden, SchemaText(file));
}

} // namespace
