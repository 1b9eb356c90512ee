// Every kind of request the client sends once logged on, as its send sites
// build them, sent to the demo server by a logged-on wire client sitting in
// a channel and a member of a flock: each is answered, refused with its
// reason or taken, and none is logged as a request the server does not
// know.
#include "DemoServer/DemoServer.h"
#include "DemoServerLog.h"
#include "DemoWireClient.h"

#include "IMLib/Protocol/VoiceAccessCmd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
const char kWorld[] =
    "user 10001 alice alice123 Alice\n"
    "user 10002 bob bob123 Bob\n"
    "friends 10001 1 Friends 10002\n"
    "friends 10002 1 Friends 10001\n"
    "channel 88001 Hall 10001\n"
    "subchannel 88001 1 0 Room\n"
    "flock 20001 Team 10001 10002\n"
    "discuss 30001 Chat 10001 10002\n";

struct stKind {
    uint8_t cmd, para;
};

// The requests of a logged-on client, by category, as its send sites name
// them; those that end what the others need (leaving the channel, the
// flock, the discussion group) come last.
const stKind kKinds[] = {
    {2, 4},    {3, 2},    {3, 3},    {3, 5},    {3, 6},    {3, 7},    {3, 11},   {3, 12},   {3, 13},   {3, 14},
    {3, 15},   {3, 16},   {3, 18},   {3, 19},   {3, 20},   {3, 21},   {3, 27},   {3, 30},   {3, 34},   {3, 36},
    {3, 38},   {3, 40},   {3, 41},   {3, 42},   {3, 44},   {3, 45},   {3, 46},   {3, 47},   {3, 51},   {4, 1},
    {4, 2},    {4, 4},    {4, 5},    {4, 6},    {4, 10},   {4, 11},   {5, 4},    {5, 5},    {5, 6},    {5, 7},
    {5, 10},   {5, 12},   {5, 15},   {5, 17},   {5, 20},   {5, 23},   {5, 26},   {5, 27},   {5, 37},   {5, 41},
    {5, 44},   {5, 47},   {5, 48},   {6, 1},    {6, 2},    {6, 7},    {6, 8},    {6, 9},    {6, 11},   {6, 13},
    {6, 14},   {6, 16},   {6, 17},   {6, 19},   {6, 23},   {6, 25},   {6, 27},   {6, 28},   {6, 29},   {6, 33},
    {6, 35},   {6, 37},   {6, 39},   {6, 42},   {6, 44},   {6, 45},   {6, 50},   {6, 52},   {6, 54},   {6, 55},
    {6, 70},   {6, 73},   {6, 79},   {6, 80},   {6, 83},   {6, 91},   {6, 92},   {6, 95},   {6, 96},   {7, 12},
    {11, 9},   {11, 10},  {13, 1},   {13, 2},   {13, 3},   {13, 35},  {13, 36},  {13, 41},  {13, 43},  {13, 45},
    {13, 47},  {13, 49},  {13, 51},  {13, 53},  {13, 55},  {13, 56},  {13, 63},  {13, 64},  {13, 66},  {13, 68},
    {13, 70},  {13, 71},  {13, 73},  {13, 76},  {13, 79},  {13, 81},  {13, 82},  {13, 87},  {13, 89},  {13, 90},
    {13, 91},  {13, 93},  {13, 101}, {13, 102}, {13, 110}, {13, 112}, {13, 114}, {13, 115}, {13, 116}, {13, 121},
    {13, 122}, {13, 124}, {13, 127}, {13, 132}, {13, 134}, {13, 135}, {13, 136}, {13, 138}, {13, 140}, {13, 142},
    {13, 143}, {13, 145}, {13, 146}, {13, 147}, {13, 149}, {13, 161}, {13, 163}, {13, 165}, {13, 167}, {13, 168},
    {13, 171}, {13, 175}, {13, 181}, {13, 186}, {13, 190}, {13, 191}, {13, 192}, {13, 193}, {13, 194}, {13, 196},
    {13, 201}, {13, 202}, {13, 203}, {13, 205}, {13, 206}, {13, 208}, {13, 210}, {13, 211}, {13, 213}, {13, 215},
    {13, 218}, {13, 220}, {13, 223}, {13, 224}, {15, 3},   {16, 34},  {16, 36},  {16, 40},  {16, 41},  {23, 13},
    {23, 16},  {23, 17},  {23, 19},  {23, 20},  {25, 1},   {25, 2},   {25, 3},   {26, 1},   {26, 4},   {26, 5},
    {26, 7},   {26, 8},   {27, 1},   {28, 1},   {28, 2},   {28, 3},   {28, 5},   {28, 6},   {28, 7},   {28, 8},
    {28, 9},   {28, 18},  {28, 19},  {122, 1},  {122, 4},  {122, 5},  {122, 8},  {122, 10}, {122, 12}, {122, 17},
    {13, 21},  {13, 39},  {16, 29},  {6, 21},   {6, 75},   {6, 31},   {13, 151}, {3, 50},
};

// Long enough for every request's layout; texts and lists of length 0.
const size_t kRecordBytes = 1400;
const uint64_t kChannel = 88001;
const uint32_t kFlock = 20001, kDiscussion = 30001, kFriend = 10002;

// The kind's record with the channel, flock, group or friend it is about.
std::string RequestOf(const stKind& kind)
{
    std::string record(kRecordBytes, '\0');
    record[0] = static_cast<char>(kind.cmd);
    record[1] = static_cast<char>(kind.para);
    const bool bGroup = kind.cmd == protocol::GROUPUSER_CMD;
    const bool bDiscussion = bGroup && kind.para >= 70 && kind.para <= 83;
    const uint32_t dwAbout = bDiscussion ? kDiscussion : bGroup ? kFlock : kFriend;
    if (kind.cmd >= 13 && kind.cmd != 15 && kind.cmd != 104)
        memcpy(&record[6], &kChannel, sizeof(kChannel));
    else
        memcpy(&record[6], &dwAbout, sizeof(dwAbout));
    return record;
}

class DemoServerRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_world.Parse(kWorld, error)) << error;
        ASSERT_TRUE(m_server.Start());
    }
    CDemoWorld m_world;
    CDemoServerLog m_log;
    CDemoServer m_server{m_world, m_log.Sink()};
};
} // namespace

TEST_F(DemoServerRequests, EveryRequestOfALoggedOnClientIsKnownToTheServer)
{
    CBareClient alice(m_server.GetGatewayPort()), bob(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOnGateway(alice, m_server, "alice", "alice123").empty());
    ASSERT_FALSE(LogOnGateway(bob, m_server, "bob", "bob123").empty());
    stEnterChannelCmd enter;
    enter.qwChannelID = kChannel;
    for (CBareClient* pClient : {&alice, &bob}) {
        pClient->Send(enter);
        ASSERT_FALSE(pClient->Read(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_ENTER_REPLY).empty());
    }
    for (const stKind& kind : kKinds)
        alice.Send(RequestOf(kind));
    // The second note is answered after every record above: the server has
    // taken them all.
    alice.Send(stNullUserCmd(protocol::MAINCHAR_CMD, 15));
    for (int nNote = 0; nNote < 2; ++nNote)
        ASSERT_FALSE(alice.Read(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_NOTEBOOK).empty());
    std::vector<std::string> unanswered;
    for (const std::string& line : m_log.Lines())
        if (line.find("not answered") != std::string::npos)
            unanswered.push_back(line);
    EXPECT_EQ(std::vector<std::string>(), unanswered);
}
