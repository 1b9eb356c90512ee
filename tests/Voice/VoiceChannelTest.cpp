/*
 * These tests drive a voice channel model: a tree of rooms under a hall, the members sitting in
 * each room, and the power entries that give users their roles. Most tests start from a
 * CChannelFixture, a ready-made channel of three rooms and thirteen members, change it through the
 * model's own calls and read the result back. The main character is a single shared instance that
 * the speaking rules consult, so a test without the fixture creates and removes it by hand. The
 * last part applies thousands of random operations and, after each one, rebuilds the expected
 * indexes from the tree to compare them with those the model keeps.
 */
#include "ChannelFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {
using namespace channel_fixture;

// Pins the starting layout that the other fixture tests rely on. A changed member, role or room in
// the fixture shows up here first, before the less direct failures further down.
TEST(VoiceChannelFixture, PlacesEveryPowerAndStaffKind)
{
    CChannelFixture f;
    struct Row {
        uint32_t dwUser;
        uint8_t byPower;
        uint8_t byLevel;
        uint16_t wSub;
    };
    // Columns are user, power, level and room. Room 0 is the hall at level 1; kFirst and kOther
    // are at level 2, and kSecond, which lies under kFirst, at level 3.
    const Row kRows[] = {
        {kOwner, 1, 1, 0},        {kGeneral, 2, 1, 0},          {kSubManager, 3, 2, kFirst}, {kInherited, 4, 3, kSecond},
        {kHallManager, 5, 1, 0},  {kMember, 6, 2, kFirst},      {kGuest, 7, 3, kSecond},     {kVisitor, 8, 2, kOther},
        {kSecondManager, 3, 3, kSecond}, {kSuperAdmin, 8, 1, 0}, {kService, 6, 2, kFirst},   {kOfficial, 8, 2, kOther},
    };
    for (const Row& r : kRows) {
        const ChannelMember* p = f.Member(r.dwUser);
        ASSERT_NE(nullptr, p) << r.dwUser;
        EXPECT_EQ(r.byPower, p->byPower) << r.dwUser;
        EXPECT_EQ(r.byLevel, p->byLevel) << r.dwUser;
        EXPECT_EQ(r.wSub, p->wSubChannelID) << r.dwUser;
    }
    const std::map<uint32_t, uint8_t> kStaff = {{kSuperAdmin, 1}, {kService, 2}, {kOfficial, 3}};
    EXPECT_EQ(kStaff, f.Model().m_staffKinds);
    EXPECT_EQ(f.Member(kMe), f.Model().GetMyMember());
    // Twelve rows above plus kMe. By room: 5 in the hall, 3 in kFirst, 3 in kSecond and 2 in
    // kOther.
    EXPECT_EQ(13u, f.Model().GetTotalMemberCount());
    EXPECT_EQ(6u, f.Model().GetTotalMemberCount(*f.Model().FindSubChannel(kFirst))) << "its own and the room below";
    EXPECT_EQ(3u, f.Model().GetSubChannelMemberCount(kFirst)) << "its own only";
    EXPECT_EQ(5u, f.Model().GetSubChannelMemberCount(0));
    // Counts rooms, not members: kFirst, kSecond and kOther, so rooms below the first level are
    // included.
    EXPECT_EQ(3u, f.Model().GetSubChannelTotalCount(f.Model().m_hall));
}

// Works without the fixture, on an empty model. The hall is part of the model itself, so id 0
// resolves even when no channel has been built.
TEST(VoiceChannelModel, TheHallIsFoundOutsideAChannelAndUnknownsAreNull)
{
    CMainCharacter::NewInstance()->m_id = kMe;
    CMainVoiceChannel* pModel = CMainVoiceChannel::NewInstance();
    EXPECT_EQ(&pModel->m_hall, pModel->FindSubChannel(0));
    EXPECT_EQ(nullptr, pModel->FindSubChannel(3));
    EXPECT_EQ(nullptr, pModel->FindMember(kMe));
    EXPECT_EQ(nullptr, pModel->GetMyMember());
    EXPECT_EQ(0u, pModel->GetSubChannelMemberCount(0));
    // The hall exists as a target, so the refusal comes from the user being in no room.
    EXPECT_FALSE(pModel->MoveMember(kMe, 0));
    // The hall can be looked up by id 0 like a room, but it cannot be removed like one.
    EXPECT_FALSE(pModel->RemoveSubChannel(0));
    EXPECT_FALSE(pModel->AddSubChannel(SubChannel("orphan", 0, 0, 0, 0, 3, 99), false)) << "no such parent";
    CMainVoiceChannel::RemoveInstance();
    CMainCharacter::RemoveInstance();
}

// The switches and the room are set per row on the visitor's room.
struct SpeakRow {
    const char* name;
    // 1 is free speech, 2 lets managers speak, 3 is the microphone queue. A value outside these,
    // such as 7 in the table, behaves like free mode.
    uint8_t byMicMode;
    // The table sets this in queue mode, where it makes the microphone depend on dwMicHolder
    // instead of on the head of the queue.
    bool bControlled;
    uint8_t byPower;
    // 0 is no staff, 1 super admin, 2 customer service, 3 official admin. In managers mode kind 1
    // alone counts as a manager; in stealth, kinds 1 and 3 are silenced and kind 2 is not.
    uint8_t byStaffKind;
    bool bStealth;
    bool bMicMuted;
    bool bBroadcast;
    bool bHeadsQueue;
    bool bHoldsMic;
    // 1 is normal, 2 forbids voice and text, 3 forbids voice, 4 forbids text. States 2 and 3 stop
    // a member from speaking.
    uint8_t byState;
    // The two expected answers differ for managers in queue mode: one who is not at the head may
    // speak over the queue, yet the microphone is not his to hold.
    bool bSpeak;
    bool bHoldMic;
};

// Shows which rule wins when several apply. The mute switch and a forbidden voice both beat the
// broadcast switch; the broadcast switch beats managers mode; stealth beats even owner power
// combined with the broadcast switch.
TEST(VoiceChannelModel, SpeakingRulesFollowModeRoleStaffStealthAndSwitches)
{
    const SpeakRow kRows[] = {
        {"free mode", 1, false, 8, 0, false, false, false, false, false, 1, true, true},
        {"unknown mode", 7, false, 8, 0, false, false, false, false, false, 1, true, true},
        {"free mode, voice forbidden", 1, false, 8, 0, false, false, false, false, false, 3, false, false},
        {"free mode, both forbidden", 1, false, 8, 0, false, false, false, false, false, 2, false, false},
        {"free mode, text forbidden only", 1, false, 8, 0, false, false, false, false, false, 4, true, true},
        {"microphone muted", 1, false, 1, 0, false, true, false, false, false, 1, false, false},
        {"muted beats the broadcast", 3, false, 8, 0, false, true, true, false, false, 1, false, false},
        {"broadcast in managers mode", 2, false, 8, 0, false, false, true, false, false, 1, true, true},
        {"broadcast does not lift a forbidden voice", 2, false, 8, 0, false, false, true, false, false, 3, false, false},
        {"managers mode, visitor", 2, false, 8, 0, false, false, false, false, false, 1, false, false},
        {"managers mode, hall manager power", 2, false, 5, 0, false, false, false, false, false, 1, true, true},
        {"managers mode, member", 2, false, 6, 0, false, false, false, false, false, 1, false, false},
        {"managers mode, super admin", 2, false, 8, 1, false, false, false, false, false, 1, true, true},
        {"managers mode, customer service", 2, false, 8, 2, false, false, false, false, false, 1, false, false},
        {"managers mode, official admin", 2, false, 8, 3, false, false, false, false, false, 1, false, false},
        {"super admin in stealth", 1, false, 1, 1, true, false, true, false, false, 1, false, false},
        {"official admin in stealth", 1, false, 8, 3, true, false, false, false, false, 1, false, false},
        {"customer service in stealth", 1, false, 8, 2, true, false, false, false, false, 1, true, true},
        {"queue, visitor heading it", 3, false, 8, 0, false, false, false, true, false, 1, true, true},
        {"queue, visitor behind", 3, false, 8, 0, false, false, false, false, false, 1, false, false},
        {"queue, manager behind", 3, false, 3, 0, false, false, false, false, false, 1, true, false},
        {"queue, super admin behind", 3, false, 8, 1, false, false, false, false, false, 1, true, false},
        {"controlled, visitor heading and holding", 3, true, 8, 0, false, false, false, true, true, 1, false, false},
        {"controlled, manager holding", 3, true, 4, 0, false, false, false, false, true, 1, true, true},
        {"controlled, manager not holding", 3, true, 2, 0, false, false, false, true, false, 1, true, false},
        {"controlled, super admin holding", 3, true, 8, 1, false, false, false, false, true, 1, true, true},
    };
    for (const SpeakRow& r : kRows) {
        // A new fixture for each row, so switches, queue and role set by one row cannot leak into
        // the next.
        CChannelFixture f(r.bStealth);
        SubChannel& room = *f.Model().FindSubChannel(kOther);
        room.byMicMode = r.byMicMode;
        room.byControlledMic = r.bControlled ? 1 : 0;
        // When the visitor does not hold the microphone somebody else does, so the rows test a
        // wrong holder and not an empty one. The queue below likewise always has both users and
        // changes just their order.
        room.dwMicHolder = r.bHoldsMic ? kVisitor : kOfficial;
        room.micQueue = r.bHeadsQueue ? std::vector<uint32_t>{kVisitor, kOfficial} : std::vector<uint32_t>{kOfficial, kVisitor};
        // One member plays all the roles: his power, staff kind and state are overwritten
        // directly, without going through the room's power entries.
        ChannelMember* p = f.Member(kVisitor);
        p->byPower = r.byPower;
        p->byStaffKind = r.byStaffKind;
        p->byState = r.byState;
        // Mute and broadcast are switches of the main character, yet they decide the answer for
        // the visitor, who is a different user from kMe.
        f.MainChar().m_byMicMuted = r.bMicMuted ? 1 : 0;
        f.MainChar().m_byVoiceBroadcast = r.bBroadcast ? 1 : 0;
        EXPECT_EQ(r.bSpeak, f.Model().CanMemberSpeak(p)) << r.name;
        EXPECT_EQ(r.bHoldMic, f.Model().CanMemberHoldMic(p)) << r.name;
    }
}

TEST(VoiceChannelModel, SpeakingNeedsAMemberHisRoomAndAMainCharacter)
{
    CChannelFixture f;
    EXPECT_FALSE(f.Model().CanMemberSpeak(nullptr));
    // A member object that was never placed: it names room 42, which the channel does not have, so
    // no microphone mode can be found for it.
    ChannelMember stray(77, "stray", 2, 42, 0, 6, 0);
    EXPECT_FALSE(f.Model().CanMemberSpeak(&stray)) << "his room is not there";
    EXPECT_TRUE(f.Model().CanMemberSpeak(f.Member(kVisitor)));
    CMainCharacter::RemoveInstance();
    EXPECT_FALSE(f.Model().CanMemberSpeak(f.Member(kVisitor)));
    EXPECT_FALSE(f.Model().CanMemberHoldMic(f.Member(kVisitor)));
    // Puts an instance back before the fixture goes out of scope.
    CMainCharacter::NewInstance();
}

// Managing needs a strictly higher rank, so equals are refused. Rank does not follow the power
// number: 4, a role inherited from the room above, outranks 3 in the same room, so kInherited
// manages kSecondManager but not the other way round.
TEST(VoiceChannelModel, ManagingFollowsRoleLevelAndEntries)
{
    CChannelFixture f;
    struct Row {
        const char* name;
        // The target comes first here, as in CanManageMember. HasSubChannelRight in the next test
        // takes the actor first, and by id instead of by member, so the two are easy to swap.
        uint32_t dwTarget;
        uint32_t dwActor;
        bool bCan;
    };
    const Row kRows[] = {
        {"owner over anyone", kGeneral, kOwner, true},
        {"general manager over the owner", kOwner, kGeneral, false},
        {"general manager over a general manager", kGeneral, kGeneral, false},
        {"general manager over a hall manager", kHallManager, kGeneral, true},
        {"hall manager over a hall visitor", kMe, kHallManager, true},
        {"hall manager over a hall manager", kHallManager, kHallManager, false},
        {"hall manager over a sub-channel member", kMember, kHallManager, false},
        {"sub-channel manager over his member", kMember, kSubManager, true},
        {"sub-channel manager over his equal", kSubManager, kSubManager, false},
        {"sub-channel manager over the owner", kOwner, kSubManager, false},
        {"sub-channel manager in another room", kVisitor, kSubManager, false},
        {"sub-channel manager below his room", kGuest, kSubManager, true},
        {"inherited manager over a second-level manager", kSecondManager, kInherited, true},
        {"second-level manager over an equal", kSecondManager, kSecondManager, false},
        {"second-level manager over the first level's manager", kInherited, kSecondManager, false},
        {"member over a guest", kGuest, kMember, false},
        {"staff without a role", kMember, kSuperAdmin, false},
    };
    for (const Row& r : kRows)
        EXPECT_EQ(r.bCan, f.Model().CanManageMember(f.Member(r.dwTarget), f.Member(r.dwActor))) << r.name;
    // A missing member on either side gives a refusal, even when the other side is the owner.
    EXPECT_FALSE(f.Model().CanManageMember(nullptr, f.Member(kOwner)));
    EXPECT_FALSE(f.Model().CanManageMember(f.Member(kGuest), nullptr));
}

// The actor's entry in the target's room decides, not the power he shows where he sits.
// kSubManager sits in kFirst with 3 but has a 4 in kSecond, so he has rights over kInherited
// there. Unlike CanManageMember, equals pass: kSubManager over himself is true here and false
// there.
TEST(VoiceChannelModel, SubChannelRightsComeFromTheActorsEntryInTheTargetsRoom)
{
    CChannelFixture f;
    struct Row {
        const char* name;
        uint32_t dwActor;
        uint32_t dwTarget;
        bool bRight;
    };
    const Row kRows[] = {
        {"3 over a member", kSubManager, kMember, true},
        {"3 over himself", kSubManager, kSubManager, true},
        {"4 over a guest", kSubManager, kGuest, true},
        {"4 over a 3", kSubManager, kSecondManager, true},
        {"4 over a 4", kSubManager, kInherited, true},
        {"3 over a 4", kSecondManager, kInherited, false},
        {"1 over 1", kOwner, kOwner, true},
        {"2 over 1", kGeneral, kOwner, false},
        {"2 over 5", kGeneral, kHallManager, true},
        {"5 over 2", kHallManager, kGeneral, false},
        {"5 over a visitor", kHallManager, kMe, true},
        {"no entry", kMember, kVisitor, false},
        {"5 holds no entry below the hall", kHallManager, kMember, false},
    };
    for (const Row& r : kRows)
        EXPECT_EQ(r.bRight, f.Model().HasSubChannelRight(r.dwActor, f.Member(r.dwTarget))) << r.name;
    EXPECT_FALSE(f.Model().HasSubChannelRight(kOwner, nullptr));
}

// The predicates take different keys: most take a user id, so an unknown id such as 12345 must
// give an answer too, namely no manager and no power. Others take a member pointer.
TEST(VoiceChannelModel, ManagerPredicatesByLevelAndEntry)
{
    {
        // The inner block ends the stealth fixture before the normal one is built, since both work
        // with the same main character instance.
        CChannelFixture stealth(true);
        EXPECT_TRUE(stealth.Model().IsViewerRestricted(stealth.Member(kSuperAdmin)));
        EXPECT_TRUE(stealth.Model().IsViewerRestricted(stealth.Member(kOfficial)));
        EXPECT_FALSE(stealth.Model().IsViewerRestricted(stealth.Member(kService)));
    }
    CChannelFixture f;
    CVoiceChannel& m = f.Model();
    struct Row {
        uint32_t dwUser;
        bool bManager;
        bool bInOwn;
        // True for power 5 alone. The owner and the general manager rank above the hall manager
        // but are not counted as one.
        bool bHall;
        bool bNoPower;
    };
    const Row kRows[] = {
        {kOwner, true, true, false, false},     {kGeneral, true, true, false, false},     {kHallManager, true, true, true, false},
        {kMe, false, false, false, true},       {kSuperAdmin, false, false, false, true}, {kSubManager, true, true, false, false},
        {kMember, false, false, false, true},   {kInherited, true, true, false, false},   {kSecondManager, true, true, false, false},
        {kGuest, false, false, false, true},    {12345, false, false, false, true},
    };
    for (const Row& r : kRows) {
        EXPECT_EQ(r.bManager, m.IsMemberManager(r.dwUser)) << r.dwUser;
        EXPECT_EQ(r.bInOwn, m.IsManagerInOwnSubChannel(r.dwUser)) << r.dwUser;
        EXPECT_EQ(r.bHall, m.IsHallManager(r.dwUser)) << r.dwUser;
        EXPECT_EQ(r.bNoPower, m.HasNoPower(r.dwUser)) << r.dwUser;
    }
    EXPECT_TRUE(m.IsSubChannelManager(kSecond, kSubManager));
    EXPECT_FALSE(m.IsSubChannelManager(kOther, kSubManager));
    EXPECT_TRUE(m.IsSubChannelManagerOf(kOther, f.Member(kGeneral))) << "1 and 2 everywhere";
    // Power 5 does not pass even for room 0, the hall, where he holds his entry.
    EXPECT_FALSE(m.IsSubChannelManagerOf(0, f.Member(kHallManager))) << "5 never";
    EXPECT_TRUE(m.IsSubChannelManagerOf(kSecond, f.Member(kSubManager)));
    EXPECT_FALSE(m.IsSubChannelManagerOf(kOther, f.Member(kSubManager)));
    EXPECT_FALSE(m.IsViewerRestricted(f.Member(kSuperAdmin))) << "not in stealth";
    // Without a member the answer is the strict one, restricted.
    EXPECT_TRUE(m.IsViewerRestricted(nullptr));
}

// Follows one set of power entries through granting, revoking, new rooms and a changed user id.
// The steps build on each other, so their order matters: kNew, for example, keeps his entry in
// kFirst from one step to the next.
TEST(VoiceChannelModel, SubChannelRoleIsInheritedAsFourAndRevokedOnBothLevels)
{
    CChannelFixture f;
    CVoiceChannel& m = f.Model();
    const uint32_t kNew = 600;
    // A 3 is stored in the room it is given for and arrives as 4 in the room below, which marks it
    // as inherited. The power shown by the member himself changes at the same time.
    m.SetMemberPower(kMember, kFirst, POWER_SUB_MANAGER, true);
    EXPECT_EQ(3, m.FindSubChannel(kFirst)->GetPower(kMember));
    EXPECT_EQ(4, m.FindSubChannel(kSecond)->GetPower(kMember));
    EXPECT_EQ(3, f.Member(kMember)->byPower);
    ASSERT_EQ(1u, m.FindSubChannel(kFirst)->managers.count(kMember)) << "present: a manager record";
    // kMember sits in kFirst, so the record is made there and not in kSecond, though both rooms
    // now have a power entry for him.
    EXPECT_EQ(0u, m.FindSubChannel(kSecond)->managers.count(kMember)) << "absent: none";

    m.SetMemberPower(kMember, kFirst, POWER_MEMBER, true);
    // GetPower gives 0 when a user has no entry. Setting POWER_MEMBER therefore removes the entry
    // instead of storing a 6, and takes the inherited 4 away with it.
    EXPECT_EQ(0, m.FindSubChannel(kFirst)->GetPower(kMember));
    EXPECT_EQ(0, m.FindSubChannel(kSecond)->GetPower(kMember));
    EXPECT_EQ(0u, m.FindSubChannel(kFirst)->managers.count(kMember));

    // User 600 is not in the channel. Entries are kept by user id, so a role can be given to
    // someone who is absent and still counts in HasNoPower.
    m.SetMemberPower(kNew, 0, POWER_HALL_MANAGER, false);
    EXPECT_EQ(5, m.m_hall.GetPower(kNew));
    EXPECT_FALSE(m.HasNoPower(kNew));
    for (uint16_t wSub : {kFirst, kSecond, kOther})
        EXPECT_EQ(0, m.FindSubChannel(wSub)->GetPower(kNew)) << "5 is never copied down";
    // Taking back the owner's entry in the hall reaches the rooms below, because his power had
    // been copied down to them.
    m.m_hall.SetPower(kOwner, 0);
    EXPECT_EQ(0, m.m_hall.GetPower(kOwner));
    EXPECT_EQ(0, m.FindSubChannel(kSecond)->GetPower(kOwner)) << "taken back everywhere";
    // Puts a 5 in a room directly, which granting it in the hall does not do. If the revocation
    // below went down the tree, this entry would vanish.
    m.FindSubChannel(kFirst)->SetPower(kNew, POWER_HALL_MANAGER);
    m.m_hall.SetPower(kNew, POWER_MEMBER);
    EXPECT_EQ(5, m.FindSubChannel(kFirst)->GetPower(kNew)) << "taking back a hall manager leaves the rooms below";

    // The entry list: 4 and 5 stay where they are given.
    m.FindSubChannel(kFirst)->SetPowerRecursive(kGuest, POWER_SUB_MANAGER);
    EXPECT_EQ(4, m.FindSubChannel(kSecond)->GetPower(kGuest));
    // A 4 given directly to kFirst is not passed on, so kSecond stays without an entry; the 3
    // given to kGuest just before was.
    m.FindSubChannel(kFirst)->SetPowerRecursive(kVisitor, POWER_INHERITED_SUB_MANAGER);
    EXPECT_EQ(0, m.FindSubChannel(kSecond)->GetPower(kVisitor));

    // A new room under kFirst takes its roles, 3 as 4, the hall manager not.
    m.m_hall.powers[kNew] = POWER_HALL_MANAGER;
    ASSERT_TRUE(m.AddSubChannel(SubChannel("third", 0, 0, 0, 0, 12, kFirst), true));
    EXPECT_EQ(4, m.FindSubChannel(12)->GetPower(kSubManager));
    EXPECT_EQ(3, m.FindSubChannel(12)->byLevel);
    ASSERT_TRUE(m.AddSubChannel(SubChannel("fourth", 0, 0, 0, 0, 21, 0), true));
    EXPECT_EQ(0, m.FindSubChannel(21)->GetPower(kNew));
    // Power 2 is copied to a new room unchanged, unlike 3, which becomes 4.
    EXPECT_EQ(POWER_GENERAL_MANAGER, m.FindSubChannel(21)->GetPower(kGeneral));

    // Clears his entries in whichever rooms they are, and the power he shows drops to visitor, not
    // to member.
    m.RevokeAllPowers(kSubManager);
    EXPECT_TRUE(m.HasNoPower(kSubManager));
    EXPECT_EQ(POWER_VISITOR, f.Member(kSubManager)->byPower);
    // The entries move to the new id in the rooms below as well, and nothing stays behind under
    // the old one.
    m.ReplaceUserID(kGeneral, kNew + 1);
    EXPECT_EQ(POWER_GENERAL_MANAGER, m.FindSubChannel(kSecond)->GetPower(kNew + 1));
    EXPECT_TRUE(m.HasNoPower(kGeneral));
}

// A move sets the shown power again from the entry in the new room. The entry itself stays when he
// leaves, so kSubManager goes from 3 to 6 in kOther, to 4 in kSecond and back to 3 in kFirst.
TEST(VoiceChannelModel, AManagerShowsAsMemberWhereHeHoldsNoEntry)
{
    CChannelFixture f;
    CVoiceChannel& m = f.Model();
    struct Row {
        uint32_t dwUser;
        uint16_t wTo;
        uint8_t byPower;
    };
    // The rows run in order on one fixture, and each move starts where the last one left the user.
    // kGuest has no entry anywhere and keeps his 7, so the fall to 6 concerns managers.
    const Row kRows[] = {
        {kSubManager, kOther, 6},  {kSubManager, kSecond, 4}, {kSubManager, kFirst, 3},
        {kHallManager, kFirst, 6}, {kHallManager, 0, 5},      {kOwner, kOther, 1},
        {kGuest, kFirst, 7},
    };
    for (const Row& r : kRows) {
        ASSERT_TRUE(m.MoveMember(r.dwUser, r.wTo)) << r.dwUser << " to " << r.wTo;
        const ChannelMember* p = f.Member(r.dwUser);
        EXPECT_EQ(r.byPower, p->byPower) << r.dwUser << " in " << r.wTo;
        EXPECT_EQ(r.wTo, p->wSubChannelID);
        EXPECT_EQ(m.FindSubChannel(r.wTo)->byLevel, p->byLevel);
    }
    EXPECT_FALSE(m.MoveMember(kGuest, kFirst)) << "already there";
}

// A move clears what belonged to the old room: a speaker loses his speaking flag, his forbidden
// voice and his current channel id.
TEST(VoiceChannelModel, AMovedSpeakerComesBackNormalAndAMoveToNowhereRemoves)
{
    CChannelFixture f;
    CVoiceChannel& m = f.Model();
    ChannelMember* p = f.Member(kMember);
    p->bySpeaking = 1;
    p->byState = MEMBER_STATE_VOICE_FORBIDDEN;
    p->qwCurChannelID = 99;
    ASSERT_TRUE(m.MoveMember(kMember, kOther));
    // Fetched again because members are stored by value in the map of their room. After a move the
    // earlier pointer must not be used.
    p = f.Member(kMember);
    EXPECT_EQ(MEMBER_STATE_NORMAL, p->byState);
    EXPECT_EQ(0, p->bySpeaking);
    EXPECT_EQ(0u, p->qwCurChannelID);
    f.Member(kGuest)->byState = MEMBER_STATE_TEXT_FORBIDDEN;
    ASSERT_TRUE(m.MoveMember(kGuest, kOther));
    EXPECT_EQ(MEMBER_STATE_TEXT_FORBIDDEN, f.Member(kGuest)->byState) << "a silent member keeps his state";

    ASSERT_TRUE(m.MoveMember(kMe, kFirst));
    EXPECT_EQ(f.Member(kMe), f.Model().CachedMyMember()) << "the own member follows him";
    // False does not mean that nothing happened. The target room is missing, so the user is taken
    // out of his old room and is then in none, whereas a move to the room he is already in also
    // gives false but leaves him there.
    EXPECT_FALSE(m.MoveMember(kMe, 77));
    EXPECT_EQ(nullptr, f.Member(kMe));
    EXPECT_EQ(nullptr, f.Model().CachedMyMember());
    EXPECT_EQ(0u, m.FindSubChannel(kFirst)->members.count(kMe));
}

// The parent survives here, so it takes the members, and their level falls from 3 to 2 with the
// move.
TEST(VoiceChannelModel, DeletingASecondLevelSubChannelSendsItsMembersToItsParent)
{
    CChannelFixture f;
    ASSERT_TRUE(f.Model().RemoveSubChannel(kSecond));
    EXPECT_EQ(kFirst, f.Member(kGuest)->wSubChannelID);
    EXPECT_EQ(2, f.Member(kGuest)->byLevel);
    EXPECT_EQ(nullptr, f.Model().FindSubChannel(kSecond));
}

// Members of kSecond cannot go to their parent, since it is being deleted too. All six, three from
// each room, end in the hall with level, state and power set as for a move.
TEST(VoiceChannelModel, DeletingAFirstLevelSubChannelSendsItsGrandchildrensMembersToTheHall)
{
    CChannelFixture f;
    CVoiceChannel& m = f.Model();
    f.Member(kGuest)->bySpeaking = 1;
    f.Member(kGuest)->byState = MEMBER_STATE_VOICE_FORBIDDEN;
    ASSERT_TRUE(m.RemoveSubChannel(kFirst));
    EXPECT_EQ(nullptr, m.FindSubChannel(kFirst));
    EXPECT_EQ(nullptr, m.FindSubChannel(kSecond));
    // kOther is the one room left.
    EXPECT_EQ(1u, m.GetSubChannelCount());
    for (uint32_t dwUser : {kSubManager, kMember, kService, kInherited, kGuest, kSecondManager}) {
        const ChannelMember* p = f.Member(dwUser);
        ASSERT_NE(nullptr, p) << dwUser;
        EXPECT_EQ(0, p->wSubChannelID) << dwUser;
        EXPECT_EQ(1, p->byLevel) << dwUser;
        EXPECT_EQ(MEMBER_STATE_NORMAL, p->byState) << dwUser;
        EXPECT_EQ(1u, m.m_hall.members.count(dwUser)) << dwUser;
    }
    EXPECT_EQ(POWER_MEMBER, f.Member(kSubManager)->byPower) << "no role in the hall";
    EXPECT_EQ(13u, m.GetTotalMemberCount());
    // One entry for kService, who was moved, and one for kOfficial, whose room was not touched:
    // moving staff to the hall must not lose their kind.
    EXPECT_EQ(2u, m.m_staffKinds.count(kService) + m.m_staffKinds.count(kOfficial));
}

// Announcing an id that is in use drops the old room with its whole subtree before the new one is
// added. Members are not sent to the hall as they are by RemoveSubChannel; they leave the model.
TEST(VoiceChannelModel, ASubChannelAnnouncedAgainReplacesTheOldOne)
{
    CChannelFixture f;
    CVoiceChannel& m = f.Model();
    SubChannel again("again", 0, 0, 0, 1, kFirst, kOther);
    ASSERT_TRUE(m.AddSubChannel(again, false));
    EXPECT_EQ(kOther, m.FindSubChannel(kFirst)->wParentID);
    // Level comes from the new parent: kOther is at 2, so the room goes from 2 to 3.
    EXPECT_EQ(3, m.FindSubChannel(kFirst)->byLevel);
    EXPECT_EQ(0u, m.m_hall.children.count(kFirst));
    EXPECT_EQ(nullptr, m.FindSubChannel(kSecond));
    EXPECT_EQ(nullptr, f.Member(kMember)) << "the old room's members went with it";
    EXPECT_EQ(nullptr, f.Member(kGuest));
    EXPECT_EQ(0u, m.m_staffKinds.count(kService));
    EXPECT_EQ(m.GetMemberIndex().size(), m.GetTotalMemberCount());
}

// The second argument is 0 for voice and 1 for text. One stored value covers both refusals.
TEST(VoiceChannelModel, RefusedContactsCombineAndPlacementCopiesThem)
{
    CChannelFixture f;
    CVoiceChannel& m = f.Model();
    m.AddRefusedContact(kGuest, 0);
    EXPECT_TRUE(m.IsVoiceRefused(kGuest));
    EXPECT_FALSE(m.IsTextRefused(kGuest));
    m.AddRefusedContact(kGuest, 1);
    // 2 means that both are refused. Removing one leaves the other, and removing the last erases
    // the entry, so the map holds just users with a refusal.
    EXPECT_EQ(2, m.m_refusedContacts[kGuest]);
    m.RemoveRefusedContact(kGuest, 0);
    EXPECT_FALSE(m.IsVoiceRefused(kGuest));
    EXPECT_TRUE(m.IsTextRefused(kGuest));
    m.RemoveRefusedContact(kGuest, 1);
    EXPECT_EQ(0u, m.m_refusedContacts.count(kGuest));
    m.AddRefusedContact(kMember, 1);
    // The move places him anew, and placing copies the refusals from the map into the member's own
    // flags.
    m.MoveMember(kMember, kOther);
    EXPECT_EQ(1, f.Member(kMember)->byTextRefused);
    EXPECT_EQ(0, f.Member(kMember)->byVoiceRefused);
}

// Positions start at 0, and both pushing and removing return one. A missing user gives the queue's
// length, a position no real entry can have.
TEST(VoiceChannelModel, MicQueueOperations)
{
    SubChannel room;
    EXPECT_EQ(0u, room.PushMicQueue(10));
    EXPECT_EQ(1u, room.PushMicQueue(11));
    EXPECT_EQ(2u, room.PushMicQueue(12));
    EXPECT_EQ(3u, room.PushMicQueue(13));
    // The arguments are user, new position, old position: 13 goes from 3 to 1, and 11 and 12 each
    // move back one place.
    room.MoveInMicQueue(13, 1, 3);
    EXPECT_EQ((std::vector<uint32_t>{10, 13, 11, 12}), room.micQueue);
    room.MoveInMicQueue(11, 9, 2);
    EXPECT_EQ((std::vector<uint32_t>{10, 13, 12, 11}), room.micQueue) << "past the end: to the end";
    // Position 1 holds 13, not 12. The old position must match the user, so an outdated move
    // request leaves the queue as it is.
    room.MoveInMicQueue(12, 0, 1);
    EXPECT_EQ((std::vector<uint32_t>{10, 13, 12, 11}), room.micQueue) << "not at the old position: nothing";
    EXPECT_EQ(2u, room.RemoveFromMicQueue(12));
    EXPECT_EQ(3u, room.RemoveFromMicQueue(99)) << "absent: the length";
    CMainCharacter::NewInstance();
    CMainVoiceChannel model;
    // Head and position are read from the room passed in, which need not belong to the model's
    // tree.
    EXPECT_EQ(10u, model.GetMicQueueHead(room));
    EXPECT_EQ(2u, model.GetMicQueuePos(room, 11));
    EXPECT_EQ(3u, model.GetMicQueuePos(room, 99));
    // An empty queue gives 0 as its head, so 0 cannot be told apart from a user with that id.
    EXPECT_EQ(0u, model.GetMicQueueHead(SubChannel()));
    CMainCharacter::RemoveInstance();
}

// Fields are first set away from their defaults, so an unchanged one cannot pass for a reset one.
// Fields that survive are checked as well: a Reset that cleared more would fail here.
TEST(VoiceChannelModel, ResetRestoresTheDefaultsAndKeepsTheHallsVoiceSettings)
{
    CChannelFixture f;
    CVoiceChannel& m = f.Model();
    m.m_dwRank = 5;
    m.m_dwPopularityRank = 6;
    m.m_byNetLine = 1;
    m.m_dwScore = 3000;
    m.m_dwOwner = kOwner;
    m.m_dwIconNumber = 7;
    m.m_byEnterRetries = 3;
    m.m_dwGameChannel = 1;
    m.m_hall.byMicMode = 3;
    m.m_hall.dwMicTime = 120;
    m.m_hall.byVoiceFlag = 1;
    m.m_hall.byVoiceMode = 1;
    m.m_hall.wFaceLimit = 9;
    m.m_hall.dwExtraInfo = 1;
    strcpy(m.m_hall.szName, "hall");
    m.AddRefusedContact(kGuest, 0);
    m.Reset();
    EXPECT_EQ(1001u, m.m_dwRank);
    EXPECT_EQ(101u, m.m_dwPopularityRank);
    EXPECT_EQ(255, m.m_byNetLine);
    EXPECT_EQ(0u, m.m_dwScore);
    EXPECT_EQ(0u, m.m_dwOwner);
    EXPECT_EQ(1u, m.m_dwIconNumber);
    EXPECT_EQ(0, m.m_byEnterRetries);
    EXPECT_EQ(0, m.m_byInChannel);
    EXPECT_EQ(0, m.m_byStealthEntry);
    EXPECT_EQ(1u, m.m_dwGameChannel) << "the enter handlers set it";
    EXPECT_EQ(0u, m.GetChannelID());
    EXPECT_STREQ("", m.m_hall.szName);
    EXPECT_EQ(1, m.m_hall.byMicMode);
    EXPECT_EQ(7248u, m.m_hall.dwExtraInfo);
    EXPECT_EQ(120u, m.m_hall.dwMicTime) << "kept for the next base data";
    EXPECT_EQ(1, m.m_hall.byVoiceFlag);
    EXPECT_EQ(1, m.m_hall.byVoiceMode);
    EXPECT_EQ(9, m.m_hall.wFaceLimit);
    EXPECT_TRUE(m.m_hall.children.empty());
    EXPECT_TRUE(m.GetMemberIndex().empty());
    EXPECT_TRUE(m.GetSubChannelIndex().empty());
    EXPECT_TRUE(m.m_refusedContacts.empty());
    EXPECT_TRUE(m.m_staffKinds.empty());
    EXPECT_EQ(nullptr, f.Model().GetMyMember());
    // The hall must still be found after its room index was emptied.
    EXPECT_EQ(&m.m_hall, m.FindSubChannel(0));
}

// Clears the members and everything that points to them, the cached own member included, while the
// three rooms stay.
TEST(VoiceChannelModel, ClearAllMembersKeepsTheRooms)
{
    CChannelFixture f;
    f.Model().ClearAllMembers();
    EXPECT_EQ(0u, f.Model().GetTotalMemberCount());
    EXPECT_TRUE(f.Model().GetMemberIndex().empty());
    EXPECT_EQ(nullptr, f.Model().CachedMyMember());
    EXPECT_EQ(3u, f.Model().GetSubChannelCount());
}

// The settings are gathered from two places: limits, name and voice fields from the hall, net line
// and sub type from the channel itself.
TEST(VoiceChannelModel, BaseSettingsComeFromTheHallAndTheChannel)
{
    CChannelFixture f;
    CVoiceChannel& m = f.Model();
    m.m_hall.wMemberLimit = 300;
    m.m_hall.byTextPermission = 1;
    m.m_hall.dwMicTime = 60;
    m.m_hall.byVoiceMode = 1;
    m.m_byNetLine = 2;
    // Four different bytes, so a narrowed or reordered copy would not compare equal.
    m.m_dwSubType = 0x01020304;
    strcpy(m.m_hall.szName, "hall");
    const stChannelBaseSettings s = m.GetBaseSettings();
    EXPECT_EQ(300, s.wMemberLimit);
    EXPECT_EQ(1, s.byTextPermission);
    EXPECT_EQ(60u, s.dwMicTime);
    EXPECT_EQ(1, s.byVoiceMode);
    EXPECT_EQ(2, s.byNetLine);
    EXPECT_EQ(0x01020304u, s.dwSubType);
    EXPECT_STREQ("hall", s.szName);
    EXPECT_STREQ("", s.szPassword);
}

// What must hold after every change of the model.
std::string BrokenInvariant(CInspectedChannel& m, uint32_t dwOwnID)
{
    // These three are rebuilt from the tree alone and then compared with what the model keeps
    // beside it. The result is empty when everything holds; otherwise it lists each broken rule
    // found, not just the first.
    std::map<uint32_t, const ChannelMember*> seen;
    std::map<uint16_t, const SubChannel*> rooms;
    std::map<uint32_t, uint8_t> staff;
    std::string why;
    // A std::function, because the lambda calls itself and has to be captured by name.
    std::function<void(const SubChannel&)> walk = [&](const SubChannel& r) {
        for (const auto& e : r.members) {
            // emplace reports false when the user was already met in another room.
            if (!seen.emplace(e.first, &e.second).second)
                why += "user " + std::to_string(e.first) + " in two rooms; ";
            if (e.second.wSubChannelID != r.wID || e.second.byLevel != r.byLevel)
                why += "member " + std::to_string(e.first) + " names another room; ";
            if (e.second.byStaffKind >= 1 && e.second.byStaffKind <= 3)
                staff[e.first] = e.second.byStaffKind;
        }
        // The total of a room must be its own members plus the totals of its direct children. As
        // the walk visits each room, this ties the count together from the leaves up to the hall.
        if (m.GetTotalMemberCount(r) != r.members.size() + [&] {
                size_t n = 0;
                for (const auto& c : r.children)
                    n += m.GetTotalMemberCount(c.second);
                return n;
            }())
            why += "count; ";
        for (const auto& c : r.children) {
            rooms[c.first] = &c.second;
            if (c.second.wID != c.first || c.second.wParentID != r.wID || c.second.byLevel != r.byLevel + 1)
                why += "room " + std::to_string(c.first) + " misplaced; ";
            walk(c.second);
        }
    };
    walk(m.m_hall);
    std::map<uint32_t, const ChannelMember*> index(m.GetMemberIndex().begin(), m.GetMemberIndex().end());
    // The values are pointers, so equality means that the index points at the very objects in the
    // tree. A pointer left over from a moved or removed member shows up here, not just a wrong id.
    if (index != seen)
        why += "member index; ";
    std::map<uint16_t, const SubChannel*> subIndex(m.GetSubChannelIndex().begin(), m.GetSubChannelIndex().end());
    if (subIndex != rooms)
        why += "sub-channel index; ";
    if (staff != m.m_staffKinds)
        why += "staff kinds; ";
    const ChannelMember* pCached = m.CachedMyMember();
    // An empty cache is accepted even while the user sits in a room; a filled one must point at
    // his current object. The count test comes first so that seen[dwOwnID] cannot insert an entry,
    // which would falsify the size compared below.
    if (pCached && (seen.count(dwOwnID) == 0 || seen[dwOwnID] != pCached))
        why += "own member; ";
    if (m.GetTotalMemberCount() != seen.size())
        why += "total; ";
    return why;
}

TEST(VoiceChannelModel, RandomOperationsKeepTheInvariants)
{
    CChannelFixture f;
    CInspectedChannel& m = f.Model();
    // A fixed seed makes a failing run repeatable. mt19937 gives the same numbers with each
    // standard library, and taking the remainder avoids the standard distributions, whose results
    // may differ.
    std::mt19937 rng(60);
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    auto anyRoom = [&]() -> uint16_t {
        // Starts with the hall, so the list has at least one id and pick is not called with 0.
        std::vector<uint16_t> ids = {0};
        for (const auto& e : m.GetSubChannelIndex())
            ids.push_back(e.first);
        // Now and then a room that is not there.
        return pick(10) == 0 ? static_cast<uint16_t>(90 + pick(5)) : ids[pick(static_cast<uint32_t>(ids.size()))];
    };
    // A small pool of ids, 1 to 40, makes operations meet the same users again and again. kMe gets
    // one draw in eight, so that the cached own member is tested often.
    auto anyUser = [&]() { return pick(8) == 0 ? kMe : 1 + pick(40); };
    // The changes that took effect, so that a run that changes nothing fails.
    int nAdded = 0, nRemoved = 0, nMoved = 0;
    for (int i = 0; i < 10000; ++i) {
        // op runs from 0 to 99, so the limits below are running percentages: 8 for adding a room,
        // 4 for removing one, 33 for placing, 25 for moving, and so on down to 1 each for reset
        // and build.
        const uint32_t op = pick(100);
        std::string what;
        if (op < 8) {
            const uint16_t wParent = anyRoom();
            const SubChannel* pParent = m.FindSubChannel(wParent);
            // Keeps the tree at three levels: new rooms go under the hall or a level 2 room.
            if (pParent && pParent->byLevel < 3) {
                // Ids from 1 to 30 often repeat, so this also replaces existing rooms, and the id
                // drawn may even be that of the parent. The unknown ids from anyRoom, 90 to 94,
                // cannot collide with these.
                SubChannel room("r", 0, 0, 0, 0, static_cast<uint16_t>(1 + pick(30)), wParent);
                room.powers[anyUser()] = POWER_SUB_MANAGER;
                nAdded += m.AddSubChannel(room, pick(2) == 0) ? 1 : 0;
            }
            what = "add sub-channel";
        } else if (op < 12) {
            nRemoved += m.RemoveSubChannel(anyRoom()) ? 1 : 0;
            what = "remove sub-channel";
        } else if (op < 45) {
            SubChannel* pRoom = m.FindSubChannel(anyRoom());
            if (pRoom) {
                // The user may already sit in another room. AddMember is called on the room, not
                // on the model, and must still take him out of the old one and keep the model's
                // index right.
                ChannelMember member(anyUser(), "n", pRoom->byLevel, pRoom->wID, 0, static_cast<uint8_t>(1 + pick(8)),
                                     static_cast<uint8_t>(pick(5)));
                pRoom->AddMember(member);
            }
            what = "place";
        } else if (op < 70) {
            // Counts moves that return true. A move to an unknown room removes the user and is not
            // counted.
            nMoved += m.MoveMember(anyUser(), anyRoom()) ? 1 : 0;
            what = "move";
        } else if (op < 78) {
            m.RemoveMember(anyUser());
            what = "remove member";
        } else if (op < 88) {
            m.SetMemberPower(anyUser(), anyRoom(), static_cast<uint8_t>(pick(9)), pick(2) == 0);
            what = "set power";
        } else if (op < 91) {
            m.RevokeAllPowers(anyUser());
            what = "revoke";
        } else if (op < 96) {
            // The result is dropped. The call is here for the cached own member, which
            // BrokenInvariant compares with the tree.
            m.GetMyMember();
            m.AddRefusedContact(anyUser(), static_cast<uint8_t>(pick(2)));
            what = "own member and refusal";
        } else if (op < 98) {
            m.ClearAllMembers();
            what = "clear members";
        } else if (op < 99) {
            m.Reset();
            // The hall is given level 1 again, since a room added later takes its parent's level
            // plus one and the check above limits depth by level.
            m.m_hall.byLevel = 1;
            what = "reset";
        } else {
            // Build runs on whatever the earlier operations left behind, not on a new model.
            Build(m, pick(2) == 0);
            what = "build";
        }
        const std::string why = BrokenInvariant(m, kMe);
        // Stops at the first broken state, because later operations would run on a damaged model.
        // With the fixed seed, the operation number is enough to reach the same point again.
        ASSERT_EQ("", why) << "after operation " << i << ": " << what;
    }
    // Far below the number of tries, about 800 adds, 400 removals and 2500 moves in 10000 rounds,
    // as many of them hit a missing room or user.
    EXPECT_GT(nAdded, 200);
    EXPECT_GT(nRemoved, 100);
    EXPECT_GT(nMoved, 200);
}
} // namespace
