// Categories 10, 11, 12 and 14 of the command bus without windows: a dice
// activity's start is acknowledged with 122/17 for whoever sits in the
// channel, its invitation marks my sub-channel only, its end clears my
// sub-channel's dice; the categories answer as their slots do.
#include "IM/VoiceChannel/Bus/AppCommandParser_VoiceSecondary.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_VoiceSecondary.h"
#include "IMLib/Protocol/DiceCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"
#include "IMLib/TestNetIO.h"
#include "Voice/ChannelFixture.h"
#include "FakeDiceWindows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
using namespace channel_fixture;

// Four different bytes, so a swapped or shifted copy would show. In decimal it is 168496141, the
// number the invitation call reports.
const uint32_t kActivity = 0x0A0B0C0D;

// The parser is called directly, with recorders for the network and the dice windows. The channel
// model comes from the fixture, so each test sees a notice's effect in three places: what was
// sent, which window calls were made and what the sub-channel holds.
class VoiceSecondaryEvents : public ::testing::Test {
protected:
    // State 1 is a start and 2 an end; flag 0x01 makes a start an invitation. The record points at
    // the local notice, which is enough because Parse is called directly and returns first. Parse
    // answers true even for a notice that changes nothing.
    void Notify(uint8_t byState, uint8_t byFlags, uint32_t dwSub, uint64_t qwChannel = kChannelID)
    {
        stDiceActivityNoticeCmd notice;
        notice.cmd = protocol::VOICE_NORMAL_CMD;
        notice.para = protocol::VOICE_NORMAL_PARA_DICE_ACTIVITY;
        notice.qwChannelID = qwChannel;
        notice.dwSubChannelID = dwSub;
        notice.dwActivityID = kActivity;
        notice.byFlags = byFlags;
        notice.byState = byState;
        stAppEventRecord record{&notice, sizeof(notice)};
        EXPECT_TRUE(m_normal.Parse(VOICENORMALEVT_DICE_ACTIVITY, reinterpret_cast<WPARAM>(&record), 0));
    }
    // The id must be one the model has, as the lookup's result is dereferenced at once.
    SubChannel& Sub(uint16_t wID) { return *m_fixture.Model().FindSubChannel(wID); }
    void MoveMeTo(uint16_t wSub)
    {
        m_fixture.Model().RemoveMember(kMe);
        Place(m_fixture.Model(), kMe, wSub, POWER_VISITOR);
    }

    CChannelFixture m_fixture;
    CRecordingNetIO m_net;
    CFakeDiceWindows m_dice;
    // Declared after the two recorders it points to, so it is destroyed before them.
    CAppCommandParser_VoiceNormal m_normal{&m_net, &m_dice};
};

TEST_F(VoiceSecondaryEvents, AStartIsAcknowledgedWithTheActivityAndMyID)
{
    Notify(1, 0, kOther);
    ASSERT_EQ(1u, m_net.m_sent.size());
    const std::string& ack = m_net.m_sent[0];
    ASSERT_EQ(59u, ack.size());
    // Starts as all zeros, so a stray byte anywhere in the 59 fails the comparison. 0x7A and 0x11
    // are 122 and 17; the activity lies at offset 6 and my id at 18.
    std::string expected(59, '\0');
    expected[0] = 0x7A;
    expected[1] = 0x11;
    memcpy(&expected[6], &kActivity, 4);
    memcpy(&expected[18], &kMe, 4);
    EXPECT_EQ(expected, ack) << "everything but the activity and my id is 0";
    EXPECT_EQ(0, Sub(kOther).diceRunning) << "a start without the invitation marks nothing";
}

TEST_F(VoiceSecondaryEvents, OnlyAnInvitationIntoMySubChannelMarksIt)
{
    MoveMeTo(kFirst);
    // The matching case has to come last. Nothing clears the sub-channel between the cases, so a
    // mark set earlier would spoil the two that expect none.
    const struct {
        const char* name;
        uint32_t dwSub;
        uint64_t qwChannel;
        uint8_t byRunning;
    } kCases[] = {
        {"another sub-channel", kOther, kChannelID, 0},
        {"another channel", kFirst, kChannelID + 1, 0},
        {"mine", kFirst, kChannelID, 1},
    };
    for (const auto& c : kCases) {
        m_dice.Clear();
        Notify(1, 0x01, c.dwSub, c.qwChannel);
        EXPECT_EQ(c.byRunning, Sub(kFirst).diceRunning) << c.name;
        EXPECT_EQ(c.byRunning ? kActivity : 0u, Sub(kFirst).diceActivityId) << c.name;
        // The join link is dealt with on each start, even one for another channel; the invitation
        // comes only for mine.
        EXPECT_EQ(c.byRunning ? "invite 168496141; join link" : "join link", m_dice.Calls()) << c.name;
    }
    EXPECT_EQ(3u, m_net.m_sent.size()) << "every start is acknowledged";

    // Set by hand, so that the 0 expected after the end proves a clearing.
    Sub(kFirst).diceInitiatorId = kSubManager;
    m_dice.Clear();
    Notify(2, 0, kOther);
    EXPECT_EQ("close invitation; join link", m_dice.Calls()) << "the end closes the invitation";
    EXPECT_EQ(0, Sub(kFirst).diceRunning) << "an end clears my sub-channel's dice";
    EXPECT_EQ(0u, Sub(kFirst).diceActivityId);
    EXPECT_EQ(0u, Sub(kFirst).diceInitiatorId);
    EXPECT_EQ(3u, m_net.m_sent.size()) << "an end is not acknowledged";
}

TEST_F(VoiceSecondaryEvents, AStartWithoutMeInTheChannelSendsNothing)
{
    m_fixture.Model().RemoveMember(kMe);
    Notify(1, 0x01, 0);
    EXPECT_TRUE(m_net.m_sent.empty());
    // Two bytes are fewer than a notice holds. The parser still answers true, so the event counts
    // as handled although nothing was read from it.
    stAppEventRecord shortRecord{"\x1C\x07", 2};
    EXPECT_TRUE(m_normal.Parse(VOICENORMALEVT_DICE_ACTIVITY, reinterpret_cast<WPARAM>(&shortRecord), 0));
    EXPECT_TRUE(m_net.m_sent.empty()) << "a short record is dropped";
}

// The launch goes on only for me in a sub-channel of the channel; any other
// answer is a refusal.
TEST_F(VoiceSecondaryEvents, TheLaunchCheckAnswerLaunchesOrRefuses)
{
    const struct {
        const char* name;
        uint8_t byAllowed;
        bool bInChannel;
        const char* calls;
    } kCases[] = {
        {"allowed", 1, true, "launch 77"},
        {"refused", 0, true, "launch refused"},
        {"other value", 2, true, "launch refused"},
        {"allowed, out of the channel", 1, false, "launch refused"},
    };
    for (const auto& c : kCases) {
        if (!c.bInChannel)
            m_fixture.Model().RemoveMember(kMe);
        m_dice.Clear();
        stRollDiceLaunchCheckCmd answer;
        answer.qwChannelID = kChannelID;
        answer.dwTicket = 77;
        answer.byAllowed = c.byAllowed;
        stAppEventRecord record{&answer, sizeof(answer)};
        EXPECT_TRUE(m_normal.Parse(VOICENORMALEVT_DICE_LAUNCHED, reinterpret_cast<WPARAM>(&record), 0));
        EXPECT_EQ(c.calls, m_dice.Calls()) << c.name;
    }
    // Cleared so that an empty list shows the short answer caused neither a launch nor a refusal.
    m_dice.Clear();
    stAppEventRecord shortRecord{"\x1C\x06", 2};
    EXPECT_TRUE(m_normal.Parse(VOICENORMALEVT_DICE_LAUNCHED, reinterpret_cast<WPARAM>(&shortRecord), 0));
    EXPECT_EQ("", m_dice.Calls()) << "a short answer is dropped";
}

TEST(VoiceSecondaryCategories, AnswerAsTheirSlots)
{
    CAppCommandParser_VoicePower power;
    CAppCommandParser_VoiceGuild guild;
    CAppCommandParser_VoiceInfo info;
    EXPECT_TRUE(power.Parse(VOICEPOWEREVT_VIP_LIST, 0, 0));
    EXPECT_FALSE(power.Parse(1, 0, 0)) << "any other sub-id of category 10";
    // Has to run before the fixture below exists: the same event is answered true once there is a
    // model.
    EXPECT_FALSE(guild.Parse(VOICEGUILDEVT_ORDER, 0, 0)) << "without the model";
    EXPECT_TRUE(info.Parse(VOICEINFOEVT_EXTRA_INFO_SET, 0, 0)) << "without a record nothing is read";
    EXPECT_FALSE(info.Parse(9, 0, 0));
    CChannelFixture fixture;
    EXPECT_TRUE(guild.Parse(VOICEGUILDEVT_ORDER, 0, 0));
    EXPECT_FALSE(guild.Parse(1, 0, 0));
}

} // namespace
