// The worker's progress reports, driven through its HTTP progress
// interface with the clock injected.
#include "PatchUpdate/PatchServer.h"
#include "PatchUpdate/RenewerEventHandler.h"
#include "PatchUpdate/UpdateFileTable.h"
#include "PatchUpdate/WorkThread.h"
#include "WySystem/TimeCounter.h"

#include <gtest/gtest.h>

namespace {
uint32_t g_dwNow = 0;
uint32_t TestClock()
{
    return g_dwNow;
}

class CCountingHandler : public IRenewerEventHandler {
public:
    int m_nProgress = 0;
    void Finished(bool) override {}
    void Progress() override { ++m_nProgress; }
};

struct Report {
    uint32_t kind;
    uint32_t percent;
    bool operator==(const Report& other) const { return kind == other.kind && percent == other.percent; }
};

std::vector<Report> Drain(UpdateFileTable& table)
{
    std::vector<Report> reports;
    ProgressItem item;
    while (table.PopProgress(item))
        reports.push_back({item.kind, item.percent});
    return reports;
}
} // namespace

TEST(CWorkThread, ProgressIsThinnedToOneReportASecondAcrossTransfers)
{
    CTimeCounter::SetClockSource(&TestClock);
    g_dwNow = 100000;
    std::unique_ptr<CTimeCounter, void (*)(CTimeCounter*)> clock(CTimeCounter::NewInstance(), [](CTimeCounter*) {
        CTimeCounter::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
    });
    UpdateFileTable table;
    CPatchServerTable servers;
    CWorkThread worker(table, servers);
    CCountingHandler handler;
    worker.SetEventHandler(&handler);

    worker.OnBegin(0, 200);
    worker.OnProgress(0, 50);
    g_dwNow += 999;
    worker.OnProgress(0, 100);
    g_dwNow += 1;
    worker.OnProgress(0, 150);
    worker.OnFinish();
    worker.OnBegin(0, 0);
    g_dwNow += 500;
    worker.OnProgress(0, 10);  // another transfer, still within the second
    g_dwNow += 500;
    worker.OnProgress(0, 10);

    EXPECT_EQ((std::vector<Report>{{ProgressItem::Begun, 0}, {ProgressItem::Progress, 25}, {ProgressItem::Progress, 75},
                                   {ProgressItem::Done, 100}, {ProgressItem::Begun, 0}, {ProgressItem::Progress, 0}}),
              Drain(table));
    EXPECT_EQ(6, handler.m_nProgress) << "one notice per queued report";
}
