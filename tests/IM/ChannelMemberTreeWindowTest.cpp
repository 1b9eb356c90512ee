// The member tree of the channel window, built from the channel fixture:
// the order of members and channels, the channel items' texts, images and
// the reception colour, the deferred queues that timer 4 applies, what
// deleting a sub-channel does with its members, and the member tips after a
// second of hovering. Timers come from the test's driven clock.
#include "FreeUI/FakeInput.h"
#include "FreeUI/SkinMenu.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IMLib/TestNetIO.h"
#include "IMTestSupport.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"
#include "Support/MessagePump.h"
#include "TreeTestSupport.h"
#include "Voice/ChannelFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace channel_fixture;

// Stands in for the channel window: what the tree reports goes into vectors, and what it asks for
// is answered from preset members, so a test needs no dialogs and can check each text afterwards.
class CRecordingHost : public IChannelMemberTreeHost {
public:
    bool IsChannelWindowOpen() override { return true; }
    void ShowTextTips(uint16_t wInterval, uint8_t) override { m_tips.push_back(wInterval); }
    void ShowSubChannelCreated(uint32_t dwCreator, const std::wstring& name) override
    {
        m_created.push_back(std::to_wstring(dwCreator) + L":" + name);
    }
    void ShowNotice(const std::wstring& text) override { m_notices.push_back(text); }
    bool Ask(const std::wstring& text, int) override
    {
        // Recorded before the answer is given, so a test that sets m_bAgree to false can still
        // read the question that was refused.
        m_questions.push_back(text);
        return m_bAgree;
    }
    bool RunKickReason(std::string& reason) override
    {
        // The reason is empty unless a test sets it, and the dialog counts as confirmed either
        // way: a kick goes ahead with or without a text.
        reason = m_reason;
        return true;
    }
    bool ChooseColour(COLORREF& clr) override
    {
        // Three different components, so that a record with swapped colour bytes would not match.
        clr = RGB(1, 2, 3);
        return true;
    }
    // m_duringMenu, when set, stands for the menu's modal loop.
    void TrackMenu(CSkinMenu& menu, CWnd& owner, POINT pt) override
    {
        // The callback replaces the real menu altogether. It runs while the tree's menu method is
        // still on the stack, which lets a test change or destroy things at that very moment.
        if (m_duringMenu) {
            m_duringMenu();
            return;
        }
        // TrackPopupMenu returns only when the menu has closed, so whatever has to happen while it
        // is open must be arranged beforehand, as the menu picture's timer is.
        if (CMenu* pPopup = menu.GetSubMenu(0))
            pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, &owner);
    }

    std::function<void()> m_duringMenu;
    bool m_bAgree = true;
    std::string m_reason;
    std::vector<std::wstring> m_questions;
    std::vector<uint16_t> m_tips;
    std::vector<std::wstring> m_created;
    std::vector<std::wstring> m_notices;
};

// Keeps the user, the nick and the shown state in plain members instead of drawing a window. The
// fixed size of 120 by 60 gives the tree something definite to place.
class CRecordingTips : public CChannelMemberInforTipsDlg {
public:
    void SetMemberInfo(uint32_t dwUserID, uint8_t, uint8_t, const std::wstring& nick) override
    {
        m_dwUser = dwUserID;
        m_nick = nick;
    }
    SIZE TipsSize() const override { return {120, 60}; }
    bool IsShown() const override { return m_bShown; }
    void ShowAt(POINT pt, bool) override
    {
        m_bShown = true;
        m_pt = pt;
    }
    void HideTips() override { m_bShown = false; }

    uint32_t m_dwUser = 0;
    std::wstring m_nick;
    bool m_bShown = false;
    POINT m_pt = {0, 0};
};

// Changes the model only; the tree learns of it through Build or one of its queues. The
// sub-channel must exist, because the record is used unchecked. Id 0 is the hall, and the member
// takes its level from the record.
void PlaceNamed(CVoiceChannel& model, uint32_t dwUserID, uint16_t wSub, uint8_t byPower, uint8_t byStaff, const char* pszNick)
{
    SubChannel* pRecord = model.FindSubChannel(wSub);
    ChannelMember member(dwUserID, pszNick, pRecord->byLevel, wSub, 0, byPower, byStaff);
    pRecord->AddMember(member);
}

// Lists one level only, members first and then channels, each in list order. With twelve members
// in the hall, index 12 is therefore its first channel.
std::vector<std::wstring> ChildTexts(const wyCommonTreeCtrlItem* hItem)
{
    std::vector<std::wstring> texts;
    for (const wyCommonTreeCtrlItem* p : hItem->m_listItems)
        texts.push_back(p->m_strText.GetString());
    for (const wyCommonTreeCtrlItem* p : hItem->m_listGroups)
        texts.push_back(p->m_strText.GetString());
    return texts;
}

// The members' order matters: the tree holds pointers to the recording host and the recording net,
// so it is declared last, which makes it the last one built and the first one destroyed.
class MemberTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // When this assertion fails, gtest skips the test body, so the tests can rely on a live
        // window.
        ASSERT_TRUE(m_tree.CreateEx(0, L"FreeCommonTree", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 240, 360), &m_host,
                                    1539));
    }
    // Items show the model as it is at this call, so a test arranges the model first and builds
    // afterwards. Clearing first keeps a repeated call from adding to an existing tree.
    void Build()
    {
        m_tree.ClearAll();
        m_tree.InitMemberListTree(false);
    }
    wyCommonTreeCtrlItem* Channel(uint16_t wID) { return m_tree.FindChannelItem(wID); }
    // A member without an item gives null rather than a crash, so comparing the result with an
    // existing channel item simply fails.
    wyCommonTreeCtrlItem* ParentOf(uint32_t dwUserID)
    {
        wyCommonTreeCtrlItem* hItem = m_tree.FindMemberItem(dwUserID);
        return hItem ? hItem->m_hParent : nullptr;
    }

    CTreeResources m_resources;
    CFakeInput m_input;
    CChannelFixture m_fixture;
    CTestHost m_hostWnd{260, 380};
    CWnd& m_host = m_hostWnd;
    CRecordingHost m_treeHost;
    CRecordingNetIO m_net;
    CChannelMemberTree m_tree{&m_treeHost, &m_net};
};

TEST_F(MemberTree, MembersSortByStaffThenPowerThenTextAndChannelsFollow)
{
    CVoiceChannel& model = m_fixture.Model();
    // The five members of the fixture's hall go out first, so that they can come back with the
    // nicks and powers this order needs.
    for (uint32_t id : {kOwner, kGeneral, kHallManager, kSuperAdmin, kMe})
        model.RemoveMember(id);
    PlaceNamed(model, kMe, 0, POWER_VISITOR, STAFF_NONE, "nick");
    PlaceNamed(model, 601, 0, POWER_VISITOR, STAFF_NONE, "beta");
    PlaceNamed(model, 600, 0, POWER_VISITOR, STAFF_NONE, "alpha");
    // Without a nick the item shows the id. "602" sorts before "alpha", since digits come before
    // letters.
    PlaceNamed(model, 602, 0, POWER_VISITOR, STAFF_NONE, "");
    // 700 goes in before 650 although both have the same text, so the order of insertion cannot
    // pass for the order by id.
    PlaceNamed(model, 700, 0, POWER_VISITOR, STAFF_NONE, "same");
    PlaceNamed(model, 650, 0, POWER_VISITOR, STAFF_NONE, "same");
    PlaceNamed(model, kHallManager, 0, POWER_HALL_MANAGER, STAFF_NONE, "zz");
    PlaceNamed(model, kOwner, 0, POWER_OWNER, STAFF_NONE, "zzz");
    PlaceNamed(model, kGeneral, 0, POWER_GENERAL_MANAGER, STAFF_NONE, "a");
    PlaceNamed(model, 102, 0, POWER_VISITOR, STAFF_CUSTOMER_SERVICE, "s2");
    PlaceNamed(model, 103, 0, POWER_VISITOR, STAFF_OFFICIAL_ADMIN, "s3");
    PlaceNamed(model, kSuperAdmin, 0, POWER_VISITOR, STAFF_SUPER_ADMIN, "s1");
    // The channel named first gets the later time, so creation order has to put other ahead of it.
    model.FindSubChannel(kFirst)->dwCreated = 20;
    model.FindSubChannel(kOther)->dwCreated = 10;
    Build();

    // Two of the ids placed above were already in sub-channels. Their leaving lowers the counts:
    // first goes from 6 to 5 and other from 2 to 1.
    const std::vector<std::wstring> expected = {L"s1",   L"s3",   L"s2",   L"zzz",  L"a",        L"zz",       L"602",
                                                L"alpha", L"beta", L"nick", L"same", L"same",     L"other(1)", L"first(5)"};
    EXPECT_EQ(expected, ChildTexts(m_tree.HallItem())) << "staff 1, 3, 2, then power, then text; channels by creation time (two members moved to the hall)";
    // Index 10 is the first "same": six members placed by staff or power, then 602, alpha, beta
    // and nick take 0 to 9.
    const auto* pFirstSame = reinterpret_cast<const stMemberTreeItemData*>((*std::next(m_tree.HallItem()->m_listItems.begin(), 10))->m_dwData);
    EXPECT_EQ(650u, pFirstSame->dwID) << "equal texts go by id";

    // An order of 1 takes first ahead of other in spite of its later creation time. Sorting again
    // is enough; the tree is not rebuilt.
    model.FindSubChannel(kFirst)->wOrder = 1;
    m_tree.SortAllItems();
    EXPECT_EQ(L"first(5)", ChildTexts(m_tree.HallItem())[12]) << "an order comes before none";
}

TEST_F(MemberTree, ChannelItemsShowCountsImagesAndTheReceptionColour)
{
    CVoiceChannel& model = m_fixture.Model();
    // The fifth argument sets the password, the sixth is the id and the seventh the parent.
    // Channel 31 lies inside 30, so 30 has both a password and a child, and the password must
    // decide its image.
    model.AddSubChannel(SubChannel("locked", 0, 0x17, 0x45, 1, 30, 0), false);
    model.AddSubChannel(SubChannel("empty", 0, 0x17, 0x45, 0, 40, 0), false);
    model.AddSubChannel(SubChannel("inside", 0, 0x17, 0x45, 0, 31, 30), false);
    model.FindSubChannel(kFirst)->dwItemColour = RGB(0, 128, 0);
    // Set before Build, which gives the reception item its colour and opens it.
    m_tree.m_wReceptionChannel = kOther;
    Build();

    // Counts include all levels below. The hall's 13 are its own 5, the 6 under first and the 2 in
    // other. Image 1 is a closed channel with content and 2 an open one; 3 and 4 are the same in
    // both states.
    const struct {
        uint16_t wID;
        const wchar_t* text;
        int nCollapsed, nExpanded;
    } kCases[] = {
        {0, L"(13)", 0, 0},           // the hall has no name here: only the count
        {kFirst, L"first(6)", 1, 2},  // its own 3 and the 3 of its child
        {kSecond, L"second(3)", 1, 2},
        {30, L"locked(0)", 3, 3},     // a password whatever its children
        {31, L"inside(0)", 4, 4},
        {40, L"empty(0)", 4, 4},
    };
    for (const auto& c : kCases) {
        const wyCommonTreeCtrlItem* hItem = Channel(c.wID);
        ASSERT_NE(nullptr, hItem) << c.wID;
        EXPECT_EQ(c.text, std::wstring(hItem->m_strText.GetString())) << c.wID;
        EXPECT_EQ(c.nCollapsed, hItem->m_nCollapsedImage) << c.wID;
        EXPECT_EQ(c.nExpanded, hItem->m_nExpandedImage) << c.wID;
    }
    // 16580801 is 0xFD00C1. A COLORREF keeps red in its lowest byte, so this is red 193, green 0,
    // blue 253.
    EXPECT_EQ(COLORREF(16580801), Channel(kOther)->m_clrText);
    EXPECT_FALSE(Channel(kOther)->m_bCollapsed) << "the reception sub-channel opens";
    EXPECT_EQ(RGB(0, 128, 0), Channel(kFirst)->m_clrText) << "the others take their item colour";

    // The channel has two members, so only the second removal empties it and brings image 4.
    m_tree.RemoveMemberItem(kVisitor);
    m_tree.RemoveMemberItem(kOfficial);
    EXPECT_EQ(4, Channel(kOther)->m_nCollapsedImage) << "a sub-channel that lost its last member is empty again";
}

TEST_F(MemberTree, TimerFourAppliesAdditionsThenMovesThenRemovals)
{
    Build();
    EXPECT_EQ(0u, m_input.Interval(m_tree.m_hWnd, CChannelMemberTree::TIMER_DEFERRED)) << "nothing queued, no timer";
    CVoiceChannel& model = m_fixture.Model();

    // In and out within one tick.
    PlaceNamed(model, 800, kOther, POWER_VISITOR, STAFF_NONE, "passer");
    m_tree.QueueNewMember(*model.FindMember(800));
    // The first queued change starts the timer. The driven clock stands still during the calls
    // that follow, so they all fall within the same 500 ms.
    ASSERT_EQ(500u, m_input.Interval(m_tree.m_hWnd, CChannelMemberTree::TIMER_DEFERRED));
    model.RemoveMember(800);
    m_tree.PushPendingID(800);
    // Out and in again: the new copy wins.
    model.RemoveMember(kMember);
    m_tree.PushPendingID(kMember);
    PlaceNamed(model, kMember, kFirst, POWER_MEMBER, STAFF_NONE, "back");
    // Removals are applied last, so the removal queued just before must not survive this call;
    // otherwise it would take the returning member out again on the tick.
    m_tree.QueueNewMember(*model.FindMember(kMember));
    // Arrives in the hall and moves on before the tick.
    PlaceNamed(model, 801, 0, POWER_VISITOR, STAFF_NONE, "mover");
    m_tree.QueueNewMember(*model.FindMember(801));
    model.MoveMember(801, kOther);
    // The addition and the move wait in separate queues. Applied the other way round, the move
    // would find no item for 801.
    m_tree.QueueMemberMove(801, kOther);

    // 499 ms and then 1 ms check both sides of the 500 ms limit.
    m_input.Advance(499);
    EXPECT_EQ(nullptr, m_tree.FindMemberItem(801)) << "nothing before the tick";
    m_input.Advance(1);
    EXPECT_EQ(nullptr, m_tree.FindMemberItem(800)) << "inserted and removed on the same tick";
    ASSERT_NE(nullptr, m_tree.FindMemberItem(kMember));
    EXPECT_EQ(L"back", std::wstring(m_tree.FindMemberItem(kMember)->m_strText.GetString()));
    EXPECT_EQ(Channel(kFirst), ParentOf(kMember));
    EXPECT_EQ(Channel(kOther), ParentOf(801)) << "moves come after additions";
    // The two members of the fixture and 801. The passer 800 leaves no trace in the count.
    EXPECT_EQ(L"other(3)", std::wstring(Channel(kOther)->m_strText.GetString()));
    EXPECT_EQ(0u, m_input.Interval(m_tree.m_hWnd, CChannelMemberTree::TIMER_DEFERRED)) << "applied, the timer stops";

    // Each queue starts it again.
    const std::function<void()> queues[] = {
        [&] {
            model.RemoveMember(801);
            m_tree.PushPendingID(801);
        },
        [&] {
            model.MoveMember(kMember, kOther);
            m_tree.QueueMemberMove(kMember, kOther);
        },
    };
    // One queue per round, so that a queue that failed to start the timer could not hide behind
    // the other.
    for (const std::function<void()>& queue : queues) {
        queue();
        EXPECT_EQ(500u, m_input.Interval(m_tree.m_hWnd, CChannelMemberTree::TIMER_DEFERRED));
        m_input.Advance(500);
        EXPECT_EQ(0u, m_input.Interval(m_tree.m_hWnd, CChannelMemberTree::TIMER_DEFERRED));
    }
    EXPECT_EQ(nullptr, m_tree.FindMemberItem(801));
    EXPECT_EQ(Channel(kOther), ParentOf(kMember));
}

TEST_F(MemberTree, DeletingASubChannelMovesItsMembersUp)
{
    CVoiceChannel& model = m_fixture.Model();
    model.RemoveMember(kMe);
    // Puts me inside the channel that is about to go, because the tips and the request checked
    // below depend on my being moved.
    PlaceNamed(model, kMe, kSecond, POWER_VISITOR, STAFF_NONE, "me");
    // An interval of 7 marks the receiving channel, so the recorded tip shows whose setting was
    // used.
    model.FindSubChannel(kFirst)->wTextInterval = 7;
    Build();

    m_tree.DelSubChannelSucc(kSecond);
    for (uint32_t id : {kInherited, kGuest, kSecondManager, kMe})
        EXPECT_EQ(Channel(kFirst), ParentOf(id)) << id << " goes to the parent of a second-level sub-channel";
    EXPECT_EQ(nullptr, Channel(kSecond));
    EXPECT_EQ(nullptr, model.FindSubChannel(kSecond));
    EXPECT_EQ(std::vector<uint16_t>{7}, m_treeHost.m_tips) << "the text lines of the channel that receives me";
    ASSERT_EQ(1u, m_net.m_sent.size()) << "I was moved: the parent's information is asked for";
    const std::string& ask = m_net.m_sent[0];
    // Six bytes of header, eight of channel id and two of sub-channel id make 16, which puts the
    // sub-channel at offset 14.
    ASSERT_EQ(16u, ask.size());
    EXPECT_EQ(23, ask[0]);
    EXPECT_EQ(17, ask[1]);
    EXPECT_EQ(0, memcmp(&ask[6], &kChannelID, 8));
    EXPECT_EQ(kFirst, *reinterpret_cast<const uint16_t*>(&ask[14]));

    // The members that came up from the second level now move a second time, together with the
    // channel's own. No member is lost on the way, so the hall still counts 13.
    m_tree.DelSubChannelSucc(kFirst);
    for (uint32_t id : {kSubManager, kMember, kService, kInherited, kGuest, kMe})
        EXPECT_EQ(m_tree.HallItem(), ParentOf(id)) << id << " goes to the hall from a first-level sub-channel";
    EXPECT_EQ(L"(13)", std::wstring(m_tree.HallItem()->m_strText.GetString()));
}

TEST_F(MemberTree, DeletingAFirstLevelSubChannelTakesItsChildrensMembersToTheHall)
{
    Build();
    // The child channel is not deleted by a call of its own; it goes with its parent, and its
    // members skip the parent's level.
    m_tree.DelSubChannelSucc(kFirst);
    for (uint32_t id : {kInherited, kGuest, kSecondManager, kSubManager})
        EXPECT_EQ(m_tree.HallItem(), ParentOf(id)) << id;
    EXPECT_EQ(nullptr, Channel(kSecond));
    EXPECT_TRUE(m_net.m_sent.empty()) << "I stayed in the hall";
}

// A record as the tree sends it: the category, the sub-command, four zero
// bytes, then the fields in order.
class CRecord {
public:
    CRecord(uint8_t cmd, uint8_t para) : m_bytes{static_cast<char>(cmd), static_cast<char>(para), 0, 0, 0, 0} {}
    // Appends the value's bytes as they lie in memory, so the type sets the width of the field.
    // Literals need it spelled out: Put(0) would add four bytes where Put<uint16_t>(0) adds two.
    template <class T>
    CRecord& Put(T value)
    {
        m_bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
        return *this;
    }
    CRecord& Zeros(size_t n)
    {
        m_bytes.append(n, '\0');
        return *this;
    }
    // Lets a chain of Put calls initialise a std::string directly. The chain returns references to
    // a temporary, so it has to be converted within the same expression.
    operator std::string() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The common start of the voice records: six bytes of header and the eight-byte channel id, so the
// first field after it lies at offset 14.
CRecord Voice(uint8_t para)
{
    CRecord r(13, para);
    r.Put(kChannelID);
    return r;
}

TEST_F(MemberTree, EveryActionSendsItsRecord)
{
    Build();
    // Both rows for command 121 rest on this state: the voice ban expects a last byte of 2,
    // lifting the text ban a last byte of 1.
    m_fixture.Member(kMember)->byState = MEMBER_STATE_TEXT_FORBIDDEN;
    const struct {
        const char* name;
        std::function<void(CChannelMemberTree&)> act;
        std::string expected;
    } kCases[] = {
        {"grant a role", [](CChannelMemberTree& t) { t.SetChannelMemberPower(kVisitor, 6); },
         Voice(47).Put<uint32_t>(kVisitor).Put<uint8_t>(6).Put<uint16_t>(kOther)},
        {"revoke it", [](CChannelMemberTree& t) { t.DelChannelMemberPower(kMember); }, Voice(49).Put<uint32_t>(kMember).Put<uint16_t>(kFirst)},
        {"kick", [](CChannelMemberTree& t) { t.KickFromChannel(kVisitor); },
         Voice(51).Put<uint32_t>(kVisitor).Put<uint8_t>(0).Put<uint16_t>(0)},
        {"a voice ban on a text-banned member", [](CChannelMemberTree& t) { t.ForbidSpeak(kMember); },
         Voice(121).Put<uint16_t>(kFirst).Zeros(4).Put<uint32_t>(kMember).Put<uint8_t>(2)},
        {"a text ban toggled off", [](CChannelMemberTree& t) { t.ForbidTextChat(kMember); },
         Voice(121).Put<uint16_t>(kFirst).Zeros(4).Put<uint32_t>(kMember).Put<uint8_t>(1)},
        {"refuse a voice", [](CChannelMemberTree& t) { t.RefuseContactVoice(kVisitor); }, Voice(127).Put<uint32_t>(kVisitor).Put<uint8_t>(1)},
        {"the queue", [](CChannelMemberTree& t) { t.AddToMicQueue(kGuest); },
         Voice(163).Put<uint32_t>(kGuest).Put<uint16_t>(kSecond).Put<uint8_t>(4)},
        {"to my sub-channel", [](CChannelMemberTree& t) { t.MemberDispatch(kVisitor); }, Voice(91).Put<uint16_t>(0).Put<uint32_t>(kVisitor)},
        {"a friend", [](CChannelMemberTree& t) { t.AddFriend(kVisitor); }, CRecord(5, 10).Put<uint32_t>(kVisitor).Put<uint32_t>(0)},
        {"enter", [](CChannelMemberTree& t) { t.EnterChannelByChannelID(kFirst); }, Voice(35).Put<uint16_t>(kFirst).Zeros(10)},
        {"the hall", [](CChannelMemberTree& t) { t.EnterSubChannelNoPassWord(0); }, Voice(35).Put<uint16_t>(0).Zeros(10)},
        {"information", [](CChannelMemberTree& t) { t.SendSubChannelRequest(124, kFirst); }, Voice(124).Put<uint16_t>(kFirst)},
        {"everybody's text", [](CChannelMemberTree& t) { t.ToggleTextPermission(kFirst, 0x02); },
         Voice(146).Put<uint16_t>(kFirst).Put<uint8_t>(1)},
        {"delete", [](CChannelMemberTree& t) { t.DeleteSubChannel(kOther); }, Voice(21).Put<uint16_t>(kOther)},
        {"dispatch a sub-channel", [](CChannelMemberTree& t) { t.DispatchChannel(kFirst, kOther); },
         Voice(93).Put<uint16_t>(kOther).Put<uint16_t>(kFirst)},
        {"kick from a room", [](CChannelMemberTree& t) { t.KickFromRoom(kMember); },
         Voice(51).Put<uint32_t>(kMember).Put<uint8_t>(0).Put<uint16_t>(kFirst)},
        {"the reception", [](CChannelMemberTree& t) { t.ToggleReception(kOther); }, Voice(213).Put<uint16_t>(kOther)},
        {"a colour", [](CChannelMemberTree& t) { t.ChooseChannelColour(kOther); },
         Voice(220).Put<uint16_t>(kOther).Put<uint32_t>(RGB(1, 2, 3))},
        {"the resident guild", [](CChannelMemberTree& t) { t.SetResidentGuild(); }, CRecord(3, 38).Put(kChannelID).Zeros(4)},
    };
    for (const auto& c : kCases) {
        // Emptied before each action, so that the count of 1 proves that this action sent exactly
        // one record.
        m_net.m_sent.clear();
        c.act(m_tree);
        ASSERT_EQ(1u, m_net.m_sent.size()) << c.name;
        EXPECT_EQ(c.expected, m_net.m_sent[0]) << c.name;
    }
    // Refusing a voice also leaves its mark in the model, besides the record sent.
    EXPECT_TRUE(m_fixture.Model().IsVoiceRefused(kVisitor));
}

TEST_F(MemberTree, ActionsThatAskOrRefuseSendNothingOrTheirOtherForm)
{
    Build();
    // Refused silently: the two notices expected below come from the friend request and the closed
    // channel.
    m_tree.SetChannelMemberPower(kVisitor, POWER_OWNER);
    m_tree.AddFriend(kMe);
    m_fixture.Model().m_byMembersOnly = 1;
    m_tree.EnterChannelByChannelID(kFirst);
    EXPECT_TRUE(m_net.m_sent.empty()) << "the owner's role is never asked for";
    EXPECT_EQ((std::vector<std::wstring>{L"不能添加自己为好友。", L"您没有权限进入该频道！"}), m_treeHost.m_notices);

    // The channel is still for members only, yet the reception lets me in. The record has the same
    // fields as a normal entry but carries 218 instead of 35.
    m_fixture.Model().m_wReceptionSubChannel = kOther;
    m_tree.EnterChannelByChannelID(kOther);
    ASSERT_EQ(1u, m_net.m_sent.size());
    EXPECT_EQ(std::string(Voice(218).Put<uint16_t>(kOther).Zeros(10)), m_net.m_sent[0]) << "the reception takes everybody";

    m_net.m_sent.clear();
    m_treeHost.m_reason = "bye";
    m_tree.KickFromRoom(kMember);
    ASSERT_EQ(1u, m_net.m_sent.size());
    // With a reason the kick has 61 bytes, against 21 in the table above, where the reason was
    // empty.
    EXPECT_EQ(61u, m_net.m_sent[0].size());
    // The length of 4 is given because a string built from the literal alone would stop before the
    // zero that ends the reason.
    EXPECT_EQ(std::string("bye\0", 4), m_net.m_sent[0].substr(20, 4));

    m_net.m_sent.clear();
    m_treeHost.m_bAgree = false;
    // The first argument is the destination and the second the source, as the question shows: the
    // users of other go to first.
    m_tree.DispatchChannel(kFirst, kOther);
    EXPECT_TRUE(m_net.m_sent.empty());
    EXPECT_EQ(L"您确定要将频道\n【other】\n中的用户调度到频道\n【first】\n 吗？", m_treeHost.m_questions.back());
}

TEST_F(MemberTree, DeletingASubChannelOfMoreThanAThousandMembersIsRefused)
{
    CVoiceChannel& model = m_fixture.Model();
    SubChannel& other = *model.FindSubChannel(kOther);
    // The condition counts the two members already there, so the loop adds 998, with ids 10000 to
    // 10997, and stops at exactly 1000. The extra member's id 20000 lies well outside that range.
    for (uint32_t id = 10000; model.GetTotalMemberCount(other) < 1000; ++id) {
        ChannelMember member(id, "", other.byLevel, kOther, 0, POWER_VISITOR, STAFF_NONE);
        other.AddMember(member);
    }
    m_tree.DeleteSubChannel(kOther);
    EXPECT_EQ(1u, m_net.m_sent.size()) << "1000 members are deleted";
    ChannelMember one(20000, "", other.byLevel, kOther, 0, POWER_VISITOR, STAFF_NONE);
    other.AddMember(one);
    m_tree.DeleteSubChannel(kOther);
    // The count stays at 1: with 1001 members the second call sends nothing and leaves a notice
    // instead.
    EXPECT_EQ(1u, m_net.m_sent.size());
    EXPECT_EQ(L"该频道当前在线人数过多，删除频道操作失败。", m_treeHost.m_notices.back());
}

TEST_F(MemberTree, CreatedSubChannelJoinsTheModelAndTheTree)
{
    Build();
    const struct {
        uint8_t byResult;
        const wchar_t* notice;
    } kRefusals[] = {{3, L"您暂时没有创建语音频道的权限。"}, {2, L"您创建的子频道总数已达上限。"}, {5, L"创建子频道失败。"}};
    for (const auto& c : kRefusals) {
        // The reply brings only an id and a result, so the tree has to keep this record from the
        // request until the reply arrives.
        m_tree.BeginCreateSubChannel(m_tree.HallItem(), SubChannel("new", 2, 0, 0, 0, 0, 0));
        m_tree.CreateSubChannelReturn(50, c.byResult);
        EXPECT_EQ(c.notice, m_treeHost.m_notices.back());
        // A refusal also opens the way for the next attempt; if the flag stayed 0, one failure
        // would block creation from then on.
        EXPECT_EQ(1, m_tree.m_byCreateAllowed);
    }
    m_tree.BeginCreateSubChannel(m_tree.HallItem(), SubChannel("new", 2, 0, 0, 0, 0, 0));
    EXPECT_EQ(0, m_tree.m_byCreateAllowed);
    // Result 4 is the success. Only now does the record enter the model, with the id from the
    // reply and with its channel id and member limit filled in.
    m_tree.CreateSubChannelReturn(50, 4);
    const SubChannel* pAdded = m_fixture.Model().FindSubChannel(50);
    ASSERT_NE(nullptr, pAdded);
    EXPECT_EQ(2000, pAdded->wMemberLimit);
    EXPECT_EQ(kChannelID, pAdded->qwChannelID);
    ASSERT_NE(nullptr, Channel(50));
    EXPECT_EQ(m_tree.HallItem(), Channel(50)->m_hParent);
    // Four attempts were made but one creation is reported, so the refusals did not reach this
    // call. 500 is the creator's id.
    EXPECT_EQ(std::vector<std::wstring>{L"500:new"}, m_treeHost.m_created) << "one level below mine";
    EXPECT_EQ(1, m_tree.m_byCreateAllowed);
}

// After its modal loop a menu asks whether its own tree is gone: another
// tree ending meanwhile leaves it to close its menu, and a tree that ended
// in the loop is touched no more.
TEST_F(MemberTree, AMenuTellsTheEndOfItsOwnTreeFromAnothers)
{
    Build();
    m_tree.SetMenuTarget(0, kVisitor);
    m_treeHost.m_duringMenu = [&] {
        EXPECT_TRUE(m_tree.m_bMenuOpen);
        // This second tree lives only until the end of the callback, so its destructor runs while
        // the first tree's menu counts as open.
        CChannelMemberTree other(&m_treeHost, &m_net);
    };
    m_tree.PopUserMenu(CPoint(20, 20));
    EXPECT_FALSE(m_tree.m_bMenuOpen) << "another tree's end";

    auto pEnding = std::make_unique<CChannelMemberTree>(&m_treeHost, &m_net);
    ASSERT_TRUE(pEnding->CreateEx(0, L"FreeCommonTree", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 240, 360), &m_host, 1540));
    pEnding->InitMemberListTree(false);
    pEnding->SetMenuTarget(0, kVisitor);
    bool bLooped = false;
    m_treeHost.m_duringMenu = [&] {
        bLooped = true;
        // The window goes first and then the object, while PopUserMenu of this same tree has not
        // yet returned.
        pEnding->DestroyWindow();
        pEnding.reset();
    };
    // Serves for the call alone. Once it returns the tree no longer exists, so nothing may be read
    // through this pointer.
    CChannelMemberTree* pTree = pEnding.get();
    pTree->PopUserMenu(CPoint(20, 20));
    EXPECT_TRUE(bLooped);
    EXPECT_EQ(nullptr, pEnding);
    // The callback refers to locals of this test, while the host that stores it outlives them.
    m_treeHost.m_duringMenu = nullptr;
}

TEST_F(MemberTree, MemberTipsShowAfterASecondOfHovering)
{
    CRecordingTips* pTips = new CRecordingTips;
    Build();
    m_tree.Invalidate();
    // Lets the pending paint run before the item's rectangle is read for the hover point.
    PumpPending();
    const wyCommonTreeCtrlItem* hOwner = m_tree.FindMemberItem(kOwner);
    ASSERT_NE(nullptr, hOwner);
    // The item's rectangle does not include scrolling, so the scroll position is subtracted to get
    // a window coordinate. Eight pixels further down lies inside the row.
    const POINT pt = {40, hOwner->m_rect.top - m_tree.m_nScrollY + 8};
    SendMouse(m_tree, WM_MOUSEMOVE, pt);
    m_input.Advance(999);
    EXPECT_FALSE(pTips->m_bShown);
    m_input.Advance(1);
    EXPECT_TRUE(pTips->m_bShown);
    EXPECT_EQ(kOwner, pTips->m_dwUser);
    ASSERT_EQ(2u, m_net.m_sent.size()) << "a stranger's information and his tips are asked for";
    // 0x05 0x2C is category 5 with sub-command 44, and 0x0D 0x95 below is 13 with 149. In the
    // second record the user id follows the six header bytes directly, with no channel id between.
    EXPECT_EQ(std::string("\x05\x2C", 2), m_net.m_sent[0].substr(0, 2));
    EXPECT_EQ(10u, m_net.m_sent[0].size());
    EXPECT_EQ(std::string("\x0D\x95", 2), m_net.m_sent[1].substr(0, 2));
    EXPECT_EQ(12u, m_net.m_sent[1].size());
    EXPECT_EQ(kOwner, *reinterpret_cast<const uint32_t*>(&m_net.m_sent[1][6]));
    // The tips object was made with new and is not deleted by the test; it is given up here
    // through its class.
    CChannelMemberInforTipsDlg::RemoveInstance();
}

// The tree as the channel window shows it: the fixture's hall with three
// sub-channels and thirteen members, with the member icons of the head
// images.
TEST(MemberTreePicture, TheFixtureChannelWithItsIcons)
{
    LoadAppResources();
    CFakeInput input;
    CChannelFixture fixture;
    fixture.Model().m_hall.SetPower(kMe, 0);
    // A speaking member and a channel with a password bring their own icons into the picture.
    fixture.Member(kService)->bySpeaking = 1;
    fixture.Model().FindSubChannel(kOther)->byPassword = 1;
    // Created before the tree and removed only after the tree's window is destroyed, so the icons
    // are there for as long as the tree can draw.
    CHeadImageManager* pHeads = Singleton<CHeadImageManager>::NewInstance();
    CTestHost host(240, 330);
    CRecordingHost treeHost;
    CRecordingNetIO net;
    CChannelMemberTree tree(&treeHost, &net);
    ASSERT_TRUE(CreateMemberTree(tree, &host, CRect(0, 0, 240, 330)));
    tree.m_wReceptionChannel = kSecond;
    tree.InitMemberListTree(false);
    tree.Invalidate();
    CSettledCapture capture;
    // Pumps messages until the capture accepts a picture, as one taken straight after Invalidate
    // could come before the paint.
    ASSERT_TRUE(PumpUntil([&] { return capture.Take(host.m_hWnd); }));
    EXPECT_TRUE(MatchesReference(capture.Shot(), L"ChannelMemberTree", {8, 40}));
    tree.DestroyWindow();
    Singleton<CHeadImageManager>::RemoveInstance();
    (void)pHeads;
}

// Kept at file level because a timer callback gets no pointer of the caller's through which it
// could hand the picture back.
CPixelBuffer s_menuShot;

// Runs inside the system's menu loop: takes the shown menu's picture and
// ends the menu.
void CALLBACK CaptureMenuAndEnd(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    ::KillTimer(nullptr, nTimer);
    // #32768 is the system's window class for popup menus. The menu is ended even when no such
    // window is found, since the test would otherwise hang in the menu loop.
    if (HWND hMenu = ::FindWindowW(L"#32768", nullptr))
        s_menuShot = CaptureWindow(hMenu);
    ::EndMenu();
}

// The owner's menu on a visitor of a sub-channel whose text is banned.
TEST(MemberTreePicture, TheMemberMenuAsTheOwnerSeesAVisitor)
{
    LoadAppResources();
    CFakeInput input;
    CChannelFixture fixture;
    // The fixture's own user takes the owner's id, so the menu is built with the owner's rights.
    fixture.MainChar().m_id = kOwner;
    fixture.Member(kVisitor)->byState = MEMBER_STATE_TEXT_FORBIDDEN;
    CTestHost host(240, 330);
    CRecordingHost treeHost;
    CRecordingNetIO net;
    CChannelMemberTree tree(&treeHost, &net);
    ASSERT_TRUE(tree.CreateEx(0, L"FreeCommonTree", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 240, 330), &host, 1539));
    tree.InitMemberListTree(false);
    tree.SetMenuTarget(0, kVisitor);
    ::SetTimer(nullptr, 0, 300, CaptureMenuAndEnd);
    // Blocks in the real menu, as no callback is set on the host. The menu's own loop delivers the
    // timer, which therefore had to be started first; on return the picture has been taken.
    tree.PopUserMenu(CPoint(20, 20));
    EXPECT_FALSE(tree.m_bMenuOpen);
    EXPECT_TRUE(MatchesReference(s_menuShot, L"ChannelMemberTree_memberMenu", {8, 40}));
    tree.DestroyWindow();
}

} // namespace
