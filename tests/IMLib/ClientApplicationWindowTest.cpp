// The client application with its hidden window, the library's singletons,
// the delayed queue and a round trip through the scripted server.
#include "FakeServer/FakeServer.h"
#include "IMBaseLib/BackgroundMessageManager.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMLib/Protocol/BatchCmd.h"
#include "IMLib/Protocol/TimerCmd.h"
#include "NetTestKit.h"

#include "Support/TempDir.h"
#include "WySystem/FrameAllocator.h"
#include "WySystem/Net.h"
#include "WySystem/TimeCounter.h"
#include "WySystem/WyWindow.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
uint32_t g_dwClock = 0;
uint32_t FakeClock() { return g_dwClock; }

std::string Bytes(const void* p, size_t n)
{
    return std::string(static_cast<const char*>(p), n);
}

std::string Batch(const std::vector<std::string>& records)
{
    std::string frames;
    for (const std::string& r : records) {
        const uint32_t dwHead = static_cast<uint32_t>(r.size());
        frames += Bytes(&dwHead, 4) + r;
    }
    stBatchUserCmd head;
    head.wSize = static_cast<uint16_t>(frames.size());
    return Bytes(&head, sizeof(head)) + frames;
}

// Parks chat commands until the user session begins, as the chat parser does.
class CParkingParser : public CNetCommandParser {
public:
    explicit CParkingParser(std::vector<std::string>* pHandled) : m_pHandled(pHandled) {}
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override
    {
        if (CClientApplication::GetSingleton()->ParkDelayedCommand(pCmd, nLen)) {
            ++m_nParked;
            return true;
        }
        m_pHandled->push_back(std::string(reinterpret_cast<const char*>(pCmd), nLen));
        return true;
    }
    int m_nParked = 0;

private:
    std::vector<std::string>* m_pHandled;
};

class ClientApplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, NetInit());
        g_dwClock = 0;
        CTimeCounter::SetClockSource(FakeClock);
        m_pApp = Singleton<CClientApplication>::NewInstance();
        m_pApp->SetMainFrame(m_frame.GetHwnd());
        m_frame.m_bUsePump = true;
    }
    void TearDown() override
    {
        Singleton<CClientApplication>::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
        NetUnInit();
    }
    CClientNetService* Net() { return CClientNetService::GetSingleton(); }

    CTestMainFrame m_frame;
    CClientApplication* m_pApp = nullptr;
};
} // namespace

TEST(FrameSize, ComesFromTheProfileWithinItsBounds)
{
    CTempDir dir;
    const std::wstring ini = dir.File(L"test.ini");
    EXPECT_EQ(1048576u, CClientApplication::ReadFrameSize(ini.c_str()));
    struct Case {
        const wchar_t* value;
        uint32_t expected;
    };
    const Case kCases[] = {{L"0", 1024}, {L"1025", 1025}, {L"8000000", 4194304}, {L"4194304", 4194304}, {L"2048", 2048}};
    for (const Case& c : kCases) {
        WritePrivateProfileStringW(L"Setting", L"FrameSize", c.value, ini.c_str());
        EXPECT_EQ(c.expected, CClientApplication::ReadFrameSize(ini.c_str())) << c.value;
    }
}

TEST_F(ClientApplication, PumpBeforeTheLibraryStartsDoesNothing)
{
    EXPECT_FALSE(m_pApp->IsLibraryStarted());
    EXPECT_EQ(0, m_pApp->ProcessNetCommand());
    EXPECT_EQ(nullptr, Net());
    EXPECT_TRUE(m_pApp->HasDelayQueue());
}

TEST_F(ClientApplication, StartLibraryMakesTheSingletonsAndTheHiddenWindow)
{
    ASSERT_EQ(1, m_pApp->StartLibrary());
    EXPECT_TRUE(m_pApp->IsLibraryStarted());
    EXPECT_NE(nullptr, CTimeCounter::GetSingleton());
    EXPECT_NE(nullptr, CRelationManager::GetSingleton());
    EXPECT_NE(nullptr, CSystemMessageManager::GetSingleton());
    EXPECT_NE(nullptr, CBackgroundMessageManager::GetSingleton());
    EXPECT_NE(nullptr, CIMTimeManager::GetSingleton());
    ASSERT_NE(nullptr, Net());
    EXPECT_EQ(&m_pApp->GetParserManager(), Net()->GetReceiveQueue()->m_pParserManager);
    // No test.ini in the Windows folder: the default size.
    EXPECT_EQ(CClientApplication::kDefaultFrameSize, FrameAllocator::getHighWaterMark());

    HWND hHidden = FindWindowW(L"KestrinIM_Default", L"kestrin_im");
    ASSERT_NE(nullptr, hHidden);
    EXPECT_EQ(m_pApp->GetHideWindow()->GetHwnd(), hHidden);
    EXPECT_FALSE(IsWindowVisible(hHidden));
    std::vector<UINT> fired;
    m_pApp->GetHideWindow()->SetTimerHandler(1, [&](UINT n) { fired.push_back(n); });
    EXPECT_EQ(0, SendMessageW(hHidden, WM_TIMER, 1, 0));
    EXPECT_EQ(1, SendMessageW(hHidden, WM_TIMER, 6, 0));
    EXPECT_EQ(std::vector<UINT>{1}, fired);

    // Starting again builds everything anew.
    ASSERT_EQ(1, m_pApp->StartLibrary());
    EXPECT_NE(nullptr, FindWindowW(L"KestrinIM_Default", L"kestrin_im"));

    Singleton<CClientApplication>::RemoveInstance();
    m_pApp = nullptr;
    EXPECT_EQ(nullptr, CClientNetService::GetSingleton());
    EXPECT_EQ(nullptr, CIMTimeManager::GetSingleton());
    EXPECT_EQ(nullptr, CRelationManager::GetSingleton());
    EXPECT_EQ(nullptr, CTimeCounter::GetSingleton());
    EXPECT_EQ(nullptr, CWyWindowManager::GetSingleton());
    EXPECT_EQ(nullptr, FindWindowW(L"KestrinIM_Default", L"kestrin_im"));
    EXPECT_EQ(0u, FrameAllocator::getHighWaterMark());
}

TEST_F(ClientApplication, UserSessionBeginsOnceAndEnds)
{
    ASSERT_EQ(1, m_pApp->StartLibrary());
    EXPECT_FALSE(m_pApp->IsUserSessionBegun());
    EXPECT_EQ(1, m_pApp->BeginUserSession());
    EXPECT_EQ(1, m_pApp->BeginUserSession());
    EXPECT_TRUE(m_pApp->IsUserSessionBegun());
    m_pApp->EndUserSession();
    EXPECT_FALSE(m_pApp->IsUserSessionBegun());

    struct Case {
        int step, phase;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{5, 1}, Case{6, 2}, Case{7, 0}}) {
        m_pApp->SetLogonStep(c.step);
        EXPECT_EQ(c.phase, m_pApp->GetLogonPhase()) << c.step;
    }
}

TEST_F(ClientApplication, CommandsParkedBeforeTheSessionAreReplayedInOrder)
{
    ASSERT_EQ(1, m_pApp->StartLibrary());
    std::vector<std::string> handled;
    CParkingParser* pChat = new CParkingParser(&handled);
    m_pApp->GetParserManager().SetParser(4, pChat);
    const std::string a = Cmd(4, 1, "one"), b = Cmd(4, 1, std::string(65538 - 6, 'b')), c = Cmd(4, 5, "three");
    CFakeServer server;
    ASSERT_TRUE(server.Start());
    server.Reply(a).Reply(b).Reply(c);
    Net()->SetAddressList({"127.0.0.1"}, {server.GetPort()});
    ASSERT_TRUE(Net()->Connect());
    ASSERT_TRUE(PumpUntil([&] { return pChat->m_nParked == 3; }));
    EXPECT_TRUE(handled.empty());

    m_pApp->BeginUserSession();
    m_pApp->ProcessDelayMessage();
    EXPECT_FALSE(m_pApp->HasDelayQueue());
    EXPECT_TRUE(handled.empty());
    // Replayed as new arrivals, parsed by the next pump.
    EXPECT_EQ(1, m_pApp->ProcessNetCommand());
    ASSERT_EQ(3u, handled.size());
    EXPECT_EQ(a, handled[0].substr(0, a.size()));
    EXPECT_EQ(b, handled[1]);
    EXPECT_EQ(c, handled[2].substr(0, c.size()));
    // Nothing is parked once the session has begun.
    EXPECT_FALSE(m_pApp->ParkDelayedCommand(AsCmd(a), 9));
}

TEST_F(ClientApplication, RoundTripThroughTheServer)
{
    ASSERT_EQ(1, m_pApp->StartLibrary());
    g_dwClock = 20000;
    std::vector<CKeepingParser::stSeen> seen;
    m_pApp->GetParserManager().SetParser(4, new CKeepingParser(&seen));

    stServerTimeCmd now;
    now.dwServerTime = 1300000000;
    stTimeProbeCmd probe;
    const std::string chat = Cmd(4, 1, std::string(120, 'c')), second = Cmd(4, 2, "in a batch");
    CFakeServer server;
    ASSERT_TRUE(server.Start());
    server.Expect(104, 23)
        .Reply(now)
        .Reply(chat)
        .Flush(5)
        .Reply(probe)
        .Expect(2, 4)
        .Reply(Batch({second, Bytes(&probe, sizeof(probe))}))
        .Expect(2, 4)
        .Expect(3, 34);
    Net()->SetAddressList({"127.0.0.1"}, {server.GetPort()});
    ASSERT_TRUE(Net()->Connect());
    Net()->NetSendCommand(AsCmd(Cmd(104, 23, std::string(27, 'g'))), 33);
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 2; }));
    g_dwClock = 25000;
    Net()->NetSendCommand(AsCmd(Cmd(3, 34)), 6);
    ASSERT_TRUE(server.WaitDone()) << server.GetError();

    EXPECT_EQ(1300000000u, CIMTimeManager::GetSingleton()->GetServerTime() - 5);
    EXPECT_EQ(chat, seen[0].record);
    EXPECT_EQ(second, seen[1].record);
    for (const CKeepingParser::stSeen& s : seen)
        EXPECT_EQ(GetCurrentThreadId(), s.dwThread);
    EXPECT_EQ(1, m_frame.m_nProbePosts);

    std::vector<std::string> got = server.Received();
    ASSERT_EQ(4u, got.size());
    uint32_t dwStamp = 0;
    memcpy(&dwStamp, got[0].data() + 2, 4);
    EXPECT_EQ(20u, dwStamp);
    memcpy(&dwStamp, got[3].data() + 2, 4);
    EXPECT_EQ(1300000005u, dwStamp);
}
