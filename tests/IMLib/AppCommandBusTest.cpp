/*
 * Tests how the bus picks a parser by category and who owns the parsers. CreateParsers fills slots
 * from a table of create functions, and RaiseAppCommand finds the slot's parser and returns what
 * its Parse returns. Probe parsers write each event to g_events and count themselves in g_nAlive,
 * so routing and deletion can both be read from these globals. The last test covers the reader for
 * an event's byte record.
 */
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Flock.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {
struct stEvent {
    // nCategory comes from the probe's template argument and not from the call, so it tells which
    // parser was reached.
    unsigned nCategory, nSubId;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<stEvent> g_events;
int g_nAlive = 0;

// Records what reaches it, tagged with its category.
template <unsigned N>
class CProbeParser : public CAppCommandParser {
public:
    CProbeParser() { ++g_nAlive; }
    ~CProbeParser() override { --g_nAlive; }
    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override
    {
        g_events.push_back({N, nSubId, wParam, lParam});
        // Sub-id 99 is refused so that a test can see the parser's answer come back through
        // RaiseAppCommand.
        return nSubId != 99;
    }
    static CAppCommandParser* Create() { return new CProbeParser<N>; }
};

// The template number is the tag the tests compare with. Categories not listed here, such as 6,
// have no parser of their own.
const stAppParserEntry kTable[] = {
    {APPCMD_VOICE, CProbeParser<0>::Create},   {APPCMD_LOGON, CProbeParser<1>::Create},
    {APPCMD_CHAT, CProbeParser<4>::Create},    {APPCMD_FLOCK, CProbeParser<8>::Create},
    {APPCMD_APPLICATION, CProbeParser<15>::Create},
};

class Bus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals outlive a test, so both are reset before the next one counts.
        g_events.clear();
        g_nAlive = 0;
    }
};
} // namespace

TEST_F(Bus, EmptySlotsAndCategoriesPast255GiveTheDefaultParser)
{
    CAppCommandParserManager bus;
    bus.CreateParsers(kTable, sizeof(kTable) / sizeof(kTable[0]));
    CAppCommandParser* pDefault = bus.GetParser(6);
    ASSERT_NE(nullptr, pDefault);
    // 300 lies outside the slots, while 16 and 255 are inside but empty. All give the same object,
    // so callers need no null check.
    EXPECT_EQ(pDefault, bus.GetParser(300));
    EXPECT_EQ(pDefault, bus.GetParser(16));
    EXPECT_EQ(pDefault, bus.GetParser(255));
    // The default parser answers true, so an event nobody handles does not look like a failure.
    EXPECT_TRUE(pDefault->Parse(7, 1, 2));
    EXPECT_TRUE(RaiseAppCommand(&bus, 300, 1, 0, 0));
    EXPECT_TRUE(g_events.empty());
}

TEST_F(Bus, EventsReachTheParserOfTheirCategoryWithTheirArguments)
{
    CAppCommandParserManager bus;
    bus.CreateParsers(kTable, sizeof(kTable) / sizeof(kTable[0]));
    int payload = 5;
    EXPECT_TRUE(RaiseAppCommand(&bus, APPCMD_LOGON, 1, 107, 0));
    EXPECT_TRUE(RaiseAppCommand(&bus, APPCMD_CHAT, 0, 0, reinterpret_cast<LPARAM>(&payload)));
    EXPECT_FALSE(RaiseAppCommand(&bus, APPCMD_FLOCK, 99, 0, 0));
    // The refused event is counted too: it reached its parser, and only the answer was false.
    ASSERT_EQ(3u, g_events.size());
    EXPECT_EQ(1u, g_events[0].nCategory);
    EXPECT_EQ(107u, g_events[0].wParam);
    EXPECT_EQ(4u, g_events[1].nCategory);
    EXPECT_EQ(reinterpret_cast<LPARAM>(&payload), g_events[1].lParam);
    EXPECT_EQ(8u, g_events[2].nCategory);
    // Without a bus the call answers false, unlike an unknown category, which answers true.
    EXPECT_FALSE(RaiseAppCommand(nullptr, APPCMD_LOGON, 0, 0, 0));
}

TEST_F(Bus, DestructionDeletesExactlyTheParsersOfTheTable)
{
    {
        CAppCommandParserManager bus;
        bus.CreateParsers(kTable, sizeof(kTable) / sizeof(kTable[0]));
        EXPECT_EQ(5, g_nAlive);
        // A parser set again replaces and deletes the one before it.
        bus.SetParser(APPCMD_CHAT, new CProbeParser<4>);
        EXPECT_EQ(5, g_nAlive);
        // 256 has no slot, yet the count is still 5 afterwards: the bus owns what it is given and
        // deletes a parser it cannot place.
        bus.SetParser(256, new CProbeParser<4>);
        EXPECT_EQ(5, g_nAlive);
    }
    EXPECT_EQ(0, g_nAlive);
}

// A raiser names its sub-id; a number in its place does not compile.
static_assert(std::is_convertible<enFlockEvent, CAppSubId>::value, "sub-ids are raised by name");
static_assert(!std::is_convertible<unsigned, CAppSubId>::value && !std::is_convertible<int, CAppSubId>::value,
              "a bare number is no sub-id");

TEST(AppEventRecord, ItsReaderEndsWhereTheRecordEnds)
{
    const uint8_t bytes[] = {1, 2, 3, 4};
    stAppEventRecord record;
    record.pData = bytes;
    // One less than the array holds. The two-byte and one-byte reads use up the 3, and the next
    // read must fail although a fourth byte lies in memory.
    record.nLen = 3;
    CRecordReader in = AppEventRecordReader(reinterpret_cast<WPARAM>(&record));
    uint16_t w = 0;
    uint8_t b = 0;
    EXPECT_TRUE(in.Read(w));
    EXPECT_TRUE(in.Read(b));
    EXPECT_FALSE(in.Read(b));
    // An event raised without a record gives an empty reader, whose first read fails.
    EXPECT_FALSE(AppEventRecordReader(0).Read(b));
}
