// The member tree's menus as pure functions of the channel fixture: a
// stealthed super administrator, a hall manager in the hall, a sub-channel
// with everybody's text forbidden, the menu of oneself; the ban toggles,
// the drag and drop rights; and the channel window's role, ban and kick
// texts with the role-removal table.
#include "IM/VoiceChannel/Tree/MemberMenuRules.h"
#include "IM/VoiceChannel/Tree/MemberTreeMenuIds.h"
#include "IM/VoiceChannel/Window/ChannelRoleRules.h"
#include "Voice/ChannelFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {
using namespace channel_fixture;

// The stealth test wants each of these ids present in the look's map, whether enabled or disabled.
const unsigned kChannelItems[] = {ID_CHANNEL_ENTER_ROOM,          ID_CHANNEL_INFO,         ID_CHANNEL_BROADCAST,     ID_CHANNEL_CREATE_SUB,
                                  ID_CHANNEL_DELETE,         ID_CHANNEL_ALL_PUSH_TO_TALK, ID_CHANNEL_VISITOR_TEXT, ID_CHANNEL_EVERYBODY_TEXT,
                                  ID_CHANNEL_DISPATCH,       ID_CHANNEL_RESIDENT_GUILD, ID_CHANNEL_RECEPTION,    ID_CHANNEL_COLOUR,
                                  ID_CHANNEL_ORDER};

// Reduces a look to the ids switched on. An id mapped to false and an id missing from the map both
// drop out, so a test that cares about the difference must look at look.enabled itself.
std::set<unsigned> Enabled(const stMenuLook& look)
{
    std::set<unsigned> on;
    for (const auto& item : look.enabled)
        if (item.second)
            on.insert(item.first);
    return on;
}

// Each test gets a fresh channel fixture, so changes to the model or to a member's record do not
// reach the next test.
class MenuRules : public ::testing::Test {
protected:
    CVoiceChannel& Model() { return m_fixture.Model(); }
    ChannelMember& Member(uint32_t dwUserID) { return *m_fixture.Member(dwUserID); }
    // Me, a visitor of the hall, as the staff kind and role given.
    ChannelMember& MeAs(uint8_t byPower, uint8_t byStaff = STAFF_NONE)
    {
        ChannelMember& me = Member(kMe);
        // Only powers numerically up to POWER_HALL_MANAGER are also entered in the hall's own
        // power map; for a larger value such as POWER_MEMBER just the member record changes. An
        // entry made by an earlier call would stay, so call this once per test.
        if (byPower <= POWER_HALL_MANAGER)
            Model().m_hall.SetPower(kMe, byPower);
        me.byPower = byPower;
        me.byStaffKind = byStaff;
        // The reference points at the fixture's own record, so the rules see the same member
        // whether they get it as an argument or look it up in the model.
        return me;
    }
    // The target's own byPower is passed as the power the menu judges him by, so a test changes
    // the menu by changing the member record first.
    stMenuLook MenuOf(const ChannelMember& me, uint32_t dwTarget)
    {
        return MemberMenuLook(Model(), me, Member(dwTarget), Member(dwTarget).byPower);
    }

    CChannelFixture m_fixture;
};

TEST_F(MenuRules, AStealthedSuperAdministratorOnlyWatches)
{
    Model().m_byStealthEntry = 1;
    // The staff kind is what matters here: the plain member power shows that the few enabled items
    // do not come from a channel role.
    const ChannelMember& me = MeAs(POWER_MEMBER, STAFF_SUPER_ADMIN);
    const struct {
        enChannelMenu kind;
        uint16_t wID;
        std::set<unsigned> enabled;
    } kMenus[] = {
        {CHANNEL_MENU_HALL, 0, {ID_CHANNEL_ENTER_ROOM, ID_CHANNEL_INFO, ID_CHANNEL_RESIDENT_GUILD}},
        {CHANNEL_MENU_FIRST, kFirst, {ID_CHANNEL_ENTER_ROOM, ID_CHANNEL_INFO}},
        {CHANNEL_MENU_SECOND, kSecond, {ID_CHANNEL_ENTER_ROOM, ID_CHANNEL_INFO}},
    };
    for (const auto& menu : kMenus) {
        // The hall is found under id 0 like any sub-channel; only the menu kind tells the three
        // menus apart.
        const stMenuLook look = ChannelMenuLook(Model(), me, *Model().FindSubChannel(menu.wID), menu.kind, true, 0);
        EXPECT_EQ(menu.enabled, Enabled(look)) << "menu of " << menu.wID;
        // Enabled() hides missing ids, so this loop makes sure the disabled items are listed
        // explicitly as well.
        for (unsigned nID : kChannelItems)
            EXPECT_EQ(1u, look.enabled.count(nID)) << nID << " is named";
    }
    EXPECT_TRUE(IsStealthedStaff(Model(), me)) << "no member menu";
    EXPECT_FALSE(MayDragChannel(Model(), me, kFirst));
    EXPECT_FALSE(MayDragMember(Model(), me, &Member(kVisitor), POWER_VISITOR));
    // The same member with the same staff kind may drag as soon as the stealth flag is cleared, so
    // the refusal above came from the flag alone.
    Model().m_byStealthEntry = 0;
    EXPECT_TRUE(MayDragMember(Model(), me, &Member(kVisitor), POWER_VISITOR)) << "seen, he may";
}

TEST_F(MenuRules, AHallManagerAdmitsAndKicksVisitorsOfTheHallOnly)
{
    const ChannelMember& me = MeAs(POWER_HALL_MANAGER);
    // A visitor is added straight to the hall because the test needs a target in the place where
    // the hall manager's role holds.
    ChannelMember hallVisitor(600, "guest", 1, 0, 0, POWER_VISITOR, STAFF_NONE);
    Model().m_hall.AddMember(hallVisitor);
    const std::set<unsigned> overVisitor = Enabled(MenuOf(me, 600));
    for (unsigned nID : {ID_MEMBER_MAKE_MEMBER, ID_MEMBER_MAKE_GUEST, ID_MEMBER_KICK, ID_MEMBER_KICK_BY_TIME, ID_MEMBER_BLACK_LIST})
        EXPECT_EQ(1u, overVisitor.count(nID)) << nID;
    // Being allowed to admit and kick does not extend to handing out manager roles, nor to the
    // kick from a room.
    for (unsigned nID : {ID_MEMBER_MAKE_GENERAL, ID_MEMBER_MAKE_HALL_MANAGER, ID_MEMBER_MAKE_SUB_MANAGER, ID_MEMBER_KICK_FROM_ROOM})
        EXPECT_EQ(0u, overVisitor.count(nID)) << nID;

    // kMember sits in a sub-channel, beyond the hall manager's reach, so the management items go
    // while the secret chat stays.
    const std::set<unsigned> overMember = Enabled(MenuOf(me, kMember));
    for (unsigned nID : {ID_MEMBER_REVOKE_MEMBER, ID_MEMBER_MAKE_GUEST, ID_MEMBER_KICK, ID_MEMBER_KICK_BY_TIME, ID_MEMBER_KICK_FROM_ROOM,
                         ID_MEMBER_FORBID_SPEAK, ID_MEMBER_BLACK_LIST})
        EXPECT_EQ(0u, overMember.count(nID)) << "a member in a sub-channel: " << nID;
    EXPECT_EQ(1u, overMember.count(ID_MEMBER_SECRET_CHAT));
}

TEST_F(MenuRules, TextPermissionsShowInTheChannelMenus)
{
    const ChannelMember& me = MeAs(POWER_GENERAL_MANAGER);
    // This is a reference into the model, so each change to byTextPermission is seen by the next
    // ChannelMenuLook. A look already taken does not follow, which is why it is rebuilt after
    // every change.
    SubChannel& first = *Model().FindSubChannel(kFirst);
    first.byTextPermission = 0x01;
    stMenuLook look = ChannelMenuLook(Model(), me, first, CHANNEL_MENU_FIRST, true, 0);
    EXPECT_FALSE(look.IsEnabled(ID_CHANNEL_VISITOR_TEXT)) << "everybody's text forbidden";
    EXPECT_TRUE(look.IsEnabled(ID_CHANNEL_EVERYBODY_TEXT));
    // With value 0x01 the item for everybody offers to allow text again, while the visitor item is
    // disabled and keeps its "forbid" wording.
    EXPECT_EQ(L"允许所有人文字聊天", look.texts[ID_CHANNEL_EVERYBODY_TEXT]);
    EXPECT_EQ(L"禁止游客文字聊天", look.texts[ID_CHANNEL_VISITOR_TEXT]);
    // With 0x02 only visitors are barred: their item is enabled and offers to allow, and the item
    // for everybody is back to "forbid".
    first.byTextPermission = 0x02;
    look = ChannelMenuLook(Model(), me, first, CHANNEL_MENU_FIRST, true, 0);
    EXPECT_TRUE(look.IsEnabled(ID_CHANNEL_VISITOR_TEXT));
    EXPECT_EQ(L"禁止所有人文字聊天", look.texts[ID_CHANNEL_EVERYBODY_TEXT]);
    EXPECT_EQ(L"允许游客文字聊天", look.texts[ID_CHANNEL_VISITOR_TEXT]);

    Model().m_wReceptionSubChannel = kFirst;
    look = ChannelMenuLook(Model(), me, first, CHANNEL_MENU_FIRST, true, 0);
    EXPECT_EQ(L"取消接待频道", look.texts[ID_CHANNEL_RECEPTION]);
    EXPECT_FALSE(look.IsEnabled(ID_CHANNEL_COLOUR)) << "the reception sub-channel keeps its colour";
    // The only difference from the call above is the false argument, which takes away the creation
    // of sub-channels.
    EXPECT_FALSE(ChannelMenuLook(Model(), me, first, CHANNEL_MENU_FIRST, false, 0).IsEnabled(ID_CHANNEL_CREATE_SUB))
        << "a create request is outstanding";
}

TEST_F(MenuRules, TheMenuOfOneselfOffersOnlyWhatConcernsOneself)
{
    // The hall is put into queue mode before the menu is built, as the expected set includes the
    // mic queue item.
    Model().m_hall.byMicMode = SubChannel::MIC_QUEUE;
    const ChannelMember& me = MeAs(POWER_OWNER);
    const std::set<unsigned> expected = {ID_MEMBER_INFO, ID_MEMBER_COPY_NICK, ID_MEMBER_OWN_NICK, ID_MEMBER_PUSH_TO_TALK, ID_MEMBER_MIC_QUEUE};
    // The whole set is compared, so a management item leaking into the owner's own menu fails the
    // test even though his power would allow it on others.
    EXPECT_EQ(expected, Enabled(MenuOf(me, kMe)));
    const std::set<unsigned> overVisitor = Enabled(MenuOf(me, kVisitor));
    EXPECT_EQ(0u, overVisitor.count(ID_MEMBER_OWN_NICK));
    for (unsigned nID : {ID_MEMBER_SECRET_CHAT, ID_MEMBER_MAKE_GENERAL, ID_MEMBER_KICK, ID_MEMBER_DISPATCH})
        EXPECT_EQ(1u, overVisitor.count(nID)) << nID;
}

TEST_F(MenuRules, ItemTextsFollowBansAndRefusals)
{
    const ChannelMember& me = MeAs(POWER_OWNER);
    // A silenced member is under both bans, so both items below offer to allow.
    Member(kVisitor).byState = MEMBER_STATE_SILENCED;
    // This refusal turns only the voice item to "listen again"; the text item still offers to
    // refuse.
    Model().AddRefusedContact(kVisitor, 0);
    stMenuLook look = MenuOf(me, kVisitor);
    EXPECT_EQ(L"允许此人发言", look.texts[ID_MEMBER_FORBID_SPEAK]);
    EXPECT_EQ(L"允许此人打字", look.texts[ID_MEMBER_FORBID_TEXT]);
    EXPECT_EQ(L"接听此人说话", look.texts[ID_MEMBER_REFUSE_VOICE]);
    EXPECT_EQ(L"拒收此人文字消息", look.texts[ID_MEMBER_REFUSE_TEXT]);
}

// An id link of someone the member tree does not hold: only what needs no
// member record stays, and the refusal reads "拒绝联系".
TEST(ReducedMenu, OnlyInformationPushToTalkAndTextRefusalStayAndConversationForOthers)
{
    // Both forms share three items; conversation and adding a friend join them only when the link
    // is someone else's.
    for (bool bSelf : {false, true}) {
        stMenuLook look = ReducedMemberMenuLook(bSelf);
        std::set<unsigned> expected = {ID_MEMBER_INFO, ID_MEMBER_PUSH_TO_TALK, ID_MEMBER_REFUSE_TEXT};
        if (!bSelf)
            expected.insert({ID_MEMBER_CONVERSATION, ID_MEMBER_ADD_FRIEND});
        EXPECT_EQ(expected, Enabled(look)) << bSelf;
        EXPECT_EQ(L"拒绝联系", look.texts[ID_MEMBER_REFUSE_VOICE]);
        for (unsigned nID : {ID_MEMBER_SECRET_CHAT, ID_MEMBER_KICK, ID_MEMBER_BLACK_LIST, ID_MEMBER_MIC_QUEUE, ID_MEMBER_COPY_NICK})
            EXPECT_FALSE(look.IsEnabled(nID)) << nID;
    }
}

TEST(BanToggles, EachTogglesOneBanAndKeepsTheOther)
{
    // State 1 has no ban, 3 bans voice, 4 bans text and 2 bans both. Lifting the voice ban from 2
    // therefore leaves 4, and lifting the text ban leaves 3. The values 0 and 9 are treated like
    // 1.
    const struct {
        uint8_t byState, byVoice, byText;
    } kCases[] = {{1, 3, 4}, {2, 4, 3}, {3, 1, 2}, {4, 2, 1}, {0, 3, 4}, {9, 3, 4}};
    for (const auto& c : kCases) {
        EXPECT_EQ(c.byVoice, VoiceBanToggled(c.byState)) << int(c.byState);
        EXPECT_EQ(c.byText, TextBanToggled(c.byState)) << int(c.byState);
    }
    EXPECT_EQ(2, VoiceBanToggled(MEMBER_STATE_TEXT_FORBIDDEN)) << "a voice ban on a text-banned member";
    // Toggling twice comes back to the start: 4 becomes 2, then 4 again, and the text ban survives
    // both steps.
    EXPECT_EQ(4, VoiceBanToggled(VoiceBanToggled(MEMBER_STATE_TEXT_FORBIDDEN))) << "and again";
}

TEST_F(MenuRules, DropsOntoTheSameOrFromAnEmptySubChannelDoNothing)
{
    const ChannelMember& me = MeAs(POWER_OWNER);
    EXPECT_EQ(DROP_NOTHING, MemberDropAction(Model(), me, &Member(kMember), kFirst)) << "his own sub-channel";
    EXPECT_EQ(DROP_DISPATCH, MemberDropAction(Model(), me, &Member(kMember), kOther));
    // A drag without a member record must be answered with nothing rather than a dispatch.
    EXPECT_EQ(DROP_NOTHING, MemberDropAction(Model(), me, nullptr, kOther));
    // Sub-channel 30 has no members. Dragging it moves nobody and does nothing, but it is a valid
    // target, as the dispatch from kOther onto it shows.
    Model().AddSubChannel(SubChannel("empty", 0, 0x17, 0x45, 0, 30, 0), false);
    EXPECT_EQ(DROP_NOTHING, ChannelDropAction(Model(), me, 30, kOther)) << "an empty sub-channel";
    EXPECT_EQ(DROP_NOTHING, ChannelDropAction(Model(), me, kOther, kOther));
    EXPECT_EQ(DROP_DISPATCH, ChannelDropAction(Model(), me, kOther, 30));

    // The actor changes from the owner to a sub-channel manager, whose role does not reach
    // everywhere: the same member is refused for kOther and dispatched to kSecond.
    const ChannelMember& manager = Member(kSubManager);
    EXPECT_EQ(DROP_REFUSED, MemberDropAction(Model(), manager, &Member(kMember), kOther)) << "no role there";
    EXPECT_EQ(DROP_DISPATCH, MemberDropAction(Model(), manager, &Member(kMember), kSecond));
}

TEST(RoleRemoval, ThePresentPowerAndTheRoomDecide)
{
    // Two distinct rooms let the rows set wSub equal to wHis or apart from it; 0 stands for the
    // hall.
    const uint16_t kHis = 10, kElse = 20;
    const struct {
        const char* name;
        uint8_t byPresent;
        uint16_t wSub, wHis;
        uint8_t byEntry;
        bool bStop;
        uint8_t byPower, byLine;
        bool bRevoke;
    } kCases[] = {
        {"general manager", 2, 0, 0, 2, false, 6, 2, false},
        {"sub manager in his room", 3, kHis, kHis, 3, false, 6, 3, false},
        {"sub manager held by the map elsewhere", 4, kElse, kHis, 4, false, 6, 3, false},
        {"sub manager not held elsewhere", 3, kElse, kHis, 0, false, 0, 0, false},
        {"sub manager, hall entry 5, in the hall", 3, 0, 0, 5, false, 6, 5, false},
        {"sub manager, hall entry 5, elsewhere", 3, 0, kHis, 5, false, 0, 5, false},
        {"sub manager, hall without entry", 3, 0, kHis, 0, false, 0, 0, false},
        {"hall manager in the hall", 5, 0, kHis, 5, false, 6, 5, false},
        {"hall manager with a room entry 3 there", 5, kHis, kHis, 3, false, 6, 3, false},
        {"hall manager with a room entry 3 elsewhere", 5, kElse, kHis, 3, false, 0, 3, false},
        {"hall manager otherwise", 5, kElse, kHis, 4, false, 0, 0, false},
        {"member with entry 3 in a room", 6, kElse, kHis, 3, false, 6, 3, false},
        {"member with entry 4 in the hall", 6, 0, kHis, 4, false, 0, 0, false},
        {"member with entry 5 in the hall", 6, 0, kHis, 5, false, 6, 5, false},
        {"member with entry 5 in a room", 6, kElse, kHis, 5, false, 0, 0, false},
        {"member with entry 2", 6, kElse, kHis, 2, false, 0, 0, true},
        {"member without entry in his room", 6, kHis, kHis, 0, false, 8, 6, true},
        {"member without entry elsewhere", 6, kElse, kHis, 0, false, 0, 0, true},
        {"guest in his room", 7, kHis, kHis, 0, false, 8, 7, true},
        {"guest elsewhere", 7, kElse, kHis, 0, false, 0, 0, true},
        {"owner", 1, 0, 0, 1, true, 0, 0, false},
        {"visitor", 8, kHis, kHis, 0, true, 0, 0, false},
    };
    for (const auto& c : kCases) {
        // The outcome depends on these four values alone, so no channel model is needed and the
        // table can be extended row by row.
        const stRoleRemoval r = RoleRemovalOutcome(c.byPresent, c.wSub, c.wHis, c.byEntry);
        EXPECT_EQ(c.bStop, r.bStop) << c.name;
        EXPECT_EQ(c.byPower, r.byNewPower) << c.name;
        EXPECT_EQ(c.byLine, r.byLine) << c.name;
        EXPECT_EQ(c.bRevoke, r.bRevoke) << c.name;
    }
}

TEST(RoleTexts, GrantFailuresKickBansAndStateChanges)
{
    // Reason 5 adds that the places are full, while reason 0 gives the plain failure text. A power
    // with no text yields an empty string, meaning that no box is shown.
    EXPECT_EQ(L"人数已满，提升会员失败!", GrantFailureText(POWER_MEMBER, 5));
    EXPECT_EQ(L"提升频道管理员失败!", GrantFailureText(POWER_INHERITED_SUB_MANAGER, 0));
    EXPECT_EQ(L"", GrantFailureText(POWER_VISITOR, 0)) << "no box";
    // The seconds are cut down to whole minutes: 90 gives 1 and 59 gives 0.
    EXPECT_EQ(L"[1]分钟内无法进入。", KickBanText(90));
    EXPECT_EQ(L"[0]分钟内无法进入。", KickBanText(59));
    // The new state comes first and the old one second; swapping them would turn a lifted ban into
    // an imposed one.
    const stStateChangeText allowed = StateChangeTexts(MEMBER_STATE_NORMAL, MEMBER_STATE_VOICE_FORBIDDEN);
    EXPECT_EQ(L"解除了禁止发言状态", allowed.own);
    EXPECT_EQ(L"允许", allowed.verb);
    EXPECT_EQ(L"发言", allowed.object);
    // Voice was already forbidden, so going to silenced adds only the text ban and the text speaks
    // of typing alone.
    EXPECT_EQ(L"禁止打字", StateChangeTexts(MEMBER_STATE_SILENCED, MEMBER_STATE_VOICE_FORBIDDEN).own);
    // Equal states give an empty verb, which is how a caller can tell that there is nothing to
    // announce.
    EXPECT_TRUE(StateChangeTexts(MEMBER_STATE_NORMAL, MEMBER_STATE_NORMAL).verb.empty()) << "no change";
}
} // namespace
