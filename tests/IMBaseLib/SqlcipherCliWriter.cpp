// Writes IM.db rows under Wine for the Linux-side check
// (sqlcipher-cli-check.sh): the file "SqlcipherCli.db" and the rows that
// Debian's sqlcipher tool must show, "SqlcipherCli.expected", both in the
// working folder. The key comes from VORNA_TEST_DB_KEY, as 32 hex digits the
// way a configuration holds it. The rows go in through the message writers.
#include "HistoryDBTestSupport.h"

#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/MsgIndexTable.h"
#include "IMBaseLib/LocalDB/MsgSearch.h"
#include "IMBaseLib/LocalDB/MsgSearchIndex.h"
#include "IMBaseLib/LocalDB/MsgTable.h"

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
    CRelationManager::NewInstance();
    CSystemMessageManager::NewInstance();
    ASSERT_TRUE(g_historyDB.Open("SqlcipherCli.db"));

    CIMUser& peer = *CRelationManager::GetSingleton()->AddUserToFriendGroup(1, 10001);
    LoadUserMsgIndex(kUserIndexTable, 10001);
    CChatMessageManager::stP2PChatMessage first = ChatMessage(10001, 20002, appWideToAnsi(L"你好, it's \"quoted\"\nsecond line"));
    first.senderName = appWideToAnsi(L"张三");
    CChatMessageManager::stP2PChatMessage second = ChatMessage(10001, 20002, "tab\tand ''two quotes''", 1);
    second.senderName = "o'brien";
    peer.m_msgIndex.AddMsg(first);
    peer.m_msgIndex.AddMsg(second);
    FlushUserMsgCache(MakeMsgTableName(kUserMsgPrefix, 10001).c_str(), 10001, kUserIndexTable);
    // With its search index built and searched, the file holds the index
    // too; the tool reads the message tables all the same.
    while (BuildSearchIndexStep()) {
    }
    ChatMessageList found;
    ASSERT_TRUE(SearchMsgTable(L"quoted", found, MakeMsgTableName(kUserMsgPrefix, 10001).c_str()));
    ASSERT_EQ(1u, found.size());
    ASSERT_TRUE(g_historyDB.IsTableExist("MSGSEARCH", nullptr));

    CSystemMessageManager::SystemMessage sys;
    sys.type = 13;
    sys.sourceId = 10001;
    sys.text = appWideToAnsi(L"请求加入群");
    sys.AppendData(5, "\x0A\x00'\x00z");
    sys.localTime = first.localTime;
    LoadSysMsgIndex(kSysIndexTable, 1);
    ASSERT_TRUE(SaveSysMsg(MakeMsgTableName(kSysMsgPrefix, 1).c_str(), kSysIndexTable, sys, 1));
    ASSERT_TRUE(g_historyDB.Close());
    CSystemMessageManager::RemoveInstance();
    CRelationManager::RemoveInstance();

    // What the tool prints for the three queries of the script, in its order.
    std::string expected;
    const CChatMessageManager::stP2PChatMessage* stored[] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        const CChatMessageManager::stP2PChatMessage& msg = *stored[i];
        expected += std::to_string(i) + "|10001|" + Hex(msg.senderName) + "|20002|" + Hex(msg.receiverName) + "|" +
                    FormatHistoryTime(2011, 3, 23, 8, 5, 9 + i) + "|" + Hex(CodePageToUtf8(msg.text)) + "\n";
    }
    expected += "10001|2|1\n";
    expected += "0|13|10001|2011-03-23 08:05:09|" + Hex(CodePageToUtf8(sys.text)) + "|" + Hex("\n\n'\nz") + "\n";
    WriteWholeFile(L"SqlcipherCli.expected", expected);
}

} // namespace
