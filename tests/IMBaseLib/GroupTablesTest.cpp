/*
 * Discussion groups and flocks are sent through the local database and back: a test fills the
 * relation manager, saves it, calls Reopen and loads, then compares the model with what went in.
 * Two fixtures wrap the save and load calls with fixed table names and turn member lists into
 * ordered maps that compare in one step. Stored returns cells as text, so queries ask typeof where
 * a column's storage type matters. After Reopen the tests count on an empty model, and add by hand
 * whatever a load is meant to find there.
 */
#include "ContactTestSupport.h"

#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/LocalDB/DiscussGroupTable.h"
#include "IMBaseLib/LocalDB/FlockTable.h"
#include "IMBaseLib/LocalDB/LatestTable.h"
#include "IMBaseLib/LocalDB/UserTable.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserStateManager.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const uint32_t kOwn = 50005;
const uint32_t kGroup = 60001;
const uint32_t kFlock = 70001;

// Loading members also puts the own user into the group, so this fixture needs a session with a
// main character, which the flock tests do without.
class DiscussGroupTableTest : public CContactTest {
protected:
    void SetUp() override
    {
        CContactTest::SetUp();
        m_mainChar.m_id = kOwn;
        // Set on the main character alone, so finding it on the own user after a load shows where
        // that state came from.
        m_mainChar.m_state = IMSTATE_BUSY;
        SetHistorySession(&m_mainChar, &m_states);
    }

    void Save(uint32_t dwGroupID, bool bWithMembers)
    {
        SaveDiscussGroupToTables(kDiscussGroupTable, kDiscussUserTable, kUserTable, dwGroupID, bWithMembers);
    }
    void AddMember(uint32_t dwUserID, uint32_t dwMask)
    {
        // The user joins first, so that the subscript on the next line reaches an existing entry
        // instead of creating one behind the relation manager's back.
        Relation().AddUserToDiscussGroup(dwUserID, kGroup);
        Relation().GetDiscussGroup(kGroup)->m_members[dwUserID].dwMask = dwMask;
    }
    // The group must exist, as the pointer is used unchecked. An ordered map makes the comparison
    // independent of the order in which members were added or loaded.
    std::map<uint32_t, uint32_t> Masks()
    {
        std::map<uint32_t, uint32_t> out;
        for (const auto& entry : Relation().GetDiscussGroup(kGroup)->GetMembers())
            out[entry.first] = entry.second.dwMask;
        return out;
    }

    CMainCharBase m_mainChar;
    CUserStateManager m_states;
};

TEST_F(DiscussGroupTableTest, AGroupAndItsMembersComeBack)
{
    // One quote inside the name and one at its very end: either would close an SQL literal early
    // if the save did not escape it.
    const std::string name = Ansi(L"周末'开黑") + "'";
    Relation().AddDiscussGroup(kGroup, name.c_str());
    CDiscussGroup& group = *Relation().GetDiscussGroup(kGroup);
    // Above 2147483647, so a save or load that went through a signed 32-bit number would bring
    // back a different value.
    group.m_version = 4000000001u;
    group.m_msgSetting = 3;
    AddMember(10001, 1);
    AddMember(10002, 2);
    appCopyText(Relation().GetUser(10002)->m_nickName, "O'Brien");
    AddMember(kOwn, 1);
    Relation().AddToLatest(LATEST_KIND_DISCUSS, kGroup);
    Save(kGroup, true);
    SaveUsersToTable(kUserTable);
    SaveLatestToTable(kLatestTable);
    // IDs are stored as integers but the version as text. Since Stored gives text for both, typeof
    // is what tells them apart.
    EXPECT_EQ((Rows{{"60001", "integer", "4000000001", "text", "3"}}),
              Stored("SELECT GROUPID, typeof(GROUPID), VERSION, typeof(VERSION), MSGTYPE FROM DISCUSSGROUP;"));
    EXPECT_EQ((Rows{{"10001", "integer", "1", "text"}, {"10002", "integer", "2", "text"}, {"50005", "integer", "1", "text"}}),
              Stored("SELECT USERID, typeof(USERID), USERMASK, typeof(USERMASK) FROM DISCUSSUSER ORDER BY USERID;"));
    Reopen();

    // The group comes before its members, because loading members for a group the model lacks
    // returns false.
    ASSERT_TRUE(LoadDiscussGroupFromTable(kDiscussGroupTable, kGroup));
    const CDiscussGroup* pGroup = Relation().GetDiscussGroup(kGroup);
    ASSERT_NE(nullptr, pGroup);
    EXPECT_EQ(name, pGroup->m_name);
    EXPECT_EQ(4000000001u, pGroup->m_version);
    EXPECT_EQ(3u, pGroup->m_msgSetting);
    ASSERT_EQ(1u, Relation().GetLatestGroup().GetItems().size());
    // Compares pointers: the latest list must refer to the very group object in the relation
    // manager, not to a copy.
    EXPECT_EQ(pGroup, Relation().GetLatestGroup().GetItems().front().GetDiscussGroup());

    ASSERT_TRUE(LoadDiscussUsersFromTable(kDiscussUserTable, kGroup, true));
    EXPECT_EQ((std::map<uint32_t, uint32_t>{{10001, 1}, {10002, 2}, {kOwn, 1}}), Masks());
    EXPECT_STREQ("O'Brien", Relation().GetUser(10002)->m_nickName);  // from USER
    // The state comes from the main character prepared in SetUp.
    EXPECT_EQ(IMSTATE_BUSY, Relation().GetUser(kOwn)->m_state);
}

TEST_F(DiscussGroupTableTest, WithoutAddAllOnlyPresentMembersAreRefreshed)
{
    Relation().AddDiscussGroup(kGroup, "talk");
    AddMember(10001, 1);
    AddMember(10002, 2);
    Save(kGroup, true);
    Reopen();

    Relation().AddDiscussGroup(kGroup, "talk");
    // The model holds 10002 alone, without its stored mask. The load brings that mask, 2, to
    // 10002, skips the row of 10001, and adds the own user with mask 0, for whom no row was saved.
    Relation().AddUserToDiscussGroup(10002, kGroup);
    ASSERT_TRUE(LoadDiscussUsersFromTable(kDiscussUserTable, kGroup, false));
    // 10001 left meanwhile: ignored, his row stays; the own user joins.
    EXPECT_EQ((std::map<uint32_t, uint32_t>{{10002, 2}, {kOwn, 0}}), Masks());
    // Ignoring the row also means that no user object is created for it.
    EXPECT_EQ(nullptr, Relation().GetUser(10001));
    EXPECT_EQ(2u, Stored("SELECT * FROM DISCUSSUSER;").size());
}

TEST_F(DiscussGroupTableTest, TheOwnUserJoinsAlsoWhenNoMemberRowIsStored)
{
    Relation().AddDiscussGroup(kGroup, "talk");
    // Writes the group's row but no member row, as the group is still empty.
    Save(kGroup, true);
    Reopen();
    Relation().AddDiscussGroup(kGroup, "talk");
    // False says that no member row was found. The own user has joined all the same, so the result
    // must not be read as "nothing changed".
    EXPECT_FALSE(LoadDiscussUsersFromTable(kDiscussUserTable, kGroup, true));
    EXPECT_TRUE(Relation().IsUserInDiscussGroup(kOwn, kGroup));
    EXPECT_FALSE(LoadDiscussUsersFromTable(kDiscussUserTable, 60009, true));  // no such group
}

TEST_F(DiscussGroupTableTest, SavesRewriteMembersAndUpdateTheOneGroupRow)
{
    Relation().AddDiscussGroup(kGroup, "first");
    AddMember(10001, 1);
    AddMember(10002, 1);
    Save(kGroup, true);
    Relation().DelUserFromDiscussGroup(10001, kGroup);
    Relation().GetDiscussGroup(kGroup)->m_version = 8;
    appCopyText(Relation().GetDiscussGroup(kGroup)->m_name, "it's new");
    Save(kGroup, true);
    // A save with members replaces the stored list: the row of 10001, written by the first save,
    // is gone.
    EXPECT_EQ((Rows{{"10002"}}), Stored("SELECT USERID FROM DISCUSSUSER;"));
    EXPECT_EQ((Rows{{"60001", "it's new", "8", "1"}}), Stored("SELECT * FROM DISCUSSGROUP;"));

    // One member's row, then the group's; strangers to the group change nothing.
    Relation().GetDiscussGroup(kGroup)->m_members[10002].dwMask = 2;
    AddMember(10003, 1);
    // Four cases follow: a row that changes, a member without a row yet, a user outside the group,
    // and a group the model does not know. The first two leave a row, the others nothing.
    SaveDiscussGroupUserToTables(kDiscussGroupTable, kDiscussUserTable, kUserTable, kGroup, 10002);
    SaveDiscussGroupUserToTables(kDiscussGroupTable, kDiscussUserTable, kUserTable, kGroup, 10003);
    SaveDiscussGroupUserToTables(kDiscussGroupTable, kDiscussUserTable, kUserTable, kGroup, 10009);
    SaveDiscussGroupUserToTables(kDiscussGroupTable, kDiscussUserTable, kUserTable, 60009, 10002);
    Save(60009, true);
    EXPECT_EQ((Rows{{"10002", "2"}, {"10003", "1"}}), Stored("SELECT USERID, USERMASK FROM DISCUSSUSER ORDER BY USERID;"));
    // Repeated saves update the group's row in place, and the unknown group 60009 has not added
    // one.
    EXPECT_EQ(1u, Stored("SELECT * FROM DISCUSSGROUP;").size());
}

class FlockTableTest : public CContactTest {
protected:
    void Save(uint32_t dwFlockID, bool bWithMembers)
    {
        SaveFlockToTables(kFlockTable, kFlockUserTable, kUserTable, dwFlockID, bWithMembers);
    }
    // With bPresent true the member's row is written from the model; with false it is removed,
    // whether or not the model still lists the member.
    void SaveMember(uint32_t dwUserID, bool bPresent)
    {
        SaveFlockUserToTables(kFlockTable, kFlockUserTable, kUserTable, kFlock, dwUserID, bPresent);
    }
    // The load takes the member table before the flock table, the reverse of the saves. Keep the
    // order in mind when copying a call.
    bool Load(uint32_t dwFlockID) { return LoadFlockFromTables(kFlockUserTable, kFlockTable, dwFlockID); }
    void AddMember(uint32_t dwUserID, uint32_t dwMask, const std::string& card, uint32_t dwFlagBits)
    {
        Relation().AddUserToFlock(kFlock, dwUserID, dwMask, card.c_str(), false);
        // AddUserToFlock gets no flag bits, so they are set on the member once it exists.
        Relation().GetFlock(kFlock)->GetMember(dwUserID)->dwFlagBits = dwFlagBits;
    }

    // A plain copy of the compared fields. Its operator== lets whole member maps be compared,
    // including one taken before Reopen.
    struct stMember {
        std::string card;
        uint32_t dwMask;
        uint32_t dwFlagBits;
        bool operator==(const stMember& o) const { return card == o.card && dwMask == o.dwMask && dwFlagBits == o.dwFlagBits; }
    };
    std::map<uint32_t, stMember> Members()
    {
        std::map<uint32_t, stMember> out;
        for (const auto& entry : Relation().GetFlock(kFlock)->GetMembers())
            out[entry.first] = {entry.second.szCardName, entry.second.dwMask, entry.second.dwFlagBits};
        return out;
    }
};

TEST_F(FlockTableTest, AFlockAndItsMembersComeBack)
{
    // Longer than m_name can keep: with two bytes per Chinese character it is 9 + 24 = 33 bytes,
    // and 32 survive.
    const std::string name = Ansi(L"公会'一团") + std::string(24, 'f');
    Relation().AddFlock(kFlock, name.c_str());
    CFlock& flock = *Relation().GetFlock(kFlock);
    flock.m_version = 12;
    flock.m_msgSetting = 4000000002u;
    AddMember(10001, FLOCKMASK_CREATOR, Ansi(L"团长") + "'s", 6);
    // The two quotes in a row are part of the card name. Both must come back, so escaping may not
    // take them for an already escaped one.
    AddMember(10002, FLOCKMASK_ADMIN, "it''s", 1);
    AddMember(10003, 0, "", 0);
    appCopyText(Relation().GetUser(10003)->m_nickName, "member three");
    // Taken before Reopen, since the members it was built from do not outlive it.
    const auto members = Members();
    Relation().AddToLatest(LATEST_KIND_FLOCK, kFlock);
    Save(kFlock, true);
    SaveUsersToTable(kUserTable);
    SaveLatestToTable(kLatestTable);
    EXPECT_EQ((Rows{{"70001", "integer", "12", "text", "4000000002"}}),
              Stored("SELECT FLOCKID, typeof(FLOCKID), VERSION, typeof(VERSION), MSGTYPE FROM FLOCK;"));
    EXPECT_EQ((Rows{{"10002", "integer", "it''s", "2", "text", "1", "text"}}),
              Stored("SELECT USERID, typeof(USERID), USERNAME, USERMASK, typeof(USERMASK), FLAGBIT, typeof(FLAGBIT) FROM FLOCKUSER "
                     "WHERE USERID=10002;"));
    Reopen();

    ASSERT_TRUE(Load(kFlock));
    const CFlock* pFlock = Relation().GetFlock(kFlock);
    ASSERT_NE(nullptr, pFlock);
    EXPECT_EQ(32u, strlen(pFlock->m_name));
    EXPECT_EQ(name.substr(0, 32), pFlock->m_name);
    EXPECT_EQ(12u, pFlock->m_version);
    EXPECT_EQ(4000000002u, pFlock->m_msgSetting);
    EXPECT_EQ(members, Members());
    EXPECT_STREQ("member three", Relation().GetUser(10003)->m_nickName);
    EXPECT_EQ(1, Relation().GetUser(10003)->m_infoLoaded);
    ASSERT_EQ(1u, Relation().GetLatestGroup().GetItems().size());
    EXPECT_EQ(pFlock, Relation().GetLatestGroup().GetItems().front().GetFlock());
}

TEST_F(FlockTableTest, AFlockWithoutStoredMembersAsksTheServer)
{
    Relation().AddFlock(kFlock, "quiet");
    Relation().GetFlock(kFlock)->m_version = 5;
    Save(kFlock, true);
    Reopen();
    // False although the flock's own row was loaded, as the next checks show: the result depends
    // on member rows being found.
    EXPECT_FALSE(Load(kFlock));
    ASSERT_NE(nullptr, Relation().GetFlock(kFlock));
    EXPECT_STREQ("quiet", Relation().GetFlock(kFlock)->m_name);
    EXPECT_EQ(5u, Relation().GetFlock(kFlock)->m_version);
    // An unknown flock gives false as well. What distinguishes the two cases is whether GetFlock
    // finds it afterwards.
    EXPECT_FALSE(Load(70009));
    EXPECT_EQ(nullptr, Relation().GetFlock(70009));
}

TEST_F(FlockTableTest, StoredFlagBitsReachMembersTheModelHeldAlready)
{
    Relation().AddFlock(kFlock, "flock");
    AddMember(10001, 0, "card", 5);
    Save(kFlock, true);
    Reopen();
    Relation().AddFlock(kFlock, "flock");
    // The model holds 2 and the table 5. The load must replace the value: combining the bits would
    // give 7.
    AddMember(10001, 0, "card", 2);
    ASSERT_TRUE(Load(kFlock));
    EXPECT_EQ(5u, Relation().GetFlock(kFlock)->GetMember(10001)->dwFlagBits);
}

TEST_F(FlockTableTest, MemberSavesAddChangeAndRemoveRowsAndUpdateTheOneFlockRow)
{
    Relation().AddFlock(kFlock, "first");
    AddMember(10001, 0, "one", 0);
    AddMember(10002, 0, "two", 0);
    Save(kFlock, true);

    CFlock& flock = *Relation().GetFlock(kFlock);
    flock.m_version = 2;
    flock.SetUserName(10002, "two'");
    flock.SetUserMask(10002, FLOCKMASK_ADMIN);
    // Writes the row of 10002 with its new name and mask; the row of 10001 stays as the full save
    // left it.
    SaveMember(10002, true);
    AddMember(10003, 0, "three", 4);
    SaveMember(10003, true);
    SaveMember(10009, true);  // not a member: nothing
    EXPECT_EQ((Rows{{"10001", "one", "0", "0"}, {"10002", "two'", "2", "0"}, {"10003", "three", "0", "4"}}),
              Stored("SELECT USERID, USERNAME, USERMASK, FLAGBIT FROM FLOCKUSER ORDER BY USERID;"));

    appCopyText(flock.m_name, "second");
    flock.m_version = 3;
    // Removes the row though 10001 is still a member in the model. The same call also carries the
    // flock's new name and version into its row.
    SaveMember(10001, false);
    EXPECT_EQ((Rows{{"10002"}, {"10003"}}), Stored("SELECT USERID FROM FLOCKUSER ORDER BY USERID;"));
    EXPECT_EQ((Rows{{"70001", "second", "3", "0"}}), Stored("SELECT * FROM FLOCK;"));

    // Saving with the members writes the model's list: who left is gone.
    Relation().DelUserFromFlock(10003, kFlock);
    // The model decides now: 10001 never left it and gets its row back, while 10003 loses his.
    Save(kFlock, true);
    EXPECT_EQ((Rows{{"10001"}, {"10002"}}), Stored("SELECT USERID FROM FLOCKUSER ORDER BY USERID;"));
    EXPECT_EQ(1u, Stored("SELECT * FROM FLOCK;").size());
}

} // namespace
