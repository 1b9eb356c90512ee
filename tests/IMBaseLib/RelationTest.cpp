/*
 * Tests a relation model in which one user record is shared by friend groups, flocks, discussion
 * groups, a temporary chat and the latest contacts, and is forgotten once its last holder lets go.
 * Most tests drive a fresh CRelationManager from the fixture, then compare look-ups, reference
 * counts and list order with fixed expectations. ModelIsSound recounts the holders independently
 * of m_refCount, so a missed or doubled count shows up even when the look-ups still answer
 * correctly. The last two tests work without a manager, on users kept on the stack, to pin down
 * which operations count and which copies do not.
 */
#include "IMBaseLib/RelationManager.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {
const uint32_t kUser = 100;
const uint32_t kFlock = 500;
const uint32_t kDiscuss = 700;

// Walks every group entry that holds a user or an object and checks that it
// points at something the manager still owns, and that each user's count is
// the number of entries that hold him. Pointers are compared as addresses
// only, so a stale one is caught without being followed.
::testing::AssertionResult ModelIsSound(const CRelationManager& mgr)
{
    // Address of each listed user mapped to his id. Keeping the id lets the check below reject a
    // pointer that leads to a live user but is filed under another user's id.
    std::map<const void*, uint32_t> owned;
    for (const auto& entry : mgr.GetUserList())
        owned[&entry.second] = entry.first;
    std::map<uint32_t, uint32_t> held;
    std::string faults;
    // A pointer that fails the check is reported but not counted, so the held totals contain only
    // entries that lead to the right user.
    auto hold = [&](const CIMUser* p, uint32_t id, const std::string& where) {
        auto it = owned.find(p);
        if (it == owned.end() || it->second != id)
            faults += where + " holds a user the manager does not own; ";
        else
            ++held[id];
    };
    for (const auto& g : mgr.GetFriendGroups())
        for (const auto& u : g.second.GetUsers())
            hold(u.second, u.first, "friend group " + std::to_string(g.first));
    // These sets are filled while the groups are walked and must be complete before the latest
    // contacts are checked, since an entry there is judged by whether its address is in the
    // matching set.
    std::set<const void*> flocks, discusses, chats;
    for (const auto& f : mgr.GetFlocks()) {
        flocks.insert(&f.second);
        for (const auto& m : f.second.GetMembers())
            hold(m.second.pUser, m.first, "flock " + std::to_string(f.first));
    }
    for (const auto& d : mgr.GetDiscussGroups()) {
        discusses.insert(&d.second);
        for (const auto& m : d.second.GetMembers())
            hold(m.second.pUser, m.first, "discussion group " + std::to_string(d.first));
    }
    for (const auto& c : mgr.GetTempChatGroup().GetChats()) {
        chats.insert(&c.second);
        hold(c.second.pUser, c.first, "temporary chat");
    }
    // pObject has no type of its own; byKind decides what it points at. Only a user entry counts
    // as a hold on a user. An entry for a temporary chat is checked by the chat's address and adds
    // nothing, because the chat itself already holds the user.
    for (const stLatestItem& item : mgr.GetLatestGroup().GetItems()) {
        switch (item.byKind) {
        case LATEST_KIND_USER:
            hold(static_cast<const CIMUser*>(item.pObject), item.dwID, "latest contacts");
            break;
        case LATEST_KIND_DISCUSS:
            if (!discusses.count(item.pObject))
                faults += "latest contacts hold a discussion group that is gone; ";
            break;
        case LATEST_KIND_FLOCK:
            if (!flocks.count(item.pObject))
                faults += "latest contacts hold a flock that is gone; ";
            break;
        case LATEST_KIND_TEMPCHAT:
            if (!chats.count(item.pObject))
                faults += "latest contacts hold a temporary chat that is gone; ";
            break;
        }
    }
    // The index operator yields 0 for a user without any holder, so such a user passes here only
    // if his own count is 0 too. Whether he should still be listed at all is left to the tests
    // that call GetUser.
    for (const auto& entry : mgr.GetUserList()) {
        if (entry.second.m_refCount != held[entry.first])
            faults += "user " + std::to_string(entry.first) + " counts " + std::to_string(entry.second.m_refCount) +
                      " but is held " + std::to_string(held[entry.first]) + " times; ";
    }
    if (mgr.GetLatestGroup().GetItems().size() > CLatestGroup::kMaxItems)
        faults += "too many latest contacts; ";
    if (faults.empty())
        return ::testing::AssertionSuccess();
    // Faults are gathered rather than returned one at a time, so a single failure shows how a
    // wrong count and a stale pointer belong together.
    return ::testing::AssertionFailure() << faults;
}

// Gives each test its own manager and removes it afterwards, so groups, users and latest contacts
// cannot leak into the next test through the singleton.
class Relation : public ::testing::Test {
protected:
    void SetUp() override { m_pMgr = CRelationManager::NewInstance(); }
    void TearDown() override { CRelationManager::RemoveInstance(); }
    CRelationManager& Mgr() { return *m_pMgr; }

    // Lists the friend groups holding the user in the order the manager iterates them. The table
    // below compares whole vectors and expects ascending ids, such as 1 before 10.
    std::vector<uint16_t> GroupsOf(uint32_t dwUserID)
    {
        std::vector<uint16_t> ids;
        for (const auto& g : Mgr().GetFriendGroups())
            if (g.second.HasUser(dwUserID))
                ids.push_back(g.first);
        return ids;
    }

    // Not owned here: RemoveInstance ends the manager's life. Code that replaces the instance in
    // mid-test must set this pointer again before calling Mgr().
    CRelationManager* m_pMgr = nullptr;
};

// A step receives its manager as an argument instead of capturing one, because the table is built
// once while every case runs on a newly made manager.
typedef std::function<void(CRelationManager&)> Step;

// One row of the table: the steps to run, then whether the user is still known, how often he is
// held and which friend groups list him. The count is compared only when he is known, so rows that
// end with him forgotten carry 0 merely as a filler.
struct LifeCase {
    const char* name;
    std::vector<Step> steps;
    bool known;
    uint32_t count;
    std::vector<uint16_t> groups;
};

// The group id is captured by value, as the step runs long after this function has returned.
Step Friend(uint16_t g) { return [g](CRelationManager& m) { m.AddFriend(kUser, g, "group"); }; }
Step Unfriend(uint16_t g) { return [g](CRelationManager& m) { m.DelUserFromFriendGroup(kUser, g); }; }
// Brings its own flock, so it can start a case. Run twice, it repeats both AddFlock and
// AddUserToFlock, and the row using it that way expects the count to stay at 1.
Step JoinFlock()
{
    return [](CRelationManager& m) {
        m.AddFlock(kFlock, "flock");
        m.AddUserToFlock(kFlock, kUser, 0, "card", false);
    };
}
// The result of AddToLatest is dropped; a row notices an unexpected refusal only through the final
// count.
Step ToLatest() { return [](CRelationManager& m) { m.AddToLatest(LATEST_KIND_USER, kUser); }; }
} // namespace

TEST_F(Relation, ReferenceCountLifeOfAUser)
{
    // The counts follow from adding up holders. A flock member who is also a friend stands at 2
    // and falls to 1 when unfriended, so he stays known with no group. A friend in the latest
    // contacts also stands at 2, but losing his last friend group drops both holds and he is
    // forgotten. In the row "moved between groups" the target group 11 was never created, so the
    // move is refused and he remains in 1 and 10 with a count of 2.
    const LifeCase kCases[] = {
        {"added twice to one group", {Friend(1), Friend(1)}, true, 1, {1}},
        {"in two friend groups", {Friend(1), Friend(10)}, true, 2, {1, 10}},
        {"removed from his only group is forgotten", {Friend(1), Unfriend(1)}, false, 0, {}},
        {"removed while still a flock member", {JoinFlock(), Friend(1), Unfriend(1)}, true, 1, {}},
        {"removed from a group that never held him", {Friend(1), Unfriend(10)}, true, 1, {1}},
        {"leaving the last friend group also leaves the latest contacts",
         {Friend(1), ToLatest(), Unfriend(1)}, false, 0, {}},
        {"latest contacts keep a flock member after the flock is gone",
         {JoinFlock(), ToLatest(), [](CRelationManager& m) { m.DeleteFlock(kFlock); }}, true, 1, {}},
        {"moved to the black list from two groups",
         {Friend(1), Friend(10), [](CRelationManager& m) { m.MoveUserToBlackList(kUser); }}, true, 1, {3}},
        {"black-listed without being known", {[](CRelationManager& m) { m.MoveUserToBlackList(kUser); }}, true, 1, {3}},
        {"moved to the strangers", {Friend(1), Friend(10), [](CRelationManager& m) { m.MoveUserToStranger(kUser); }},
         true, 1, {2}},
        {"strangers move of an unknown id does nothing", {[](CRelationManager& m) { m.MoveUserToStranger(kUser); }},
         false, 0, {}},
        {"moved between groups", {Friend(1), Friend(10), [](CRelationManager& m) { m.MoveFriendUser(kUser, 10, 11); }},
         true, 2, {1, 10}},
        {"moved to a new group",
         {Friend(1), [](CRelationManager& m) { m.AddFriendGroup(10, "g"); m.MoveFriendUser(kUser, 1, 10); }}, true, 1,
         {10}},
        {"moved onto his own group stays", {Friend(1), [](CRelationManager& m) { m.MoveFriendUser(kUser, 1, 1); }},
         true, 1, {1}},
        {"copied to a second group",
         {Friend(1), [](CRelationManager& m) { m.AddFriendGroup(10, "g"); m.CopyFriendUser(kUser, 1, 10); }}, true, 2,
         {1, 10}},
        {"deleted while a flock member", {Friend(1), ToLatest(), JoinFlock(), [](CRelationManager& m) { m.DeleteUser(kUser); }},
         true, 1, {}},
        {"deleted outright", {Friend(1), Friend(10), ToLatest(), [](CRelationManager& m) { m.DeleteUser(kUser); }}, false,
         0, {}},
        {"flock member twice", {JoinFlock(), JoinFlock()}, true, 1, {}},
        {"flock deleted forgets him", {JoinFlock(), [](CRelationManager& m) { m.DeleteFlock(kFlock); }}, false, 0, {}},
        {"discussion group deleted forgets him",
         {[](CRelationManager& m) {
             // The second add must not count again. If it did, deleting the group would release
             // one hold of two and the user would stay known with a count of 1.
             m.AddDiscussGroup(kDiscuss, "talk");
             m.AddUserToDiscussGroup(kUser, kDiscuss);
             m.AddUserToDiscussGroup(kUser, kDiscuss);
             m.DeleteDiscussGroup(kDiscuss);
         }},
         false, 0, {}},
        {"temporary chat opened twice",
         {[](CRelationManager& m) {
             // Opening the chat again from another group reuses the one entry for this user, so he
             // is held once, not twice.
             m.AddUserToTempChat(kUser, kFlock, TEMPCHAT_FROM_FLOCK);
             m.AddUserToTempChat(kUser, kDiscuss, TEMPCHAT_FROM_DISCUSS);
         }},
         true, 1, {}},
        {"every kind of holder at once",
         {Friend(1), JoinFlock(), ToLatest(),
          [](CRelationManager& m) {
              // Friend group, flock, latest contacts, discussion group and temporary chat give 1 +
              // 1 + 1 + 1 + 1 = 5. The latest entry for the temporary chat, added last, leaves the
              // count unchanged.
              m.AddDiscussGroup(kDiscuss, "talk");
              m.AddUserToDiscussGroup(kUser, kDiscuss);
              m.AddUserToTempChat(kUser, kFlock, TEMPCHAT_FROM_FLOCK);
              m.AddToLatest(LATEST_KIND_TEMPCHAT, kUser);
          }},
         true, 5, {1}},
    };
    for (const LifeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Drops the manager left by SetUp or by the previous row, so every row starts from zero
        // users.
        CRelationManager::RemoveInstance();
        m_pMgr = CRelationManager::NewInstance();
        for (const Step& step : c.steps) {
            step(Mgr());
            // Checked after every step, so a failure points at the operation that broke the model
            // and not at the end of the sequence. A failed assertion here ends the whole test,
            // leaving the later rows unrun.
            ASSERT_TRUE(ModelIsSound(Mgr()));
        }
        CIMUser* pUser = Mgr().GetUser(kUser);
        EXPECT_EQ(c.known, pUser != nullptr);
        if (pUser) {
            EXPECT_EQ(c.count, pUser->m_refCount);
        }
        EXPECT_EQ(c.groups, GroupsOf(kUser));
    }
}

TEST_F(Relation, TheThirtyFirstLatestContactPushesOutTheOldest)
{
    // User 100 is held only by the latest contacts once his flock is gone.
    Mgr().AddFlock(kFlock, "flock");
    // The flock gives user 100 a count of 1 and the latest entry makes it 2. Deleting the flock
    // takes it back to 1, which leaves the latest contacts as his only holder.
    Mgr().AddUserToFlock(kFlock, kUser, 0, "", false);
    ASSERT_TRUE(Mgr().AddToLatest(LATEST_KIND_USER, kUser));
    Mgr().DeleteFlock(kFlock);
    // User 200 is also a friend.
    Mgr().AddFriend(200, 1, "");
    ASSERT_TRUE(Mgr().AddToLatest(LATEST_KIND_USER, 200));
    ASSERT_EQ(2u, Mgr().GetUser(200)->m_refCount);

    // 28 flocks fill the list to 30.
    for (uint32_t f = 1; f <= 28; ++f) {
        // The two users plus 28 flocks make exactly 30 entries. A full list must not push anything
        // out yet, which is why user 100 is expected to be known after this loop.
        Mgr().AddFlock(f, "f");
        ASSERT_TRUE(Mgr().AddToLatest(LATEST_KIND_FLOCK, f));
    }
    ASSERT_EQ(30u, Mgr().GetLatestGroup().GetItems().size());
    ASSERT_NE(nullptr, Mgr().GetUser(kUser));

    // The list would now hold 31 entries, so the oldest, user 100, goes. That was his last hold,
    // and he must vanish from the user list as well as from the latest contacts.
    Mgr().AddFlock(29, "f");
    ASSERT_TRUE(Mgr().AddToLatest(LATEST_KIND_FLOCK, 29));
    EXPECT_EQ(30u, Mgr().GetLatestGroup().GetItems().size());
    EXPECT_EQ(nullptr, Mgr().GetUser(kUser)) << "nothing holds the pushed-out user any more";
    EXPECT_EQ(nullptr, Mgr().GetLatestGroup().HasUser(kUser));
    EXPECT_TRUE(ModelIsSound(Mgr()));

    // Pushes out user 200, the next oldest. His count falls from 2 to 1 and he survives, in
    // contrast to user 100. The newest entry, flock 30, stands at the front.
    Mgr().AddFlock(30, "f");
    ASSERT_TRUE(Mgr().AddToLatest(LATEST_KIND_FLOCK, 30));
    ASSERT_NE(nullptr, Mgr().GetUser(200));
    EXPECT_EQ(1u, Mgr().GetUser(200)->m_refCount) << "the friend group still holds him";
    EXPECT_TRUE(ModelIsSound(Mgr()));
    EXPECT_EQ(30u, Mgr().GetLatestGroup().GetItems().front().dwID);
}

TEST_F(Relation, LatestContactsOrderAndRefusals)
{
    Mgr().AddFriend(kUser, 1, "");
    EXPECT_TRUE(Mgr().AddToLatest(LATEST_KIND_USER, kUser));
    // A refused repeat must not take a second hold: the friend group and the one latest entry
    // still make 2.
    EXPECT_FALSE(Mgr().AddToLatest(LATEST_KIND_USER, kUser)) << "already first";
    EXPECT_EQ(2u, Mgr().GetUser(kUser)->m_refCount);
    EXPECT_FALSE(Mgr().AddToLatest(LATEST_KIND_TEMPCHAT, kUser)) << "no temporary chat with him";
    EXPECT_FALSE(Mgr().AddToLatest(5, kUser));
    EXPECT_FALSE(Mgr().AddToLatest(LATEST_KIND_FLOCK, kFlock));

    Mgr().AddFlock(kFlock, "flock");
    // The same call was refused just above while the flock did not exist. It also moves the user
    // off the front, so adding him again now has an effect and returns true.
    EXPECT_TRUE(Mgr().AddToLatest(LATEST_KIND_FLOCK, kFlock));
    EXPECT_TRUE(Mgr().AddToLatest(LATEST_KIND_USER, kUser)) << "back to the front";
    const auto& items = Mgr().GetLatestGroup().GetItems();
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(kUser, items.front().dwID);
    // Successful additions take rising indexes from 30: the user got 30, the flock 31 and the
    // user's return to the front 32. The refused calls in between used up none.
    EXPECT_EQ(32, items.front().wIndex);
    EXPECT_EQ(2u, Mgr().GetUser(kUser)->m_refCount);

    // Removing the entry releases its hold once, from 2 to 1. The second removal finds nothing and
    // must leave the count alone.
    EXPECT_TRUE(Mgr().RemoveFromLatest(LATEST_KIND_USER, kUser));
    EXPECT_FALSE(Mgr().RemoveFromLatest(LATEST_KIND_USER, kUser));
    EXPECT_EQ(1u, Mgr().GetUser(kUser)->m_refCount);
    EXPECT_TRUE(ModelIsSound(Mgr()));
}

TEST_F(Relation, StoredLatestEntriesKeepDescendingIndexes)
{
    for (uint32_t id = 1; id <= 4; ++id)
        Mgr().AddFriend(id, 1, "");
    Mgr().AddToLatest(LATEST_KIND_USER, 4);  // new since logon: index 30
    // Entries are placed by index and not by the order of the calls. Indexes 30, 2, 1 and 0 belong
    // to users 4, 1, 2 and 3, which is the expected order.
    Mgr().AddToLatestByIndex(LATEST_KIND_USER, 2, 1);
    Mgr().AddToLatestByIndex(LATEST_KIND_USER, 1, 2);
    Mgr().AddToLatestByIndex(LATEST_KIND_USER, 3, 0);
    // Had index 5 been taken over, user 3 would have moved up to second place, behind user 4.
    Mgr().AddToLatestByIndex(LATEST_KIND_USER, 3, 5);  // already there
    std::vector<uint32_t> order;
    for (const stLatestItem& item : Mgr().GetLatestGroup().GetItems())
        order.push_back(item.dwID);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ((std::vector<uint32_t>{4, 1, 2, 3}), order);
    EXPECT_TRUE(ModelIsSound(Mgr()));
}

TEST_F(Relation, ErasedGroupsLeaveNoLatestEntryBehind)
{
    Mgr().AddFlock(kFlock, "flock");
    Mgr().AddDiscussGroup(kDiscuss, "talk");
    Mgr().AddUserToFlock(kFlock, kUser, 0, "", false);
    // The user is now held twice, by the flock and by the chat. The chat names the flock as its
    // origin but does not depend on it: deleting the flock leaves the chat and its latest entry in
    // place.
    Mgr().AddUserToTempChat(kUser, kFlock, TEMPCHAT_FROM_FLOCK);
    ASSERT_TRUE(Mgr().AddToLatest(LATEST_KIND_FLOCK, kFlock));
    ASSERT_TRUE(Mgr().AddToLatest(LATEST_KIND_DISCUSS, kDiscuss));
    ASSERT_TRUE(Mgr().AddToLatest(LATEST_KIND_TEMPCHAT, kUser));

    // Each deletion must also remove the group's own latest entry, taking the list from 3 to 2 and
    // then to 1. Otherwise pObject would keep the address of a destroyed group.
    Mgr().DeleteFlock(kFlock);
    EXPECT_TRUE(ModelIsSound(Mgr()));
    Mgr().DeleteDiscussGroup(kDiscuss);
    EXPECT_TRUE(ModelIsSound(Mgr()));
    ASSERT_EQ(1u, Mgr().GetLatestGroup().GetItems().size());
    EXPECT_EQ(LATEST_KIND_TEMPCHAT, Mgr().GetLatestGroup().GetItems().front().byKind);
    ASSERT_NE(nullptr, Mgr().GetUser(kUser));
    EXPECT_EQ(1u, Mgr().GetUser(kUser)->m_refCount) << "the temporary chat still holds him";
}

TEST_F(Relation, NewManagerHoldsTheThreeSystemGroups)
{
    const auto& groups = Mgr().GetFriendGroups();
    ASSERT_EQ(3u, groups.size());
    EXPECT_EQ(appWideToAnsi(L"我的好友", 1), groups.at(1).m_name);
    EXPECT_EQ(appWideToAnsi(L"陌生人", 1), groups.at(2).m_name);
    EXPECT_EQ(appWideToAnsi(L"黑名单", 1), groups.at(3).m_name);
    EXPECT_TRUE(Mgr().GetUserList().empty());
    EXPECT_EQ(m_pMgr, CRelationManager::GetSingleton());
}

TEST_F(Relation, CustomGroupsKeepDenseOrders)
{
    // Orders are handed out from 0 in the sequence of creation, whatever the ids are. The three
    // system groups take no part, so the custom count is 3 although six groups exist.
    Mgr().AddFriendGroup(12, "a");
    Mgr().AddFriendGroup(15, "b");
    Mgr().AddFriendGroup(30, "c");  // beyond the flagged ids, still ordered
    EXPECT_EQ(0, Mgr().GetFriendGroup(12)->m_order);
    EXPECT_EQ(1, Mgr().GetFriendGroup(15)->m_order);
    EXPECT_EQ(2, Mgr().GetFriendGroup(30)->m_order);
    EXPECT_TRUE(Mgr().IsCustomGroupUsed(12));
    EXPECT_FALSE(Mgr().IsCustomGroupUsed(30));
    EXPECT_EQ(3, Mgr().GetCustomGroupCount());

    // Adding an existing id renames the group. It keeps its order 1 and must not count as a new
    // group.
    Mgr().AddFriendGroup(15, "renamed");
    EXPECT_STREQ("renamed", Mgr().GetFriendGroup(15)->m_name);
    EXPECT_EQ(1, Mgr().GetFriendGroup(15)->m_order);

    // The two groups trade places and nothing shifts: 30 goes from 2 to 0, 12 from 0 to 2, and 15
    // keeps 1. Both the current and the wanted order must match a group, or the call changes
    // nothing.
    Mgr().ChangeFriendGroupOrder(30, 2, 0);
    EXPECT_EQ(0, Mgr().GetFriendGroup(30)->m_order);
    EXPECT_EQ(2, Mgr().GetFriendGroup(12)->m_order);
    Mgr().ChangeFriendGroupOrder(30, 1, 2);  // wrong current order
    Mgr().ChangeFriendGroupOrder(30, 0, 7);  // nobody has order 7
    EXPECT_EQ(0, Mgr().GetFriendGroup(30)->m_order);

    // Groups behind the deleted one move up by one to close the gap: 12 goes from 2 to 1 and 15
    // from 1 to 0. Deleting 12 afterwards leaves 15 at 0, since it was already in front.
    Mgr().DeleteFriendGroup(30);
    EXPECT_EQ(1, Mgr().GetFriendGroup(12)->m_order);
    EXPECT_EQ(0, Mgr().GetFriendGroup(15)->m_order);
    Mgr().DeleteFriendGroup(12);
    EXPECT_FALSE(Mgr().IsCustomGroupUsed(12));
    EXPECT_EQ(0, Mgr().GetFriendGroup(15)->m_order);
    EXPECT_EQ(1, Mgr().GetCustomGroupCount());
    Mgr().DeleteFriendGroup(99);
    EXPECT_EQ(1, Mgr().GetCustomGroupCount());
}

TEST_F(Relation, LookUpsTellFriendsFromStrangers)
{
    // A member of the stranger group is known and counts as being in the friend groups, yet
    // GetFriend does not return him. It does so once he is in group 11 as well.
    Mgr().AddUserToFriendGroup(RELATIONGROUPID_SYSTEM_STRANGER, kUser);
    EXPECT_EQ(nullptr, Mgr().GetFriend(kUser));
    EXPECT_NE(nullptr, Mgr().GetUser(kUser));
    EXPECT_TRUE(Mgr().IsInFriendGroups(kUser));
    EXPECT_EQ(RELATIONGROUPID_SYSTEM_STRANGER, Mgr().GetUserGroupID(kUser));
    EXPECT_EQ(nullptr, Mgr().AddUserToFriendGroup(40, kUser)) << "no such group";

    // Unlike AddUserToFriendGroup, which refused the missing group 40, AddFriend creates the group
    // it is given.
    Mgr().AddFriend(kUser, 11, "work");
    EXPECT_EQ(Mgr().GetUser(kUser), Mgr().GetFriend(kUser));
    EXPECT_EQ(Mgr().GetUser(kUser), Mgr().GetUserInGroup(kUser, 11));
    EXPECT_EQ(nullptr, Mgr().GetUserInGroup(kUser, 1));
    // An unknown user yields 0, so 0 serves as the answer for no group.
    EXPECT_EQ(0, Mgr().GetUserGroupID(999));
}

TEST_F(Relation, FlockMembersAndRoles)
{
    Mgr().AddFlock(kFlock, "flock");
    Mgr().AddUserToFlock(kFlock, 2, FLOCKMASK_ADMIN, "admin", true);
    Mgr().AddUserToFlock(kFlock, 3, FLOCKMASK_CREATOR, "boss", false);
    Mgr().AddUserToFlock(kFlock, 1, 0, "member", false);
    EXPECT_EQ(nullptr, Mgr().AddUserToFlock(9, 1, 0, "", false));

    CFlock* pFlock = Mgr().GetFlock(kFlock);
    ASSERT_NE(nullptr, pFlock);
    EXPECT_TRUE(Mgr().IsUserInFlock(2, kFlock));
    EXPECT_FALSE(Mgr().IsUserInFlock(4, kFlock));
    EXPECT_TRUE(pFlock->IsAdmin(2));
    EXPECT_TRUE(pFlock->IsCreator(3));
    EXPECT_FALSE(pFlock->IsAdmin(4));
    EXPECT_EQ(Mgr().GetUser(3), pFlock->GetCreator());
    EXPECT_STREQ("admin", pFlock->GetUserName(2));
    EXPECT_STREQ("", pFlock->GetUserName(4));
    EXPECT_TRUE(pFlock->TestUserFlagBit1(2));
    EXPECT_FALSE(pFlock->TestUserFlagBit1(3));

    pFlock->SetUserMask(4, FLOCKMASK_ADMIN);  // not a member: reported, nothing else
    EXPECT_FALSE(pFlock->HasUser(4));
    EXPECT_EQ(3u, pFlock->GetMembers().size());

    // With 0x30 the level reads as 5. Setting level 3 gives 0x34 and level 1 gives 0x31, so the
    // 0x30 part must survive and the old level must be cleared first; otherwise the last step
    // would end at 0x35. Level 9 is refused and leaves the value as it was.
    pFlock->m_msgSetting = 0x30;
    EXPECT_EQ(5, pFlock->GetFlockLevel());
    pFlock->SetFlockLevel(3);
    EXPECT_EQ(3, pFlock->GetFlockLevel());
    EXPECT_EQ(0x34u, pFlock->m_msgSetting);
    pFlock->SetFlockLevel(9);
    EXPECT_EQ(0x34u, pFlock->m_msgSetting);
    pFlock->SetFlockLevel(1);
    EXPECT_EQ(0x31u, pFlock->m_msgSetting);

    EXPECT_EQ(20u, pFlock->m_pictureAllowance);
    EXPECT_EQ(200u, pFlock->m_memberLimit);
    EXPECT_EQ(1u, pFlock->m_flag);
    EXPECT_TRUE(ModelIsSound(Mgr()));
}

TEST_F(Relation, DiscussionOnlineCountSeesTheOwnInvisibleUserOnly)
{
    const uint32_t kOwn = 1;
    Mgr().AddDiscussGroup(kDiscuss, "talk");
    // The states belong to users 1 to 5 in turn. Seen by user 1, he himself, the online and the
    // busy user count, which makes 3. For the outsider 99 neither invisible user counts, which
    // leaves 2.
    const uint16_t kStates[] = {IMSTATE_INVISIBLE, IMSTATE_INVISIBLE, IMSTATE_OFFLINE, IMSTATE_ONLINE, IMSTATE_BUSY};
    for (uint32_t id = 1; id <= 5; ++id)
        Mgr().AddUserToDiscussGroup(id, kDiscuss)->m_state = kStates[id - 1];
    CDiscussGroup* pGroup = Mgr().GetDiscussGroup(kDiscuss);
    EXPECT_EQ(3, pGroup->GetOnlineUserCount(kOwn));
    EXPECT_EQ(2, pGroup->GetOnlineUserCount(99));
    EXPECT_TRUE(Mgr().IsUserInDiscussGroup(3, kDiscuss));
    EXPECT_FALSE(pGroup->HasUser(3)) << "a member counts as held only with a mask";
    EXPECT_EQ(1u, pGroup->m_msgSetting);
}

TEST_F(Relation, TemporaryChatUpdatesWithoutRecounting)
{
    stTempChatInfo* pChat = Mgr().AddUserToTempChat(kUser, kFlock, TEMPCHAT_FROM_FLOCK);
    ASSERT_NE(nullptr, pChat);
    EXPECT_EQ(Mgr().GetUser(kUser), pChat->pUser);
    EXPECT_EQ(0u, pChat->dwLastReceiveTime);
    // The existing record is updated in place, so pointers to it stay valid and show the new group
    // and type.
    EXPECT_EQ(pChat, Mgr().AddUserToTempChat(kUser, kDiscuss, TEMPCHAT_FROM_DISCUSS));
    EXPECT_EQ(kDiscuss, pChat->dwGroupID);
    EXPECT_EQ(TEMPCHAT_FROM_DISCUSS, pChat->byChatType);
    // Mind the argument order: the chat type comes before the group id here, while
    // AddUserToTempChat takes the group id first.
    Mgr().UpdateTempChat(kUser, TEMPCHAT_FROM_FLOCK, 1);
    EXPECT_EQ(1u, pChat->dwGroupID);
    EXPECT_TRUE(Mgr().IsTempChat(kUser));
    EXPECT_FALSE(Mgr().IsTempChat(kUser + 1));
    EXPECT_EQ(1u, Mgr().GetUser(kUser)->m_refCount);
}

TEST_F(Relation, BaseInformationIsCutToItsFields)
{
    stUserBaseInfo info;
    // Fills every text field to its last byte without a terminator, so a copy that relied on
    // finding one would run on into the next field. The numeric fields checked below are set
    // afterwards.
    memset(&info, 'A', sizeof(info));  // no text ends inside its field
    info.dwUserID = kUser;
    info.dwHeadNumber = 0;
    info.byHeadType = 1;
    info.wLevel = 12;
    info.byBetaMedal = 1;
    info.dwBadgeFlags = 0x1E;
    info.wNameColorFlags = 4;

    Mgr().UpdateUserBaseInfo(info);  // unknown: nothing
    EXPECT_EQ(nullptr, Mgr().GetUser(kUser));

    Mgr().AddFriend(kUser, 1, "");
    Mgr().UpdateUserBaseInfo(info);
    CIMUser* pUser = Mgr().GetUser(kUser);
    EXPECT_EQ(1, pUser->m_infoLoaded);
    // Each text must stop at its field's width and be terminated: 32 characters for the names, 100
    // for the signature and 64 for the head. The head number 0 sent in is stored as 1.
    EXPECT_EQ(std::string(32, 'A'), pUser->m_remarkName);
    EXPECT_EQ(std::string(32, 'A'), pUser->m_nickName);
    EXPECT_EQ(std::string(100, 'A'), pUser->m_signature);
    EXPECT_EQ(std::string(64, 'A'), pUser->m_userDefHead);
    EXPECT_EQ(1u, pUser->m_headNumber);
    EXPECT_EQ(1, pUser->m_headType);
    EXPECT_EQ(12, pUser->m_info.wLevel);
    EXPECT_EQ(1, pUser->m_info.byBetaMedal);
    EXPECT_EQ(0x1Eu, pUser->m_info.dwBadgeFlags);
    EXPECT_EQ(4u, pUser->m_info.dwNameColorFlags);
}

TEST_F(Relation, ProfileCopyTakesHeadAndProfileOnly)
{
    // The group id comes first and the user id second. pOld is still used after the second user
    // has been added, so adding a user must not move the existing records.
    CIMUser* pOld = Mgr().AddUserToFriendGroup(1, 1);
    CIMUser* pNew = Mgr().AddUserToFriendGroup(1, 2);
    pOld->m_headNumber = 9;
    strcpy(pOld->m_nickName, "old");
    strcpy(pOld->m_info.szCity, "city");
    strcpy(pOld->m_info.szMyWord, "words");
    pOld->m_info.dwLanguage = 3;
    pOld->m_info.dwBadgeFlags = 2;
    strcpy(pOld->m_remarkName, "remark");
    pOld->m_state = IMSTATE_ONLINE;

    // The source comes first, the destination second. Head number, nickname, city, words and
    // language are taken over; badge flags, remark name and state stay those of the destination.
    Mgr().CopyUserInfoToOtherUser(1, 2);
    EXPECT_EQ(9u, pNew->m_headNumber);
    EXPECT_STREQ("old", pNew->m_nickName);
    EXPECT_STREQ("city", pNew->m_info.szCity);
    EXPECT_STREQ("words", pNew->m_info.szMyWord);
    EXPECT_EQ(3u, pNew->m_info.dwLanguage);
    EXPECT_EQ(0u, pNew->m_info.dwBadgeFlags);
    EXPECT_STREQ("", pNew->m_remarkName);
    EXPECT_EQ(IMSTATE_OFFLINE, pNew->m_state);
    Mgr().CopyUserInfoToOtherUser(1, 3);  // unknown destination: nothing
    EXPECT_EQ(nullptr, Mgr().GetUser(3));
}

TEST(GroupCopies, CopyingAGroupLeavesTheCountsAlone)
{
    // Declared before the groups so that it outlives them; they keep only its address.
    CIMUser user(5);
    CFriendGroup group(1, "g");
    group.AddUser(&user);
    group.AddUser(&user);
    EXPECT_EQ(1u, user.m_refCount);
    // The copy points at the same user without counting him. A copy is therefore no holder: the
    // count drops to 0 below while the copy still has its pointer.
    CFriendGroup copy(group);
    EXPECT_EQ(1u, user.m_refCount);
    EXPECT_EQ(&user, copy.GetUser(5));
    EXPECT_EQ(0, group.GetOnlineCount());
    user.m_state = 3;
    EXPECT_EQ(1, group.GetOnlineCount());
    // The second removal finds no member and must not count down again, as the unsigned count
    // would wrap around from 0.
    group.DelUser(5);
    group.DelUser(5);
    EXPECT_EQ(0u, user.m_refCount);
}

TEST(FlockCopies, CardsCopyByValue)
{
    CIMUser user(5);
    CFlock flock(kFlock, "flock");
    stFlockUser member;
    member.pUser = &user;
    strcpy(member.szCardName, "card");
    flock.AddMember(member);
    stFlockUser* pMember = flock.GetMember(5);
    ASSERT_NE(nullptr, pMember);
    // A member without a card answers with empty text, not with null, so callers can use the
    // result directly.
    EXPECT_STREQ("", pMember->GetCardPhone());
    // The mail text of 100 characters is cut to the 80 its field can hold.
    pMember->SetCard("555-0100", std::string(100, 'm').c_str(), "note");
    EXPECT_STREQ("555-0100", pMember->GetCardPhone());
    EXPECT_EQ(std::string(80, 'm'), pMember->GetCardMail());

    CFlock copy(flock);
    EXPECT_EQ(1u, user.m_refCount) << "copies do not count";
    // Changing the card in the copied flock must not show in the original, which fails if the two
    // share one card record.
    copy.GetMember(5)->SetCard("other", "", "");
    EXPECT_STREQ("555-0100", flock.GetMember(5)->GetCardPhone());
    EXPECT_STREQ("card", copy.GetUserName(5));
    stFlockUser assigned;
    // Assignment to an existing member is tried separately from copy construction, since each must
    // duplicate the card on its own.
    assigned = *flock.GetMember(5);
    EXPECT_STREQ("note", assigned.GetCardNote());
    flock.DelMember(5);
    EXPECT_EQ(0u, user.m_refCount);
}
