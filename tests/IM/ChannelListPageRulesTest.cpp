// The list pages' rules: the greying of menu 359 on the main channel's and
// a sub-channel's manager page and of menu 503 on the member page, for the
// user as owner, general manager, super manager and hall manager; the order
// of two rows with ties reversed. Greying is only what the
// user sees: the server still decides every request.
#include "IM/VoiceChannel/Panes/ChannelLeftPaneIds.h"
#include "IM/VoiceChannel/Settings/ChannelListPageRules.h"
#include "IM/VoiceChannel/Tree/MemberTreeMenuIds.h"

#include <gtest/gtest.h>

namespace {
// Two different ids are enough: a row with kMe is the user's own, where the tables expect
// everything but locate to be grey.
const uint32_t kMe = 500, kOther = 600;

// Builds the logged-on user with just the two values the cases vary, the channel role and the
// staff rank.
ChannelMember Me(uint8_t byPower, uint8_t byStaff)
{
    return ChannelMember(kMe, "me", 1, 0, 0, byPower, byStaff);
}

// The target keeps the address of me, not a copy, so the member must live until the look has been
// computed.
stListMenuTarget Target(const ChannelMember& me, uint32_t dwUser, uint8_t byRole, bool bPresent)
{
    stListMenuTarget t;
    t.pMe = &me;
    t.dwUserID = dwUser;
    t.byRole = byRole;
    t.bPresent = bPresent;
    return t;
}

// One table row: who the user is, which row was clicked, and the seven items expected. The last
// two flags have no fixed meaning; the kRevokes of the running test names them.
struct stCase {
    const char* pszName;
    uint8_t byMyPower;
    uint8_t byMyStaff;
    uint32_t dwRowUser;
    uint8_t byRowRole;
    bool bPresent;
    // Whisper, conversation, add friend, information, locate, then the
    // menu's revoke items in the order of kRevokes.
    bool enabled[7];
};

// The order must match enabled[0] to enabled[4], since Check pairs the two by index.
const unsigned kContacts[5] = {ID_MEMBER_SECRET_CHAT, ID_MEMBER_CONVERSATION, ID_MANAGER_ADD_FRIEND, ID_MEMBER_INFO, ID_MANAGER_LOCATE};

// Uses EXPECT rather than ASSERT, so one wrong item does not hide the others; the case name in the
// message tells the table rows apart.
void Check(const stCase& c, const stMenuLook& look, const unsigned (&revokes)[2])
{
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(c.enabled[i], look.IsEnabled(kContacts[i])) << c.pszName << ", item " << kContacts[i];
    // The revoke flags start at index 5, behind the five contact items.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(c.enabled[5 + i], look.IsEnabled(revokes[i])) << c.pszName << ", item " << revokes[i];
}

// Rank decides here: a general manager can revoke a hall manager but not another general manager,
// and a super manager revokes like the owner even as a visitor. Absence greys whisper and locate
// but leaves the revoke item open.
TEST(ChannelListPageRules, TheMainManagerPageRevokesByTheUsersRole)
{
    const stCase kCases[] = {
        {"owner over a general manager", POWER_OWNER, STAFF_NONE, kOther, POWER_GENERAL_MANAGER, true, {1, 1, 1, 1, 1, 1, 0}},
        {"owner over a hall manager", POWER_OWNER, STAFF_NONE, kOther, POWER_HALL_MANAGER, true, {1, 1, 1, 1, 1, 0, 1}},
        {"owner over himself", POWER_OWNER, STAFF_NONE, kMe, POWER_OWNER, true, {0, 0, 0, 0, 1, 0, 0}},
        {"general manager over a general manager", POWER_GENERAL_MANAGER, STAFF_NONE, kOther, POWER_GENERAL_MANAGER, true,
         {1, 1, 1, 1, 1, 0, 0}},
        {"general manager over a hall manager", POWER_GENERAL_MANAGER, STAFF_NONE, kOther, POWER_HALL_MANAGER, true,
         {1, 1, 1, 1, 1, 0, 1}},
        {"general manager over himself", POWER_GENERAL_MANAGER, STAFF_NONE, kMe, POWER_GENERAL_MANAGER, true, {0, 0, 0, 0, 1, 0, 0}},
        {"super manager visitor over a general manager", POWER_VISITOR, STAFF_SUPER_ADMIN, kOther, POWER_GENERAL_MANAGER, true,
         {1, 1, 1, 1, 1, 1, 0}},
        {"super manager visitor over a hall manager", POWER_VISITOR, STAFF_SUPER_ADMIN, kOther, POWER_HALL_MANAGER, true,
         {1, 1, 1, 1, 1, 0, 1}},
        {"hall manager over a hall manager", POWER_HALL_MANAGER, STAFF_NONE, kOther, POWER_HALL_MANAGER, true, {1, 1, 1, 1, 1, 0, 0}},
        {"hall manager over the owner", POWER_HALL_MANAGER, STAFF_NONE, kOther, POWER_OWNER, true, {1, 1, 1, 1, 1, 0, 0}},
        {"owner over an absent general manager", POWER_OWNER, STAFF_NONE, kOther, POWER_GENERAL_MANAGER, false,
         {0, 1, 1, 1, 0, 1, 0}},
    };
    // Gives flags 5 and 6 their meaning: {.., 1, 0} is a general manager's row, {.., 0, 1} a hall
    // manager's.
    const unsigned kRevokes[2] = {ID_MEMBER_REVOKE_GENERAL, ID_MEMBER_REVOKE_HALL_MANAGER};
    for (const stCase& c : kCases) {
        // A named local, because the target points to it while the look is built.
        const ChannelMember me = Me(c.byMyPower, c.byMyStaff);
        const stMenuLook look = ManagerPageMenuLook(Target(me, c.dwRowUser, c.byRowRole, c.bPresent));
        Check(c, look, kRevokes);
        // The table has room for two revoke items, so the third one of this menu is checked apart.
        EXPECT_FALSE(look.IsEnabled(ID_MEMBER_REVOKE_SUB_MANAGER)) << c.pszName << ": the main page never revokes a sub-channel manager";
    }
}

// The sub-channel page asks the user's entry in the parent channel.
TEST(ChannelListPageRules, TheSubManagerPageRevokesByTheParentEntry)
{
    // Adds the role in the parent channel, which a plain stCase cannot hold.
    struct stSubCase {
        stCase c;
        int nParentRole;  // 0: none
    };
    // Staff rank does not count on this page: the super manager without a parent entry gets no
    // revoke item, though the main page gives him one.
    const stSubCase kCases[] = {
        {{"owner of the parent", POWER_OWNER, STAFF_NONE, kOther, POWER_SUB_MANAGER, true, {1, 1, 1, 1, 1, 1, 0}}, POWER_OWNER},
        {{"general manager of the parent", POWER_GENERAL_MANAGER, STAFF_NONE, kOther, POWER_SUB_MANAGER, true, {1, 1, 1, 1, 1, 1, 0}},
         POWER_GENERAL_MANAGER},
        {{"hall manager of the parent", POWER_HALL_MANAGER, STAFF_NONE, kOther, POWER_SUB_MANAGER, true, {1, 1, 1, 1, 1, 0, 0}},
         POWER_HALL_MANAGER},
        {{"super manager without a parent entry", POWER_VISITOR, STAFF_SUPER_ADMIN, kOther, POWER_SUB_MANAGER, true,
          {1, 1, 1, 1, 1, 0, 0}},
         0},
        {{"manager of the parent over himself", POWER_SUB_MANAGER, STAFF_NONE, kMe, POWER_SUB_MANAGER, true, {0, 0, 0, 0, 1, 0, 0}},
         POWER_SUB_MANAGER},
        {{"owner over an absent manager", POWER_OWNER, STAFF_NONE, kOther, POWER_SUB_MANAGER, false, {0, 1, 1, 1, 0, 1, 0}},
         POWER_OWNER},
    };
    // The second item belongs to the main channel, so flag 6 is 0 in each of these cases.
    const unsigned kRevokes[2] = {ID_MEMBER_REVOKE_SUB_MANAGER, ID_MEMBER_REVOKE_GENERAL};
    for (const stSubCase& s : kCases) {
        const ChannelMember me = Me(s.c.byMyPower, s.c.byMyStaff);
        // The role needs an address to be passed on. A case value of 0 becomes a null pointer,
        // which means no entry, not a role numbered 0.
        const uint8_t byParent = static_cast<uint8_t>(s.nParentRole);
        const stMenuLook look = SubManagerPageMenuLook(Target(me, s.c.dwRowUser, s.c.byRowRole, s.c.bPresent), s.nParentRole ? &byParent : nullptr);
        Check(s.c, look, kRevokes);
        EXPECT_FALSE(look.IsEnabled(ID_MEMBER_REVOKE_HALL_MANAGER)) << s.c.pszName;
    }
}

// Here a super manager gets neither revoke item, unlike on the main manager page. The item must
// also fit the row: a member row opens the first, a guest row the second, a hall manager row none.
TEST(ChannelListPageRules, TheMemberPageRevokesMembershipsAndGuestsForOwnersAndGeneralManagers)
{
    const stCase kCases[] = {
        {"owner over a member", POWER_OWNER, STAFF_NONE, kOther, POWER_MEMBER, true, {1, 1, 1, 1, 1, 1, 0}},
        {"owner over a guest", POWER_OWNER, STAFF_NONE, kOther, POWER_GUEST, true, {1, 1, 1, 1, 1, 0, 1}},
        {"general manager over a member", POWER_GENERAL_MANAGER, STAFF_NONE, kOther, POWER_MEMBER, true, {1, 1, 1, 1, 1, 1, 0}},
        {"general manager over a guest", POWER_GENERAL_MANAGER, STAFF_NONE, kOther, POWER_GUEST, true, {1, 1, 1, 1, 1, 0, 1}},
        {"general manager over a hall manager", POWER_GENERAL_MANAGER, STAFF_NONE, kOther, POWER_HALL_MANAGER, true,
         {1, 1, 1, 1, 1, 0, 0}},
        {"general manager over himself", POWER_GENERAL_MANAGER, STAFF_NONE, kMe, POWER_MEMBER, true, {0, 0, 0, 0, 1, 0, 0}},
        {"super manager visitor over a member", POWER_VISITOR, STAFF_SUPER_ADMIN, kOther, POWER_MEMBER, true, {1, 1, 1, 1, 1, 0, 0}},
        {"hall manager over a member", POWER_HALL_MANAGER, STAFF_NONE, kOther, POWER_MEMBER, true, {1, 1, 1, 1, 1, 0, 0}},
        {"owner over an absent guest", POWER_OWNER, STAFF_NONE, kOther, POWER_GUEST, false, {0, 1, 1, 1, 0, 0, 1}},
    };
    // Flag 5 is the membership item, flag 6 the guest item.
    const unsigned kRevokes[2] = {ID_VIP_REVOKE_MEMBER, ID_VIP_REVOKE_GUEST};
    for (const stCase& c : kCases) {
        const ChannelMember me = Me(c.byMyPower, c.byMyStaff);
        Check(c, MemberPageMenuLook(Target(me, c.dwRowUser, c.byRowRole, c.bPresent)), kRevokes);
    }
}

// The key result is reduced to its sign and flipped for a descending sort. With equal keys the
// tops decide in both directions: 0 over 18 gives 1, so the upper row goes after.
TEST(ChannelListPageRules, EqualKeysSortTheUpperRowAfterInBothDirections)
{
    // In {-5, true, 0, 18, -1} the tops alone would give 1, which shows that the key comes first.
    // Equal tops, 18 and 18, give 0.
    const struct {
        int nKeys;
        bool bAscending;
        int nTopA, nTopB;
        int nExpected;
    } kCases[] = {
        {-5, true, 0, 18, -1}, {3, true, 0, 18, 1}, {-5, false, 0, 18, 1}, {3, false, 36, 0, -1},
        {0, true, 0, 18, 1},   {0, false, 0, 18, 1}, {0, true, 36, 18, -1}, {0, false, 18, 18, 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.nExpected, CompareListRows(c.nKeys, c.bAscending, c.nTopA, c.nTopB))
            << c.nKeys << (c.bAscending ? " up " : " down ") << c.nTopA << "/" << c.nTopB;
}
} // namespace
