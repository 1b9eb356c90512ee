// Connections through real proxy servers (dante, microsocks, tinyproxy) to an
// echo server, all started on 127.0.0.1 by peers.sh.
#include "WySystem/TCPSocket.h"

#include "NetTestSupport.h"

#include "Support/LogCapture.h"
#include "Support/PeerServers.h"

#include <gtest/gtest.h>

#include <vector>

using net::CSocket;

namespace {
// The portVar, userVar and passwordVar fields hold names of settings, not their values; PeerPort
// and PeerSetting look them up when a test runs.
struct Route {
    const char* name;
    int type;
    const char* portVar;
    const char* userVar;     // null: no credentials
    const char* passwordVar;
    const char* target;      // the echo server's address as given to Connect
};

const char kLongLoopback[] = "0x7f.0x00.0x00.0x01"; // 127.0.0.1 in 19 characters

// RouteName uses the first field unchanged as the gtest suffix, so it must be unique and hold only
// letters, digits and underscores.
const Route kRoutes[] = {
    {"dante_socks4", net::PROXYTYPE_SOCKS4, "VORNA_DANTE_PORT", nullptr, nullptr, "127.0.0.1"},
    {"dante_socks4a", net::PROXYTYPE_SOCKS4A, "VORNA_DANTE_PORT", nullptr, nullptr, "127.0.0.1"},
    {"dante_socks5", net::PROXYTYPE_SOCKS5, "VORNA_DANTE_PORT", nullptr, nullptr, "127.0.0.1"},
    {"microsocks_socks5_user", net::PROXYTYPE_SOCKS5, "VORNA_MICROSOCKS_PORT", "VORNA_MICROSOCKS_USER",
     "VORNA_MICROSOCKS_PASSWORD", "127.0.0.1"},
    {"tinyproxy_http_basic", net::PROXYTYPE_HTTP11, "VORNA_TINYPROXY_PORT", "VORNA_TINYPROXY_USER",
     "VORNA_TINYPROXY_PASSWORD", "127.0.0.1"},
    {"tinyproxy_http_long_target", net::PROXYTYPE_HTTP11, "VORNA_TINYPROXY_PORT", "VORNA_TINYPROXY_USER",
     "VORNA_TINYPROXY_PASSWORD", kLongLoopback},
};

// The i / 256 term shifts every 256-byte block by one. Without it the bytes would repeat every
// 256, and a lost or swapped block could go unnoticed. With seed 0, byte 0 is 0, byte 1 is 7, and
// byte 256 is (1792 + 0 + 1) & 0xFF = 1.
std::string Pattern(size_t n, int seed)
{
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 7 + seed + i / 256) & 0xFF);
    return bytes;
}

class ProxyPeer : public ::testing::TestWithParam<Route> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_PEERS();
        ASSERT_EQ(1, m_net.nStarted);
        const Route& route = GetParam();
        m_nProxyPort = PeerPort(route.portVar);
        ASSERT_NE(0, m_nProxyPort) << route.portVar;
        if (route.userVar) {
            m_user = PeerSetting(route.userVar);
            m_password = PeerSetting(route.passwordVar);
            ASSERT_FALSE(m_user.empty()) << route.userVar;
        }
        // Attached before any Connect, so the callback is in place when the first bytes arrive.
        m_receiver.Attach(m_socket);
    }

    // Routes without credentials pass null for both name and password, whatever the argument is.
    void SetProxy(const char* pszPassword)
    {
        const Route& route = GetParam();
        m_socket.SetProxy(route.type, "127.0.0.1", m_nProxyPort, route.userVar ? m_user.c_str() : nullptr,
                          route.userVar ? pszPassword : nullptr, nullptr);
    }

    // Members are destroyed in reverse order: the socket goes before the receiver its callback
    // points to, and Winsock stops last.
    CNetScope m_net;
    CReceiver m_receiver;
    CTCPSocket m_socket;
    int m_nProxyPort = 0;
    std::string m_user, m_password;
};

// A suite of its own, so that it can run on just the routes that have credentials.
class ProxyPeerCredentials : public ProxyPeer {};

std::vector<Route> CredentialRoutes()
{
    std::vector<Route> routes;
    for (const Route& route : kRoutes) {
        // This compares pointers, which works because the row stores the address of that very
        // array. One route each for SOCKS5 and HTTP remains.
        if (route.userVar && route.target != kLongLoopback)
            routes.push_back(route);
    }
    return routes;
}

void PrintTo(const Route& route, std::ostream* os)
{
    *os << route.name;
}
} // namespace

TEST_P(ProxyPeer, CarriesBytesBothWaysToTheEchoServer)
{
    const int nEchoPort = PeerPort("VORNA_ECHO_PORT");
    std::string log = LoggedBy([&] {
        SetProxy(m_password.c_str());
        // A true result only means that the connection has been started. The proxy handshake goes
        // on afterwards, hence the wait for the state.
        ASSERT_TRUE(m_socket.Connect(GetParam().target, nEchoPort, false));
        ASSERT_TRUE(WaitForState(m_socket, CSocket::eSocketState_Connection));
        // Holds for the long target text too, since both forms name the same address; the value is
        // in network byte order.
        EXPECT_EQ(0x0100007Fu, m_socket.GetTargetIP());
        EXPECT_EQ(static_cast<uint32_t>(nEchoPort), m_socket.GetTargetPort());

        std::string sent;
        for (size_t size : {1, 100, 20000}) {
            // The seed is the number of bytes already sent (0, 1, then 101), so the blocks begin
            // with different values. Together they make 20101 bytes.
            std::string block = Pattern(size, static_cast<int>(sent.size()));
            ASSERT_EQ(static_cast<int>(block.size()), m_socket.Send(block.data(), static_cast<int>(block.size())));
            sent += block;
        }
        ASSERT_TRUE(m_receiver.WaitFor(sent.size()));
        EXPECT_EQ(sent, m_receiver.Bytes());
        m_socket.Disconnect();
    });
    for (const std::string& secret : {m_user, m_password}) {
        // Searching for an empty string succeeds at position 0, so routes without credentials have
        // to be left out.
        if (!secret.empty()) {
            EXPECT_EQ(std::string::npos, log.find(secret)) << "a credential is in the log";
        }
    }
}

TEST_P(ProxyPeerCredentials, WrongPasswordEndsInState3)
{
    std::string log = LoggedBy([&] {
        SetProxy("not-the-password");
        ASSERT_TRUE(m_socket.Connect("127.0.0.1", PeerPort("VORNA_ECHO_PORT"), false));
        EXPECT_TRUE(WaitForState(m_socket, CSocket::eSocketState_Close));
        m_socket.Disconnect();
    });
    // A SOCKS5 server may close the connection right after its refusal, so
    // the client sees either the refusal or the close before it.
    if (GetParam().type == net::PROXYTYPE_HTTP11) {
        EXPECT_NE(std::string::npos, log.find("send proxy[HTTP11] Request failed")) << log;
    } else {
        EXPECT_TRUE(log.find("proxy[SOCKS5] auth verify failed.\n") != std::string::npos ||
                    log.find("socket rcv proxy msg error. has not sent request to proxy server") != std::string::npos)
            << log;
    }
    // The proxy's handshake replies must not reach the receive callback, even when the handshake
    // fails.
    EXPECT_EQ(0, m_receiver.Calls());
    EXPECT_EQ(std::string::npos, log.find("not-the-password"));
}

TEST_P(ProxyPeer, UnreachableTargetEndsInState3)
{
    // A port nothing listens on: the proxy cannot reach it and says so.
    SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int nLength = sizeof(addr);
    // The port in addr is still 0, so the system picks a free one, and getsockname reads it back.
    // Closing the socket then leaves nothing listening there.
    bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &nLength);
    closesocket(probe);

    SetProxy(m_password.c_str());
    // Connect still succeeds because the proxy itself can be reached; the refused target shows
    // only later, in the state.
    ASSERT_TRUE(m_socket.Connect("127.0.0.1", ntohs(addr.sin_port), false));
    EXPECT_TRUE(WaitForState(m_socket, CSocket::eSocketState_Close));
    EXPECT_EQ(0, m_receiver.Calls());
}

std::string RouteName(const ::testing::TestParamInfo<Route>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Proxies, ProxyPeer, ::testing::ValuesIn(kRoutes), RouteName);
INSTANTIATE_TEST_SUITE_P(Proxies, ProxyPeerCredentials, ::testing::ValuesIn(CredentialRoutes()), RouteName);

TEST(ProxyPeerAuth, Socks5WithoutCredentialsIsRefusedByAnAuthOnlyProxy)
{
    SKIP_WITHOUT_PEERS();
    CNetScope net;
    CTCPSocket socket;
    // Without credentials the only method offered is 0, "no authentication". A proxy that insists
    // on a login finds none it accepts, which ends in the same log line as any invalid method
    // reply.
    socket.SetProxy(net::PROXYTYPE_SOCKS5, "127.0.0.1", PeerPort("VORNA_MICROSOCKS_PORT"), nullptr, nullptr, nullptr);
    std::string log = LoggedBy([&] {
        ASSERT_TRUE(socket.Connect("127.0.0.1", PeerPort("VORNA_ECHO_PORT"), false));
        EXPECT_TRUE(WaitForState(socket, CSocket::eSocketState_Close));
        socket.Disconnect();
    });
    EXPECT_NE(std::string::npos, log.find("socket rcv proxy[SOCKS5] msg error. not valid msg\n")) << log;
}

TEST(ProxyPeerAuth, LongProxyHostTextReachesTheProxy)
{
    SKIP_WITHOUT_PEERS();
    CNetScope net;
    CReceiver receiver;
    CTCPSocket socket;
    receiver.Attach(socket);
    // Here the 19-character text is the proxy's own host, whereas the last route in the table uses
    // it as the target.
    socket.SetProxy(net::PROXYTYPE_SOCKS5, kLongLoopback, PeerPort("VORNA_DANTE_PORT"), nullptr, nullptr, nullptr);
    ASSERT_TRUE(socket.Connect("127.0.0.1", PeerPort("VORNA_ECHO_PORT"), false));
    ASSERT_TRUE(WaitForState(socket, CSocket::eSocketState_Connection));
    // The echo coming back shows that the tunnel carries data, beyond the state having changed.
    ASSERT_EQ(4, socket.Send("long", 4));
    ASSERT_TRUE(receiver.WaitFor(4));
    EXPECT_EQ("long", receiver.Bytes());
}
