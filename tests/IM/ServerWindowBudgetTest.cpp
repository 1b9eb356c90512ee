// The budget of windows that received records may open: so many of a kind
// within any minute, counted per kind, and never what the user opens.
#include "IM/Managers/ServerWindowBudget.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
typedef CServerWindowBudget Budget;

// Opens n windows of the kind by records at the time; how many were let in.
unsigned OpenByRecords(Budget& budget, Budget::enKind kind, unsigned n, uint32_t dwNowMs)
{
    unsigned nAdmitted = 0;
    for (unsigned i = 0; i < n; ++i)
        nAdmitted += budget.Admit(kind, true, dwNowMs) ? 1 : 0;
    return nAdmitted;
}

TEST(ServerWindowBudget, RecordsOpenSoManyOfAKindPerMinute)
{
    const struct {
        const char* name;
        uint32_t dwStartMs;
        // After the first minute's windows: how much later the next try.
        uint32_t dwLaterMs;
        bool bAdmittedLater;
    } kCases[] = {
        {"the same moment", 1000, 0, false},
        {"within the minute", 1000, Budget::kMinuteMs - 1, false},
        {"a minute on", 1000, Budget::kMinuteMs, true},
        {"across the counter's wrap", UINT32_MAX - 10, Budget::kMinuteMs, true},
        {"before the wrap's minute is up", UINT32_MAX - 10, Budget::kMinuteMs - 1, false},
    };
    for (const auto& c : kCases) {
        Budget budget;
        EXPECT_EQ(Budget::kPerMinute, OpenByRecords(budget, Budget::WINDOW_DISCUSS_CHAT, Budget::kPerMinute + 5, c.dwStartMs))
            << c.name;
        EXPECT_EQ(c.bAdmittedLater, budget.Admit(Budget::WINDOW_DISCUSS_CHAT, true, c.dwStartMs + c.dwLaterMs)) << c.name;
    }
}

TEST(ServerWindowBudget, ASpentKindLeavesTheOthersAndTheUserTheirWindows)
{
    Budget budget;
    ASSERT_EQ(Budget::kPerMinute, OpenByRecords(budget, Budget::WINDOW_DISCUSS_CHAT, 100, 5000));
    EXPECT_TRUE(budget.Admit(Budget::WINDOW_PRIVATE_CHAT, true, 5000)) << "a friend's message after a flood of groups";
    EXPECT_TRUE(budget.Admit(Budget::WINDOW_DISCUSS_CHAT, false, 5000)) << "the user opens a group himself";
    // What the user opens takes nothing of the records' budget.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(budget.Admit(Budget::WINDOW_TEMP_CHAT, false, 5000));
    EXPECT_EQ(Budget::kPerMinute, OpenByRecords(budget, Budget::WINDOW_TEMP_CHAT, 100, 5000));
}
} // namespace
