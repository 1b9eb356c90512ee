// Category 2: the server's clock and the keep-alive base against the time
// manager, and every record cut short.
#include "IMLib/IMTimeManager.h"
#include "IMLib/NetParser/TimerRoleParser.h"
#include "Support/ShortRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// The parser is handed no time manager, so its effect is read back from the singleton, which is
// new for each test and starts with offset 0.
class TimerRoleParser : public ::testing::Test {
protected:
    void SetUp() override { m_pTime = Singleton<CIMTimeManager>::NewInstance(); }
    void TearDown() override { Singleton<CIMTimeManager>::RemoveInstance(); }

    bool Feed(const std::string& record)
    {
        return m_parser.ParaseCommand(reinterpret_cast<const stNullUserCmd*>(record.data()), static_cast<unsigned>(record.size()));
    }
    // The state a refused record must leave alone, as text, so it can be compared before and
    // after.
    std::string Observed() const { return "offset " + std::to_string(m_pTime->GetServerOffset()); }

    CIMTimeManager* m_pTime = nullptr;
    CTimerRoleParser m_parser;
};

template <class T>
std::string Bytes(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}
} // namespace

TEST_F(TimerRoleParser, TheServerTimeSetsTheOffset)
{
    stServerTimeCmd rec;
    rec.dwServerTime = m_pTime->GetServerTime() + 5000;
    ASSERT_EQ(0, m_pTime->GetServerOffset());
    EXPECT_TRUE(Feed(Bytes(rec)));
    // This fixture sets no fake clock. If a second passes between building the record and parsing
    // it, the offset comes out as 4999 instead of 5000.
    EXPECT_GE(m_pTime->GetServerOffset(), 4999) << "the server runs 5000 s ahead";
}

TEST_F(TimerRoleParser, ListedRecordsOneByteShortAreRefusedByName)
{
    ExpectShortRecordsRefused(protocol::TIMER_CMD, protocol::kTimerRecords, Observed(), [&](const std::string& record) {
        EXPECT_FALSE(Feed(record));
        return Observed();
    });
}
