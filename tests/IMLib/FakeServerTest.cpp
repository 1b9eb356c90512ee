// The test server itself, driven by a bare Winsock client and the codec.
#include "FakeServer/FakeServer.h"
#include "IMLib/Protocol/TimerCmd.h"

#include <winsock2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
const uint8_t kSessionKey[8] = {1, 2, 3, 4, 5, 6, 7, 8};

// Receives the decoder's commands and also tells it the cipher. Because the switch happens inside
// OnCommand, a frame that follows 104/6 in the same read is already read as DES.
class CCollect : public IFrameSink {
public:
    stFrameCipherSpec GetReceiveCipher() override { return m_spec; }
    void OnCommand(const uint8_t* p, uint32_t n) override
    {
        m_commands.emplace_back(reinterpret_cast<const char*>(p), n);
        // The length test comes first, so that a one-byte command is stored without reading past
        // its end.
        if (n >= 2 && p[0] == 104 && p[1] == 6)
            m_spec = stFrameCipherSpec::Des(kSessionKey);
    }
    // The gateway's 104/6 switches what follows to DES.
    stFrameCipherSpec m_spec = stFrameCipherSpec::Rc5();
    std::vector<std::string> m_commands;
};

// A plain blocking client of the server.
class CBareClient {
public:
    explicit CBareClient(uint16_t wPort) : m_decoder(&m_sink)
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        m_s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(wPort);
        m_bConnected = connect(m_s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
        // Ten seconds without data makes recv fail, so a server that stays silent fails the test
        // instead of hanging it.
        DWORD dwTimeout = 10000;
        setsockopt(m_s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwTimeout), sizeof(dwTimeout));
    }
    ~CBareClient()
    {
        closesocket(m_s);
        WSACleanup();
    }
    void Send(const std::string& record, const stFrameCipherSpec& cipherSpec = stFrameCipherSpec::Rc5())
    {
        CFrameEncoder encoder;
        encoder.Encode(record.data(), static_cast<uint32_t>(record.size()), cipherSpec);
        send(m_s, reinterpret_cast<const char*>(encoder.Data()), static_cast<int>(encoder.Size()), 0);
    }
    // Reads until n commands have arrived or the peer closes; counts reads.
    bool Receive(size_t n)
    {
        while (m_sink.m_commands.size() < n) {
            char buffer[8192];
            int r = recv(m_s, buffer, sizeof(buffer), 0);
            // 0 means the peer closed and a negative value an error or the timeout; both end the
            // wait.
            if (r <= 0)
                return false;
            ++m_nReads;
            // A read may end inside a frame or hold several; the decoder keeps the rest for the
            // next one.
            m_decoder.Feed(buffer, static_cast<uint32_t>(r));
        }
        return true;
    }
    // True for an orderly close. A byte still waiting, an error or the timeout gives false, so
    // replies must have been read first.
    bool PeerClosed()
    {
        char c;
        return recv(m_s, &c, 1, 0) == 0;
    }

    SOCKET m_s;
    bool m_bConnected = false;
    CCollect m_sink;
    CFrameDecoder m_decoder;
    int m_nReads = 0;
};

// Builds a record: cmd, para, four zero bytes and the body. Cmd(3, 34) is thus 6 bytes, the
// shortest used here.
std::string Cmd(uint8_t cmd, uint8_t para, const std::string& body = "")
{
    return std::string{static_cast<char>(cmd), static_cast<char>(para), 0, 0, 0, 0} + body;
}
} // namespace

TEST(FakeServer, ExpectsRecordsAndAnswersThem)
{
    CFakeServer server;
    ASSERT_TRUE(server.Start());
    ASSERT_NE(0, server.GetPort());
    stServerTimeCmd now;
    now.dwServerTime = 1300000000;
    server.Expect(104, 120).Reply(now).Reply(Cmd(104, 3, std::string(40, 'x')));
    CBareClient client(server.GetPort());
    ASSERT_TRUE(client.m_bConnected);
    client.Send(Cmd(104, 120, "12345678"));
    ASSERT_TRUE(client.Receive(2));
    ASSERT_TRUE(server.WaitDone()) << server.GetError();
    // A record of up to 32 bytes arrives with its zero padding, here 10 bytes as 12, so the extra
    // bytes are cut off. The second reply has 46 bytes, travels compressed and arrives exact.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&now), sizeof(now)), client.m_sink.m_commands[0].substr(0, 10));
    EXPECT_EQ(Cmd(104, 3, std::string(40, 'x')), client.m_sink.m_commands[1]);
    ASSERT_EQ(1u, server.Received().size());
    EXPECT_EQ(Cmd(104, 120, "12345678"), server.Received()[0].substr(0, 14));
}

TEST(FakeServer, ReportsARecordOtherThanExpected)
{
    CFakeServer server;
    ASSERT_TRUE(server.Start());
    server.Expect(104, 120);
    CBareClient client(server.GetPort());
    client.Send(Cmd(3, 50));
    EXPECT_FALSE(server.WaitDone());
    EXPECT_EQ("step 1: expected 104/120, got 3/50", server.GetError());
}

// The order of the steps matters: 104/6 still goes out under RC5 because the client changes its
// cipher on receiving it, and what follows is sent as DES. The receive side changes later, after
// the client's 104/24.
TEST(FakeServer, SplitsRepliesIntoChunksAndSwitchesToDes)
{
    CFakeServer server;
    ASSERT_TRUE(server.Start());
    server.Expect(104, 23)
        .UseReceiveCipherAfter(104, 24, stFrameCipherSpec::Des(kSessionKey))
        .Reply(Cmd(104, 6, std::string(1, '\0')))
        .UseSendCipher(stFrameCipherSpec::Des(kSessionKey))
        .Reply(Cmd(104, 7, "\5"))
        .Flush(3)
        .Expect(104, 24)
        .Expect(3, 34)
        .Close();
    CBareClient client(server.GetPort());
    client.Send(Cmd(104, 23));
    ASSERT_TRUE(client.Receive(2));
    EXPECT_EQ(Cmd(104, 7, "\5"), client.m_sink.m_commands[1].substr(0, 7));
    EXPECT_GT(client.m_nReads, 1);
    // 104/24 under RC5 and the next one under DES, in one write.
    CFrameEncoder a, b;
    std::string confirm = Cmd(104, 24), idle = Cmd(3, 34);
    a.Encode(confirm.data(), 6, stFrameCipherSpec::Rc5());
    b.Encode(idle.data(), 6, stFrameCipherSpec::Des(kSessionKey));
    std::string both = std::string(reinterpret_cast<const char*>(a.Data()), a.Size()) +
                       std::string(reinterpret_cast<const char*>(b.Data()), b.Size());
    // Sent as one write, so the server may get both frames in one read and has to change the
    // cipher between them.
    send(client.m_s, both.data(), static_cast<int>(both.size()), 0);
    ASSERT_TRUE(server.WaitDone()) << server.GetError();
    EXPECT_TRUE(client.PeerClosed());
}

TEST(FakeServer, AcceptsTheNextClientAfterAClose)
{
    CFakeServer server;
    ASSERT_TRUE(server.Start());
    server.Expect(104, 120).Close().Accept().Expect(20, 1).ExpectClosed();
    {
        CBareClient first(server.GetPort());
        first.Send(Cmd(104, 120));
        EXPECT_TRUE(first.PeerClosed());
    }
    {
        // The inner scopes close each client's socket at a known point: the close of this one is
        // what ExpectClosed waits for, so it must come before WaitDone.
        CBareClient second(server.GetPort());
        second.Send(Cmd(20, 1));
    }
    ASSERT_TRUE(server.WaitDone()) << server.GetError();
    // Received holds the records of both connections.
    EXPECT_EQ(2u, server.Received().size());
}
