/*
 * Checks how the parser manager hands commands to the parser of their category and unpacks
 * batches, nested ones included. Small builders make records, sub-frames and batches as byte
 * strings, with stated sizes that can be made wrong. Recording parsers for categories 4 and 5
 * append what reaches them to one shared list, which the fixture empties before each test, so the
 * list shows both content and order. The last test installs the real parsers instead and watches
 * the time manager and a recording connection.
 */
#include "IMLib/IMTimeManager.h"
#include "IMLib/NetParser/ParserManager.h"
#include "IMLib/Protocol/BatchCmd.h"
#include "IMLib/Protocol/TimerCmd.h"

#include "Support/LogCapture.h"
#include "TestNetIO.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
typedef std::string Bytes;

// Shared by both recording parsers, so the order across categories can be checked.
std::vector<Bytes> g_seen;

class CSeenParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override
    {
        g_seen.emplace_back(reinterpret_cast<const char*>(pCmd), nLen);
        return true;
    }
};

Bytes Cmd(uint8_t cmd, uint8_t para, const std::string& body = "")
{
    // A header of six bytes, category, number and four zeros, and then the body: Cmd(4, 1, "a") is
    // 7 bytes long.
    return Bytes{static_cast<char>(cmd), static_cast<char>(para), 0, 0, 0, 0} + body;
}

Bytes SubFrame(const Bytes& record, uint32_t nStated)
{
    // The top bit is set on top of the stated length, so 7 becomes 0x80000007. The stated length
    // need not match the record, which lets a test claim too much or too little.
    const uint32_t dwHead = nStated | 0x80000000u;
    return Bytes(reinterpret_cast<const char*>(&dwHead), 4) + record;
}

// nStatedDelta moves the stated size away from the sub-frames given, to
// cover sub-frames appended after it or to fall short of them.
Bytes Batch(const std::vector<Bytes>& records, int nStatedDelta = 0)
{
    Bytes frames;
    for (const Bytes& r : records)
        frames += SubFrame(r, static_cast<uint32_t>(r.size()));
    // The stated size counts the sub-frames with their 4-byte heads but not the batch's own 4-byte
    // head.
    const uint16_t wSize = static_cast<uint16_t>(frames.size() + nStatedDelta);
    return Bytes{0, 2} + Bytes(reinterpret_cast<const char*>(&wSize), 2) + frames;
}

class Dispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_seen.clear();
        m_parsers.SetParser(4, new CSeenParser);
        m_parsers.SetParser(5, new CSeenParser);
    }
    bool Parse(const Bytes& b)
    {
        return m_parsers.ParaseCommand(reinterpret_cast<const stNullUserCmd*>(b.data()), static_cast<unsigned>(b.size()));
    }

    CParserManager m_parsers;
};
} // namespace

TEST_F(Dispatch, CommandsReachTheParserOfTheirCategory)
{
    EXPECT_TRUE(Parse(Cmd(4, 1, "hello")));
    EXPECT_TRUE(Parse(Cmd(5, 9)));
    ASSERT_EQ(2u, g_seen.size());
    EXPECT_EQ(Cmd(4, 1, "hello"), g_seen[0]);
    EXPECT_EQ(Cmd(5, 9), g_seen[1]);
    EXPECT_FALSE(Parse(Cmd(0, 1)));
    // A single byte of value 4: its category has a parser, but the record is too short to hold a
    // command.
    EXPECT_FALSE(Parse(Bytes(1, 4)));
}

TEST_F(Dispatch, UnknownCategoryIsLoggedAndDropped)
{
    // Converted to the ANSI code page, the form in which the captured log is searched.
    const std::string expected = appWideToAnsi(L"7 为未处理指令\n");
    std::string logged = LoggedBy([&] { EXPECT_FALSE(Parse(Cmd(7, 1))); });
    EXPECT_NE(std::string::npos, logged.find(expected)) << logged;
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(Dispatch, BatchesDispatchTheirCommandsInOrder)
{
    struct Case {
        const char* name;
        Bytes batch;
        std::vector<Bytes> seen;
    };
    const Bytes a = Cmd(4, 1, "a"), b = Cmd(5, 2, "bb"), c = Cmd(4, 3, "ccc");
    // Records a, b and c are 7, 8 and 9 bytes, so their sub-frames take 11, 12 and 13. The delta
    // of 5 covers the extra 4-byte head and its one byte; -7 - 1 leaves a size of 3; -1 makes b
    // end one byte past the stated 22, so only a is seen. A broken sub-frame ends the batch but
    // keeps what came before it, and the batch still counts as handled.
    const Case kCases[] = {
        {"three commands", Batch({a, b, c}), {a, b, c}},
        {"third states a length of 1", Batch({a, b}, 5) + SubFrame("x", 1), {a, b}},
        {"size of 4 or less", Batch({a}, -int(a.size()) - 1), {}},
        {"sub-frame past the stated size", Batch({a, b}, -1), {a}},
        {"stated size past the record", Batch({a, b}, 50), {a, b}},
        {"sub-frame past the record", Batch({a}, int(4 + b.size())) + SubFrame(b, 90), {a}},
        {"nested", Batch({a, Batch({b, Batch({c})})}), {a, b, c}},
    };
    for (const Case& k : kCases) {
        g_seen.clear();
        EXPECT_TRUE(Parse(k.batch)) << k.name;
        EXPECT_EQ(k.seen, g_seen) << k.name;
    }
}

TEST_F(Dispatch, BatchNestingStopsAtItsLimit)
{
    const Bytes inner = Cmd(4, 1, "deep");
    Bytes nested = inner;
    // Wrapped exactly as often as the limit allows, so the inner command still arrives.
    for (int i = 0; i < protocol::kMaxBatchDepth; ++i)
        nested = Batch({nested});
    EXPECT_TRUE(Parse(nested));
    ASSERT_EQ(1u, g_seen.size());

    g_seen.clear();
    // One more batch around it goes over the limit. Only the part that is too deep is dropped: the
    // command beside it is seen, and the call still returns true.
    std::string logged = LoggedBy([&] { EXPECT_TRUE(Parse(Batch({Cmd(5, 1), nested}))); });
    ASSERT_EQ(1u, g_seen.size());
    EXPECT_EQ(Cmd(5, 1), g_seen[0]);
    EXPECT_NE(std::string::npos, logged.find("batch nested deeper than 4, dropped\n")) << logged;
}

TEST_F(Dispatch, ProbeInsideABatchSendsAKeepAlive)
{
    CRecordingNetIO net;
    CIMTimeManager* pTime = Singleton<CIMTimeManager>::NewInstance();
    pTime->SetNetworkIO(&net);
    // The fixture set parsers only for categories 4 and 5; the time commands in this test need the
    // real ones.
    m_parsers.CreateParsers();
    stServerTimeCmd serverTime;
    serverTime.dwServerTime = 1300000000;
    stTimeProbeCmd probe;
    // The time comes before the probe in the same batch, and the probe is answered with a single
    // 2/4 of 14 bytes.
    EXPECT_TRUE(Parse(Batch({Bytes(reinterpret_cast<const char*>(&serverTime), sizeof(serverTime)),
                             Bytes(reinterpret_cast<const char*>(&probe), sizeof(probe))})));
    EXPECT_EQ(1300000000u, pTime->GetServerTime());
    ASSERT_EQ(1u, net.m_sent.size());
    EXPECT_EQ(14u, net.m_sent[0].size());
    EXPECT_EQ(Bytes("\x02\x04", 2), net.m_sent[0].substr(0, 2));
    // A 2/1 too short for its time is refused.
    EXPECT_FALSE(Parse(Cmd(2, 1, "ab")));
    // The refused record must leave the earlier time as it was.
    EXPECT_EQ(1300000000u, pTime->GetServerTime());
    // Removed while net still exists, since the time manager was given a pointer to it.
    Singleton<CIMTimeManager>::RemoveInstance();
}
