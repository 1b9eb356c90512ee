// The channel window's status row and speaking notices as rules without a
// window: the network state from the link delay, the microphone and
// speaker icons from their sliders and mutes, the score and popularity
// texts, the volume clamp, whether push-to-talk counts as held, the tool
// bar's place from the skin, and the 13/122 notices with at most four stops
// in a row; a text broadcast read within its stated length into the
// display buffer.
#include "IM/VoiceChannel/Chat/ChannelBoardText.h"
#include "IM/VoiceChannel/Chat/ChannelSpeaking.h"
#include "IM/VoiceChannel/Window/ChannelStatusRules.h"
#include "IM/VoiceChannel/Window/ChannelToolBar.h"
#include "Voice/ChannelFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(ChannelStatusRules, TheLinkDelayGivesTheNetworkState)
{
    struct Case {
        int32_t nDelay;
        enChannelNetState state;
        UINT nIcon;
    };
    // The rows sit on both sides of each border: a delay of 1 to 499 is good, 500 to 5000 is slow,
    // and everything else, so 0, a negative value and 5001 upwards, counts as no network at all.
    const Case kCases[] = {
        {-1, NET_STATE_NONE, 521}, {0, NET_STATE_NONE, 521},     {1, NET_STATE_GOOD, 520},     {499, NET_STATE_GOOD, 520},
        {500, NET_STATE_SLOW, 519}, {5000, NET_STATE_SLOW, 519}, {5001, NET_STATE_NONE, 521},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.state, NetStateOfDelay(c.nDelay)) << c.nDelay;
        // The icon is looked up from the state and not from the delay, so this checks the chain:
        // 500 gives NET_STATE_SLOW, which gives 519.
        EXPECT_EQ(c.nIcon, NetStateIcon(NetStateOfDelay(c.nDelay))) << c.nDelay;
    }
}

TEST(ChannelStatusRules, TheSoundButtonsShowMuteBoostAndTheSlidersShare)
{
    struct Case {
        bool bMuted;
        bool bBoost;
        int nPercent;
        UINT nMic;
        UINT nSpeaker;
    };
    // Mute wins over boost and percent: a muted speaker shows 492 at 50 and at 100. Unmuted, 0
    // percent has an icon of its own, and the rest falls into the steps 1 to 34, 35 to 70 and from
    // 71 up. Boost picks another microphone icon for the same step and never touches the speaker,
    // whose function does not take it.
    const Case kCases[] = {
        {true, true, 100, 714, 492}, {true, false, 50, 491, 492}, {false, false, 0, 515, 546},  {false, true, 0, 710, 546},
        {false, false, 1, 661, 664}, {false, false, 34, 661, 664}, {false, true, 35, 712, 665}, {false, false, 70, 662, 665},
        {false, false, 71, 663, 666}, {false, true, 100, 713, 666},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.nMic, MicButtonIcon(c.bMuted, c.bBoost, c.nPercent)) << c.bMuted << c.bBoost << " " << c.nPercent;
        EXPECT_EQ(c.nSpeaker, SpeakerButtonIcon(c.bMuted, c.nPercent)) << c.bMuted << " " << c.nPercent;
    }
    // 349 of 1000 is 34.9 percent and must be cut to 34, not rounded to 35, or the slider would
    // already show the next icon step.
    EXPECT_EQ(34, SliderPercent(349, 1000));
    EXPECT_EQ(0, SliderPercent(5, 0)) << "a slider without a range";
}

TEST(ChannelStatusRules, LabelTextsAndTheVolumeClamp)
{
    // The first argument overrides the number: while it is true the score gives way to the
    // connecting text and the popularity to an empty one. Rank 100 is the last one shown as a
    // number.
    EXPECT_EQ(L"正在连接...", ScoreText(true, 50));
    EXPECT_EQ(L"总积分：50", ScoreText(false, 50));
    EXPECT_EQ(L"", PopularityText(true, 3));
    EXPECT_EQ(L"人气排名：100", PopularityText(false, 100));
    EXPECT_EQ(L"人气排名：一般", PopularityText(false, 101));
    EXPECT_EQ(1000, ClampSliderVolume(1200));
    EXPECT_EQ(0, ClampSliderVolume(-3));
    EXPECT_EQ(640, ClampSliderVolume(640));
}

// Score text 54 and popularity 84 wide need 198 from the icon's left.
TEST(ChannelStatusRules, TheLabelsMoveLeftThenShortenBeforeTheControlsAtTheirLeft)
{
    // The wanted place gives way to the limit, and the floor wins over both. With limit 800 the
    // left edge may be 800 - 198 = 602 at most. With floor 604 the popularity starts at 604 + 112
    // = 716, so limit 760 leaves it 44 and limit 718 leaves only 2, too little to show. The score
    // starts at 642: limit 680 leaves 38, while the 18 left by limit 660 are dropped as well.
    const struct {
        const char* name;
        int nWanted, nFloor, nLimit;
        struct {
            int x0, nScoreWidth, nPopularityWidth;
        } expected;
    } kCases[] = {
        {"room enough: where wanted", 500, 460, 800, {500, 74, 86}},
        {"moved left to end by the limit", 700, 460, 800, {602, 74, 86}},
        {"the floor holds: popularity shortened", 700, 604, 760, {604, 74, 44}},
        {"popularity left out", 700, 604, 718, {604, 74, 0}},
        {"score shortened too", 700, 604, 680, {604, 38, 0}},
        {"score left out", 700, 604, 660, {604, 0, 0}},
    };
    for (const auto& c : kCases) {
        const stStatusLabelPlaces places = PlaceStatusLabels(c.nWanted, c.nFloor, c.nLimit, 54, 84);
        EXPECT_EQ(c.expected.x0, places.x0) << c.name;
        // The two text positions hang on x0 alone, so they are expected even in rows where a width
        // of 0 leaves the label out.
        EXPECT_EQ(places.x0 + 38, places.xScore) << c.name;
        EXPECT_EQ(places.x0 + 54 + 58, places.xPopularity) << c.name;
        EXPECT_EQ(c.expected.nScoreWidth, places.nScoreWidth) << c.name;
        EXPECT_EQ(c.expected.nPopularityWidth, places.nPopularityWidth) << c.name;
    }
}

TEST(ChannelStatusRules, PushToTalkCountsOnlyTheChosenInput)
{
    struct Case {
        const char* pszCase;
        uint32_t dwBits;
        // The low byte is the main key and the high byte the second one: Ctrl with F is 0x11 << 8
        // | 0x46 = 0x1146. A word with only the high byte set counts as no hot key.
        uint16_t wHotKey;
        // Read only when the mouse is the chosen input; 1 is the middle button, and 3 matches no
        // button even with all three down.
        uint8_t byButton;
        std::set<int> down;
        // What the desktop question answers. It decides the single-key rows only: two keys, or a
        // mouse button, count as held even when it says false.
        bool bDesktop;
        bool bHeld;
    };
    const int kF = 'F', kCtrl = VK_CONTROL;
    // Key code 0 is put among the pressed keys in the rows without a main key, so a rule that
    // asked for key 0 instead of refusing an unset one would fail here.
    const Case kCases[] = {
        {"two keys, both down", kTalkWithHotKey, static_cast<uint16_t>(kCtrl << 8 | kF), 0, {kF, kCtrl}, false, true},
        {"two keys, one down", kTalkWithHotKey, static_cast<uint16_t>(kCtrl << 8 | kF), 0, {kF}, true, false},
        {"one key down", kTalkWithHotKey, kF, 0, {kF}, true, true},
        {"one key on a locked workstation", kTalkWithHotKey, kF, 0, {kF}, false, false},
        {"one key up", kTalkWithHotKey, kF, 0, {}, true, false},
        {"no key set", kTalkWithHotKey, 0, 0, {0}, true, false},
        {"only the second byte set", kTalkWithHotKey, static_cast<uint16_t>(kCtrl << 8), 0, {kCtrl, 0}, true, false},
        {"middle button", kTalkWithMouse, kF, 1, {VK_MBUTTON}, false, true},
        {"right button chosen, left down", kTalkWithMouse, 0, 2, {VK_LBUTTON}, true, false},
        {"no such button", kTalkWithMouse, 0, 3, {VK_LBUTTON, VK_MBUTTON, VK_RBUTTON}, true, false},
        {"the hot key wins over the mouse", kTalkWithHotKey | kTalkWithMouse, kF, 0, {VK_LBUTTON}, true, false},
    };
    for (const Case& c : kCases) {
        stTalkInput input;
        input.dwOptionBits = c.dwBits;
        input.wHotKey = c.wHotKey;
        input.byMouseButton = c.byButton;
        // The rule receives the key state and the desktop check as callables, so each row sets its
        // keyboard without touching the real one.
        const auto isDown = [&](int nKey) { return c.down.count(nKey) != 0; };
        EXPECT_EQ(c.bHeld, IsTalkInputHeld(input, isDown, [&] { return c.bDesktop; })) << c.pszCase;
        // Each row sets at least one option bit, and one is enough to end free speaking, whether
        // or not the input is held.
        EXPECT_FALSE(IsFreeSpeaking(input)) << c.pszCase;
    }
    EXPECT_TRUE(IsFreeSpeaking(stTalkInput{}));
}

TEST(ChannelToolBarPlace, NegativeSkinPositionsCountFromTheFarEdges)
{
    // A position from 0 up is taken as it stands and the height is added to the top: 34 + 28 = 62.
    // Below, -100 in a width of 800 gives 700, and -40 in a height of 600 gives 560.
    EXPECT_EQ(CRect(8, 34, 400, 62), CChannelToolBar::PlaceIn(CSize(800, 600), 8, 34, 400, 28));
    EXPECT_EQ(CRect(700, 560, 400, 588), CChannelToolBar::PlaceIn(CSize(800, 600), -100, -40, 400, 28))
        << "the right edge is the width position itself";
}

TEST(ChannelBoardText, ReadWithinItsLengthAndTheDisplayBuffer)
{
    const std::string longText(600, 'a');
    struct Case {
        const char* pszCase;
        std::string bytes;
        size_t nLen;
        std::wstring expected;
    };
    // At most kBoardTextUnits - 1 characters come back, which leaves room for the closing zero.
    // 0x81 opens a two-byte character that 0x20 cannot finish, and then the whole text comes back
    // empty. The string with a zero inside needs its length spelled out, or it would be built as
    // "ab" only.
    const Case kCases[] = {
        {"the stated length ends it", "abcdef", 3, L"abc"},
        {"a zero inside the length ends it", std::string("ab\0cd", 5), 5, L"ab"},
        {"longer than the buffer", longText, 600, std::wstring(kBoardTextUnits - 1, L'a')},
        {"Chinese in the OEM code page", "\xD1\xDD\xCA\xBE", 4, L"演示"},
        {"an invalid character", "\x81\x20", 2, L""},
        {"no length", "abc", 0, L""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.expected, BoardTextToWide(c.bytes.data(), c.nLen)) << c.pszCase;
}

class ChannelSpeaking : public ::testing::Test {
protected:
    // Both callbacks write to members declared further down, which are built after m_speaking, so
    // they must not be called from its constructor.
    CChannelSpeaking m_speaking{[this](const stNullUserCmd& cmd, int nLen) {
                                    // Copies the whole record by its length, zeros included, so
                                    // that the tests can compare it byte for byte.
                                    m_sent.emplace_back(reinterpret_cast<const char*>(&cmd), nLen);
                                },
                                [this] { ++m_nChanges; }};
    channel_fixture::CChannelFixture m_fixture;
    std::vector<std::string> m_sent;
    int m_nChanges = 0;
};

TEST_F(ChannelSpeaking, StartAndStopSendTheirNoticeForMySubChannel)
{
    using namespace channel_fixture;
    m_fixture.Model().MoveMember(kMe, kFirst);
    m_speaking.Start(m_fixture.Model());
    m_speaking.Start(m_fixture.Model());
    ASSERT_EQ(1u, m_sent.size()) << "a second start while speaking sends nothing";
    const uint64_t qwID = kChannelID;
    const uint16_t wSub = kFirst;
    // 13 and 122, four zero bytes, eight bytes of channel ID and two of sub-channel make 16 bytes;
    // a seventeenth follows, 1 for a start and 0 for a stop.
    const std::string head = std::string("\x0D\x7A", 2) + std::string(4, '\0') + std::string(reinterpret_cast<const char*>(&qwID), 8) +
                             std::string(reinterpret_cast<const char*>(&wSub), 2);
    EXPECT_EQ(head + std::string("\x01", 1), m_sent[0]);
    EXPECT_EQ(1, m_fixture.Member(kMe)->bySpeaking);
    m_speaking.Stop(m_fixture.Model());
    ASSERT_EQ(2u, m_sent.size());
    EXPECT_EQ(head + std::string(1, '\0'), m_sent[1]);
    EXPECT_EQ(0, m_fixture.Member(kMe)->bySpeaking);
    m_speaking.Stop(m_fixture.Model());
    EXPECT_EQ(2u, m_sent.size()) << "a stop when not speaking sends nothing";
    // Only the start and the stop that took effect report a change; the repeated ones do not.
    EXPECT_EQ(2, m_nChanges);
}

TEST_F(ChannelSpeaking, AtMostFourStopsInARowGoOut)
{
    using namespace channel_fixture;
    ChannelMember* pMe = m_fixture.Member(kMe);
    // The server marks me speaking again each time; I stop each time.
    for (int n = 0; n < 5; ++n) {
        // Set by hand, since a stop without the mark sends nothing and would not use up one of the
        // four.
        pMe->bySpeaking = 1;
        m_speaking.Stop(m_fixture.Model());
        EXPECT_EQ(0, pMe->bySpeaking) << "every stop clears my mark";
    }
    EXPECT_EQ(4u, m_sent.size());
    m_speaking.ResetStops();
    pMe->bySpeaking = 1;
    m_speaking.Stop(m_fixture.Model());
    EXPECT_EQ(5u, m_sent.size()) << "the rank timer's start lets stops go again";
    // This start is the sixth record, so the count of 6 after the next stop means that the stop
    // added nothing.
    m_speaking.Start(m_fixture.Model());
    pMe->byState = MEMBER_STATE_VOICE_FORBIDDEN;
    m_speaking.Stop(m_fixture.Model());
    EXPECT_EQ(6u, m_sent.size()) << "a member whose voice is forbidden sends no stop";
    // The forbidden stop is turned away before it touches the mark, unlike the fifth stop in the
    // loop, which is held back but still clears it.
    EXPECT_EQ(1, pMe->bySpeaking);
}

} // namespace
