// Category 122 reaches the application category of the command bus.
#include "IMLib/ClientApplication.h"
#include "IMLib/NetParser/ApplicationParser.h"
#include "NetTestKit.h"
#include "RecordingBus.h"

#include <gtest/gtest.h>

namespace {
// Feeds hand-built records to the application's parser manager and compares the events that the
// bus recorded. SetUp makes a fresh application singleton and lends it the bus; TearDown removes
// that singleton while the member m_bus still exists.
class ApplicationParser : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pApp = Singleton<CClientApplication>::NewInstance();
        m_pApp->SetCommandBus(&m_bus);
        m_bus.Describe(APPCMD_APPLICATION, [](unsigned, WPARAM wParam, LPARAM lParam) {
            // wParam is the address of the record and lParam its length: a head of 6 bytes and the
            // text abc show as 122/2,9.
            const stNullUserCmd* pCmd = reinterpret_cast<const stNullUserCmd*>(wParam);
            return std::to_string(pCmd->cmd) + "/" + std::to_string(pCmd->para) + "," + std::to_string(lParam);
        });
    }
    void TearDown() override { Singleton<CClientApplication>::RemoveInstance(); }

    bool Dispatch(const std::string& record)
    {
        return m_pApp->GetParserManager().ParaseCommand(AsCmd(record), static_cast<unsigned>(record.size()));
    }

    CClientApplication* m_pApp = nullptr;
    CRecordingBus m_bus;
};
} // namespace

TEST_F(ApplicationParser, EachHandledParaRaisesItsSubIdWithTheRecord)
{
    struct Case {
        uint8_t para;
        const char* event;  // empty: not handled
    };
    // Sub-ids do not follow the order of the paras: para 3 raises 2 while para 7 raises 1, so the
    // pairs are spelled out.
    const Case kCases[] = {
        {2, "15/0(122/2,9)"},  {3, "15/2(122/3,9)"},  {6, "15/4(122/6,9)"},  {7, "15/1(122/7,9)"},
        {9, "15/3(122/9,9)"},  {10, "15/5(122/10,9)"}, {13, "15/6(122/13,9)"}, {14, "15/7(122/14,9)"},
        {15, "15/8(122/15,9)"}, {16, "15/9(122/16,9)"}, {17, "15/10(122/17,9)"}, {0, ""},
        {1, ""},                {4, ""},               {5, ""},               {8, ""},
        {11, ""},               {12, ""},              {18, ""},              {255, ""},
    };
    for (const Case& c : kCases) {
        m_bus.m_events.clear();
        const bool bHandled = *c.event != 0;
        EXPECT_EQ(bHandled, Dispatch(Cmd(122, c.para, "abc"))) << int(c.para);
        EXPECT_EQ(c.event, m_bus.Joined()) << int(c.para);
    }
}

TEST_F(ApplicationParser, HandledWithoutABusAndShortRecordsRefused)
{
    // The result tells whether the para is handled, not whether an event went out.
    m_pApp->SetCommandBus(nullptr);
    EXPECT_TRUE(Dispatch(Cmd(122, 7)));
    EXPECT_FALSE(Dispatch(Cmd(122, 4)));
    m_pApp->SetCommandBus(&m_bus);
    // Five bytes are one short of the 6-byte head, so even a handled para is refused.
    EXPECT_FALSE(Dispatch(Cmd(122, 7).substr(0, 5)));
    EXPECT_TRUE(m_bus.m_events.empty());
}
