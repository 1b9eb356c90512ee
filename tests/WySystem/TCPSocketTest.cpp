/*
 * Runs CTCPSocket over real loopback connections, with the test holding the other end. The fixture
 * starts the network, opens a listener and attaches a receiver that collects what reaches the
 * callback; tests then compare those bytes with the socket's state, last error and log. Because
 * the state and the bytes change on the socket's receive thread, tests wait for them instead of
 * looking once. Two derived fixtures build on this: one puts a failing function in place of the
 * system's send, the other lets the listener play a proxy.
 */
#include "WySystem/Net.h"
#include "WySystem/TCPSocket.h"

#include "NetTestSupport.h"

#include "Support/LogCapture.h"
#include "Support/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using net::CSocket;

namespace {
// The i / 251 term keeps the bytes from repeating every 256: byte 0 is 0, byte 256 is 1 and byte
// 8,192 is 32. A lost or swapped receive chunk therefore changes the result.
std::string Pattern(size_t n)
{
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return bytes;
}

// A socket, the test's end of its connection, and what reached the callback.
class TCPSocket : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, m_net.nStarted);
        ASSERT_NE(0, m_listener.Port());
        // Attached before any connect, so that the receive thread finds the callback in place for
        // its first bytes.
        m_receiver.Attach(m_socket);
    }

    // Connects directly and accepts the connection on the test's side.
    void ConnectDirect(bool bNoThread = false)
    {
        ASSERT_TRUE(m_socket.Create(0));
        // Connecting before accepting works because the listener's backlog completes the
        // connection. With bNoThread set no receive thread runs, and arriving bytes stay with the
        // system until the test fetches them.
        ASSERT_TRUE(m_socket.Connect("127.0.0.1", m_listener.Port(), bNoThread));
        m_peer = m_listener.Accept();
        ASSERT_TRUE(m_peer.IsValid());
    }

    // Members are destroyed in reverse order: the socket goes before the receiver its callback
    // writes to, and the network scope goes last.
    CNetScope m_net;
    CLoopbackListener m_listener;
    CLoopbackStream m_peer;
    CReceiver m_receiver;
    CTCPSocket m_socket;
};
} // namespace

TEST(NetAddress, DottedTextsAndNamesGiveNetworkOrderAddresses)
{
    CNetScope net;
    ASSERT_EQ(1, net.nStarted);
    struct Case {
        const char* host;
        uint32_t address;
    };
    const Case kCases[] = {
        {"127.0.0.1", 0x0100007F}, {"10.1.2.3", 0x0302010A}, {"localhost", 0x0100007F},
        {"no.such.host.invalid", INADDR_NONE}, {"", INADDR_NONE}, {nullptr, INADDR_NONE},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.address, net::AddressToIP(c.host)) << (c.host ? c.host : "null");
}

TEST_F(TCPSocket, DirectConnectionCarriesBothWays)
{
    ConnectDirect();
    EXPECT_EQ(CSocket::eSocketState_Connection, m_socket.GetState());
    EXPECT_EQ(0x0100007Fu, m_socket.GetTargetIP());
    EXPECT_EQ(m_listener.Port(), m_socket.GetTargetPort());

    EXPECT_EQ(5, m_socket.Send("hello", 5));
    EXPECT_EQ("hello", m_peer.Read(5));

    // More than one receive buffer: arrives whole, in chunks of 8,192 at most.
    const std::string big = Pattern(100000);
    ASSERT_TRUE(m_peer.Write(big));
    ASSERT_TRUE(m_receiver.WaitFor(big.size()));
    EXPECT_EQ(big, m_receiver.Bytes());
    EXPECT_LE(m_receiver.LargestChunk(), 8192u);
}

TEST_F(TCPSocket, PeerCloseEndsTheReceiveThreadInState3)
{
    ConnectDirect();
    std::string log = LoggedBy([&] {
        m_peer.Close();
        // Waiting before Disconnect lets the receive thread notice the peer's close by itself,
        // which is the case under test.
        EXPECT_TRUE(WaitForState(m_socket, CSocket::eSocketState_Close));
        m_socket.Disconnect();
    });
    EXPECT_NE(std::string::npos, log.find("socket disconnect errorcode: ")) << log;
    EXPECT_EQ(0xFFFFFFFFu, m_socket.GetTargetIP());
    EXPECT_EQ(0xFFFFFFFFu, m_socket.GetTargetPort());
}

TEST_F(TCPSocket, RecvDataTellsAPeerCloseApart)
{
    // Without a receive thread the test is the only reader and sees RecvData's own results: 2 for
    // the two bytes, then -2 for the peer's close.
    ConnectDirect(true);
    ASSERT_TRUE(m_peer.Write("ab"));
    char buffer[16];
    EXPECT_EQ(2, m_socket.RecvData(buffer, sizeof(buffer)));
    m_peer.Close();
    EXPECT_EQ(-2, m_socket.RecvData(buffer, sizeof(buffer)));
}

TEST_F(TCPSocket, CallbackReturningMinusOneEndsTheThreadAfterThatChunk)
{
    m_receiver.nResult = -1;
    ConnectDirect();
    ASSERT_TRUE(m_peer.Write("first"));
    // The state changes although the TCP connection is still up, which is why the peer can write
    // once more. Those bytes must not lead to a second callback.
    ASSERT_TRUE(WaitForState(m_socket, CSocket::eSocketState_Close));
    ASSERT_TRUE(m_peer.Write("second"));
    // The connection stands until Disconnect, which finds the thread ended.
    m_socket.Disconnect();
    EXPECT_TRUE(m_peer.WaitForClose());
    EXPECT_EQ(1, m_receiver.Calls());
    EXPECT_EQ("first", m_receiver.Bytes());
}

TEST_F(TCPSocket, DisconnectThenConnectReusesTheObject)
{
    ConnectDirect();
    m_socket.Disconnect();
    EXPECT_TRUE(m_peer.WaitForClose());
    // No Create is needed in between; Connect gets itself a new socket after Disconnect.
    ASSERT_TRUE(m_socket.Connect("127.0.0.1", m_listener.Port(), false));
    CLoopbackStream second = m_listener.Accept();
    ASSERT_TRUE(second.IsValid());
    EXPECT_EQ(CSocket::eSocketState_Connection, m_socket.GetState());
    ASSERT_TRUE(second.Write("again"));
    ASSERT_TRUE(m_receiver.WaitFor(5));
    EXPECT_EQ("again", m_receiver.Bytes());
}

TEST_F(TCPSocket, ConnectOnAStandingConnectionStartsTheReceiveThread)
{
    ConnectDirect(true);
    ASSERT_TRUE(m_peer.Write("queued"));
    // The system answers WSAEISCONN, which counts as success here: the call returns true and
    // starts the missing receive thread, which then delivers the bytes already waiting. The code
    // can still be read through GetError.
    EXPECT_TRUE(m_socket.Connect("127.0.0.1", m_listener.Port(), false));
    EXPECT_EQ(WSAEISCONN, m_socket.GetError());
    ASSERT_TRUE(m_receiver.WaitFor(6));
    EXPECT_EQ("queued", m_receiver.Bytes());
}

TEST_F(TCPSocket, AsyncConnectIsRepeatedUntilItStands)
{
    ASSERT_TRUE(m_socket.Create(0));
    m_socket.SetAsync(true);
    EXPECT_FALSE(m_socket.Connect("127.0.0.1", m_listener.Port(), false));
    EXPECT_EQ(WSAEWOULDBLOCK, m_socket.GetError());
    EXPECT_EQ(CSocket::eSocketState_Create, m_socket.GetState());
    bool bConnected = false;
    // Connect is called again until it succeeds, about five seconds at most. The three accepted
    // codes mean that the attempt is still under way; any other fails the test.
    for (int i = 0; i < 1000 && !bConnected; ++i) {
        bConnected = m_socket.Connect("127.0.0.1", m_listener.Port(), false);
        if (!bConnected) {
            int nError = m_socket.GetError();
            ASSERT_TRUE(nError == WSAEALREADY || nError == WSAEINVAL || nError == WSAEWOULDBLOCK) << nError;
            Sleep(5);
        }
    }
    ASSERT_TRUE(bConnected);
    m_peer = m_listener.Accept();
    EXPECT_EQ(CSocket::eSocketState_Connection, m_socket.GetState());
    // Blocking from here on: a large send goes out whole.
    const std::string big = Pattern(300000);
    // The peer has to read in parallel: a blocking send of 300,000 bytes may exceed the buffers of
    // both ends and would then wait for ever.
    std::thread reader([&] { EXPECT_EQ(big, m_peer.Read(big.size())); });
    EXPECT_EQ(static_cast<int>(big.size()), m_socket.Send(big.data(), static_cast<int>(big.size())));
    reader.join();
}

TEST_F(TCPSocket, ListenAndAcceptHandTheConnectionToAnotherSocket)
{
    uint16_t nPort = m_listener.Port();
    // Frees the port so that the server can bind the same number.
    m_listener.Close();
    CTCPSocket server, accepted;
    ASSERT_TRUE(server.Create(nPort));
    ASSERT_TRUE(server.Listen(1));
    ASSERT_TRUE(m_socket.Connect("127.0.0.1", nPort, false));
    sockaddr_in from = {};
    int nLength = sizeof(from);
    ASSERT_TRUE(server.Accept(accepted, reinterpret_cast<sockaddr*>(&from), &nLength));
    EXPECT_EQ(htonl(INADDR_LOOPBACK), from.sin_addr.s_addr);
    EXPECT_EQ(4, accepted.Send("back", 4));
    ASSERT_TRUE(m_receiver.WaitFor(4));
    EXPECT_EQ("back", m_receiver.Bytes());
}

TEST_F(TCPSocket, RefusedConnectLeavesState3AndItsError)
{
    // The port was open a moment ago and has no listener now, so the system refuses the connect at
    // once.
    uint16_t nClosed = m_listener.Port();
    m_listener.Close();
    std::string log = LoggedBy([&] { EXPECT_FALSE(m_socket.Connect("127.0.0.1", nClosed, false)); });
    EXPECT_EQ(WSAECONNREFUSED, m_socket.GetError());
    EXPECT_EQ(CSocket::eSocketState_Close, m_socket.GetState());
    EXPECT_NE(std::string::npos, log.find("socket connect error. ip:127.0.0.1, port:" + std::to_string(nClosed) + " \n"))
        << log;
}

TEST_F(TCPSocket, SendWithoutAConnectionReturns0AndSaysSo)
{
    std::string log = LoggedBy([&] { EXPECT_EQ(0, m_socket.Send("x", 1)); });
    EXPECT_NE(std::string::npos, log.find("TCP socket Send data error. the socket is INVALID_SOCKET. \n")) << log;
}

namespace {
// Plays a send that keeps failing with one error, a set number of times
// (or for ever), before handing over to the system's send.
std::atomic<int> g_nSendCalls{0};
// How many sends are still to fail. A negative count isn't reduced, so it means for ever; 0 passes
// the call on to the system.
std::atomic<int> g_nFailures{0};
std::atomic<int> g_nFailWith{0};

int WSAAPI FailingSend(SOCKET s, const char* pData, int nLength, int nFlags)
{
    ++g_nSendCalls;
    if (g_nFailures != 0) {
        if (g_nFailures > 0)
            --g_nFailures;
        // Set directly before returning, as send would do, because the caller learns the reason
        // from the thread's last error.
        WSASetLastError(g_nFailWith);
        return SOCKET_ERROR;
    }
    return send(s, pData, nLength, nFlags);
}

class SendErrors : public TCPSocket {
protected:
    void SetUp() override
    {
        TCPSocket::SetUp();
        // The connection is made first and the replacement installed last, so the call count
        // covers just the test's own sends.
        ConnectDirect();
        g_nSendCalls = 0;
        net::SetSendFunction(&FailingSend);
    }
    // The replacement is set through a free function, outside the socket object, so it has to be
    // taken out again before other tests send.
    void TearDown() override { net::SetSendFunction(nullptr); }

    void Play(int nError, int nFailures)
    {
        g_nFailWith = nError;
        g_nFailures = nFailures;
    }
};
} // namespace

TEST_F(SendErrors, MessageSizeErrorStopsTheSendAtOnce)
{
    Play(WSAEMSGSIZE, -1);
    std::string log = LoggedBy([&] { EXPECT_EQ(0, m_socket.Send("abc", 3)); });
    // One call although the failure would last for ever: this error is not retried. 10040 in the
    // log is WSAEMSGSIZE.
    EXPECT_EQ(1, g_nSendCalls);
    EXPECT_NE(std::string::npos, log.find("socket send error. dwLastError:10040\n")) << log;
}

TEST_F(SendErrors, InProgressThatNeverClearsGivesUp)
{
    Play(WSAEINPROGRESS, -1);
    EXPECT_EQ(0, m_socket.Send("abc", 3));
    // The retries are bounded: more than one call, but no more than a first try and 20 repeats.
    EXPECT_GT(g_nSendCalls, 1);
    EXPECT_LE(g_nSendCalls, 21);
}

TEST_F(SendErrors, InProgressThatClearsIsRetried)
{
    Play(WSAEINPROGRESS, 2);
    EXPECT_EQ(3, m_socket.Send("abc", 3));
    EXPECT_EQ("abc", m_peer.Read(3));
    // Two failures and the successful third call.
    EXPECT_EQ(3, g_nSendCalls);
}

namespace {
// The test plays a proxy server on its own thread, driving the socket's
// receive thread through the handshake.
class ProxiedSocket : public TCPSocket {
protected:
    // Joins here as well because a failed ASSERT leaves the test body early, and destroying a
    // joinable std::thread ends the process. The thread also uses m_listener, which must still
    // exist.
    void TearDown() override
    {
        if (m_proxyThread.joinable())
            m_proxyThread.join();
    }

    // Port 4000 is not dialled by the socket; it appears in the request to the proxy. Connect
    // returns true once the proxy itself is reached, while the handshake goes on in the receive
    // thread, so callers wait for the state afterwards.
    void Connect(int nType, const char* pszUser = nullptr, const char* pszPassword = nullptr)
    {
        m_socket.SetProxy(nType, "127.0.0.1", m_listener.Port(), pszUser, pszPassword, nullptr);
        ASSERT_TRUE(m_socket.Create(0));
        ASSERT_TRUE(m_socket.Connect("127.0.0.1", 4000, false));
    }

    template <class Script>
    void Serve(Script script)
    {
        // The script is copied into the thread, since Serve returns while it is still waiting for
        // the connection.
        m_proxyThread = std::thread([this, script] {
            CLoopbackStream proxy = m_listener.Accept();
            script(proxy);
        });
    }

    std::thread m_proxyThread;
};

// Takes ints so that values such as 0xFF can be listed without narrowing to char. Zero bytes are
// kept as part of the string.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}
} // namespace

TEST_F(ProxiedSocket, Socks5RepliesInPiecesCompleteTheHandshake)
{
    Serve([](CLoopbackStream& proxy) {
        // SOCKS5 greeting: version 5, one method offered, 0 for no authentication. The two-byte
        // answer is sent in halves with a pause, so the socket has to keep the first half until
        // the second arrives.
        EXPECT_EQ(Bytes({5, 1, 0}), proxy.Read(3));
        proxy.Write(Bytes({5}));
        Sleep(20);
        proxy.Write(Bytes({0}));
        // The connect request carries an IPv4 address, type 1, and the port in network order:
        // 0x0FA0 is 4000. The ten-byte reply comes as 4 + 6, and the seven bytes behind it belong
        // to the callback.
        EXPECT_EQ(Bytes({5, 1, 0, 1, 127, 0, 0, 1, 0x0F, 0xA0}), proxy.Read(10));
        proxy.Write(Bytes({5, 0, 0, 1}));
        Sleep(20);
        // The peer's first bytes come with the end of the reply.
        proxy.Write(Bytes({127, 0, 0, 1, 0x0F, 0xA0}) + "welcome");
        EXPECT_EQ("ping", proxy.Read(4));
    });
    Connect(net::PROXYTYPE_SOCKS5);
    EXPECT_TRUE(WaitForState(m_socket, CSocket::eSocketState_Connection));
    // The target is the address asked for, not the proxy's, even though the TCP connection leads
    // to the proxy.
    EXPECT_EQ(0x0100007Fu, m_socket.GetTargetIP());
    EXPECT_EQ(4000u, m_socket.GetTargetPort());
    EXPECT_TRUE(m_receiver.WaitFor(7));
    EXPECT_EQ(4, m_socket.Send("ping", 4));
    m_proxyThread.join();
    EXPECT_EQ("welcome", m_receiver.Bytes());
}

TEST_F(ProxiedSocket, RefusalEndsInState3AndNothingReachesTheCallback)
{
    struct Case {
        const char* name;
        int type;
        std::string reply;
        // The proxy closes right after its (partial) reply.
        bool bCloses;
        const char* logLine;
        int nError;
    };
    // 0xFF means that no offered method is acceptable, 91 that a SOCKS4 request is rejected. The
    // "junk" behind a refusal must not be taken for data from the peer. When the proxy simply
    // closes, the error is WSAECONNRESET, 10054 in the log.
    const Case kCases[] = {
        {"socks5 no method", net::PROXYTYPE_SOCKS5, Bytes({5, 0xFF}) + "junk", false,
         "socket rcv proxy[SOCKS5] msg error. not valid msg\n", WSAECONNREFUSED},
        {"socks4 refused", net::PROXYTYPE_SOCKS4, Bytes({0, 91, 0, 0, 0, 0, 0, 0}) + "junk", false,
         "socket rcv proxy[SOCKS4/SOCKS4A] msg error. not valid msg\n", WSAECONNREFUSED},
        {"http 407 with a page", net::PROXYTYPE_HTTP11,
         "HTTP/1.0 407 Proxy Authentication Required\r\nContent-Length: 4\r\n\r\njunk", false,
         "send proxy[HTTP11] Request failed, the response info: HTTP/1.0 407", WSAECONNREFUSED},
        {"http closed inside its 407", net::PROXYTYPE_HTTP11, "HTTP/1.0 407 Proxy Auth", true,
         "the proxy ended the handshake, dwLastError:10054", WSAECONNRESET},
        {"socks5 closed before a reply", net::PROXYTYPE_SOCKS5, "", true,
         "the proxy ended the handshake, dwLastError:10054", WSAECONNRESET},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // New objects for each case, so calls and state don't carry over; the receiver comes first
        // so that it outlives the socket using it.
        CReceiver receiver;
        CTCPSocket socket;
        receiver.Attach(socket);
        socket.SetProxy(c.type, "127.0.0.1", m_listener.Port(), nullptr, nullptr, nullptr);
        std::string log = LoggedBy([&] {
            ASSERT_TRUE(socket.Connect("127.0.0.1", 4000, false));
            CLoopbackStream proxy = m_listener.Accept();
            // Takes the first request off the connection, so that the read after Disconnect sees
            // just what was sent later.
            proxy.ReadSome(4096, 2000);
            proxy.Write(c.reply);
            if (c.bCloses)
                proxy.Close();
            EXPECT_TRUE(WaitForState(socket, CSocket::eSocketState_Close));
            // The attempt is over: a repeated connect, as an asynchronous
            // caller polls, reports the end instead of asking the proxy again.
            EXPECT_FALSE(socket.Connect("127.0.0.1", 4000, false));
            EXPECT_EQ(c.nError, socket.GetError());
            EXPECT_EQ(CSocket::eSocketState_Close, socket.GetState());
            if (!c.bCloses) {
                proxy.Write("more junk");
                socket.Disconnect();
                // An empty result means that the connection ended without a further byte: neither
                // the refusal nor the repeated connect sent another request.
                EXPECT_EQ("", proxy.Read(1)) << "nothing more was sent to the proxy";
            }
        });
        EXPECT_NE(std::string::npos, log.find(c.logLine)) << log;
        EXPECT_EQ(0, receiver.Calls());
    }
}

TEST_F(ProxiedSocket, UnreachableProxyFailsTheConnectInState3)
{
    uint16_t nClosed = m_listener.Port();
    m_listener.Close();
    m_socket.SetProxy(net::PROXYTYPE_SOCKS5, "127.0.0.1", nClosed, nullptr, nullptr, nullptr);
    // Here Connect itself returns false because the proxy is never reached. A refusal during the
    // handshake comes later, after Connect has already returned true.
    std::string log = LoggedBy([&] { EXPECT_FALSE(m_socket.Connect("127.0.0.1", 4000, false)); });
    EXPECT_EQ(WSAECONNREFUSED, m_socket.GetError());
    EXPECT_EQ(CSocket::eSocketState_Close, m_socket.GetState());
    // The log names the proxy's address and port, not those of the target.
    EXPECT_NE(std::string::npos,
              log.find("socket connect proxyserver error. ip:127.0.0.1, port:" + std::to_string(nClosed) + " \n"))
        << log;
}

TEST_F(ProxiedSocket, UnresolvableProxyFailsTheConnectInState3)
{
    // The .invalid domain is reserved and never resolves, so this failure comes from the name
    // lookup. The socket must still end in the closed state.
    m_socket.SetProxy(net::PROXYTYPE_HTTP11, "no.such.host.invalid", 8080, nullptr, nullptr, nullptr);
    EXPECT_FALSE(m_socket.Connect("127.0.0.1", 4000, false));
    EXPECT_EQ(CSocket::eSocketState_Close, m_socket.GetState());
}
