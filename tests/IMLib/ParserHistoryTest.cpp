// What the parsers write into the history: flocks and discussion groups
// come back at the next logon and spare the server's member lists; a
// profile shown for someone not held leaves the stored rows alone.
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMLib/NetParser/GroupUserParser.h"
#include "IMLib/NetParser/RelationParser.h"
#include "Support/TempDir.h"
#include "WySystem/StringConv.h"

#include "ParserWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// 500 is 0x1F4, which shows up as f4010000, low byte first, in the sent commands compared below.
const uint32_t kFlock = 500;
const uint32_t kGroup = 700;

// One member of a flock's list. A mask of 1 makes the member the creator, as the first test checks
// through IsCreator; card is the name GetUserName gives back.
std::string MemberEntry(uint32_t dwID, uint32_t dwMask, const std::string& card)
{
    return U32(dwID) + U16(6) + U32(3) + U32(dwMask) + U8(1) + Z(33, card) + U8(0);
}

// The 9 is the flock's version, read back as m_version. Both logons feed the same data, so the
// version held in the history still matches at the second one.
std::string FlockData()
{
    return Rec(6, 24, U32(kFlock) + Z(33, "fl") + Z(129) + U32(9) + U32(20) + U32(200) + U8(1));
}

// One logon: a fresh model over the user's IM.db.
class CLogon {
public:
    explicit CLogon(const std::wstring& path) : m_world(new CParserWorld)
    {
        // The session is pointed at this logon's own model before the database is opened.
        SetHistorySession(&m_world->Own(), &m_world->m_host.m_states);
        m_bOpen = g_historyDB.Open(appWideToAnsi(path, CP_UTF8).c_str());
    }
    ~CLogon()
    {
        // The session is cleared in the destructor's body, while the model it points to still
        // exists; m_world is destroyed only after the body ends.
        g_historyDB.Close();
        g_historyDB.BeginBatch();
        SetHistorySession(nullptr, nullptr);
    }
    CParserWorld& World() { return *m_world; }
    // A constructor cannot use ASSERT, so each test checks this flag itself.
    bool m_bOpen = false;

private:
    std::unique_ptr<CParserWorld> m_world;
};
} // namespace

TEST(ParserHistory, AFlocksFullListIsReadFromTheHistoryAtTheNextLogon)
{
    // Declared before the logons, so the database is closed before the folder is removed.
    CTempDir dir;
    CCheckedTables::Forget();
    CGroupUserParser parser;
    {
        CLogon logon(dir.File(L"IM.db"));
        ASSERT_TRUE(logon.m_bOpen);
        CParserWorld& w = logon.World();
        w.Feed(parser, FlockData());
        // With nothing stored yet, the flock's data makes the parser ask the server for members
        // with a 6/7.
        EXPECT_EQ(std::vector<std::string>{"6/7 f401000000000000"}, w.Sent());
        w.Feed(parser, Rec(6, 6, U32(kFlock) + U16(2) + MemberEntry(1, 1, "boss") + MemberEntry(2, 0, "two")));
        EXPECT_EQ(9u, w.Relation().GetFlock(kFlock)->m_version);
    }
    CLogon logon(dir.File(L"IM.db"));
    ASSERT_TRUE(logon.m_bOpen);
    CParserWorld& w = logon.World();
    w.Feed(parser, FlockData());
    // No 6/7 this time. No list is fed in this logon either, so the two members checked below can
    // only come from the history.
    EXPECT_EQ(std::vector<std::string>{"6/23 f4010000"}, w.Sent());
    const CFlock* pFlock = w.Relation().GetFlock(kFlock);
    ASSERT_NE(nullptr, pFlock);
    EXPECT_EQ(2u, pFlock->GetMembers().size());
    EXPECT_TRUE(pFlock->IsCreator(1));
    EXPECT_STREQ("two", pFlock->GetUserName(2));
    EXPECT_EQ(9u, pFlock->m_version);
}

TEST(ParserHistory, ADiscussionGroupOfTheSameVersionTakesItsMembersFromTheHistory)
{
    CTempDir dir;
    CCheckedTables::Forget();
    CGroupUserParser parser;
    {
        CLogon logon(dir.File(L"IM.db"));
        ASSERT_TRUE(logon.m_bOpen);
        // The 4 is the group's version, and the two last numbers are its members.
        logon.World().Feed(parser, Rec(6, 72, U32(kGroup) + U8(2) + U32(4) + Z(33, "talk") + U32(1) + U32(2)));
    }
    CLogon logon(dir.File(L"IM.db"));
    ASSERT_TRUE(logon.m_bOpen);
    CParserWorld& w = logon.World();
    // The same version 4 but no members in the record: they have to come from the history, and
    // nothing may be asked of the server.
    w.Feed(parser, Rec(6, 78, U32(kGroup) + Z(33, "talk") + U32(4)));
    EXPECT_TRUE(w.Sent().empty());
    const CDiscussGroup* pGroup = w.Relation().GetDiscussGroup(kGroup);
    ASSERT_NE(nullptr, pGroup);
    EXPECT_TRUE(w.Relation().IsUserInDiscussGroup(1, kGroup));
    EXPECT_TRUE(w.Relation().IsUserInDiscussGroup(2, kGroup));
}

TEST(ParserHistory, FullInformationOfSomeoneNotHeldKeepsHisStoredRow)
{
    CTempDir dir;
    CCheckedTables::Forget();
    CRelationParser parser;
    auto fullInfo = [](const std::string& nick) {
        // The 76 is the 6-byte header plus 4 + 33 + 33 bytes of fields, so the padding brings the
        // whole record to 1356 bytes.
        return Rec(5, 25, U32(61) + Z(33) + Z(33, nick) + Z(1356 - 76));
    };
    CLogon logon(dir.File(L"IM.db"));
    ASSERT_TRUE(logon.m_bOpen);
    CParserWorld& w = logon.World();
    w.AddFriend(61);
    w.Feed(parser, fullInfo("stored"));
    // From here the user is no longer held, so the next profile must not reach the database. Had
    // it overwritten the row, the load at the end would give the nickname passing.
    w.Relation().DeleteUser(61);
    w.Feed(parser, fullInfo("passing"));
    w.AddFriend(61);
    LoadUserInfoFromLocalDB(61);
    EXPECT_STREQ("stored", w.Relation().GetUser(61)->m_nickName);
}
