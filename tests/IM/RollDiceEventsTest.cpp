// The dice activity without its windows: the requests with their exact
// bytes, and the records of command 122 as the network parser hands them to
// category 15 of the command bus, with their filters, the dice state of my
// sub-channel, the requests they send and what they tell the windows.
#include "IM/VoiceChannel/Bus/AppCommandParser_Application.h"
#include "IM/VoiceChannel/Dice/DiceRangeRules.h"
#include "IM/VoiceChannel/Dice/RollDiceRequests.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/NetParser/ApplicationParser.h"
#include "IMLib/TestNetIO.h"
#include "FakeDiceWindows.h"
#include "DiceChannel.h"
#include "RecordBytes.h"
#include "Voice/VoiceChannel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace dice_channel;

// The six bytes that open each dice record: command 0x7A (122), the sub-command and four zero
// bytes.
CBytes Head(uint8_t byPara) { return CBytes().U8(0x7A).U8(byPara).U32(0); }

// Builds the whole path of a received record: network parser, command bus, application parser,
// then the fake windows and the recording network. A test feeds bytes in at one end and compares
// the calls and the sent bytes at the other.
class RollDiceEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pApp = Singleton<CClientApplication>::NewInstance();
        m_pBus = new CAppCommandParserManager;
        m_pBus->SetParser(APPCMD_APPLICATION, new CAppCommandParser_Application(m_windows, &m_net));
        m_pApp->SetCommandBus(m_pBus);
        MakeDiceChannel();
    }
    void TearDown() override
    {
        CMainVoiceChannel::RemoveInstance();
        CMainCharacter::RemoveInstance();
        // The application lets go of the bus before it is deleted, so it never holds a dangling
        // pointer.
        m_pApp->SetCommandBus(nullptr);
        delete m_pBus;
        Singleton<CClientApplication>::RemoveInstance();
    }
    // Hands a received record to the network parser; answers its result.
    bool Receive(const std::string& record)
    {
        // A new parser for each record, so nothing carries over from one to the next in it. It
        // reaches the fixture's bus through the application singleton.
        CApplicationParser parser;
        return parser.ParaseCommand(reinterpret_cast<const stNullUserCmd*>(record.data()), static_cast<unsigned>(record.size()));
    }
    // The sub-commands of what was sent, in order.
    std::string SentParas() const
    {
        std::string s;
        // Command and sub-command in decimal, so a state query reads "122/4". The cast to uint8_t
        // keeps bytes above 127 from turning negative.
        for (const std::string& r : m_net.m_sent)
            s += (s.empty() ? "" : " ") + std::to_string(static_cast<uint8_t>(r[0])) + "/" + std::to_string(static_cast<uint8_t>(r[1]));
        return s;
    }
    // 22 bytes: the head, the activity, eight zero bytes and my id. Unlike in the join and roll
    // requests, the eight bytes do not carry the channel.
    std::string StateQuery(uint32_t dwActivity) const { return Head(0x04).U32(dwActivity).U64(0).U32(kMe).Str(); }

    // The bus's parser works on these two, and TearDown deletes the bus while they are still
    // alive.
    CFakeDiceWindows m_windows;
    CRecordingNetIO m_net;
    CClientApplication* m_pApp = nullptr;
    CAppCommandParserManager* m_pBus = nullptr;
};

TEST_F(RollDiceEvents, RequestsCarryMyChannelRoomAndNameAtTheirOffsets)
{
    const std::vector<stDicePrizeSetting> five = {{5, 1, L"a"}, {7, 2, L"b"}, {9, 3, L"c"}, {11, 4, L"d"}, {100, 255, L"e"}};
    struct Case {
        const char* pszName;
        std::function<bool()> send;
        std::string expected;
    };
    // Up to the prizes a launch is 6 + 4 + 8 + 4 + 4 + 4 + 33 = 63 bytes, the number before the
    // name being the count of prizes. Each prize adds 4 + 2 + 41 = 47.
    CBytes launchOne = Head(0x01).U32(77).U64(kChannel).U32(kSub).U32(kMe).U32(1).Text("abc", 33);
    launchOne.U32(5).U16(1).Text("a", 41);
    CBytes launchFive = Head(0x01).U32(77).U64(kChannel).U32(kSub).U32(kMe).U32(5).Text("abc", 33);
    for (const stDicePrizeSetting& p : five)
        launchFive.U32(p.dwPoints).U16(p.wCount).Text(std::string(1, static_cast<char>(p.name[0])).c_str(), 41);
    // Of the two history queries only the one for winners carries the activity, 9; the one for
    // activities sends 0 although it is called with 9 too. The check and the range go out under
    // another command, 0x1C, and the range writes the room in 16 bits where the others use 32.
    const Case kCases[] = {
        {"check", [&] { return SendRollDiceLaunchCheck(m_net); },
         CBytes().U8(0x1C).U8(0x06).U32(0).U64(kChannel).U32(0).U8(0).U32(kSub).U32(0).U32(0).Str()},
        {"launch one", [&] { return SendRollDiceLaunch(m_net, 77, {five[0]}); }, launchOne.Str()},
        {"launch five", [&] { return SendRollDiceLaunch(m_net, 77, five); }, launchFive.Str()},
        {"state", [&] { return SendRollDiceStateQuery(m_net, 9); }, StateQuery(9)},
        {"join", [&] { return SendRollDiceJoin(m_net, 9); }, Head(0x05).U32(9).U64(kChannel).U32(kMe).Str()},
        {"roll", [&] { return SendRollDiceRoll(m_net, 9); }, Head(0x08).U32(9).U64(kChannel).U32(kMe).Text("abc", 33).Str()},
        {"stop", [&] { return SendRollDiceStop(m_net, 9); },
         Head(0x0A).U32(9).U64(kChannel).U32(kSub).U32(kMe).U32(0).U8(0).U8(0).Str()},
        {"history", [&] { return SendRollDiceHistoryQuery(m_net, DICE_HISTORY_ACTIVITIES, 9); },
         Head(0x0C).U32(0).U64(kChannel).U8(0).U32(kMe).U32(kSub).U32(0).Str()},
        {"winners", [&] { return SendRollDiceHistoryQuery(m_net, DICE_HISTORY_WINNERS, 9); },
         Head(0x0C).U32(0).U64(kChannel).U8(1).U32(kMe).U32(kSub).U32(9).Str()},
        {"range", [&] { return SendDiceRangeSet(m_net, 5, 60); },
         CBytes().U8(0x1C).U8(0x05).U32(0).U64(kChannel).U16(kSub).U32(5).U32(60).U8(0).Str()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        m_net.m_sent.clear();
        EXPECT_TRUE(c.send());
        ASSERT_EQ(1u, m_net.m_sent.size());
        EXPECT_EQ(c.expected, m_net.m_sent[0]);
    }
    // 63 + 47 = 110 and 63 + 5 * 47 = 298.
    EXPECT_EQ(110u, launchOne.Str().size());
    EXPECT_EQ(298u, launchFive.Str().size());
}

TEST_F(RollDiceEvents, NothingIsSentOutsideAChannelOrWithoutPrizes)
{
    // Refused for the empty prize list alone, as the channel still exists at this point.
    EXPECT_FALSE(SendRollDiceLaunch(m_net, 1, {}));
    CMainVoiceChannel::RemoveInstance();
    EXPECT_FALSE(SendRollDiceLaunchCheck(m_net));
    EXPECT_FALSE(SendRollDiceJoin(m_net, 1));
    EXPECT_FALSE(SendRollDiceRoll(m_net, 1));
    EXPECT_FALSE(SendRollDiceStop(m_net, 1));
    EXPECT_FALSE(SendRollDiceHistoryQuery(m_net, DICE_HISTORY_ACTIVITIES, 0));
    EXPECT_FALSE(SendDiceRangeSet(m_net, 1, 2));
    EXPECT_TRUE(m_net.m_sent.empty());
    // Puts a channel back for TearDown to remove.
    CMainVoiceChannel::NewInstance();
}

TEST_F(RollDiceEvents, EachRecordActsOnlyWhenItsFiltersMatch)
{
    struct Case {
        const char* pszName;
        std::string record;
        std::string calls;
        std::string sent;
    };
    // Each filter has a row that meets it and one that misses it by a single field, such as
    // kChannel + 1 or room 8. The records for "joined", "ended" and "announce" have no such
    // counterpart. A stop counts only when its last byte is 1; with 2 it does nothing. A launch of
    // mine and a join are followed by a state query, the "122/4".
    const Case kCases[] = {
        {"launch ok, mine", Head(0x02).U32(9).Zeros(12).U32(kMe).Str(), "initiator 9 10001; close manager", "122/4"},
        {"launch ok, another's", Head(0x02).U32(9).Zeros(12).U32(kOther).Str(), "", ""},
        {"prizes, mine", Head(0x07).Zeros(12).U32(kMe).U32(kSub).U32(1).U32(5).U16(2).Text("cup", 41).Str(), "prizes 5x2:cup", ""},
        {"prizes, another user", Head(0x07).Zeros(12).U32(kOther).U32(kSub).U32(0).Str(), "", ""},
        {"prizes, another room", Head(0x07).Zeros(12).U32(kMe).U32(8).U32(0).Str(), "", ""},
        {"invite, my room", Head(0x03).U32(9).U64(kChannel).U32(kSub).Str(), "invite 9; join link", ""},
        {"invite, another room", Head(0x03).U32(9).U64(kChannel).U32(8).Str(), "", ""},
        {"invite, another channel", Head(0x03).U32(9).U64(kChannel + 1).U32(kSub).Str(), "", ""},
        {"result, mine", Head(0x09).Zeros(13).U8(1).U32(6).U32(kMe).Str(), "result 6 won", ""},
        {"result, another's", Head(0x09).Zeros(13).U8(1).U32(6).U32(kOther).Str(), "", ""},
        {"rolls, my room", Head(0x06).U32(0).U64(kChannel).U32(0).U32(kSub).U32(1).U32(1).U32(kOther).Text("cup", 41).Text("bob", 33).Str(),
         "rolls 10002:bob:cup", ""},
        {"rolls, another channel", Head(0x06).U32(0).U64(kChannel + 1).U32(0).U32(kSub).U32(0).Str(), "", ""},
        {"stop ended", Head(0x0A).U32(9).U64(kChannel).U32(kSub).U32(kMe).U32(3).U8(0).U8(1).Str(),
         "stopped 3; join link; close invitation", ""},
        {"stop not ended", Head(0x0A).U32(9).U64(kChannel).U32(kSub).U32(kMe).U32(3).U8(0).U8(2).Str(), "", ""},
        {"history, mine", Head(0x0D).U32(0).U64(kChannel).U32(1).U32(kMe).U32(1).U32(kMe).U32(2).U32(9).Text("abc", 33).Str(),
         "history 9:abc", ""},
        {"history, another user", Head(0x0D).U32(0).U64(kChannel).U32(0).U32(kOther).Str(), "", ""},
        {"winners, mine", Head(0x0E).Zeros(12).U32(1).U32(kMe).U32(kOther).Text("bob", 33).Text("cup", 41).Str(), "winners 10002:cup", ""},
        {"winners, another user", Head(0x0E).Zeros(12).U32(0).U32(kOther).Str(), "", ""},
        {"joined, not rolled", Head(0x0F).U32(9).Zeros(8).U8(0).U8(0).Zeros(4).U32(0).Str(), "joined 9 not rolled lost", "122/4"},
        {"joined, rolled", Head(0x0F).U32(9).Zeros(8).U8(1).U8(1).Zeros(4).U32(42).Str(), "joined 9 rolled 42 won", "122/4"},
        {"ended", Head(0x10).Zeros(12).U32(2).Str(), "ended 2", ""},
        {"announce", Head(0x11).Zeros(16).U32(kOther).Text("bob", 33).Str(), "announce 10002 3", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        // Both recorders are emptied, so each row is compared with its own effects only.
        m_windows.Clear();
        m_net.m_sent.clear();
        // True for filtered records as well: handled means that the sub-command is known, not that
        // anything was done.
        EXPECT_TRUE(Receive(c.record));
        EXPECT_EQ(c.calls, m_windows.Calls());
        EXPECT_EQ(c.sent, SentParas());
    }
}

TEST_F(RollDiceEvents, LaunchInviteAndStopKeepTheDiceStateOfMyRoom)
{
    // An invitation starts the dice with activity 9 but names no initiator, which stays 0.
    Receive(Head(0x03).U32(9).U64(kChannel).U32(kSub).Str());
    EXPECT_EQ(1, Room()->diceRunning);
    EXPECT_EQ(9u, Room()->diceActivityId);
    EXPECT_EQ(0u, Room()->diceInitiatorId);

    Receive(Head(0x02).U32(12).Zeros(12).U32(kMe).Str());
    EXPECT_EQ(12u, Room()->diceActivityId);
    EXPECT_EQ(kMe, Room()->diceInitiatorId);
    // Two records have come in and one request went out: the invitation asked for nothing, the
    // launch queried its own activity, 12.
    ASSERT_EQ(1u, m_net.m_sent.size());
    EXPECT_EQ(StateQuery(12), m_net.m_sent[0]);

    // The last byte is 0, so the activity goes on. The same record with 1 there clears all three
    // fields.
    Receive(Head(0x0A).U32(12).U64(kChannel).U32(kSub).U32(kMe).U32(0).U8(0).U8(0).Str());
    EXPECT_EQ(1, Room()->diceRunning);
    Receive(Head(0x0A).U32(12).U64(kChannel).U32(kSub).U32(kMe).U32(0).U8(0).U8(1).Str());
    EXPECT_EQ(0, Room()->diceRunning);
    EXPECT_EQ(0u, Room()->diceActivityId);
    EXPECT_EQ(0u, Room()->diceInitiatorId);
}

TEST_F(RollDiceEvents, SubCommandsWithoutAnActivityRecordAreNotHandled)
{
    // 0x01, 0x04, 0x05, 0x08 and 0x0C are requests that the client sends, and 0x12 lies just past
    // the last record, 0x11. The 60 zero bytes keep the record from being merely too short.
    for (uint8_t byPara : {0x00, 0x01, 0x04, 0x05, 0x08, 0x0B, 0x0C, 0x12}) {
        SCOPED_TRACE(byPara);
        EXPECT_FALSE(Receive(Head(byPara).Zeros(60).Str()));
    }
    EXPECT_EQ("", m_windows.Calls());
}

TEST_F(RollDiceEvents, ShortRecordsAndCountsBeyondTheRecordAreDropped)
{
    // The first four claim two entries but carry one, of 47, 82, 49 and 78 bytes. The fifth claims
    // 0x40000000 entries of 78 bytes, a total that does not fit in 32 bits, and carries none. The
    // last two break off inside the fixed part, the launch two bytes into the user id.
    const std::string kRecords[] = {
        Head(0x07).Zeros(12).U32(kMe).U32(kSub).U32(2).U32(5).U16(2).Text("cup", 41).Str(),
        Head(0x06).U32(0).U64(kChannel).U32(0).U32(kSub).U32(2).Zeros(82).Str(),
        Head(0x0D).U32(0).U64(kChannel).U32(2).U32(kMe).Zeros(49).Str(),
        Head(0x0E).Zeros(12).U32(2).U32(kMe).Zeros(78).Str(),
        Head(0x0E).Zeros(12).U32(0x40000000).U32(kMe).Str(),
        Head(0x02).U32(9).Zeros(12).U16(0).Str(),
        Head(0x0F).U32(9).Str(),
    };
    for (const std::string& record : kRecords) {
        // Dropped, yet reported as handled, unlike the unknown sub-commands.
        EXPECT_TRUE(Receive(record));
    }
    EXPECT_EQ("", m_windows.Calls());
    EXPECT_TRUE(m_net.m_sent.empty());
}

TEST_F(RollDiceEvents, OnlyTheKnownSubIdsAreAnsweredAndANullRecordIsIgnored)
{
    CAppCommandParser_Application parser(m_windows, &m_net);
    // Ids 0 to 10 are eleven, as many as the sub-commands that arrive as records, so 11 is the
    // first unknown one. The zero arguments make the record null: a known id still answers true
    // but calls no window.
    EXPECT_FALSE(parser.Parse(11, 0, 0));
    for (unsigned nSubId = 0; nSubId <= 10; ++nSubId)
        EXPECT_TRUE(parser.Parse(nSubId, 0, 0));
    EXPECT_EQ("", m_windows.Calls());
}

TEST_F(RollDiceEvents, NoChannelMeansNoAction)
{
    // The two records below act without a user or room to match, so the missing channel is what
    // stops them. They still count as handled.
    CMainVoiceChannel::RemoveInstance();
    EXPECT_TRUE(Receive(Head(0x10).Zeros(12).U32(2).Str()));
    EXPECT_TRUE(Receive(Head(0x0F).U32(9).Zeros(8).U8(0).U8(0).Zeros(4).U32(0).Str()));
    EXPECT_EQ("", m_windows.Calls());
    CMainVoiceChannel::NewInstance();
}

} // namespace
