// The main connection against the scripted server on 127.0.0.1.
#include "FakeServer/FakeServer.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/NetParser/RelationParser.h"
#include "IMLib/Protocol/RecordLimits.h"
#include "IMLib/Protocol/TimerCmd.h"
#include "LargeRecords.h"
#include "NetTestKit.h"

#include "Support/LogCapture.h"
#include "WySystem/Net.h"
#include "WySystem/TimeCounter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Milliseconds the tests set by hand, so a time stamp depends on these values and not on how long
// a test runs.
uint32_t g_dwClock = 0;
uint32_t FakeClock() { return g_dwClock; }

const uint8_t kSessionKey[8] = {0x31, 0x41, 0x59, 0x26, 0x53, 0x58, 0x97, 0x93};

// True for a 104/6 record whose first body byte is 0. The body starts at offset 6, after cmd, para
// and four time bytes, so at least seven bytes are needed before pCmd[6] may be read.
bool IsGatewayConfirm(const uint8_t* pCmd, uint32_t nLen)
{
    return nLen > 6 && pCmd[0] == 104 && pCmd[1] == 6 && pCmd[6] == 0;
}

// Reads the time field at bytes 2 to 5. It is copied because that offset need not be aligned; the
// record must hold at least six bytes.
uint32_t TimeOf(const std::string& record)
{
    uint32_t dw = 0;
    memcpy(&dw, record.data() + 2, 4);
    return dw;
}

// Joins a real net service, application and time manager to a server in the same process. Both
// keeping parsers write to the one m_seen list, so its order is the order of parsing across
// categories 4 and 104. Parsing happens in the window messages of m_frame, so nothing arrives
// there unless the test pumps messages or drains the queue itself.
class MainConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, NetInit());
        g_dwClock = 0;
        // The fake clock is in place, at 0, before the counter and the time manager are created,
        // so neither starts from the real one.
        CTimeCounter::SetClockSource(FakeClock);
        Singleton<CTimeCounter>::NewInstance();
        m_pTime = Singleton<CIMTimeManager>::NewInstance();
        m_pApp = Singleton<CClientApplication>::NewInstance();
        m_pApp->SetMainFrame(m_frame.GetHwnd());
        m_pApp->GetParserManager().SetParser(4, new CKeepingParser(&m_seen));
        m_pKeeper104 = new CKeepingParser(&m_seen);
        m_pApp->GetParserManager().SetParser(104, m_pKeeper104);
        m_pNet = Singleton<CClientNetService>::NewInstance();
        m_pNet->Init();
        // The frame drains this queue directly unless m_bUsePump is set, so the queue needs its
        // own way to the application's parsers.
        m_pNet->GetReceiveQueue()->m_pParserManager = &m_pApp->GetParserManager();
        m_pTime->SetNetworkIO(m_pNet);
        ASSERT_TRUE(m_server.Start());
    }
    void TearDown() override
    {
        // The singletons go in the reverse order of their creation. The net service is first,
        // since its receive queue points at the application's parser manager.
        Singleton<CClientNetService>::RemoveInstance();
        Singleton<CClientApplication>::RemoveInstance();
        Singleton<CIMTimeManager>::RemoveInstance();
        Singleton<CTimeCounter>::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
        NetUnInit();
    }

    bool ConnectToServer()
    {
        m_pNet->SetAddressList({"127.0.0.1"}, {m_server.GetPort()});
        return m_pNet->Connect();
    }
    // Pumps until at least n commands are parsed. More than n also passes, so a test that needs an
    // exact count has to check the size itself.
    bool SeenCount(size_t n)
    {
        return PumpUntil([&] { return m_seen.size() >= n; });
    }

    CTestMainFrame m_frame;
    std::vector<CKeepingParser::stSeen> m_seen;
    // Kept so that a test can hang an m_onParse hook on the category 104 parser.
    CKeepingParser* m_pKeeper104 = nullptr;
    CIMTimeManager* m_pTime = nullptr;
    CClientApplication* m_pApp = nullptr;
    CClientNetService* m_pNet = nullptr;
    CFakeServer m_server;
};
} // namespace

TEST_F(MainConnection, SendsRecordsStampedWithServerTime)
{
    // The server time is tied to clock 50000. A send at 60000 is 10 s later and gets 1300000010;
    // one at 61500 is 11.5 s later and gets 1300000011, as the fraction is dropped.
    g_dwClock = 50000;
    m_pTime->SetServerTime(1300000000);
    g_dwClock = 60000;
    m_server.Expect(4, 1).Expect(3, 34);
    ASSERT_TRUE(ConnectToServer());
    std::string message = Cmd(4, 1, std::string(40, 'm'));
    // A pattern in the time field shows two things at once: the sent copy must have it replaced,
    // and the caller's buffer must still hold it.
    memset(&message[2], 0xEE, 4);
    m_pNet->NetSendCommand(AsCmd(message), static_cast<int>(message.size()));
    g_dwClock = 61500;
    const std::string idle = Cmd(3, 34);
    m_pNet->NetSendCommand(*AsCmd(idle), 6);
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();

    std::vector<std::string> got = m_server.Received();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(1300000010u, TimeOf(got[0]));
    EXPECT_EQ(message.substr(6), got[0].substr(6));
    EXPECT_EQ(1300000011u, TimeOf(got[1]));
    // The caller's record is left as it was.
    EXPECT_EQ(0xEEEEEEEEu, TimeOf(message));
}

TEST_F(MainConnection, RefusesRecordsOfFourBytesOrLess)
{
    // Only the last of the three sends is expected. A record that slipped through from the first
    // two would come ahead of 3/34 and raise the count.
    m_server.Expect(3, 34);
    ASSERT_TRUE(ConnectToServer());
    const std::string tiny = Cmd(3, 33);
    m_pNet->NetSendCommand(AsCmd(tiny), 4);
    m_pNet->NetSendCommand(nullptr, 10);
    // The temporary string lives until the end of this statement, so the bytes are valid only
    // during the call.
    m_pNet->NetSendCommand(AsCmd(Cmd(3, 34)), 6);
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();
    EXPECT_EQ(1u, m_server.Received().size());
}

TEST_F(MainConnection, RepliesReachTheParsersOnTheUIThread)
{
    const std::string a = Cmd(4, 1, "first"), b = Cmd(104, 7, std::string(100, 'b')), c = Cmd(4, 2, "third"),
                      d = Cmd(4, 3, std::string(3000, 'd'));
    // Two merged into one write, then two written a byte at a time.
    m_server.Reply(a).Reply(b).Flush().Reply(c).Reply(d).Flush(1);
    ASSERT_TRUE(ConnectToServer());
    ASSERT_TRUE(SeenCount(4));
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();
    // The short records are compared by their own length, which allows extra bytes behind them.
    // The records of 106 and 3006 bytes must match exactly.
    EXPECT_EQ(a, m_seen[0].record.substr(0, a.size()));
    EXPECT_EQ(b, m_seen[1].record);
    EXPECT_EQ(c, m_seen[2].record.substr(0, c.size()));
    EXPECT_EQ(d, m_seen[3].record);
    for (const CKeepingParser::stSeen& s : m_seen)
        EXPECT_EQ(GetCurrentThreadId(), s.dwThread);
    // Only a lower bound: four records may come through with fewer than four posts.
    EXPECT_GE(m_frame.Count(WM_NET_COMMANDS), 2);
    EXPECT_EQ(0, m_frame.Count(WM_NET_TIME_PROBE));
}

TEST_F(MainConnection, LoneTimeProbeIsAnsweredWithoutTheQueue)
{
    stTimeProbeCmd probe;
    m_server.Reply(probe).Expect(2, 4);
    ASSERT_TRUE(ConnectToServer());
    ASSERT_TRUE(PumpUntil([&] { return m_frame.Count(WM_NET_TIME_PROBE) == 1; }));
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();
    // The condition is never true, so this pumps for the whole 100 ms and gives a late
    // WM_NET_COMMANDS the chance to be counted before the zero check.
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(0, m_frame.Count(WM_NET_COMMANDS));
    EXPECT_TRUE(m_seen.empty());
}

TEST_F(MainConnection, DesFramesRightAfterTheGatewayConfirmationAreRead)
{
    // The server switches to DES as soon as it confirms the logon; its next
    // frames come in the same write.
    m_pNet->SetSessionKey(kSessionKey);
    // Lets the socket recognise the confirmation while receiving. The DES frames behind it may be
    // read before the UI thread has parsed anything, so the parser would switch too late for them.
    m_pNet->GetSocket().SetDesSwitch(IsGatewayConfirm);
    m_pKeeper104->m_onParse = [&](const stNullUserCmd* pCmd, unsigned) {
        if (pCmd->para == 6) {
            // The order matters: 104/24 still goes out in RC5, and the server changes its
            // receiving cipher only after that record. Switching first would send it in a cipher
            // the server does not read yet.
            m_pNet->NetSendCommand(AsCmd(Cmd(104, 24)), 6);
            m_pNet->SetCipherModes(false);
        }
    };
    const std::string confirm = Cmd(104, 6, std::string(1, '\0')), step = Cmd(104, 7, std::string(1, '\1'));
    m_server.UseReceiveCipherAfter(104, 24, stFrameCipherSpec::Des(kSessionKey))
        .Reply(confirm)
        .UseSendCipher(stFrameCipherSpec::Des(kSessionKey))
        .Reply(step)
        .Reply(Cmd(4, 1, std::string(60, 'x')))
        .Expect(104, 24)
        .Expect(3, 34);
    ASSERT_TRUE(ConnectToServer());
    ASSERT_TRUE(SeenCount(3));
    EXPECT_EQ(step, m_seen[1].record.substr(0, step.size()));
    EXPECT_EQ(Cmd(4, 1, std::string(60, 'x')), m_seen[2].record);
    EXPECT_FALSE(m_pNet->GetSocket().IsSendRc5());
    // Sent after the switch, so the server can only recognise it if both sides now use DES with
    // the same key.
    m_pNet->NetSendCommand(AsCmd(Cmd(3, 34)), 6);
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();
}

TEST_F(MainConnection, OversizedFrameEndsTheConnection)
{
    // The first four bytes are 0x80100000 in little-endian order, with only four more bytes behind
    // them. The cast is needed because 0x80 does not fit a signed char in a braced list.
    std::string bomb = {0x00, 0x00, 0x10, static_cast<char>(0x80), 0, 0, 0, 0};
    CFrameCipher cipher;
    // The bytes go out through ReplyRaw, so the test encrypts them itself, in the RC5 the
    // connection starts with.
    cipher.Encrypt(stFrameCipherSpec::Rc5(), reinterpret_cast<uint8_t*>(&bomb[0]), 1);
    m_server.Reply(Cmd(4, 1, "before")).ReplyRaw(bomb);
    ASSERT_TRUE(ConnectToServer());
    // The connection may end before this thread has parsed the record sent ahead of the bad frame,
    // so both are waited for.
    ASSERT_TRUE(PumpUntil([&] { return m_pNet->IsDisconnect() && !m_seen.empty(); }));
    EXPECT_EQ(Cmd(4, 1, "before"), m_seen[0].record.substr(0, 12));
    m_pNet->Disconnect();
}

TEST_F(MainConnection, LongRelationListsReachTheParserWholeAndUpdateTheModel)
{
    // Ties the relation manager to this scope, so it is removed even when a failed ASSERT leaves
    // the test early.
    struct stRelation {
        stRelation() { CRelationManager::NewInstance(); }
        ~stRelation() { CRelationManager::RemoveInstance(); }
    } relation;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const uint32_t kFriends = 20000, kInformed = 400;
    for (uint32_t i = 0; i < kFriends; ++i)
        pRelation->AddFriend(large_records::FriendID(i), RELATIONGROUPID_SYSTEM_FRIEND, "g");
    m_pApp->GetParserManager().SetParser(protocol::RELATION_CMD, new CRelationParser);
    // The relation records go to CRelationParser and never show up in m_seen. The 4/1 record comes
    // last, so once it is seen both lists have been parsed.
    m_server.Reply(large_records::BaseInfoList(kInformed))
        .Reply(large_records::PresenceList(kFriends))
        .Reply(Cmd(4, 1, "after the lists"));
    ASSERT_TRUE(ConnectToServer());
    ASSERT_TRUE(SeenCount(1));
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();
    EXPECT_FALSE(m_pNet->IsDisconnect());

    size_t nWrongNicks = 0, nWrongStates = 0;
    for (uint32_t i = 0; i < kFriends; ++i) {
        const CIMUser* pUser = pRelation->GetUser(large_records::FriendID(i));
        ASSERT_NE(nullptr, pUser);
        // Base info is sent for the first 400 friends only. From index 400 on the nickname must
        // still be empty, while the state is checked for all 20000.
        const std::string expectedNick = i < kInformed ? large_records::NickOf(i) : "";
        // Mismatches are counted, so a broken list gives one failure line and not thousands.
        nWrongNicks += expectedNick != pUser->m_nickName;
        nWrongStates += pUser->m_state != large_records::StateOf(i);
    }
    EXPECT_EQ(0u, nWrongNicks);
    EXPECT_EQ(0u, nWrongStates);
    // Closes the connection while the relation manager still exists; the local guard is destroyed
    // before TearDown runs.
    m_pNet->Disconnect();
}

TEST_F(MainConnection, BrokenStreamsEndTheConnectionWithTheirLogLine)
{
    // A frame with 65,700 bytes of content, cut after 65,544, so the rest it announces never
    // comes.
    const std::string incomplete = large_records::RawFrame(0x80000000u, std::string(65700, 'x')).substr(0, 65544);
    struct Case {
        const char* name;
        std::string bytes;
        const char* pszLogged;
    };
    // Each case pairs a broken stream with the log text it must leave. The three zlib bytes need
    // an explicit length, and -3 is zlib's data error.
    const Case kCases[] = {
        {"inflates past the largest record",
         large_records::ZlibFrame(large_records::Zipped(std::string(protocol::kMaxRecordSize + 1, '\0'))),
         "frame inflates past 16449293 bytes, connection closed\n"},
        {"zlib header, data that does not inflate", large_records::ZlibFrame(std::string("\x78\x9C\x07", 3)),
         "does not inflate (-3), connection closed\n"},
        {"65,544 bytes of a frame of 65,700", incomplete,
         "65544 bytes wait for an incomplete frame, connection closed\n"},
    };
    bool bFirst = true;
    for (const Case& c : kCases) {
        m_seen.clear();
        // The first case uses the connection the server takes after Start(); each later one has to
        // ask for another.
        if (!bFirst)
            m_server.Accept();
        bFirst = false;
        m_server.Reply(Cmd(4, 1, "before")).ReplyRaw(c.bytes);
        // A failed ASSERT in here leaves only the lambda, so the log is still collected and the
        // checks below still run.
        const std::string logged = LoggedBy([&] {
            ASSERT_TRUE(ConnectToServer()) << c.name;
            ASSERT_TRUE(PumpUntil([&] { return m_pNet->IsDisconnect() && !m_seen.empty(); })) << c.name;
        });
        ASSERT_TRUE(m_server.WaitDone()) << c.name << ": " << m_server.GetError();
        EXPECT_NE(std::string::npos, logged.find(c.pszLogged)) << c.name << ": " << logged;
        // Exactly one record: the good one ahead of the broken bytes was parsed, and nothing of
        // the broken stream was.
        ASSERT_EQ(1u, m_seen.size()) << c.name;
        EXPECT_EQ(Cmd(4, 1, "before"), m_seen[0].record.substr(0, 12)) << c.name;
        m_pNet->Disconnect();
    }
}

TEST_F(MainConnection, DisconnectDropsUnparsedCommandsAndGoesBackToRc5)
{
    m_pNet->SetSessionKey(kSessionKey);
    m_server.Reply(Cmd(4, 1, "lost")).Reply(Cmd(4, 2, "lost too"));
    ASSERT_TRUE(ConnectToServer());
    // Wait for the post without dispatching it, so nothing drains the queue.
    MSG msg;
    // Unsigned subtraction keeps the 10 s limit right even if the tick count wraps during the
    // wait.
    const DWORD dwStart = GetTickCount();
    while (!PeekMessageW(&msg, m_frame.GetHwnd(), WM_NET_COMMANDS, WM_NET_COMMANDS, PM_NOREMOVE)) {
        ASSERT_LT(GetTickCount() - dwStart, 10000u);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_POSTMESSAGE);
    }
    // Leaves RC5 on purpose, so that the two checks after Disconnect() show a real return to it.
    m_pNet->SetCipherModes(false);
    m_pNet->Disconnect();
    EXPECT_TRUE(m_pNet->GetSocket().IsSendRc5());
    EXPECT_TRUE(m_pNet->GetSocket().IsReceiveRc5());
    // Drains by hand what the posted message would have drained; a command left in the queue would
    // appear in m_seen.
    m_pNet->GetReceiveQueue()->ParaseCommand();
    EXPECT_TRUE(m_seen.empty());

    std::string logged = LoggedBy([&] { m_pNet->NetSendCommand(AsCmd(Cmd(3, 34)), 6); });
    EXPECT_NE(std::string::npos, logged.find("netservice send error!\n")) << logged;
}

TEST_F(MainConnection, LoopBackKeepsItsTimeAndIsParsedInTheSameDrain)
{
    std::string looped = Cmd(4, 9, "again");
    memset(&looped[2], 0x12, 4);
    CKeepingParser* pChat = new CKeepingParser(&m_seen);
    // Queues the second record while the first is being parsed. The test on para stops the looped
    // record, which has para 9, from queueing itself again.
    pChat->m_onParse = [&](const stNullUserCmd* pCmd, unsigned) {
        if (pCmd->para == 1)
            m_pNet->NetSendCommandToMe(AsCmd(looped), static_cast<int>(looped.size()));
    };
    m_pApp->GetParserManager().SetParser(4, pChat);
    m_pNet->NetSendCommandToMe(AsCmd(Cmd(4, 1, "x")), 7);
    // One call must parse both records. The second is compared whole, so its 0x12 time bytes show
    // that looping back does not stamp a record.
    m_pNet->GetReceiveQueue()->ParaseCommand();
    ASSERT_EQ(2u, m_seen.size());
    EXPECT_EQ(looped, m_seen[1].record);
}

TEST_F(MainConnection, ConnectWalksTheAddressListAndKeepsAStandingConnection)
{
    std::vector<std::string> addresses;
    // The empty entry between the two colons is dropped, and the order of the list is kept.
    SplitAddressList(addresses, "127.0.0.3:127.0.0.2::127.0.0.1");
    ASSERT_EQ((std::vector<std::string>{"127.0.0.3", "127.0.0.2", "127.0.0.1"}), addresses);
    std::vector<int> ports;
    SplitPortList(ports, "port " + std::to_string(m_server.GetPort()));
    ASSERT_EQ(1u, ports.size());

    // Every address is tried with the one port; only the last listens.
    m_server.Expect(3, 34).Expect(3, 35);
    m_pNet->SetAddressList(addresses, ports);
    ASSERT_TRUE(m_pNet->Connect());
    EXPECT_EQ(net::AddressToIP("127.0.0.1"), m_pNet->GetSocket().GetRemoteIP());
    m_pNet->NetSendCommand(AsCmd(Cmd(3, 34)), 6);
    // Already connected to an entry of the list: no new connection.
    ASSERT_TRUE(m_pNet->Connect());
    m_pNet->NetSendCommand(AsCmd(Cmd(3, 35)), 6);
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();

    m_pNet->Disconnect();
    // An empty port list or an empty address list leaves nothing to try, and Connect() reports
    // failure.
    m_pNet->SetAddressList({"127.0.0.2"}, {});
    EXPECT_FALSE(m_pNet->Connect());
    m_pNet->SetAddressList({}, ports);
    EXPECT_FALSE(m_pNet->Connect());
}

TEST(PortList, TakesEveryRunOfDigits)
{
    // Starts with an entry to show that the result replaces what the vector held; an empty text
    // therefore leaves it empty.
    std::vector<int> ports = {1};
    SplitPortList(ports, "7000,7001;x8000");
    EXPECT_EQ((std::vector<int>{7000, 7001, 8000}), ports);
    SplitPortList(ports, "");
    EXPECT_TRUE(ports.empty());
}

TEST_F(MainConnection, AsynchronousConnectIsPolledUntilItStands)
{
    m_server.Expect(104, 120);
    m_pNet->SetAddressList({"127.0.0.1"}, {m_server.GetPort()});
    // The socket and the service each have their own asynchronous setting, and the test sets both
    // before the first try.
    m_pNet->GetSocket().SetAsync(true);
    m_pNet->m_bAsync = true;
    enAsyncConnectStep eStep = ASYNC_CONNECT_PENDING;
    // Each round of the pump makes one try. The assignment keeps the last step, so the check below
    // can tell success from a failed connect.
    ASSERT_TRUE(PumpUntil([&] { return (eStep = m_pNet->TryAsyncConnect()) != ASYNC_CONNECT_PENDING; }));
    EXPECT_EQ(ASYNC_CONNECT_DONE, eStep);
    m_pNet->m_bAsync = false;
    m_pNet->NetSendCommand(AsCmd(Cmd(104, 120, "12345678")), 14);
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();
}
