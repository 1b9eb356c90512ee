/*
 * Checks by round trips that the relation model survives storage in the local contact tables. A
 * test fills the model and saves it, calls Reopen to commit the file and start with an empty
 * model, then loads and compares. Whoever a load should recognise has to be put into the new model
 * between Reopen and the load, since several loads delete rows of users they cannot find. Model
 * checks go through Relation(), file checks through Stored, which commits first and reads over a
 * second connection. The last fixture runs the loads and saves together to pin down when tables
 * are created and with what text.
 */
#include "ContactTestSupport.h"

#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/LocalDB/DiscussGroupTable.h"
#include "IMBaseLib/LocalDB/FlockTable.h"
#include "IMBaseLib/LocalDB/LatestTable.h"
#include "IMBaseLib/LocalDB/TempChatTable.h"
#include "IMBaseLib/LocalDB/UserTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// These ids have the same number of digits, so ORDER BY on the text column ID gives the same order
// as the numbers would.
const uint32_t kFriend = 10001;
const uint32_t kOtherFriend = 10002;
const uint32_t kMember = 20001;

// Every column of USER gets its own value; texts carry apostrophes and
// Chinese, and the 33-byte fields are filled to their full 32 characters.
void FillProfile(CIMUser& user, const std::string& tag)
{
    stCharInfo& info = user.m_info;
    // Longer than the field on purpose: with tag "a" this is 2 bytes of GBK, an apostrophe, the
    // tag and 32 times n, 36 bytes in all, of which appCopyText keeps 32. The first test asserts
    // that length, so the full field is really what gets stored.
    appCopyText(info.szName, (Ansi(L"张") + "'" + tag + std::string(32, 'n')).c_str());
    appCopyText(user.m_nickName, (tag + "'s " + Ansi(L"昵称")).c_str());
    // The largest 16-bit value; a column read back through a signed short would show up as a
    // difference.
    info.wLevel = 65535;
    info.byBetaMedal = 1;
    appCopyText(user.m_signature, (Ansi(L"今晚一起玩") + " it's " + tag).c_str());
    appCopyText(info.szBlog, ("http://blog/" + tag + "?a='b'").c_str());
    info.bySex = 2;
    info.byAge = 255;
    info.byStar = 11;
    info.byShengXiao = 12;
    appCopyText(info.szBirthday, "1990-01-02");
    appCopyText(info.szCountry, Ansi(L"中国").c_str());
    appCopyText(info.szProvince, Ansi(L"浙江").c_str());
    appCopyText(info.szCity, Ansi(L"杭州").c_str());
    appCopyText(info.szRegion, Ansi(L"西湖区").c_str());
    appCopyText(info.szMail, (tag + "@mail.example").c_str());
    appCopyText(info.szCell, "13800000000");
    appCopyText(info.szPhone, "0571-1234");
    // If the quote after O were not escaped, it would end the SQL literal and the rest would be
    // parsed as statements. The text has to come back character by character.
    appCopyText(info.szMyWord, ("O'Neil's words; DROP TABLE USER; --" + tag).c_str());
    appCopyText(info.szProfession, Ansi(L"学生").c_str());
    // Above 2147483647, so a conversion through a signed 32-bit integer on the way to the text
    // column or back would not return it.
    info.dwLanguage = 4000000000u;
    appCopyText(user.m_remarkName, ("remark '" + tag).c_str());
    // Two quotes and nothing else: they must come back as two. Escaping doubles them in the
    // statement, and a missed or repeated unescaping would change their number.
    appCopyText(user.m_remarkPhone, "''");
    appCopyText(user.m_remarkMail, (tag + "'@x").c_str());
    appCopyText(user.m_remarkOther, Ansi(L"备注").c_str());
    user.SetHeadNumber(61);
}

// Compares the fields that FillProfile sets, so a field added there needs a line here to be
// tested. EXPECT rather than ASSERT lets one run list all the differing fields, and EXPECT_STREQ
// ignores what lies behind a text's terminator.
void ExpectSameProfile(const CIMUser& expected, const CIMUser& actual)
{
    const stCharInfo& e = expected.m_info;
    const stCharInfo& a = actual.m_info;
    EXPECT_STREQ(e.szName, a.szName);
    EXPECT_STREQ(expected.m_nickName, actual.m_nickName);
    EXPECT_EQ(e.wLevel, a.wLevel);
    EXPECT_EQ(e.byBetaMedal, a.byBetaMedal);
    EXPECT_STREQ(expected.m_signature, actual.m_signature);
    EXPECT_STREQ(e.szBlog, a.szBlog);
    EXPECT_EQ(e.bySex, a.bySex);
    EXPECT_EQ(e.byAge, a.byAge);
    EXPECT_EQ(e.byStar, a.byStar);
    EXPECT_EQ(e.byShengXiao, a.byShengXiao);
    EXPECT_STREQ(e.szBirthday, a.szBirthday);
    EXPECT_STREQ(e.szCountry, a.szCountry);
    EXPECT_STREQ(e.szProvince, a.szProvince);
    EXPECT_STREQ(e.szCity, a.szCity);
    EXPECT_STREQ(e.szRegion, a.szRegion);
    EXPECT_STREQ(e.szMail, a.szMail);
    EXPECT_STREQ(e.szCell, a.szCell);
    EXPECT_STREQ(e.szPhone, a.szPhone);
    EXPECT_STREQ(e.szMyWord, a.szMyWord);
    EXPECT_STREQ(e.szProfession, a.szProfession);
    EXPECT_EQ(e.dwLanguage, a.dwLanguage);
    EXPECT_STREQ(expected.m_remarkName, actual.m_remarkName);
    EXPECT_STREQ(expected.m_remarkPhone, actual.m_remarkPhone);
    EXPECT_STREQ(expected.m_remarkMail, actual.m_remarkMail);
    EXPECT_STREQ(expected.m_remarkOther, actual.m_remarkOther);
    EXPECT_EQ(expected.m_headNumber, actual.m_headNumber);
}

// Adds nothing to the base; the type exists to give these tests a suite name of their own.
class UserTableTest : public CContactTest {};

TEST_F(UserTableTest, ProfilesComeBackWholeThroughTheEncryptedFile)
{
    FillProfile(AddUser(kFriend), "a");
    FillProfile(AddUser(kOtherFriend), Ansi(L"乙"));
    // Copies, not references: Reopen removes the relation manager, and the users in it go with it.
    const CIMUser first = *Relation().GetUser(kFriend);
    const CIMUser second = *Relation().GetUser(kOtherFriend);
    ASSERT_EQ(32u, strlen(first.m_info.szName));
    SaveUsersToTable(kUserTable);
    Reopen();

    // The users are added bare, so whatever profile they have after the load came from the table.
    AddUser(kFriend);
    AddUser(kOtherFriend);
    LoadUsersFromTable(kUserTable);
    ExpectSameProfile(first, *Relation().GetUser(kFriend));
    ExpectSameProfile(second, *Relation().GetUser(kOtherFriend));
    // The load also marks the profile as present, which a user fresh from AddUser would not prove
    // by his texts alone.
    EXPECT_EQ(1, Relation().GetUser(kFriend)->m_infoLoaded);

    // Numbers in quotes are text, bare ones numbers; MOTHERSCHOOL is empty.
    EXPECT_EQ((Rows{{"10001", "text", "integer", "text", "", "text"}, {"10002", "text", "integer", "text", "", "text"}}),
              Stored("SELECT ID, typeof(ID), typeof(LEVEL), typeof(LANGUAGE), MOTHERSCHOOL, typeof(MOTHERSCHOOL) FROM USER ORDER BY ID;"));
    // With false the connection is opened without the key. Opening does not fail here; the first
    // query that has to read the file does, and that is what shows the content to be encrypted.
    CBareDB unkeyed(DBPath(), false);
    bool ok = true;
    unkeyed.Query("SELECT COUNT(*) FROM USER;", &ok);
    EXPECT_FALSE(ok);
}

// When the server's answer arrives before the table is read, the columns it also delivers must not
// be overwritten by older stored values, while the remaining columns are still taken from the row.
// The two sources differ in each compared value, so a mix-up cannot pass unnoticed.
TEST_F(UserTableTest, ServerInformationThatCameFirstKeepsTheFirstColumns)
{
    FillProfile(AddUser(kFriend), "stored");
    const CIMUser stored = *Relation().GetUser(kFriend);
    SaveUsersToTable(kUserTable);
    Reopen();

    AddUser(kFriend);
    // Zeroed first, so that the texts not set below are empty strings and not leftovers of the
    // stack.
    stUserBaseInfo info = {};
    info.dwUserID = kFriend;
    strcpy(info.szNickName, "server nick");
    strcpy(info.szRemarkName, "server remark");
    strcpy(info.szMood, "server mood");
    info.dwHeadNumber = 7;
    info.wLevel = 9;
    // Zero against a stored 1: a server value of 0 counts as known too and must not be taken for
    // "not set".
    info.byBetaMedal = 0;
    // Has to come before the load; the order of these two calls is the case under test.
    Relation().UpdateUserBaseInfo(info);
    LoadUsersFromTable(kUserTable);

    const CIMUser& user = *Relation().GetUser(kFriend);
    EXPECT_STREQ("server nick", user.m_nickName);
    EXPECT_STREQ("server remark", user.m_remarkName);
    EXPECT_STREQ("server mood", user.m_signature);
    EXPECT_EQ(7u, user.m_headNumber);
    EXPECT_EQ(9, user.m_info.wLevel);
    EXPECT_EQ(0, user.m_info.byBetaMedal);
    // Every other column still overwrites the profile.
    EXPECT_STREQ(stored.m_info.szName, user.m_info.szName);
    EXPECT_STREQ(stored.m_info.szBlog, user.m_info.szBlog);
    EXPECT_STREQ(stored.m_info.szMyWord, user.m_info.szMyWord);
    EXPECT_EQ(stored.m_info.dwLanguage, user.m_info.dwLanguage);
    EXPECT_STREQ(stored.m_remarkPhone, user.m_remarkPhone);
    EXPECT_STREQ(stored.m_remarkOther, user.m_remarkOther);
}

TEST_F(UserTableTest, StoredValuesAreCutToTheirFields)
{
    // Id 0 belongs to no user, so no row is written, yet the save still makes the table that the
    // INSERT below needs.
    SaveUserToTable(kUserTable, 0);  // creates the table only
    // The values are positional and must follow the column order of USER. SQLite does not enforce
    // the length in VARCHAR(35), so the 40 characters are stored whole and the cutting has to
    // happen when the row is read.
    Write("INSERT INTO USER VALUES('10001','" + std::string(40, 'x') + "','" + std::string(35, 'y') +
          "',70000,257,'m','b',300,2,3,4,'d','c','p','ci','r','m','ce','ph','school','w','pr','4294967297','rn','rp','rm','ro',0);");
    Reopen();
    CIMUser& user = AddUser(kFriend);
    LoadUsersFromTable(kUserTable);
    EXPECT_EQ(std::string(32, 'x'), user.m_info.szName);
    EXPECT_EQ(std::string(32, 'y'), user.m_nickName);
    // Numbers keep their low bits: 70000 becomes 4464 in 16 bits, 257 becomes 1 and 300 becomes 44
    // in 8 bits, and the text 4294967297, which is 2^32 + 1, becomes 1 in 32 bits.
    EXPECT_EQ(70000 & 0xFFFF, user.m_info.wLevel);
    EXPECT_EQ(1, user.m_info.byBetaMedal);
    EXPECT_EQ(300 & 0xFF, user.m_info.bySex);
    EXPECT_EQ(1u, user.m_info.dwLanguage);
    EXPECT_EQ(1u, user.m_headNumber);  // a stored 0 is head image 1
}

// Flock and discussion members are known only once their group loads,
// after the table was read: their rows wait for them, and the logout keeps
// only the users known then.
TEST_F(UserTableTest, RowsOfUsersNotYetKnownWaitForTheirGroupsAndGoAtLogout)
{
    FillProfile(AddUser(kFriend), "friend");
    Relation().AddFlock(50001, "flock");
    // The member gets into the user list by joining the flock, not through AddUser, so after a
    // Reopen he is unknown until the flock is filled again.
    FillProfile(*Relation().AddUserToFlock(50001, kMember, 0, "card", false), "member");
    const CIMUser member = *Relation().GetUser(kMember);
    SaveUsersToTable(kUserTable);
    Reopen();

    AddUser(kFriend);
    LoadUsersFromTable(kUserTable);
    // Reading the whole table must leave the member's row alone although nobody has that id yet;
    // otherwise there would be nothing to load a few lines below.
    ASSERT_EQ((Rows{{"10001"}, {"20001"}}), Stored("SELECT ID FROM USER ORDER BY ID;"));
    Relation().AddFlock(50001, "flock");
    // Must precede the load of the single user: LoadUserFromTable deletes the row when the user is
    // unknown, as a later test shows.
    Relation().AddUserToFlock(50001, kMember, 0, "card", false);
    LoadUserFromTable(kUserTable, kMember);
    ExpectSameProfile(member, *Relation().GetUser(kMember));

    // This time the flock is never added, so the save sees only the friend. It replaces the
    // content of the table and does not merge with it, which is how the member's row disappears.
    Reopen();
    AddUser(kFriend);
    SaveUsersToTable(kUserTable);
    EXPECT_EQ((Rows{{"10001"}}), Stored("SELECT ID FROM USER;"));
}

TEST_F(UserTableTest, SavingOneUserReplacesHisRowAndAnUnknownOneLosesIt)
{
    FillProfile(AddUser(kFriend), "old");
    // Left without a profile, so his row is written with an empty nickname and shows below that
    // saving another user does not touch it.
    AddUser(kOtherFriend);
    SaveUsersToTable(kUserTable);
    // Changes the model only; the table still says the old nickname until the save of this one
    // user.
    appCopyText(Relation().GetUser(kFriend)->m_nickName, "new'nick");
    SaveUserToTable(kUserTable, kFriend);
    SaveUserToTable(kUserTable, 30003);  // nobody: nothing to write
    EXPECT_EQ((Rows{{"10001", "new'nick"}, {"10002", ""}}), Stored("SELECT ID, NICKNAME FROM USER ORDER BY ID;"));

    Relation().DeleteUser(kOtherFriend);
    // The user is gone from the model, so the save has nothing to insert and what remains of it is
    // the removal of his old row.
    SaveUserToTable(kUserTable, kOtherFriend);
    EXPECT_EQ((Rows{{"10001"}}), Stored("SELECT ID FROM USER;"));
    // Reading one user nobody knows drops his row too.
    Reopen();
    // The model is empty after Reopen. The load neither creates the user nor keeps his row, unlike
    // LoadUsersFromTable, which leaves rows of unknown users in place.
    LoadUserFromTable(kUserTable, kFriend);
    EXPECT_TRUE(Stored("SELECT ID FROM USER;").empty());
    EXPECT_EQ(nullptr, Relation().GetUser(kFriend));
}

// Strangers and the black list share the same save and load methods; the table name and the group
// id passed in tell them apart.
class FriendGroupTableTest : public CContactTest {};

TEST_F(FriendGroupTableTest, StrangersAndTheBlackListComeBack)
{
    // Added out of order, so that the ascending order checked after the load does not merely
    // repeat the order of insertion.
    for (uint32_t id : {30003u, 30001u, 30002u})
        Relation().AddUserToFriendGroup(RELATIONGROUPID_SYSTEM_STRANGER, id);
    for (uint32_t id : {40001u, 4000000000u})
        Relation().AddUserToFriendGroup(RELATIONGROUPID_SYSTEM_BLACKLIST, id);
    SaveFriendGroupToTable(kStrangerTable, RELATIONGROUPID_SYSTEM_STRANGER);
    SaveFriendGroupToTable(kBlackTable, RELATIONGROUPID_SYSTEM_BLACKLIST);
    EXPECT_EQ((Rows{{"30001"}, {"30002"}, {"30003"}}), Stored("SELECT ID FROM STRANGER ORDER BY ID;"));
    // ID is text, so the rows sort by characters: 4000000000 comes before 40001 because their
    // fifth characters are 0 and 1. The model sorts the same two ids as numbers, the other way
    // round.
    EXPECT_EQ((Rows{{"4000000000"}, {"40001"}}), Stored("SELECT ID FROM BLACK ORDER BY ID;"));
    Reopen();

    LoadFriendGroupFromTable(kStrangerTable, RELATIONGROUPID_SYSTEM_STRANGER);
    LoadFriendGroupFromTable(kBlackTable, RELATIONGROUPID_SYSTEM_BLACKLIST);
    // Collects the ids in the group's own iteration order, which makes the comparisons below check
    // the order as well as the members.
    auto ids = [&](uint16_t wGroup) {
        std::vector<uint32_t> out;
        for (const auto& entry : Relation().GetFriendGroup(wGroup)->GetUsers())
            out.push_back(entry.first);
        return out;
    };
    EXPECT_EQ((std::vector<uint32_t>{30001, 30002, 30003}), ids(RELATIONGROUPID_SYSTEM_STRANGER));
    EXPECT_EQ((std::vector<uint32_t>{40001, 4000000000u}), ids(RELATIONGROUPID_SYSTEM_BLACKLIST));
    // Nobody was added after Reopen, so the three strangers and the two blocked users were created
    // by the loads themselves.
    EXPECT_EQ(5u, Relation().GetUserList().size());
}

TEST_F(FriendGroupTableTest, AKnownUserLosesHisRowAndAnEmptyGroupLeavesAnEmptyTable)
{
    Relation().AddUserToFriendGroup(RELATIONGROUPID_SYSTEM_STRANGER, kFriend);
    Relation().AddUserToFriendGroup(RELATIONGROUPID_SYSTEM_STRANGER, 30001);
    SaveFriendGroupToTable(kStrangerTable, RELATIONGROUPID_SYSTEM_STRANGER);
    Reopen();

    AddUser(kFriend);  // the server's friend list came first
    // A user already in the model is not put among the strangers a second time; the load drops his
    // row and goes on with the next one.
    LoadFriendGroupFromTable(kStrangerTable, RELATIONGROUPID_SYSTEM_STRANGER);
    EXPECT_FALSE(Relation().GetFriendGroup(RELATIONGROUPID_SYSTEM_STRANGER)->HasUser(kFriend));
    EXPECT_TRUE(Relation().GetFriendGroup(RELATIONGROUPID_SYSTEM_STRANGER)->HasUser(30001));
    EXPECT_EQ((Rows{{"30001"}}), Stored("SELECT ID FROM STRANGER;"));

    // Empties the group before saving, to show that the old row is deleted while the table itself
    // stays.
    Relation().DelUserFromFriendGroup(30001, RELATIONGROUPID_SYSTEM_STRANGER);
    SaveFriendGroupToTable(kStrangerTable, RELATIONGROUPID_SYSTEM_STRANGER);
    EXPECT_TRUE(TableExists("STRANGER"));
    EXPECT_TRUE(Stored("SELECT ID FROM STRANGER;").empty());
}

// Replaces the server clock by a number the tests can set, so that the age of a chat is exact to
// the second. The clock is static because the source is handed over as a plain function that
// carries no object.
class TempChatTableTest : public CContactTest {
protected:
    static uint32_t s_dwNow;
    static uint32_t Now() { return s_dwNow; }
    void SetUp() override
    {
        // Has to run first: the base SetUp sets the seconds source to nullptr and would remove the
        // one installed below.
        CContactTest::SetUp();
        s_dwNow = 1300000000;
        SetServerSecondsSource(Now);
    }
};
// Only the definition a static member needs; SetUp gives the clock its value before each test.
uint32_t TempChatTableTest::s_dwNow = 0;

// Thirty days are 30 * 86400 = 2592000 seconds, and that age itself is still restored. Times after
// the clock are refused as well, so a subtraction in unsigned numbers must not be mistaken for a
// valid age.
TEST_F(TempChatTableTest, ChatsSilentForMoreThanThirtyDaysAreNotRestored)
{
    struct Case {
        uint32_t dwUserID;
        int64_t nAge;  // seconds before now; negative: in the future
        bool bRestored;
    };
    // The last case gives the receive time 1, since 1300000000 - 1299999999 = 1: very old, but not
    // zero.
    const Case kCases[] = {
        {30001, 0, true},
        {30002, 2592000, true},   // exactly 30 days
        {30003, 2592001, false},  // one second older
        {30004, -1, false},       // dated in the future
        {30005, 1299999999, false},
    };
    for (const Case& c : kCases) {
        // The group id and the type follow from the user id, so a row read into the wrong chat is
        // noticed. For 30001 they are 80001 and 1, for 30002 they are 80002 and 0.
        stTempChatInfo* pChat = Relation().AddUserToTempChat(c.dwUserID, 50000 + c.dwUserID, c.dwUserID % 2);
        // The subtraction is done in 64 bits because nAge is int64_t, so -1 gives 1300000001 as
        // intended before the cast.
        pChat->dwLastReceiveTime = static_cast<uint32_t>(s_dwNow - c.nAge);
    }
    SaveTempChatToTable(kTempChatTable);
    // The columns appear in table order: user, type, group, time. For 30002 the time is 1300000000
    // - 2592000 = 1297408000.
    EXPECT_EQ((Rows{{"30001", "1", "80001", "1300000000"}, {"30002", "0", "80002", "1297408000"}}),
              Stored("SELECT * FROM TEMPCHATGROUP WHERE USERID < 30003 ORDER BY USERID;"));
    Reopen();

    LoadTempChatFromTable(kTempChatTable);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dwUserID);
        const stTempChatInfo* pChat = Relation().GetTempChatGroup().GetTempChat(c.dwUserID);
        // ASSERT and not EXPECT, so a chat that is missing where it should exist ends the test
        // here and is not passed over by the check for null below.
        ASSERT_EQ(c.bRestored, pChat != nullptr);
        if (!pChat)
            continue;
        EXPECT_EQ(50000 + c.dwUserID, pChat->dwGroupID);
        EXPECT_EQ(c.dwUserID % 2, pChat->byChatType);
        EXPECT_EQ(static_cast<uint32_t>(s_dwNow - c.nAge), pChat->dwLastReceiveTime);
        // The chat refers to the very object in the user list and not to a copy, so changes to the
        // user are seen from both sides.
        EXPECT_EQ(pChat->pUser, Relation().GetUser(c.dwUserID));
    }
    // The skipped rows leave at the next save.
    SaveTempChatToTable(kTempChatTable);
    EXPECT_EQ((Rows{{"30001"}, {"30002"}}), Stored("SELECT USERID FROM TEMPCHATGROUP ORDER BY USERID;"));
}

TEST_F(TempChatTableTest, ARestoredChatKeepsItsTimeSoItStillExpires)
{
    Relation().AddUserToTempChat(30001, 80001, TEMPCHAT_FROM_FLOCK)->dwLastReceiveTime = s_dwNow - 10;
    SaveTempChatToTable(kTempChatTable);
    Reopen();
    // Together with the 10 seconds above the chat is now exactly 2592000 seconds old, the last age
    // that is restored.
    s_dwNow += 2592000 - 10;
    LoadTempChatFromTable(kTempChatTable);
    ASSERT_NE(nullptr, Relation().GetTempChatGroup().GetTempChat(30001));
    SaveTempChatToTable(kTempChatTable);
    Reopen();
    // One second more makes it 2592001. Had the first load or the save renewed the receive time,
    // the chat would now be one second old and would come back.
    s_dwNow += 1;
    LoadTempChatFromTable(kTempChatTable);
    EXPECT_EQ(nullptr, Relation().GetTempChatGroup().GetTempChat(30001));
}

TEST_F(TempChatTableTest, APartnerWhoIsAFriendIsTheSameUserAndNoChatsLeaveNoRows)
{
    Relation().AddUserToTempChat(kFriend, 80001, TEMPCHAT_FROM_DISCUSS)->dwLastReceiveTime = s_dwNow;
    SaveTempChatToTable(kTempChatTable);
    Reopen();
    // The reference stays valid until the next Reopen; its address is compared with the chat's
    // user below, and the list must still hold one user.
    CIMUser& user = AddUser(kFriend);
    LoadTempChatFromTable(kTempChatTable);
    EXPECT_EQ(&user, Relation().GetTempChatGroup().GetTempChat(kFriend)->pUser);
    EXPECT_EQ(1u, Relation().GetUserList().size());

    // The new model has no chats, but the file still has the row of the first half, so the save
    // has to delete it.
    Reopen();
    SaveTempChatToTable(kTempChatTable);
    EXPECT_TRUE(Stored("SELECT * FROM TEMPCHATGROUP;").empty());
}

class LatestTableTest : public CContactTest {
protected:
    // Returns kind and id in list order and leaves out the position, so lists can be compared even
    // when their stored positions have gaps.
    std::vector<std::pair<uint8_t, uint32_t>> Latest()
    {
        std::vector<std::pair<uint8_t, uint32_t>> out;
        for (const stLatestItem& item : Relation().GetLatestGroup().GetItems())
            out.push_back({item.byKind, item.dwID});
        return out;
    }
};

// The entry added last stands first in the list and gets the highest position. Three entries added
// as friend, chat, other friend therefore get 0, 1 and 2, and the list reads 2, 1, 0 from the
// front.
TEST_F(LatestTableTest, PositionsFollowTheListAndComeBackInTheSameOrder)
{
    AddUser(kFriend);
    AddUser(kOtherFriend);
    Relation().AddUserToTempChat(30001, 80001, TEMPCHAT_FROM_FLOCK);
    Relation().AddToLatest(LATEST_KIND_USER, kFriend);
    Relation().AddToLatest(LATEST_KIND_TEMPCHAT, 30001);
    Relation().AddToLatest(LATEST_KIND_USER, kOtherFriend);
    const auto before = Latest();
    SaveLatestToTable(kLatestTable);
    // USERTYPE is 1 for both users and 4 for the temporary chat. USERID must be stored as text,
    // which typeof checks.
    EXPECT_EQ((Rows{{"2", "10002", "1", "text"}, {"1", "30001", "4", "text"}, {"0", "10001", "1", "text"}}),
              Stored("SELECT INDEXID, USERID, USERTYPE, typeof(USERID) FROM LATEST ORDER BY INDEXID DESC;"));
    Reopen();

    // Users and chats have to exist before the list is loaded, because an entry whose user is
    // unknown loses its row.
    AddUser(kFriend);
    AddUser(kOtherFriend);
    Relation().AddUserToTempChat(30001, 80001, TEMPCHAT_FROM_FLOCK);
    LoadLatestFromTable(kLatestTable);
    EXPECT_EQ(before, Latest());
    std::vector<uint16_t> positions;
    for (const stLatestItem& item : Relation().GetLatestGroup().GetItems())
        positions.push_back(item.wIndex);
    EXPECT_EQ((std::vector<uint16_t>{2, 1, 0}), positions);
}

// The positions are 0 for the flock, 1 for the other friend, 2 for the discussion and 3 for the
// friend. A missing user is final at the time of the load, while a missing group may just not have
// been loaded yet, so only row 1 goes.
TEST_F(LatestTableTest, UnknownUsersLoseTheirRowsWhileGroupsWaitForTheirLoads)
{
    AddUser(kFriend);
    AddUser(kOtherFriend);
    Relation().AddDiscussGroup(60001, "talk");
    Relation().AddFlock(50001, "flock");
    Relation().AddToLatest(LATEST_KIND_FLOCK, 50001);
    Relation().AddToLatest(LATEST_KIND_USER, kOtherFriend);
    Relation().AddToLatest(LATEST_KIND_DISCUSS, 60001);
    Relation().AddToLatest(LATEST_KIND_USER, kFriend);
    SaveLatestToTable(kLatestTable);
    Reopen();

    AddUser(kFriend);  // kOtherFriend is no friend any more
    LoadLatestFromTable(kLatestTable);
    EXPECT_EQ((std::vector<std::pair<uint8_t, uint32_t>>{{LATEST_KIND_USER, kFriend}}), Latest());
    EXPECT_EQ((Rows{{"3", "10001"}, {"2", "60001"}, {"0", "50001"}}), Stored("SELECT INDEXID, USERID FROM LATEST ORDER BY INDEXID DESC;"));

    Relation().AddFlock(50001, "flock");
    // Catches up on the entries of one group once it is known. The kind is passed beside the id,
    // since the number alone does not say whether a user, a flock or a discussion is meant.
    LoadLatestItemsFromTable(kLatestTable, 50001, LATEST_KIND_FLOCK);
    LoadLatestItemsFromTable(kLatestTable, 60001, LATEST_KIND_DISCUSS);  // not announced: its row goes
    // The flock comes behind the friend although it was loaded later: its stored position 0 is
    // below 3, and the position decides the place.
    EXPECT_EQ((std::vector<std::pair<uint8_t, uint32_t>>{{LATEST_KIND_USER, kFriend}, {LATEST_KIND_FLOCK, 50001}}), Latest());
    // The remaining rows keep their numbers; gaps are not closed by a load.
    EXPECT_EQ((Rows{{"3"}, {"0"}}), Stored("SELECT INDEXID FROM LATEST ORDER BY INDEXID DESC;"));

    Reopen();
    SaveLatestToTable(kLatestTable);
    EXPECT_TRUE(TableExists("LATEST"));
    EXPECT_TRUE(Stored("SELECT * FROM LATEST;").empty());
}

} // namespace

namespace {

// Calls the loads and saves of the contact, discussion and flock tables together, so that the set
// of tables in the file can be checked as a whole. A new table belongs in both methods and in the
// expected schema.
class ContactSchemaTest : public CContactTest {
protected:
    void LoadEverything()
    {
        LoadUsersFromTable(kUserTable);
        LoadUserFromTable(kUserTable, kFriend);
        LoadFriendGroupFromTable(kStrangerTable, RELATIONGROUPID_SYSTEM_STRANGER);
        LoadFriendGroupFromTable(kBlackTable, RELATIONGROUPID_SYSTEM_BLACKLIST);
        LoadTempChatFromTable(kTempChatTable);
        LoadLatestFromTable(kLatestTable);
        LoadLatestItemsFromTable(kLatestTable, 50001, LATEST_KIND_FLOCK);
        // The groups are made here, after the loads of the latest list and before their own.
        // SaveEverything depends on them, as it writes groups 60001 and 50001.
        Relation().AddDiscussGroup(60001, "talk");
        Relation().AddFlock(50001, "flock");
        LoadDiscussGroupFromTable(kDiscussGroupTable, 60001);
        LoadDiscussUsersFromTable(kDiscussUserTable, 60001, true);
        LoadFlockFromTables(kFlockUserTable, kFlockTable, 50001);
    }
    void SaveEverything()
    {
        SaveUsersToTable(kUserTable);
        SaveFriendGroupToTable(kStrangerTable, RELATIONGROUPID_SYSTEM_STRANGER);
        SaveFriendGroupToTable(kBlackTable, RELATIONGROUPID_SYSTEM_BLACKLIST);
        SaveTempChatToTable(kTempChatTable);
        SaveLatestToTable(kLatestTable);
        SaveDiscussGroupToTables(kDiscussGroupTable, kDiscussUserTable, kUserTable, 60001, true);
        SaveFlockToTables(kFlockTable, kFlockUserTable, kUserTable, 50001, true);
    }
    // The filter on type leaves out the indexes SQLite makes by itself for text and compound
    // primary keys, which are listed in the same place.
    Rows Schema() { return Stored("SELECT name, sql FROM sqlite_master WHERE type='table' ORDER BY name;"); }
};

// An old file that has some of the tables: reading creates none of the
// others, the first writes create them exactly as an old file holds them.
TEST_F(ContactSchemaTest, ReadsCreateNoTableAndFirstWritesCreateTheExactOnes)
{
    // The file is made before the client opens it, as an old one was.
    ASSERT_TRUE(g_historyDB.Close());
    // Made over the second connection while the client's is closed, so the client finds a file
    // that already has a table.
    Write("CREATE TABLE INDEXID(USERID VARCHAR(32) PRIMARY KEY, NEXTID INTEGER, FULL INTEGER);");
    ASSERT_TRUE(g_historyDB.Open(DBPath().c_str()));
    LoadEverything();
    // Still only INDEXID: none of the loads made its table on the way.
    EXPECT_EQ(1u, Schema().size());

    SaveEverything();
    // SQLite keeps the text of a CREATE TABLE statement as it was given, so spacing, column names
    // such as MAILE and declared lengths are all part of the comparison. Changing any of them in
    // the client's statements fails here.
    EXPECT_EQ((Rows{
                  {"BLACK", "CREATE TABLE BLACK(ID VARCHAR(32) PRIMARY KEY)"},
                  {"DISCUSSGROUP", "CREATE TABLE DISCUSSGROUP(GROUPID INTEGER PRIMARY KEY, NAME VARCHAR(34), VERSION VARCHAR(34), "
                                   "MSGTYPE VARCHAR(34))"},
                  {"DISCUSSUSER", "CREATE TABLE DISCUSSUSER(GROUPID INTEGER, USERID INTEGER, USERMASK VARCHAR(34), "
                                  "PRIMARY KEY(GROUPID, USERID))"},
                  {"FLOCK", "CREATE TABLE FLOCK(FLOCKID INTEGER PRIMARY KEY, NAME VARCHAR(34), VERSION VARCHAR(35), MSGTYPE VARCHAR(35))"},
                  {"FLOCKUSER", "CREATE TABLE FLOCKUSER(FLOCKID INTEGER, USERID INTEGER, USERNAME VARCHAR(34), USERMASK VARCHAR(35), "
                                "FLAGBIT VARCHAR(35), PRIMARY KEY(FLOCKID, USERID))"},
                  {"INDEXID", "CREATE TABLE INDEXID(USERID VARCHAR(32) PRIMARY KEY, NEXTID INTEGER, FULL INTEGER)"},
                  {"LATEST", "CREATE TABLE LATEST(INDEXID INTEGER PRIMARY KEY, USERID VARCHAR(32), USERTYPE VARCHAR(32))"},
                  {"STRANGER", "CREATE TABLE STRANGER(ID VARCHAR(32) PRIMARY KEY)"},
                  {"TEMPCHATGROUP", "CREATE TABLE TEMPCHATGROUP(USERID INTEGER PRIMARY KEY, TEMPCHATTYPE INTEGER, GROUPID INTEGER, "
                                    "LASTRECVTIME INTEGER)"},
                  {"USER", "CREATE TABLE USER(ID VARCHAR(35) PRIMARY KEY, NAME VARCHAR(35), NICKNAME VARCHAR(35), LEVEL INTEGER, "
                           "BETA_MEDAL INTEGER, MOOD VARCHAR(103), BLOG VARCHAR(131), SEX INTEGER, AGE INTEGER, STAR INTEGER, "
                           "SHENGXIAO INTEGER, BIRTHDAY VARCHAR(35), COUNTRY VARCHAR(131), PROVINCE VARCHAR(67), CITY VARCHAR(67), "
                           "REGION VARCHAR(67), MAILE VARCHAR(83), CELL VARCHAR(35), PHONE VARCHAR(35), MOTHERSCHOOL VARCHAR(35), "
                           "MYWORD VARCHAR(257), PROFESSION VARCHAR(23), LANGUAGE VARCHAR(35), REMARKNAME VARCHAR(35), "
                           "REMARKPHONE VARCHAR(35), REMARKMAIL VARCHAR(83), REMARKOTHER VARCHAR(67), FACEID INTEGER)"},
              }),
              Schema());
}

// A table dropped after the first save of the process (another user's
// file, one made anew) is made again once the checks are forgotten.
TEST_F(ContactSchemaTest, ForgottenChecksMakeTheGroupTablesAgain)
{
    // No LoadEverything runs in this test, so the groups that SaveEverything writes have to be
    // added by hand.
    Relation().AddDiscussGroup(60001, "talk");
    Relation().AddFlock(50001, "flock");
    SaveEverything();
    // Dropped over another connection, so the client's memory of having checked these tables is
    // now out of date.
    Write("DROP TABLE FLOCK; ");
    Write("DROP TABLE DISCUSSUSER;");
    // Without this the next save would rely on the earlier checks and write to tables that are no
    // longer there.
    CCheckedTables::Forget();
    SaveEverything();
    EXPECT_TRUE(TableExists("FLOCK"));
    EXPECT_TRUE(TableExists("DISCUSSUSER"));
    // The flock's row is back too, so the second save wrote its data again and did not stop at
    // making the table.
    EXPECT_EQ(1u, Stored("SELECT * FROM FLOCK;").size());
}

} // namespace
