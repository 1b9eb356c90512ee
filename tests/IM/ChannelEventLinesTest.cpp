// The event lines of the channel window written into a recording message
// area: each line as its icon and runs, grey runs plain, blue runs in
// stars and member-id links as {id:text}; and what the lines do beside
// writing (the sound, the dice query, the text countdown, whispers).
#include "IM/VoiceChannel/Window/ChannelEventLines.h"
#include "IMLib/Protocol/NullUserCmd.h"
#include "Voice/ChannelFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
using namespace channel_fixture;

typedef std::vector<std::wstring> Lines;

// Turns the calls for one line into a single string that a test can compare whole. A line that is
// begun but not ended does not reach m_lines, so a forgotten EndLine shows up as a missing line.
class CRecordingArea : public IChannelMessageArea {
public:
    void BeginLine(int nIcon) override { m_line = L"[" + std::to_wstring(nIcon) + L"]"; }
    void InsertRun(const std::wstring& text, COLORREF cr, uint32_t dwLinkUser) override
    {
        // The first run follows the icon's bracket directly and later ones get a bar: 管理员 and then
        // 【nick】 give [2050]管理员|【nick】. BeginLine must have come first, since back() needs a
        // nonempty string.
        if (m_line.back() != L']')
            m_line += L"|";
        std::wstring run = text;
        // The link is wrapped before the colour, so a blue link reads *{1:1}*. A colour other than
        // blue or grey adds a mark that no expected line contains, which makes the comparison
        // fail.
        if (dwLinkUser)
            run = L"{" + std::to_wstring(dwLinkUser) + L":" + text + L"}";
        if (cr == CChannelEventLines::kBlue)
            run = L"*" + run + L"*";
        else if (cr != CChannelEventLines::kGrey)
            run += L"?colour";
        m_line += run;
    }
    void EndLine() override { m_lines.push_back(m_line); }

    std::wstring m_line;
    Lines m_lines;
};

// Takes the place of the channel window and notes each side effect. Its counters and lists are not
// reset between calls, so the numbers a test expects add up over everything it did before.
class CRecordingHost : public IChannelEventHost {
public:
    IChannelMessageArea* GetMessageArea() override { return &m_area; }
    void PlayInOutSound() override { ++m_nSounds; }
    void SendRecord(const stNullUserCmd& cmd, int nLen) override
    {
        m_sent.emplace_back(reinterpret_cast<const char*>(&cmd), static_cast<size_t>(nLen));
    }
    void EndDiceQuestion() override { ++m_nDiceQuestionsEnded; }
    void AllowNextText() override { ++m_nTextsAllowed; }
    void SetTicketLinks(bool bOn) override { m_tickets.push_back(bOn); }
    void MarkReceptionChannel(uint16_t wSub, uint16_t wPrevious, bool bSet) override
    {
        m_receptions.push_back(std::to_wstring(wSub) + L"<" + std::to_wstring(wPrevious) + (bSet ? L" set" : L" cleared"));
    }
    bool IsBlackListed(uint32_t dwUserID) override { return dwUserID == m_dwBlackListed; }
    void ShowNotice(const wchar_t* pszText) override { m_notices.push_back(pszText); }
    void StartWhisper(uint32_t dwUserID) override { m_whispers.push_back(dwUserID); }

    CRecordingArea m_area;
    int m_nSounds = 0, m_nDiceQuestionsEnded = 0, m_nTextsAllowed = 0;
    std::vector<std::string> m_sent;
    std::vector<bool> m_tickets;
    Lines m_receptions;
    uint32_t m_dwBlackListed = 0;
    Lines m_notices;
    std::vector<uint32_t> m_whispers;
};

class ChannelEventLines : public ::testing::Test {
protected:
    // Empties the area first, so only the lines of this one call come back; the host's counters
    // run on.
    Lines Write(const std::function<void(CChannelEventLines&)>& fn)
    {
        m_host.m_area.m_lines.clear();
        fn(m_lines);
        return m_host.m_area.m_lines;
    }
    void MoveMeTo(uint16_t wSub) { Place(m_fixture.Model(), kMe, wSub, POWER_VISITOR); }
    // Replaces the whole option word, so a bit that is not named is off.
    void SetOptions(uint32_t dwBits) { m_fixture.MainChar().m_sysSet.voiceChannelSet.dwOptionBits = dwBits; }

    CChannelFixture m_fixture;
    // Must stay above m_lines, which is built from it.
    CRecordingHost m_host;
    CChannelEventLines m_lines{m_host};
};

// The common start of a line about the manager: his name, then his id 1 as a blue link. The bar at
// the end already belongs to the run that follows.
const std::wstring kOwnerPart = L"[2050]管理员|【nick】|*{1:1}*|";

TEST_F(ChannelEventLines, SettingsLinesWithAndWithoutAManager)
{
    struct Case {
        const char* pszCase;
        std::function<void(CChannelEventLines&)> fn;
        Lines lines;
    };
    // With manager 0 the text lines describe the channel as it is, and a state without limits is
    // passed over in silence; the net line writes nothing without a manager. A manager who is not
    // in the model is named by his id, as 999 shows. For text chat both 0 and 1 forbid everyone.
    const Case kCases[] = {
        {"text speed", [](CChannelEventLines& l) { l.ShowTextSpeedTips(10, kOwner); },
         {kOwnerPart + L"将当前频道的文字聊天速度设置为每10秒可以说一句话。"}},
        {"free text", [](CChannelEventLines& l) { l.ShowTextSpeedTips(0, kOwner); },
         {kOwnerPart + L"将当前频道的文字聊天设置为自由发言，无速度限制。"}},
        {"server's text speed", [](CChannelEventLines& l) { l.ShowTextSpeedTips(5, 0); },
         {L"[2050]当前频道限制文字聊天速度，每 5 秒可以说一句话。"}},
        {"server's free text", [](CChannelEventLines& l) { l.ShowTextSpeedTips(0, 0); }, {}},
        {"all may chat", [](CChannelEventLines& l) { l.ShowTextChatLimitTips(3, kOwner); },
         {kOwnerPart + L"将当前频道设置为允许所有人进行公开文字聊天。"}},
        {"visitors may not", [](CChannelEventLines& l) { l.ShowTextChatLimitTips(2, kOwner); },
         {kOwnerPart + L"将当前频道设置为禁止游客进行公开文字聊天。"}},
        {"nobody may", [](CChannelEventLines& l) { l.ShowTextChatLimitTips(1, kOwner); },
         {kOwnerPart + L"将当前频道设置为禁止所有人进行公开文字聊天。"}},
        {"server: all may chat", [](CChannelEventLines& l) { l.ShowTextChatLimitTips(3, 0); }, {}},
        {"server: visitors may not", [](CChannelEventLines& l) { l.ShowTextChatLimitTips(2, 0); },
         {L"[2050]当前频道禁止游客进行公开文字聊天。"}},
        {"server: nobody may", [](CChannelEventLines& l) { l.ShowTextChatLimitTips(0, 0); },
         {L"[2050]当前频道禁止所有人进行公开文字聊天。"}},
        {"members only", [](CChannelEventLines& l) { l.ShowMembersOnlyTips(1, kOwner); },
         {kOwnerPart + L"将全部子频道设置为|只对会员开放。"}},
        {"find by id", [](CChannelEventLines& l) { l.ShowFindModeTips(0, kOwner); }, {kOwnerPart + L"将当前频道设置为|可任意查找。"}},
        {"net line", [](CChannelEventLines& l) { l.ShowNetLineTips(7, kOwner); }, {kOwnerPart + L"将当前频道网络设置为|电信。"}},
        {"channel type", [](CChannelEventLines& l) { l.ShowChannelTypeTips(1, kOwner); }, {kOwnerPart + L"将当前频道类型设置为|娱乐。"}},
        {"mic time", [](CChannelEventLines& l) { l.ShowMicTimeTips(300, kOwner); }, {kOwnerPart + L"将当前频道麦序时间设置为|300秒。"}},
        {"tickets off", [](CChannelEventLines& l) { l.ShowTicketSwitchTips(1, kOwner); },
         {kOwnerPart + L"禁用了当前频道的飞机票功能。"}},
        {"announcement", [](CChannelEventLines& l) { l.ShowCommentUpdatedTips(kOwner); }, {kOwnerPart + L"更新了当前频道的公告。"}},
        {"settings need a manager", [](CChannelEventLines& l) { l.ShowNetLineTips(1, 0); }, {}},
        {"a manager not in the model", [](CChannelEventLines& l) { l.ShowFindModeTips(1, 999); },
         {L"[2050]管理员|【999】|*{999:999}*|将当前频道设置为|只能通过ID查找。"}},
        {"pushed to talk, no key", [](CChannelEventLines& l) { l.ShowBePushToTalkTips(kOwner, "", 0); },
         {L"[2050]您已经被管理员|【1】|*{1:1}*|设置为按键说话，"}},
        {"reception set", [](CChannelEventLines& l) { l.ShowReceptionChannelTips(kOwner, kFirst, kOther, 1); },
         {kOwnerPart + L"已将子频道|【first】|设置为接待频道。"}},
        {"reception of a missing sub-channel", [](CChannelEventLines& l) { l.ShowReceptionChannelTips(kOwner, 77, 0, 1); }, {}},
        {"voice mode without the hall's voice flag", [](CChannelEventLines& l) { l.ShowVoiceModeTips(1, kOwner); }, {}},
        {"dice activity", [](CChannelEventLines& l) { l.ShowRollDiceActivityTips(kOwner, L"老板"); },
         {L"[2057]*频道管理员 老板(*|*{1:1}*|*)发起了Vorna摇骰子活动，快来参加吧！*"}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.lines, Write(c.fn)) << c.pszCase;
    // The table calls ShowTextSpeedTips four times, and the call that writes no line counts too.
    EXPECT_EQ(4, m_host.m_nTextsAllowed) << "every text-speed notice lets the next text go";
    // A switch value of 1 disables the tickets, so the links are turned off.
    EXPECT_EQ(std::vector<bool>{false}, m_host.m_tickets);
    EXPECT_EQ(Lines{L"10<20 set"}, m_host.m_receptions);

    // While this flag was not set, ShowVoiceModeTips wrote nothing in the table above, even with a
    // manager.
    m_fixture.Model().m_hall.byVoiceFlag = 1;
    EXPECT_EQ(Lines{L"[2050]将当前频道设置为|语音会话模式。"}, Write([](CChannelEventLines& l) { l.ShowVoiceModeTips(0, 0); }))
        << "the voice mode is told without a manager too";
}

TEST_F(ChannelEventLines, ModeLinesAsFoundAndAsAPresentManagerSetThem)
{
    // The queue as found names the hall's turn time even in a sub-channel.
    m_fixture.Model().m_hall.dwMicTime = 300;
    // Differs from the hall's time, so the 300 seconds in the queue line can only have come from
    // the hall.
    m_fixture.Model().FindSubChannel(kFirst)->dwMicTime = 120;
    MoveMeTo(kFirst);
    struct Case {
        uint8_t byMode;
        uint32_t dwManager;
        Lines lines;
    };
    // An unknown mode such as 9 reads as free mode. The queue line names the seconds only when no
    // manager is given. Unlike the find mode above, a manager missing from the model silences the
    // line.
    const Case kCases[] = {
        {1, 0, {L"[2050]当前频道为自由模式,可以自由发言。"}},
        {2, 0, {L"[2050]当前频道为主席模式,只有管理员可以发言。"}},
        {3, 0, {L"[2050]当前频道为麦序模式，默认麦序300秒，在麦序第一位的用户可以发言。"}},
        {9, 0, {L"[2050]当前频道为自由模式,可以自由发言。"}},
        {1, kOwner, {kOwnerPart + L"将当前频道设置为自由模式,可以自由发言。"}},
        {2, kOwner, {kOwnerPart + L"将此频道设置为主席模式,只有管理员可以发言。"}},
        {3, kOwner, {kOwnerPart + L"将此频道设置为麦序模式，在麦序第一位的用户可以发言。"}},
        {3, 999, {}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.lines, Write([&](CChannelEventLines& l) { l.ShowChannelModeTips(c.byMode, c.dwManager); }))
            << int(c.byMode) << " by " << c.dwManager;
}

TEST_F(ChannelEventLines, LengthLimitsVisitorsFirstWithOneLength)
{
    SubChannel* pFirst = m_fixture.Model().FindSubChannel(kFirst);
    // Bits 0x01, 0x02 and 0x04 stand for visitors, guests and members, and only bits that differ
    // from this stored flag are told. 0x07 against 0x02 leaves 0x05, visitors and members; 0x00
    // against 0x02 leaves the guests, whose limit is lifted. The calls do not store the new flag,
    // or the later 0x00 would cancel all three limits.
    pFirst->byLengthFlag = 0x02;
    EXPECT_EQ(Lines{}, Write([](CChannelEventLines& l) { l.ShowMsgLengthLimitTips(kOwner, kFirst, 30, 0x02); }))
        << "unchanged flags";
    EXPECT_EQ(Lines{}, Write([](CChannelEventLines& l) { l.ShowMsgLengthLimitTips(kOwner, kFirst, 30, 0x07); }))
        << "another sub-channel, and I am not the manager";
    MoveMeTo(kFirst);
    EXPECT_EQ((Lines{kOwnerPart + L"将当前频道中游客的消息长度上限设置为30。", kOwnerPart + L"将当前频道中会员的消息长度上限设置为30。"}),
              Write([](CChannelEventLines& l) { l.ShowMsgLengthLimitTips(kOwner, kFirst, 30, 0x07); }));
    EXPECT_EQ((Lines{kOwnerPart + L"取消了当前频道中嘉宾的消息长度限制。"}),
              Write([](CChannelEventLines& l) { l.ShowMsgLengthLimitTips(kOwner, kFirst, 30, 0x00); }));
    // The manager himself hears of another sub-channel.
    m_fixture.MainChar().m_id = kOwner;
    EXPECT_EQ((Lines{L"[2050]管理员|【nick】|*{1:1}*|将子频道【other】中游客的消息长度上限设置为8。"}),
              Write([](CChannelEventLines& l) { l.ShowMsgLengthLimitTips(kOwner, kOther, 8, 0x01); }));
}

TEST_F(ChannelEventLines, GrabAndDiceRights)
{
    // The interval lies above the two grab bits, so 9 becomes 9 << 2 = 36. The dice bits of the
    // groups start at bit 10, so an interval has to stay below 256 to leave them alone.
    const auto interval = [](uint32_t n) { return n << 2; };
    SubChannel& hall = m_fixture.Model().m_hall;
    // The new value goes into the model before the call and the old one is passed as the argument.
    // The length limits work the other way round: there the model still holds the old flag.
    const auto rights = [&](uint32_t dwPrevious, uint32_t dwNew) {
        hall.dwExtraInfo = dwNew;
        return Write([&](CChannelEventLines& l) { l.ShowGrabMicRightTips(kOwner, 0, dwPrevious); });
    };
    const std::wstring place = kOwnerPart + L"将当前频道|";
    EXPECT_EQ(Lines{}, rights(interval(5), interval(9))) << "a dice interval with every group's bit clear";
    // Bit 0 is cleared and bit 1 set, so visitors lose the right to grab and guests gain it.
    EXPECT_EQ((Lines{place + L"设置为禁止游客抢麦。", place + L"设置为允许嘉宾抢麦。"}), rights(0x01, 0x02));
    const uint32_t kVisitorsDice = 1u << 10, kGuestsDice = 1u << 11, kMembersDice = 1u << 12;
    EXPECT_EQ((Lines{place + L"中游客摇骰子时间间隔设置为：9秒。"}),
              rights(interval(9) | kMembersDice, interval(9) | kVisitorsDice | kMembersDice))
        << "a group's bit set; the others' interval unchanged";
    // The step from 5 to 9 seconds brings the members' line, although their own bit is the same in
    // both values.
    EXPECT_EQ((Lines{place + L"中游客摇骰子时间间隔设置为：9秒。", place + L"中会员摇骰子时间间隔设置为：9秒。"}),
              rights(interval(5) | kMembersDice, interval(9) | kVisitorsDice | kMembersDice))
        << "a new interval for a group whose bit stays set";
    // Once a group's bit is cleared the interval no longer matters, and the line names no seconds.
    EXPECT_EQ((Lines{place + L"中嘉宾摇骰子限制取消。"}), rights(interval(9) | kGuestsDice, interval(9)));
    MoveMeTo(kFirst);
    EXPECT_EQ((Lines{}), rights(0, 0x02)) << "the hall is neither my sub-channel nor my change";
}

TEST_F(ChannelEventLines, EnterAndLeaveFollowTheOptions)
{
    const ChannelMember* pMember = m_fixture.Member(kMember);
    const auto enter = [&] { return Write([&](CChannelEventLines& l) { l.MemberEnterMyChannel(pMember, kMember); }); };
    // Bit 0x04 turns on the sound and 0x02 the text, each without the other.
    SetOptions(0x04);
    EXPECT_EQ(Lines{}, enter()) << "text off";
    EXPECT_EQ(1, m_host.m_nSounds) << "sound on";
    SetOptions(0x02);
    EXPECT_EQ(Lines{L"[2050]【nick】|*{6:6}*|进入频道|频道大厅。"}, enter());
    EXPECT_EQ(1, m_host.m_nSounds);
    MoveMeTo(kFirst);
    EXPECT_EQ(Lines{L"[2050]【nick】|*{6:6}*|退出了频道|【first】。"},
              Write([&](CChannelEventLines& l) { l.MemberLeaveMyChannel(pMember, kMember); }));
    EXPECT_EQ(Lines{}, Write([](CChannelEventLines& l) { l.MemberEnterMyChannel(nullptr, kMember); }));
}

TEST_F(ChannelEventLines, DispatchLineAsksForTheDiceActivity)
{
    MoveMeTo(kFirst);
    EXPECT_EQ(Lines{L"[2050]您被管理员|【nick】|*{1:1}*|调度到频道|【first】。"},
              Write([](CChannelEventLines& l) { l.BeDispatchTips(kOwner, kFirst); }));
    ASSERT_EQ(1u, m_host.m_sent.size());
    // Built in pieces with explicit lengths, because a plain literal would stop at its first zero.
    // Six leading bytes, eight for the channel id with its low half first, two for sub-channel 10
    // and eleven zeros make 27.
    const std::string expected = std::string("\x1C\x07\0\0\0\0", 6) + std::string("\x17\0\0\0\x45\0\0\0", 8) +
                                 std::string("\x0A\0", 2) + std::string(11, '\0');
    EXPECT_EQ(expected, m_host.m_sent[0]);
    EXPECT_EQ(1, m_host.m_nDiceQuestionsEnded) << "no dice activity runs in my sub-channel";

    m_fixture.Model().FindSubChannel(kFirst)->diceRunning = 1;
    EXPECT_EQ(Lines{L"[2050]您被管理员|【nick】|*{1:1}*|调度到频道|【0】。"},
              Write([](CChannelEventLines& l) { l.BeDispatchTips(kOwner, 0); }))
        << "the hall without a name";
    EXPECT_EQ(1, m_host.m_nDiceQuestionsEnded);
    EXPECT_EQ(Lines{}, Write([](CChannelEventLines& l) { l.BeDispatchTips(999, kFirst); })) << "a manager not in the model";
    EXPECT_EQ(Lines{}, Write([](CChannelEventLines& l) { l.ChannelDispatchTips(kOwner, 3); })) << "not my move";
    // Taking the manager's id makes the dispatch my own move, which this line requires.
    m_fixture.MainChar().m_id = kOwner;
    EXPECT_EQ(Lines{kOwnerPart + L"将|【3】|人调度到频道|【0】。"}, Write([](CChannelEventLines& l) { l.ChannelDispatchTips(kOwner, 3); }));
}

TEST_F(ChannelEventLines, MemberLinkClicks)
{
    m_host.m_dwBlackListed = kVisitor;
    // These two clicks come first, while both lists are still empty, so that doing nothing can be
    // checked.
    m_lines.OnMemberLinkWhisper(kMe);
    m_lines.OnMemberLinkWhisper(0);
    EXPECT_TRUE(m_host.m_notices.empty() && m_host.m_whispers.empty()) << "my own id and no id do nothing";
    // The black-listed visitor brings a notice and no whisper, the member starts one, and 999, who
    // is not in the model, is reported as gone.
    m_lines.OnMemberLinkWhisper(kVisitor);
    m_lines.OnMemberLinkWhisper(kMember);
    m_lines.OnMemberLinkWhisper(999);
    EXPECT_EQ((Lines{L"对方在您的黑名单中，不能发起聊天。", L"对方已经离开了频道，不能进行频道私聊。"}), m_host.m_notices);
    EXPECT_EQ(std::vector<uint32_t>{kMember}, m_host.m_whispers);
}

} // namespace
