// The channel window's rules that need no window: its title, the size it
// opens in, what the answer to an entry does to the windows around it, and
// the entry request sent again after a time-out, and the answers to
// entering a sub-channel and to deleting the main channel.
#include "IM/ShellServices/ShellState.h"
#include "IM/VoiceChannel/Bus/ChannelEntryResult.h"
#include "IM/VoiceChannel/Bus/ChannelRoomResults.h"
#include "IM/VoiceChannel/Window/ChannelPlacement.h"
#include "IM/VoiceChannel/Window/ChannelTitle.h"
#include "IMLib/TestNetIO.h"
#include "Voice/ChannelFixture.h"
#include "Voice/VoiceChannel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ChannelTitle, IdNameDashAndLine)
{
    struct Case {
        const char* pszCase;
        uint64_t qwID;
        const char* pszName;
        uint8_t byLine;
        const wchar_t* pszTitle;
    };
    // The names go in as bytes and the title comes out as wide text. The escaped bytes of the
    // first row are 演示 in GBK, so that row also checks the conversion.
    const Case kCases[] = {
        {"name on line 0", 88001, "\xD1\xDD\xCA\xBE", 0, L"[88001]演示-(电信)"},
        {"name on line 2", 88001, "room", 2, L"[88001]room-(双线)"},
        {"empty name on line 1", 7, "", 1, L"[7]-(网通)"},
        {"name on another line ends in the dash", 7, "room", 255, L"[7]room-"},
        {"no name, no line", 300000000001ull, "", 3, L"[300000000001]"},
    };
    for (const Case& c : kCases) {
        // The zero fill and the copy of at most one byte less than the field keep a terminator in
        // place. The call still gets the size of the whole field, so the title has to stop at the
        // terminator by itself.
        char szName[SubChannel::kNameBytes] = {};
        strncpy(szName, c.pszName, sizeof(szName) - 1);
        EXPECT_EQ(c.pszTitle, BuildChannelTitle(c.qwID, szName, sizeof(szName), c.byLine)) << c.pszCase;
    }
    // A name that fills its field is read only up to the field's end.
    char full[SubChannel::kNameBytes];
    memset(full, 'a', sizeof(full));
    EXPECT_EQ(L"[1]" + std::wstring(sizeof(full), L'a') + L"-", BuildChannelTitle(1, full, sizeof(full), 9));
}

// The margins are 50 across and 100 down: a 1024 x 768 screen leaves at most 974 x 668. A screen
// of 50 x 100 leaves nothing after the margins, so the size becomes the screen's own; at 51 x 101
// the subtraction counts again and gives 1 x 1.
TEST(ChannelPlacement, SavedSizeIsCutToTheScreen)
{
    struct Case {
        const char* pszCase;
        CSize saved, screen, expected;
    };
    const Case kCases[] = {
        {"fits", CSize(820, 650), CSize(1024, 768), CSize(820, 650)},
        {"exactly the margins", CSize(974, 668), CSize(1024, 768), CSize(974, 668)},
        {"one past the margins", CSize(975, 669), CSize(1024, 768), CSize(974, 668)},
        {"larger than the screen", CSize(2000, 1500), CSize(1024, 768), CSize(974, 668)},
        {"screen no larger than the margins", CSize(820, 650), CSize(50, 100), CSize(50, 100)},
        {"screen just above the margins", CSize(820, 650), CSize(51, 101), CSize(1, 1)},
    };
    for (const Case& c : kCases) {
        const CSize got = ClampChannelWindowSize(c.saved, c.screen);
        EXPECT_EQ(c.expected.cx, got.cx) << c.pszCase;
        EXPECT_EQ(c.expected.cy, got.cy) << c.pszCase;
    }
    // The window is centred: (1024 - 820) / 2 = 102 and (768 - 650) / 2 = 59. The compact
    // rectangle keeps the same top left corner and height but is 250 wide, so its right edge is
    // 102 + 250 = 352.
    const stChannelPlacement place = PlaceChannelWindow(CSize(820, 650), CSize(1024, 768));
    EXPECT_EQ(CRect(102, 59, 922, 709), place.rcRestored);
    EXPECT_EQ(CRect(102, 59, 352, 709), place.rcCompact);
}

// Everything the answer did, in order.
class CRecordingEntryHost : public IChannelEntryHost {
public:
    void HideEnterWaitBox() override { m_calls.push_back(L"hide wait box"); }
    void LeaveWithoutRequest() override { m_calls.push_back(L"leave"); }
    void ShowChannelWindow() override { m_calls.push_back(L"show window"); }
    // Answered at once: a cancel leaves.
    void AskMainChannelPassword(uint64_t qwChannelID) override
    {
        // The question is noted before the answer is acted on, so the list keeps the true order
        // when a cancel adds its own calls.
        m_calls.push_back(L"password " + std::to_wstring(qwChannelID));
        // LeaveEntry calls back into this same host. That is where the "hide wait box" and "leave"
        // after the password in the row for result 7 come from.
        if (!m_bPasswordOK)
            LeaveEntry(*this);
    }
    void ShowEntryMessage(const wchar_t* pszText) override { m_calls.push_back(pszText); }
    void ForgetChannel(uint64_t qwChannelID) override { m_calls.push_back(L"forget " + std::to_wstring(qwChannelID)); }
    void StartEntryRetryTimer() override { m_calls.push_back(L"retry timer"); }

    bool m_bPasswordOK = false;
    std::vector<std::wstring> m_calls;
};

typedef std::vector<std::wstring> Calls;

// The common shape of a refusal: the wait box goes and the channel is left before the text is
// shown.
Calls Refused(const wchar_t* pszText)
{
    return {L"hide wait box", L"leave", pszText};
}

class ChannelEntryReturn : public ::testing::Test {
protected:
    void SetUp() override { m_model.m_hall.qwChannelID = 88001; }
    // Each answer gets a new host, so the list holds the calls of that answer alone. The model
    // belongs to the fixture and keeps its retry count from one answer to the next within a test.
    Calls Answer(uint8_t byResult, uint64_t qwChannelID = 88001)
    {
        CRecordingEntryHost host;
        host.m_bPasswordOK = m_bPasswordOK;
        EnterChannelReturn(byResult, qwChannelID, &m_model, host);
        return host.m_calls;
    }

    CMainVoiceChannel m_model;
    bool m_bPasswordOK = false;
};

TEST_F(ChannelEntryReturn, EachResultActsAsItsRowSays)
{
    struct Case {
        uint8_t byResult;
        Calls calls;
    };
    // Result 5 also forgets the id, 8 shows its text without leaving, and 9 does nothing. Values
    // with no row of their own (0, 6, 15, 255) end in the general failure text. Result 14 is left
    // to the next test because it depends on the retry count.
    const Case kCases[] = {
        {1, {L"show window"}},
        {2, Refused(L"该频道人数已达上限！")},
        {3, Refused(L"您没有权限进入该频道！")},
        {4, Refused(L"密码错误！")},
        {5, {L"hide wait box", L"leave", L"您查找的频道不存在！", L"forget 88001"}},
        {7, {L"show window", L"password 88001", L"hide wait box", L"leave"}},
        {8, {L"您已经在该频道中！"}},
        {9, {}},
        {10, Refused(L"您的Vorna号被该频道冻结，暂时无法进入该频道！")},
        {11, Refused(L"您的MAC地址被该频道冻结，暂时无法进入该频道。")},
        {12, Refused(L"您被暂时禁止进入该频道。")},
        {13, Refused(L"由于网络异常，您暂时无法进入该频道，请稍后再试。")},
        {0, Refused(L"进入频道失败！")},
        {6, Refused(L"进入频道失败！")},
        {15, Refused(L"进入频道失败！")},
        {255, Refused(L"进入频道失败！")},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.calls, Answer(c.byResult)) << "result " << int(c.byResult);
    m_bPasswordOK = true;
    EXPECT_EQ((Calls{L"show window", L"password 88001"}), Answer(7)) << "a password given waits for the next answer";
}

TEST_F(ChannelEntryReturn, TimeOutIsTriedFiveTimesThenRefused)
{
    // The count in the model rises by one with each time-out, from 1 to 5, and only the retry
    // timer is started. The sixth answer finds the count used up and is refused.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(Calls{L"retry timer"}, Answer(14)) << "try " << i;
        EXPECT_EQ(i, m_model.m_byEnterRetries);
    }
    EXPECT_EQ(Refused(L"进入频道超时，请稍后再试！"), Answer(14));
    // With the count back at 0, the refusal below can only come from the id: 88002 is not the
    // model's channel 88001.
    m_model.m_byEnterRetries = 0;
    EXPECT_EQ(Refused(L"进入频道超时，请稍后再试！"), Answer(14, 88002)) << "a time-out of another channel is not tried again";
}

TEST(ChannelEntryRetry, TheRequestSentIsSentAgain)
{
    struct Case {
        const char* pszCase;
        bool bAskedHow, bInvisibly;
        std::string record;
    };
    // 88001 is 0x157C1, written low byte first in eight bytes. The length is given because the
    // string holds zero bytes and would otherwise end at the first one.
    const std::string kID("\xC1\x57\x01\x00\x00\x00\x00\x00", 8);
    const std::string kTail(6, '\0');
    // The plain request is 6 + 8 + 6 = 20 bytes. When the user was asked how to enter, the second
    // byte is 3 instead of 1 and one more byte follows, 1 for invisible and 0 for visible.
    const Case kCases[] = {
        {"visible entry", false, false, std::string("\x19\x01\0\0\0\0", 6) + kID + kTail},
        {"asked, visible", true, false, std::string("\x19\x03\0\0\0\0", 6) + kID + kTail + std::string(1, '\0')},
        {"asked, invisible", true, true, std::string("\x19\x03\0\0\0\0", 6) + kID + kTail + "\x01"},
    };
    for (const Case& c : kCases) {
        // The call gets only the connection and the id; which form it sends depends on these two
        // flags, so they are set first.
        GetShellState().bEnterAskedHow = c.bAskedHow;
        GetShellState().bEnterInvisibly = c.bInvisibly;
        CRecordingNetIO net;
        SendEnterRequestAgain(net, 88001);
        ASSERT_EQ(1u, net.m_sent.size()) << c.pszCase;
        EXPECT_EQ(c.record, net.m_sent[0]) << c.pszCase;
    }
    // The shell state outlives the test, so it is put back to its defaults for the tests that
    // follow.
    GetShellState() = stShellState();
}

class CRecordingRoomHost : public IChannelRoomHost {
public:
    void ShowRoomMessage(const wchar_t* pszText, int nIconKind) override
    {
        // Text and icon kind are joined into one entry, as in "密码错误！ /4", so one comparison checks
        // both.
        m_calls.push_back(std::wstring(pszText) + L" /" + std::to_wstring(nIconKind));
    }
    void MovedToSubChannel(uint16_t wSub) override { m_calls.push_back(L"moved " + std::to_wstring(wSub)); }
    void AskSubChannelPassword(uint16_t wSub) override { m_calls.push_back(L"password " + std::to_wstring(wSub)); }
    void LeaveWithRequest() override { m_calls.push_back(L"leave"); }

    Calls m_calls;
};

TEST(ChannelRoomResults, SubChannelEntryAnswers)
{
    channel_fixture::CChannelFixture fixture;
    struct Case {
        uint8_t byResult;
        Calls calls;
    };
    // Result 7 asks for the password of sub-channel 10, the id behind kFirst. Results 5, 6 and 9
    // reach the host with nothing, and no row here may send a record.
    const Case kCases[] = {
        {2, {L"该频道人数已达上限！ /4"}}, {3, {L"您没有权限进入该频道！ /4"}}, {4, {L"密码错误！ /4"}},
        {7, {L"password 10"}},         {5, {}},                          {6, {}},
        {9, {}},
    };
    for (const Case& c : kCases) {
        CRecordingRoomHost host;
        CRecordingNetIO net;
        EnterSubChannelReturn(c.byResult, channel_fixture::kFirst, &net, host);
        EXPECT_EQ(c.calls, host.m_calls) << "result " << int(c.byResult);
        EXPECT_TRUE(net.m_sent.empty()) << "result " << int(c.byResult);
    }
    // The dice query names the sub-channel my own record is in.
    channel_fixture::Place(fixture.Model(), channel_fixture::kMe, channel_fixture::kOther, POWER_VISITOR);
    // A new host and connection, so that only the successful entry is counted.
    CRecordingRoomHost host;
    CRecordingNetIO net;
    EnterSubChannelReturn(1, channel_fixture::kOther, &net, host);
    EXPECT_EQ(Calls{L"moved 20"}, host.m_calls);
    ASSERT_EQ(1u, net.m_sent.size());
    // The record is 16 + 11 = 27 bytes. The bytes 14 00 at the end of the first part are 20, low
    // byte first: the sub-channel kOther, where my record was placed just before.
    EXPECT_EQ(std::string("\x1C\x07\0\0\0\0\x17\0\0\0\x45\0\0\0\x14\0", 16) + std::string(11, '\0'), net.m_sent[0]);
}

TEST(ChannelRoomResults, DeletionTellsTheOwnerMore)
{
    channel_fixture::CChannelFixture fixture;
    // Who counts as the owner is decided by comparing this id with the main character's, which the
    // loop sets for each row.
    fixture.Model().m_dwOwner = channel_fixture::kOwner;
    struct Case {
        uint32_t dwMe;
        uint8_t byResult;
        Calls calls;
    };
    const wchar_t* kByManager = L"您退出了当前所在频道，由于管理员删除了该频道。 /4";
    // Results 1 and 6 make everyone leave, with a text that differs for the owner. The failures 2
    // to 5 are told to the owner and keep him in the channel; another member hears nothing of 2
    // and 5. Result 7 does nothing.
    const Case kCases[] = {
        {channel_fixture::kOwner, 1, {L"删除频道成功！ /3", L"leave"}},
        {channel_fixture::kMe, 1, {kByManager, L"leave"}},
        {channel_fixture::kOwner, 2, {L"权限不足，删除频道失败！ /4"}},
        {channel_fixture::kOwner, 3, {L"创建7天内不能删除！ /4"}},
        {channel_fixture::kOwner, 4, {L"被删除的频道不存在！ /4"}},
        {channel_fixture::kOwner, 5, {L"删除频道失败！ /4"}},
        {channel_fixture::kMe, 2, {}},
        {channel_fixture::kMe, 5, {}},
        {channel_fixture::kOwner, 6, {L"对不起,您所在频道已被GM删除！ /4", L"leave"}},
        {channel_fixture::kMe, 6, {kByManager, L"leave"}},
        {channel_fixture::kOwner, 7, {}},
    };
    for (const Case& c : kCases) {
        fixture.MainChar().m_id = c.dwMe;
        CRecordingRoomHost host;
        MainChannelBeDel(c.byResult, host);
        EXPECT_EQ(c.calls, host.m_calls) << "result " << int(c.byResult) << " for " << c.dwMe;
    }
}

} // namespace
