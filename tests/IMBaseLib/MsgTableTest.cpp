/*
 * Checks how messages and their numbering get into the history file and back: table schema, index
 * rows, batching, exact text, replaced rows and refused writes. Messages are numbered into a
 * conversation's buffer, a save or flush moves them into its table, and the index row records the
 * next number and the full state. Most results are read twice, from the numbering in memory and
 * from the file through a second connection. That connection sees only committed data, so Commit
 * has to come before it reads.
 */
#include "HistoryDBTestSupport.h"

#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/MsgIndexTable.h"
#include "IMBaseLib/LocalDB/MsgTable.h"
#include "WySystem/Log.h"

#include <gtest/gtest.h>

namespace {

const uint32_t kPeer = 10001;
const uint32_t kOwn = 50005;
const uint32_t kFlock = 20002;
const uint32_t kDiscuss = 30003;

class MsgTableTest : public CHistoryTest {
protected:
    std::wstring UserTable() const { return MakeMsgTableName(kUserMsgPrefix, kPeer); }

    // Numbers n messages from the peer and saves after each, as the chat does.
    void Receive(CIMUser& user, int n, int nFirstStep = 0)
    {
        // Saving after each message lets the batch threshold decide when rows are written.
        // nFirstStep continues texts and times from an earlier call, so Receive(user, 1, 9) sends
        // "message 9".
        for (int i = 0; i < n; ++i) {
            user.m_msgIndex.AddMsg(ChatMessage(user.m_id, kOwn, "message " + std::to_string(nFirstStep + i), nFirstStep + i));
            SaveUserMsgCache(UserTable().c_str(), user.m_id, kUserIndexTable);
        }
    }

    // Counts what has really reached the file: rows still inside the open transaction would be
    // invisible to the second connection, hence the commit first.
    long long StoredRows(const char* pszTable)
    {
        Commit();
        CBareDB file(DBPath());
        return file.Number(std::string("SELECT COUNT(*) FROM ") + pszTable + ";");
    }

    // typeof is selected along with USERID because the column must hold text, not a number, and a
    // plain comparison of the values would not show the difference. Rows are sorted by USERID so
    // that the order of insertion does not matter.
    Rows IndexRows(const char* pszTable)
    {
        Commit();
        CBareDB file(DBPath());
        return file.Query(std::string("SELECT USERID, typeof(USERID), NEXTID, FULL FROM ") + pszTable + " ORDER BY USERID;");
    }
};

// Lists every object of the file with its creating statement, sorted by type and name, so the text
// does not depend on the order in which the tables were made. A change in the spelling of a CREATE
// statement shows up as a difference too.
std::string SchemaText(CBareDB& db)
{
    std::string text;
    for (const auto& row : db.Query("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name;"))
        text += row[0] + "|" + row[1] + "|" + row[2] + "|" + row[3] + "\n";
    return text;
}

// Works only while the engine's log is a CFileLog; with another kind of log the reference cast
// throws std::bad_cast.
std::string LogText()
{
    return ReadWholeFile(dynamic_cast<CFileLog&>(Engine_GetFileLog()).GetFileName());
}

// The tables as the first save of each kind of conversation makes them.
TEST_F(MsgTableTest, SchemaEqualsTheGoldenText)
{
    // The conversations have to be known before their numbering is loaded, since an unknown one
    // gets no index row.
    AddUser(kPeer);
    Relation().AddFlock(kFlock, "flock");
    Relation().AddDiscussGroup(kDiscuss, "talk");
    LoadAllUserMsgIndex(kUserIndexTable);
    for (uint8_t kind = 0; kind < 4; ++kind)
        LoadSysMsgIndex(kSysIndexTable, kind);
    LoadFlockMsgIndex(kFlockIndexTable, kFlock);
    LoadDiscussGroupMsgIndex(kDiscussGroupIndexTable, kDiscuss);
    // Nothing is buffered here; a flush makes the message table even so, which is all the schema
    // needs.
    FlushUserMsgCache(UserTable().c_str(), kPeer, kUserIndexTable);
    FlushFlockMsgCache(MakeMsgTableName(kFlockMsgPrefix, kFlock).c_str(), kFlock, kFlockIndexTable);
    FlushDiscussGroupMsgCache(MakeMsgTableName(kDiscussGroupMsgPrefix, kDiscuss).c_str(), kDiscuss, kDiscussGroupIndexTable);
    CSystemMessageManager::SystemMessage sys;
    sys.type = 5;
    sys.localTime = ChatMessage(0, 0, "").localTime;
    ASSERT_TRUE(SaveSysMsg(MakeMsgTableName(kSysMsgPrefix, 1).c_str(), kSysIndexTable, sys, 1));
    Commit();

    CBareDB file(DBPath());
    const std::string golden = ReadWholeFile(SourceFile(L"tests/IMBaseLib/data/HistorySchema.golden"));
    // Stops here when no golden text was read, before the whole schema is printed as a difference.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(golden, SchemaText(file));
}

TEST_F(MsgTableTest, IndexRowsFollowTheNumbering)
{
    CIMUser& user = AddUser(kPeer);
    LoadAllUserMsgIndex(kUserIndexTable);
    EXPECT_TRUE(user.m_msgIndex.IsLoaded());
    // A new conversation starts at number 0 with full state 1; state 2 marks a ring that has
    // wrapped.
    EXPECT_EQ(0u, user.m_msgIndex.GetNextNumber());
    EXPECT_EQ(1, user.m_msgIndex.GetFullState());
    EXPECT_EQ((Rows{{"10001", "text", "0", "1"}}), IndexRows("INDEXID"));

    // A row changed on disk after the load changes nothing in memory.
    ASSERT_TRUE(g_historyDB.Execute("UPDATE INDEXID SET NEXTID=77 WHERE USERID='10001';", false));
    // The numbering is already loaded, so this second load leaves it as it is. Were 77 taken over
    // from the file, numbers given out in memory since the first load could be lost.
    LoadUserMsgIndex(kUserIndexTable, kPeer);
    EXPECT_EQ(0u, user.m_msgIndex.GetNextNumber());

    // Conversations nobody knows get no row.
    LoadFlockMsgIndex(kFlockIndexTable, kFlock);
    LoadDiscussGroupMsgIndex(kDiscussGroupIndexTable, kDiscuss);
    EXPECT_TRUE(IndexRows("INDEXID_FLOCK").empty());
    EXPECT_TRUE(IndexRows("INDEXID_DISCUSSGROUP").empty());

    // A row written before any load creates its table and holds the initial state.
    Relation().AddFlock(kFlock, "flock");
    WriteFlockMsgIndex("INDEXID_FLOCK", kFlock);
    EXPECT_EQ((Rows{{"20002", "text", "0", "1"}}), IndexRows("INDEXID_FLOCK"));

    // A stored row is handed in on the next logon's first load.
    CIMUser& other = AddUser(10002);
    // Values are handed to Insert as SQL literals, so the text USERID brings its own quotes. The
    // row must exist before the first load, as later changes to it are not picked up.
    ASSERT_TRUE(g_historyDB.Insert("INDEXID", {"'10002'", "9960", "2"}));
    LoadUserMsgIndex(kUserIndexTable, 10002);
    EXPECT_EQ(9960u, other.m_msgIndex.GetNextNumber());
    EXPECT_EQ(2, other.m_msgIndex.GetFullState());
    // The last stored number is derived from the next one: 9960 - 1 = 9959.
    EXPECT_EQ(9959, other.m_msgIndex.GetLastStored());

    for (uint8_t kind = 0; kind < 4; ++kind)
        LoadSysMsgIndex(kSysIndexTable, kind);
    EXPECT_EQ((Rows{{"0", "text", "0", "1"}, {"1", "text", "0", "1"}, {"2", "text", "0", "1"}, {"3", "text", "0", "1"}}),
              IndexRows("INDEXID_SYS"));
}

TEST_F(MsgTableTest, BuffersAreStoredInBatchesOfTen)
{
    CIMUser& user = AddUser(kPeer);
    LoadUserMsgIndex(kUserIndexTable, kPeer);
    FlushUserMsgCache(UserTable().c_str(), kPeer, kUserIndexTable);
    EXPECT_EQ(0, StoredRows("USERMSG_10001")) << "a flush of nothing still makes the tables";
    EXPECT_EQ((Rows{{"10001", "text", "0", "1"}}), IndexRows("INDEXID"));

    // Nine saves in a row write nothing; the tenth finds ten messages buffered and writes them
    // all, and the index row moves on to 10 with them.
    Receive(user, 9);
    EXPECT_EQ(0, StoredRows("USERMSG_10001"));
    EXPECT_EQ(9u, user.m_msgIndex.GetBufferedCount());
    Receive(user, 1, 9);
    EXPECT_EQ(10, StoredRows("USERMSG_10001"));
    EXPECT_EQ(0u, user.m_msgIndex.GetBufferedCount());
    EXPECT_EQ(9, user.m_msgIndex.GetLastStored());
    EXPECT_EQ((Rows{{"10001", "text", "10", "1"}}), IndexRows("INDEXID"));

    // An animated emoticon is shown, not stored; its number is spent all the same.
    for (int i = 0; i < 10; ++i) {
        CChatMessageManager::stP2PChatMessage msg = ChatMessage(kPeer, kOwn, "x", 10 + i);
        // The fifth of these messages gets number 14. Nine rows are added to the ten already
        // there, making 19, while the next number still goes from 10 to 20, so the table keeps a
        // gap at 14.
        msg.bGlimmer = i == 4;
        user.m_msgIndex.AddMsg(msg);
    }
    SaveUserMsgCache(UserTable().c_str(), kPeer, kUserIndexTable);
    EXPECT_EQ(19, StoredRows("USERMSG_10001"));
    // This is a number and not a count: numbers 0 to 19 are dealt with, although one of them has
    // no row.
    EXPECT_EQ(19, user.m_msgIndex.GetLastStored());
    Commit();
    CBareDB file(DBPath());
    EXPECT_EQ(0, file.Number("SELECT COUNT(*) FROM USERMSG_10001 WHERE ID=14;"));
    EXPECT_EQ((Rows{{"10001", "text", "20", "1"}}), IndexRows("INDEXID"));

    // Nothing is stored for a conversation whose numbering was never loaded.
    CIMUser& stranger = AddUser(10009);
    stranger.m_msgIndex.AddMsg(ChatMessage(10009, kOwn, "early"));
    // Without a loaded numbering the flush holds back, since the message's number could collide
    // with one already in the file. The message stays in the buffer.
    FlushUserMsgCache(MakeMsgTableName(kUserMsgPrefix, 10009).c_str(), 10009, kUserIndexTable);
    EXPECT_EQ(0, StoredRows("USERMSG_10009"));
    EXPECT_EQ(1u, stranger.m_msgIndex.GetBufferedCount());
}

// Quotes, line feeds and Chinese go in and come back as they were, and the
// file holds the texts themselves: names in code page 936, texts as UTF-8.
TEST_F(MsgTableTest, ChatRowsRoundTripWhole)
{
    CIMUser& user = AddUser(kPeer);
    LoadUserMsgIndex(kUserIndexTable, kPeer);
    // Quotes, doubled quotes and a line feed would break or change a statement that was put
    // together as text; they must arrive as plain content.
    CChatMessageManager::stP2PChatMessage msg = ChatMessage(kPeer, kOwn, appWideToAnsi(L"你好 it's a \"test\"\nline 2 ''"));
    msg.senderName = appWideToAnsi(L"张'三");
    msg.receiverName = "o'brien";
    // Longer than any cut: 3,000 Chinese characters are 9,000 UTF-8 bytes.
    CChatMessageManager::stP2PChatMessage longMsg = ChatMessage(kPeer, kOwn, appWideToAnsi(std::wstring(3000, L'长') + L"尾"), 1);
    user.m_msgIndex.AddMsg(msg);
    user.m_msgIndex.AddMsg(longMsg);
    FlushUserMsgCache(UserTable().c_str(), kPeer, kUserIndexTable);

    CChatMessageManager::stP2PChatMessage back;
    ASSERT_TRUE(ReadMsgRow(UserTable().c_str(), 0, back));
    EXPECT_EQ(0u, back.key);
    EXPECT_EQ(kPeer, back.senderId);
    EXPECT_EQ(kOwn, back.receiverId);
    EXPECT_EQ(msg.senderName, back.senderName);
    EXPECT_EQ(msg.receiverName, back.receiverName);
    EXPECT_EQ(msg.text, back.text);
    EXPECT_EQ(2011, back.localTime.year);
    EXPECT_EQ(3, back.localTime.month);
    EXPECT_EQ(23, back.localTime.day);
    EXPECT_EQ(8, back.localTime.hour);
    EXPECT_EQ(5, back.localTime.minute);
    EXPECT_EQ(9, back.localTime.second);
    ASSERT_TRUE(ReadMsgRow(UserTable().c_str(), 1, back));
    EXPECT_EQ(longMsg.text, back.text);

    Commit();
    CBareDB file(DBPath());
    const Rows rows = file.Query("SELECT SRCUSERNAME, DESUSERNAME, TIME, typeof(TIME), MSG, typeof(SRCUSERID) FROM USERMSG_10001 WHERE ID=0;");
    ASSERT_EQ(1u, rows.size());
    // The sender's name is compared with its code page bytes as they are, the message only after
    // conversion to UTF-8, because the two columns are encoded differently.
    EXPECT_EQ((std::vector<std::string>{msg.senderName, "o'brien", "2011-03-23 08:05:09", "text", Utf8(appAnsiToWide(msg.text)),
                                        "integer"}),
              rows[0]);
    // The cast makes length count bytes; on text it would count characters and give 3071. The sum
    // is 3000 characters of 3 bytes each, the 70 bytes of the font header and 3 bytes for the
    // closing character.
    EXPECT_EQ(9000 + 70 + 3, file.Number("SELECT length(CAST(MSG AS BLOB)) FROM USERMSG_10001 WHERE ID=1;"));

    // A missing row and a missing table are both reported as false, and the read creates no error
    // the caller would have to tell apart.
    EXPECT_FALSE(ReadMsgRow(UserTable().c_str(), 2, back));
    EXPECT_FALSE(ReadMsgRow(MakeMsgTableName(kUserMsgPrefix, 4242).c_str(), 0, back));
}

TEST_F(MsgTableTest, ANumberTakenAgainReplacesItsRow)
{
    CIMUser& user = AddUser(kPeer);
    ASSERT_TRUE(EnsureMsgIndexTable("INDEXID"));
    // Planted before the load so that the numbering starts at 17, the very number of the old row
    // inserted below.
    ASSERT_TRUE(g_historyDB.Insert("INDEXID", {"'10001'", "17", "1"}));
    LoadUserMsgIndex(kUserIndexTable, kPeer);
    ASSERT_TRUE(EnsureMsgTable("USERMSG_10001"));
    ASSERT_TRUE(g_historyDB.Execute("INSERT INTO USERMSG_10001 VALUES(17, 1, 'old', 2, 'old', '2001-01-01 00:00:00', 'old');", false));
    user.m_msgIndex.AddMsg(ChatMessage(kPeer, kOwn, "new"));
    EXPECT_EQ(1, WriteUserMsgRows(kPeer, 5, "USERMSG_10001"));
    Commit();
    CBareDB file(DBPath());
    // Exactly one row is left and each of its columns is new, so the old row was replaced as a
    // whole, neither kept beside the new one nor updated in part.
    EXPECT_EQ((Rows{{"17", "10001", "from10001", "50005", "to50005", "2011-03-23 08:05:09", ChatText("new")}}),
              file.Query("SELECT * FROM USERMSG_10001;"));
}

// A message the file does not take stays buffered, in order, and is logged;
// the next save stores it.
TEST_F(MsgTableTest, AFailedWriteKeepsTheMessageBuffered)
{
    CIMUser& user = AddUser(kPeer);
    LoadUserMsgIndex(kUserIndexTable, kPeer);
    FlushUserMsgCache(UserTable().c_str(), kPeer, kUserIndexTable);
    // RAISE(FAIL) refuses the row with the given message but leaves earlier rows and the open
    // transaction standing, so 0, 1 and 2 stay stored when 3 is turned away.
    ASSERT_TRUE(g_historyDB.Execute("CREATE TRIGGER refuse BEFORE INSERT ON USERMSG_10001 WHEN NEW.ID >= 3 "
                                    "BEGIN SELECT RAISE(FAIL, 'disk refused the row'); END;",
                                    false));
    Receive(user, 10);
    EXPECT_EQ(3, StoredRows("USERMSG_10001"));
    // Writing stops at the first refused message, so 3 to 9 remain in the buffer. Going on to 4
    // would store messages out of order and move the last stored number past one that is not in
    // the file.
    ASSERT_EQ(7u, user.m_msgIndex.GetBufferedCount());
    EXPECT_EQ(3u, user.m_msgIndex.GetMessages().front().key);
    EXPECT_EQ(2, user.m_msgIndex.GetLastStored());
    EXPECT_NE(std::string::npos, LogText().find("message 3 of USERMSG_10001 stays buffered, the history did not take it: disk refused the row"));

    ASSERT_TRUE(g_historyDB.Execute("DROP TRIGGER refuse;", false));
    // The same seven messages go in under the numbers they already had, which is why the index row
    // ends at 10 as if nothing had failed.
    FlushUserMsgCache(UserTable().c_str(), kPeer, kUserIndexTable);
    EXPECT_EQ(10, StoredRows("USERMSG_10001"));
    EXPECT_EQ(9, user.m_msgIndex.GetLastStored());
    EXPECT_EQ((Rows{{"10001", "text", "10", "1"}}), IndexRows("INDEXID"));
}

TEST_F(MsgTableTest, SystemMessagesKeepTheirPayloadForm)
{
    LoadSysMsgIndex(kSysIndexTable, 2);
    CSystemMessageManager::SystemMessage msg;
    msg.type = 101;
    // Larger than 2147483647, so the id survives only if it is written and read as unsigned.
    msg.sourceId = 4000000001u;
    msg.text = appWideToAnsi(L"请求'加为好友'\n谢谢");
    // The payload is kept in a text column, where a 0 byte would end the text; 0 bytes are
    // therefore stored as line feeds. The real line feed in fourth place cannot be told from those
    // afterwards and comes back as 0 as well.
    const char payload[] = {'a', 0, '\'', '\n', 'z', 0};
    msg.AppendData(sizeof(payload), payload);
    msg.localTime = ChatMessage(0, 0, "").localTime;
    SysManager().AddSystemMessage(msg);
    // Added twice, the message is pending under the ids 1 and 2. These ids are separate from the
    // row numbers: the first one is stored as row 0 of its kind.
    SysManager().AddSystemMessage(msg);
    const std::wstring table = MakeMsgTableName(kSysMsgPrefix, 2);
    ASSERT_TRUE(SaveSysMsg(table.c_str(), kSysIndexTable, *SysManager().GetFirstMessage(), 2));
    EXPECT_EQ(1u, SysManager().GetMessages().size()) << "the stored one leaves the pending list";
    EXPECT_EQ(2u, SysManager().GetMessages().front().id);
    EXPECT_EQ(1u, SysManager().GetTypeNumber(2));

    Commit();
    CBareDB file(DBPath());
    EXPECT_EQ((Rows{{"0", "101", "4000000001", "2011-03-23 08:05:09", Utf8(appAnsiToWide(msg.text)), std::string("a\n'\nz\n", 6)}}),
              file.Query("SELECT * FROM SYSMSG_2;"));
    EXPECT_EQ((Rows{{"2", "text", "1", "1"}}), IndexRows("INDEXID_SYS"));

    ASSERT_TRUE(g_historyDB.SelectAll("SYSMSG_2"));
    // The result begins with one row of column names; adding the column count steps over it to the
    // first stored row.
    CSystemMessageManager::SystemMessage back = SysRowToMessage(g_historyDB.GetResult() + g_historyDB.GetColumnCount());
    EXPECT_EQ(0u, back.id);
    EXPECT_EQ(101, back.type);
    EXPECT_EQ(msg.sourceId, back.sourceId);
    EXPECT_EQ(msg.text, back.text);
    EXPECT_EQ((std::vector<uint8_t>{'a', 0, '\'', 0, 'z', 0}), back.payload) << "line feeds come back as 0 bytes";
    EXPECT_EQ(8, back.localTime.hour);

    // A refused row keeps the message pending and its number unspent.
    ASSERT_TRUE(g_historyDB.Execute("CREATE TRIGGER refuse BEFORE INSERT ON SYSMSG_2 BEGIN SELECT RAISE(FAIL, 'full'); END;", false));
    // The row is refused before anything is given up: the message with id 2 is still pending and
    // number 1 is still the next, so a later save can use both again.
    EXPECT_FALSE(SaveSysMsg(table.c_str(), kSysIndexTable, *SysManager().GetFirstMessage(), 2));
    EXPECT_EQ(1u, SysManager().GetMessages().size());
    EXPECT_EQ(1u, SysManager().GetTypeNumber(2));
    EXPECT_NE(std::string::npos, LogText().find("system message 2 stays pending, SYSMSG_2 did not take it: full"));
}

} // namespace
