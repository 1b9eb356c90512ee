/*
 * Checks the data kept for a person and for the logged-on user: display names, current channel,
 * own faces and their groups, face maps, quick faces and custom heads. Faces refer to groups, and
 * quick faces refer to own faces, by position in fixed tables, so each delete or swap must also
 * correct the references to what moved. Many tests try the first position past the end or a text
 * longer than its field. A fixture supplies groups already filled with faces for the tests on
 * deleting and moving.
 */
#include "IMBaseLib/MainCharBase.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// Turns a wide literal into the narrow bytes that the person fields hold, so expected names can be
// written as readable text.
std::string Oem(const wchar_t* pszText)
{
    return appWideToAnsi(pszText, 1);
}
} // namespace

TEST(Person, FreshPersonIsOfflineWithHeadAndLevelOne)
{
    CIMUser user(42);
    EXPECT_EQ(42u, user.m_id);
    EXPECT_EQ(IMSTATE_OFFLINE, user.m_state);
    EXPECT_EQ(0, user.m_prevState);
    EXPECT_EQ(1u, user.m_headNumber);
    EXPECT_EQ(0, user.m_headType);
    EXPECT_EQ(1, user.m_info.wLevel);
    EXPECT_EQ(0u, user.m_refCount);
    EXPECT_EQ(0u, user.m_guildID);
    EXPECT_FALSE(user.m_msgIndex.IsLoaded());

    user.m_info.wLevel = 30;
    strcpy(user.m_info.szCity, "Xi'an");
    // A reset returns to the starting values and not to plain zeros: the level goes back to 1
    // while the city is emptied.
    user.ResetInfo();
    EXPECT_EQ(1, user.m_info.wLevel);
    EXPECT_STREQ("", user.m_info.szCity);

    // Head number 0 is not accepted as a value; the number stays at least 1.
    user.SetHeadNumber(0);
    EXPECT_EQ(1u, user.m_headNumber);
}

// The first non-empty text wins, in the order remark, nickname, id. The id must print as unsigned:
// 3000000000 read as a signed 32-bit value would show as -1294967296.
TEST(Person, ShowAccountPrefersRemarkThenNicknameThenId)
{
    struct Case {
        const char* name;
        const char* remark;
        const char* nick;
        uint32_t id;
        const char* shown;
    };
    const Case kCases[] = {
        {"id only", "", "", 123, "123"},
        {"nickname", "", "wolf", 123, "wolf"},
        {"remark wins", "old friend", "wolf", 123, "old friend"},
        {"ids above 2^31 stay unsigned", "", "", 3000000000u, "3000000000"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CIMUser user(c.id);
        strcpy(user.m_remarkName, c.remark);
        strcpy(user.m_nickName, c.nick);
        EXPECT_EQ(c.shown, user.GetShowAccount());
        // Asks again through the base type, since code that holds only a base reference must get
        // the same name.
        const CCharBase& asPerson = user;
        EXPECT_EQ(c.shown, asPerson.GetShowAccount());
    }
}

TEST(Person, ShowAccountWideConvertsFromTheSystemCodePage)
{
    CIMUser user(7);
    strcpy(user.m_nickName, Oem(L"小明").c_str());
    EXPECT_EQ(L"小明", user.GetShowAccountW());
}

// A non-zero id changes the channel and leaves the channel value alone, while id 0 clears id,
// value and name together. The name field holds 40 bytes, so 50 letters are cut to 40.
TEST(Person, CurrentChannelKeepsAtMostFortyBytesOfItsNameAndClearsWithIdZero)
{
    CIMUser user(42);
    EXPECT_EQ(0u, user.m_curChannelID);
    user.m_curChannelValue = 9;
    const std::string longName(50, 'n');
    // The id is larger than 32 bits can hold, so a narrowing anywhere on the way would change it.
    user.SetCurrentChannel(longName.c_str(), 300000000001ull);
    EXPECT_EQ(300000000001ull, user.m_curChannelID);
    EXPECT_EQ(std::string(40, 'n'), user.m_curChannelName);
    user.SetCurrentChannel(nullptr, 7);
    EXPECT_EQ(7u, user.m_curChannelID);
    EXPECT_EQ(std::string(40, 'n'), user.m_curChannelName) << "no name given keeps the name";
    EXPECT_EQ(9u, user.m_curChannelValue);
    user.SetCurrentChannel("", 0);
    EXPECT_EQ(0u, user.m_curChannelID);
    EXPECT_EQ(0u, user.m_curChannelValue);
    EXPECT_STREQ("", user.m_curChannelName);
}

// The user's own name is the nickname, or the id when that is empty. The token is above 2^31 to
// check that it prints as unsigned; its ten digits and the terminator fit the 16-byte buffer.
TEST(MainChar, OwnShowAccountHasNoRemarkAndReloginTextIsTheToken)
{
    CMainCharBase me;
    me.m_id = 10001;
    EXPECT_EQ("10001", me.GetShowAccount());
    strcpy(me.m_nickName, "me");
    EXPECT_EQ("me", me.GetShowAccount());

    me.SetLogonToken(4000000000u);
    char szText[16];
    me.GetReLoginIDText(szText, sizeof(szText));
    EXPECT_STREQ("4000000000", szText);
}

TEST(MainChar, ConstructionClearsOwnDataButTheVoiceChannelValue)
{
    CMainCharBase me;
    EXPECT_EQ(1000u, me.m_sysSet.voiceChannelSetExtra.dwValue);
    EXPECT_EQ(0u, me.m_sysSet.hotKeySet.dwNextMessageKey);
    EXPECT_EQ(0u, me.m_points);
    EXPECT_STREQ("", me.m_account);
    EXPECT_EQ(0u, me.GetUserFaceCount());
    EXPECT_EQ(0u, me.GetUserFaceGroupCount());
    EXPECT_TRUE(me.m_userDefHeadList.empty());
    // Each pair is the first number and the count of one face map: 0 to 94, 101 to 158 and 200 to
    // 251. Construction sets these ranges but leaves the indexes at 0 until ResetFaceMap fills
    // them.
    const stFaceMapRange kRanges[] = {{0, 95}, {101, 58}, {200, 52}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(kRanges[k].base, me.m_faceMap.range[k].base);
        EXPECT_EQ(kRanges[k].count, me.m_faceMap.range[k].count);
        EXPECT_EQ(0, me.m_faceMap.index[k][0]);
    }
}

// Names that differ only in their extension count as the same face, so smile.png is refused after
// smile.gif and the count stays at 1.
TEST(MainChar, OwnFacesRefuseTheSameStemAndThe841st)
{
    CMainCharBase me;
    EXPECT_EQ(USERFACE_ADD_OK, me.AddUserFace("smile.gif", "sm", 0));
    EXPECT_EQ(USERFACE_ADD_DUPLICATE, me.AddUserFace("smile.png", "x", 0));
    EXPECT_EQ(1u, me.GetUserFaceCount());

    // Starts at 1 because smile.gif already takes one place; the loop adds 839 more to reach the
    // limit of 840.
    for (int i = 1; i < USERFACE_MAX; ++i)
        ASSERT_EQ(USERFACE_ADD_OK, me.AddUserFace(("f" + std::to_string(i) + ".gif").c_str(), "", 0));
    EXPECT_EQ(840u, me.GetUserFaceCount());
    EXPECT_EQ(USERFACE_ADD_FULL, me.AddUserFace("new.gif", "", 0));
    EXPECT_EQ(840u, me.GetUserFaceCount());
    EXPECT_FALSE(me.HasUserFace("new.gif"));
}

// The whole part before the extension must match, so a longer or shorter name sharing a beginning
// is a different face. A name without an extension matches only its exact equal, not the same name
// with .gif added.
TEST(MainChar, SameStemRule)
{
    struct Case {
        const char* stored;
        const char* asked;
        bool has;
    };
    const Case kCases[] = {
        {"a.gif", "a.png", true},
        {"ab.gif", "a.gif", false},
        {"a.gif", "ab.gif", false},
        {"noext", "noext", true},   // equal names always match
        {"noext", "noext.gif", false},
        {"x.gif", "y.gif", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.asked);
        CMainCharBase me;
        ASSERT_EQ(USERFACE_ADD_OK, me.AddUserFace(c.stored, "", 0));
        EXPECT_EQ(c.has, me.HasUserFace(c.asked));
    }
}

// Names are cut to 40 bytes, which here also drops the extension, and extra texts to 6, so
// shortcut becomes shortc. Reading an index past the count gives an empty string and not a null
// pointer.
TEST(MainChar, OwnFaceTextsAreCutAndIndexesChecked)
{
    CMainCharBase me;
    std::string longName(60, 'n');
    me.AddUserFace((longName + ".gif").c_str(), "shortcut", 0);
    me.AddUserFace("b.gif", "b", 0);
    EXPECT_EQ(std::string(40, 'n'), me.GetUserFaceName(0));
    EXPECT_STREQ("shortc", me.GetUserFaceExtraText(0));
    EXPECT_STREQ("", me.GetUserFaceName(2));
    EXPECT_STREQ("", me.GetUserFaceExtraText(2));

    me.SwapUserFace(0, 1);
    EXPECT_STREQ("b.gif", me.GetUserFaceName(0));
    me.SwapUserFace(0, 2);  // out of range: nothing
    EXPECT_STREQ("b.gif", me.GetUserFaceName(0));

    EXPECT_FALSE(me.DeleteUserFace(2));
    EXPECT_EQ(2u, me.GetUserFaceCount());
    // Removes b.gif, which the swap had put first, so the long-named face moves down to index 0.
    EXPECT_TRUE(me.DeleteUserFace(0));
    EXPECT_EQ(1u, me.GetUserFaceCount());
    EXPECT_EQ(std::string(40, 'n'), me.GetUserFaceName(0));
}

// The counts are stored fields and may hold more than the tables do. Readers limit them, so 60000
// is taken as 840, and index 900 gives an empty name although it is below the stored count. Adding
// treats such a table as full and does not write behind it.
TEST(MainChar, CorruptStoredCountsNeverIndexPastTheTables)
{
    CMainCharBase me;
    me.m_userFace.count = 60000;
    me.m_userFaceGroup.count = 500;
    EXPECT_EQ(840u, me.GetUserFaceCount());
    EXPECT_STREQ("", me.GetUserFaceName(900));
    EXPECT_EQ(USERFACE_ADD_FULL, me.AddUserFace("a.gif", "", 0));
    EXPECT_EQ(FACEGROUP_FULL, me.AddUserFaceGroup("g"));
}

// Faces are added group by group, so group g owns the face indexes 2g and 2g + 1. The tests below
// rely on this order: face 0 is g0f0 and face 4 is g2f0.
class FaceGroups : public ::testing::Test {
protected:
    // Groups 0 to 4 with two faces each; face names tell their group.
    void SetUp() override
    {
        // Must come first, as it creates the default group 0; the groups added afterwards then
        // take positions 1 to 4.
        me.ResetUserFaceGroups();
        for (int g = 1; g <= 4; ++g)
            ASSERT_EQ(FACEGROUP_OK, me.AddUserFaceGroup(("group" + std::to_string(g)).c_str()));
        for (int g = 0; g <= 4; ++g) {
            for (int k = 0; k < 2; ++k) {
                std::string name = "g" + std::to_string(g) + "f" + std::to_string(k) + ".gif";
                ASSERT_EQ(USERFACE_ADD_OK, me.AddUserFace(name.c_str(), "", static_cast<uint8_t>(g)));
            }
        }
    }

    CMainCharBase me;
};

TEST_F(FaceGroups, ResetLeavesTheDefaultGroupAndAddsNumberByCount)
{
    CMainCharBase fresh;
    fresh.ResetUserFaceGroups();
    EXPECT_EQ(1u, fresh.GetUserFaceGroupCount());
    EXPECT_EQ(Oem(L"自定义"), fresh.m_userFaceGroup.groups[0].szName);
    EXPECT_EQ(FACEGROUP_OK, fresh.AddUserFaceGroup("mine"));
    // The number byte equals the group count before the add, so it matches the group's position.
    EXPECT_EQ(1, fresh.m_userFaceGroup.groups[1].number);
}

// The limit of six includes the default group, so the fixture's five leave room for one more.
TEST_F(FaceGroups, AddKeepsToSixGroupsAndUniqueNames)
{
    EXPECT_EQ(FACEGROUP_NAME_TAKEN, me.AddUserFaceGroup("group2"));
    EXPECT_EQ(FACEGROUP_OK, me.AddUserFaceGroup("group5"));
    EXPECT_EQ(6u, me.GetUserFaceGroupCount());
    EXPECT_EQ(FACEGROUP_FULL, me.AddUserFaceGroup("group6"));
    EXPECT_EQ(6u, me.GetUserFaceGroupCount());

    // The name is cut to its field, and so is the comparison.
    CMainCharBase other;
    other.ResetUserFaceGroups();
    EXPECT_EQ(FACEGROUP_OK, other.AddUserFaceGroup("abcdefghijklmnopqrst"));
    EXPECT_STREQ("abcdefghijklmnop", other.m_userFaceGroup.groups[1].szName);
    // Both names share their first 16 letters, which is all the field keeps. Comparing the uncut
    // text would let two groups with the same visible name in.
    EXPECT_EQ(FACEGROUP_NAME_TAKEN, other.AddUserFaceGroup("abcdefghijklmnopXYZ"));
}

// The check is against the current count of 5 and not the table size, so 5 is the first group
// refused as missing. Group 0 has its own result because its name is fixed.
TEST_F(FaceGroups, RenameRefusesTheDefaultAndMissingGroups)
{
    struct Case {
        uint32_t group;
        uint8_t result;
    };
    // Group 5 and 6 lie within the table but hold no group.
    const Case kCases[] = {{0, FACEGROUP_FIXED}, {3, FACEGROUP_OK}, {5, FACEGROUP_NO_GROUP},
                           {6, FACEGROUP_NO_GROUP}, {7, FACEGROUP_NO_GROUP}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(c.result, me.RenameUserFaceGroup(c.group, "renamed"));
    }
    EXPECT_EQ(Oem(L"自定义"), me.m_userFaceGroup.groups[0].szName);
    EXPECT_STREQ("renamed", me.m_userFaceGroup.groups[3].szName);
    EXPECT_STREQ("", me.m_userFaceGroup.groups[5].szName);
    EXPECT_EQ(5u, me.GetUserFaceGroupCount());
}

// Keys store face indexes, so they must be corrected whenever faces move. Deleting face 4 turns 5
// into 4 and 9 into 8, and the key on face 4 itself returns to its default, kind 0 with its own
// slot number 4. Swapping faces 0 and 2 then moves the first key from 0 to 2. The last slot has
// kind 0 and keeps 7, because its number does not mean an own face.
TEST_F(FaceGroups, HotKeysFollowTheirOwnFacesThroughDeletesAndSwaps)
{
    me.ResetQuickFaces();
    const uint32_t kOwnFaces[QUICKFACE_COUNT] = {0, 3, 5, 9, 4, 7};
    for (int i = 0; i < QUICKFACE_COUNT; ++i)
        me.m_quickFace[i] = {QUICKFACE_OWN, kOwnFaces[i], me.m_quickFace[i].key, 1};
    me.m_quickFace[5].kind = 0;  // a system face keeps its number
    ASSERT_TRUE(me.DeleteUserFace(4));
    me.SwapUserFace(0, 2);
    const stFaceHotKey kAfter[QUICKFACE_COUNT] = {{QUICKFACE_OWN, 2}, {QUICKFACE_OWN, 3}, {QUICKFACE_OWN, 4}, {QUICKFACE_OWN, 8}, {0, 4}, {0, 7}};
    for (int i = 0; i < QUICKFACE_COUNT; ++i) {
        EXPECT_EQ(kAfter[i].kind, me.m_quickFace[i].kind) << i;
        EXPECT_EQ(kAfter[i].value, me.m_quickFace[i].value) << i;
    }
    // A whole group going takes its faces' keys back to their defaults.
    me.m_quickFace[3] = {QUICKFACE_OWN, 8, me.m_quickFace[3].key, 1};
    ASSERT_EQ(FACEGROUP_OK, me.DeleteUserFaceGroup(4));
    EXPECT_EQ(0u, me.m_quickFace[3].kind);
    EXPECT_EQ(3u, me.m_quickFace[3].value);
}

// Deleting group 2 removes its two faces and moves groups 3 and 4 to positions 2 and 3. Number
// bytes and the group stored in each face must follow, or faces would show up under the wrong
// group.
TEST_F(FaceGroups, DeleteMovesLaterGroupsAndTheirFacesUp)
{
    ASSERT_EQ(FACEGROUP_OK, me.DeleteUserFaceGroup(2));
    ASSERT_EQ(4u, me.GetUserFaceGroupCount());
    const char* kNames[] = {nullptr, "group1", "group3", "group4"};
    for (uint8_t i = 1; i < 4; ++i) {
        EXPECT_STREQ(kNames[i], me.m_userFaceGroup.groups[i].szName);
        EXPECT_EQ(i, me.m_userFaceGroup.groups[i].number) << "number byte follows the position";
    }
    ASSERT_EQ(8u, me.GetUserFaceCount());
    for (size_t i = 0; i < me.GetUserFaceCount(); ++i) {
        std::string name = me.GetUserFaceName(i);
        // The digit after the g is the group the fixture put the face in, so the name tells where
        // it came from: a face from group 4 must now say 3.
        int oldGroup = name[1] - '0';
        EXPECT_NE(2, oldGroup);
        int expected = oldGroup > 2 ? oldGroup - 1 : oldGroup;
        EXPECT_EQ(expected, me.m_userFace.faces[i].group) << name;
    }

    // The next group gets a number no moved group carries.
    ASSERT_EQ(FACEGROUP_OK, me.AddUserFaceGroup("fresh"));
    for (uint8_t i = 0; i < 5; ++i)
        EXPECT_EQ(i, me.m_userFaceGroup.groups[i].number);
}

// The counts are checked after each refused call on the same object, so a change made by one row
// would also show in the rows after it.
TEST_F(FaceGroups, DeleteOfTheDefaultOrAMissingGroupChangesNothing)
{
    struct Case {
        uint32_t group;
        uint8_t result;
    };
    // 5 and 6 lie between the count and the limit: no real group may go.
    const Case kCases[] = {{0, FACEGROUP_FIXED}, {5, FACEGROUP_NO_GROUP}, {6, FACEGROUP_NO_GROUP},
                           {7, FACEGROUP_NO_GROUP}, {200, FACEGROUP_NO_GROUP}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(c.result, me.DeleteUserFaceGroup(c.group));
        EXPECT_EQ(5u, me.GetUserFaceGroupCount());
        EXPECT_EQ(10u, me.GetUserFaceCount());
        EXPECT_STREQ("group4", me.m_userFaceGroup.groups[4].szName);
    }
}

// Both arguments are checked against the current counts: group 5 and face 10 are each the first
// index past the end. A refused move leaves the face in the group it had.
TEST_F(FaceGroups, MoveFaceOnlyIntoAnExistingGroup)
{
    EXPECT_TRUE(me.MoveUserFace(0, 4));
    EXPECT_EQ(4, me.m_userFace.faces[0].group);
    EXPECT_FALSE(me.MoveUserFace(0, 5));
    EXPECT_FALSE(me.MoveUserFace(10, 1));
    EXPECT_EQ(4, me.m_userFace.faces[0].group);

    // A moved face goes with its new group.
    ASSERT_EQ(FACEGROUP_OK, me.DeleteUserFaceGroup(4));
    EXPECT_FALSE(me.HasUserFace("g0f0.gif"));
    EXPECT_EQ(7u, me.GetUserFaceCount());
}

// A number is valid from its map's base up to base plus count, exclusive: 101 plus 58 makes 158
// the last of map 1 and 159 the first outside. Anything else, or a kind above 2, gives -1. After a
// reset each number maps to itself and not to its offset, so the first entry of map 1 holds 101.
TEST(MainChar, FaceMapsLookUpByNumberWithinTheirRange)
{
    CMainCharBase me;
    for (uint32_t k = 0; k < 3; ++k)
        me.ResetFaceMap(k);
    struct Case {
        uint32_t number;
        uint32_t kind;
        int32_t index;
    };
    const Case kCases[] = {
        {0, 0, 0}, {94, 0, 94}, {95, 0, -1},
        {100, 1, -1}, {101, 1, 101}, {158, 1, 158}, {159, 1, -1},
        {200, 2, 200}, {251, 2, 251}, {252, 2, -1},
        {5, 3, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.number) + " kind " + std::to_string(c.kind));
        EXPECT_EQ(c.index, me.GetFaceMapIndex(c.number, c.kind));
    }
    EXPECT_EQ(nullptr, me.GetFaceMap(3));
    ASSERT_NE(nullptr, me.GetFaceMap(1));
    EXPECT_EQ(101, me.GetFaceMap(1)[0]);

    // Exchanges what the two numbers map to. If either is out of range the whole swap is dropped,
    // so 101 still gives 110 after the second call.
    me.SwapFaceMapIndex(101, 110, 1);
    EXPECT_EQ(110, me.GetFaceMapIndex(101, 1));
    EXPECT_EQ(101, me.GetFaceMapIndex(110, 1));
    me.SwapFaceMapIndex(101, 159, 1);  // 159 is outside: nothing
    EXPECT_EQ(110, me.GetFaceMapIndex(101, 1));
}

TEST(MainChar, QuickFacesAndHeadList)
{
    CMainCharBase me;
    me.ResetQuickFaces();
    const char kKeys[] = "123QWE";
    // Slot i starts with kind 0 and value i, the same state a key falls back to when its own face
    // is deleted.
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(0u, me.m_quickFace[i].kind);
        EXPECT_EQ(i, me.m_quickFace[i].value);
        EXPECT_EQ(kKeys[i], me.m_quickFace[i].key);
        EXPECT_EQ(1, me.m_quickFace[i].onOff);
    }

    // Adding keeps the order and skips a name already listed. Names compare by case, so A.zip is a
    // separate entry and remains when a.zip is deleted; deleting an unknown name changes nothing.
    me.AddUserDefHead("a.zip");
    me.AddUserDefHead("b.zip");
    me.AddUserDefHead("a.zip");
    me.AddUserDefHead("A.zip");
    EXPECT_EQ((std::vector<std::string>{"a.zip", "b.zip", "A.zip"}), me.m_userDefHeadList);
    me.DelUserDefHead("a.zip");
    me.DelUserDefHead("none.zip");
    EXPECT_EQ((std::vector<std::string>{"b.zip", "A.zip"}), me.m_userDefHeadList);
}
