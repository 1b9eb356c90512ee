/*
 * Tests the client side of a proxy handshake for SOCKS4, SOCKS4A, SOCKS5 and HTTP CONNECT, with
 * the test itself acting as the proxy. Requests travel over a real loopback connection and are
 * read on the accepted end, whereas replies are handed straight to the module, so a test decides
 * exactly where each chunk is split. The order is Proxy_SetProxy, Proxy_Connect,
 * Proxy_ClientSendData for the first request, then Proxy_ClientReadData for each reply chunk,
 * which also sends any follow-up request. A table of scripts covers the regular dialogues, and
 * separate tests cover settings, address forms and early failures.
 */
#include "WySystem/Net.h"
#include "WySystem/ProxyModule.h"

#include "NetTestSupport.h"

#include "Support/LogCapture.h"
#include "Support/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using net::CProxyModule;

namespace {
typedef CProxyModule::enumProxyState State;
// Pending means the handshake still needs reply bytes; the other two states end it.
const State kPending = CProxyModule::eProxyState_Pending;
const State kFailed = CProxyModule::eProxyState_Failed;
const State kConnected = CProxyModule::eProxyState_Connected;

// Builds the string byte by byte because the messages contain zeros, at which a string made from a
// plain literal would end.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// Target 127.0.0.1:4000 as it appears in SOCKS requests.
const std::string kTarget = Bytes({127, 0, 0, 1, 0x0F, 0xA0});
// Version 4, command 1 (connect), the port with its high byte first (0x0F * 256 + 0xA0 = 4000),
// the address, and a zero that ends an empty user id.
const std::string kSocks4Request = Bytes({4, 1, 0x0F, 0xA0, 127, 0, 0, 1, 0});
// Version 5, command 1 (connect), a reserved zero and address type 1 for IPv4. Here the address
// comes before the port, the reverse of SOCKS4.
const std::string kSocks5Connect = Bytes({5, 1, 0, 1}) + kTarget;
// The second byte, 0, reports success. With an IPv4 address the whole reply is 10 bytes long, and
// anything after that belongs to the peer.
const std::string kSocks5Bound = Bytes({5, 0, 0, 1, 127, 0, 0, 1, 0x12, 0x34});
const std::string kHttpHeaders =
    "Accept: */*\r\n Content-Type: text/html\r\n Proxy-Connection: Keep-Alive\r\n Content-length: 0\r\n";
// The headers already end in a line break, so one more makes the blank line that closes the
// request. They are kept apart so that the scripts with credentials can put their lines in
// between.
const std::string kHttpRequest = "CONNECT 127.0.0.1:4000 HTTP/1.1\r\nHost: 127.0.0.1:4000\r\n" + kHttpHeaders + "\r\n";
const char kUser[] = "alice";
const char kPassword[] = "s3cret";
const char kBasic[] = "YWxpY2U6czNjcmV0";             // alice:s3cret
const char kBasicDomain[] = "Q09SUFwgYWxpY2U6czNjcmV0"; // CORP\ alice:s3cret

// The module as the socket uses it: failed calls record the Winsock error.
class CTestProxy : public CProxyModule {
public:
    // WSAGetLastError has to be read on the failing thread before another Winsock call replaces
    // its value.
    int Proxy_UpdateError() override { return m_nLastError = WSAGetLastError(); }
    using CProxyModule::Proxy_Base64CodingEncode;

    int m_nLastError = 0;
};

// The test plays the proxy server: the module connects to a listener, and
// the requests it sends arrive on m_proxy.
class ProxyHandshake : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, m_net.nStarted);
        ASSERT_NE(0, m_listener.Port());
        m_s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_NE(INVALID_SOCKET, m_s);
    }

    void TearDown() override
    {
        CloseClient();
        m_proxy.Close();
    }

    void CloseClient()
    {
        if (m_s != INVALID_SOCKET)
            closesocket(m_s);
        // Marks the handle as gone, so TearDown does not close it a second time after
        // SentUntilClose, when Windows may have given the number to something else.
        m_s = INVALID_SOCKET;
    }

    // Connects the module to the test's proxy and sends its first request.
    void Start(int nType, const char* pszUser = nullptr, const char* pszPassword = nullptr,
               const char* pszDomain = nullptr, const char* pszTarget = "127.0.0.1")
    {
        m_module.Proxy_SetProxy(nType, "127.0.0.1", m_listener.Port(), pszUser, pszPassword, pszDomain);
        // The connect succeeds although Accept has not run yet, because the listener's backlog
        // completes the TCP connection. That lets one thread play both sides.
        ASSERT_TRUE(m_module.Proxy_Connect(m_s, pszTarget, 4000));
        m_proxy = m_listener.Accept();
        ASSERT_TRUE(m_proxy.IsValid());
        ASSERT_TRUE(m_module.Proxy_ClientSendData(m_s));
    }

    // Bypasses the socket: the module gets the chunk exactly as cut here, with no merging by TCP.
    State Feed(const std::string& chunk) { return m_module.Proxy_ClientReadData(m_s, chunk.data(), int(chunk.size())); }

    // What the module sent after everything read so far: the client side is
    // closed, so the proxy's read ends there.
    std::string SentUntilClose()
    {
        // The module cannot send through this socket afterwards, so this has to be a test's last
        // step with it. An empty result proves that no bytes followed the requests already read.
        CloseClient();
        return m_proxy.Read(1 << 16);
    }

    // Declared first and therefore destroyed last, which keeps Winsock running until the listener
    // and stream below are gone.
    CNetScope m_net;
    CLoopbackListener m_listener;
    CLoopbackStream m_proxy;
    CTestProxy m_module;
    SOCKET m_s = INVALID_SOCKET;
};

// One handshake as the proxy sees it: each request the module must send,
// then the reply chunks the proxy gives back to it.
struct Exchange {
    // Its length also sets how many bytes the test reads, so surplus bytes show up in the next
    // request or in the final check.
    std::string request;
    std::vector<std::string> replies;
};

// A null user, password or domain means that none is set. The logLine has to occur somewhere in
// the captured log, and peerData is what must be left over once the last reply has been consumed.
struct Script {
    const char* name;
    int type;
    const char* user;
    const char* password;
    const char* domain;
    std::vector<Exchange> exchanges;
    State result;
    const char* logLine;
    std::string peerData;
};

// The reply one byte per chunk; the tail rides with the last byte.
std::vector<std::string> OneByOne(const std::string& bytes, const std::string& tail = std::string())
{
    std::vector<std::string> pieces;
    for (char c : bytes)
        pieces.push_back(std::string(1, c));
    // Needs at least one byte in bytes, since back() on an empty vector is undefined. For the
    // SOCKS5 bound reply with "peer", the tenth and last chunk is 0x34 followed by "peer".
    pieces.back() += tail;
    return pieces;
}

// The rows copy the request strings above during start-up, so those must stay defined earlier in
// this file. Split replies check the length logic: the SOCKS4 reply arrives as 1 + 5 + 2 = 8
// bytes, which leaves "hi" for the peer. A SOCKS5 bound address given as a name has a length byte,
// here 9 for "localhost", then two port bytes, and only then peer data. With credentials SOCKS5
// offers two methods, 2 and 0, and the proxy's choice decides whether the name and password are
// sent. For HTTP, status 200 with another reason text counts as a failure.
const Script kScripts[] = {
    {"socks4 granted", 1, nullptr, nullptr, nullptr,
     {{kSocks4Request, {Bytes({0, 90, 1, 2, 3, 4, 5, 6})}}}, kConnected, "proxy[SOCKS4/SOCKS4A] connect success.\n", ""},
    {"socks4 reply split, peer bytes behind it", 1, nullptr, nullptr, nullptr,
     {{kSocks4Request, {Bytes({0}), Bytes({90, 0, 0, 0, 0}), Bytes({0, 0}) + "hi"}}}, kConnected,
     "proxy[SOCKS4/SOCKS4A] connect success.\n", "hi"},
    {"socks4 refused", 1, nullptr, nullptr, nullptr, {{kSocks4Request, {Bytes({0, 91, 0, 0, 0, 0, 0, 0})}}}, kFailed,
     "socket rcv proxy[SOCKS4/SOCKS4A] msg error. not valid msg\n", ""},
    {"socks4a with a dotted target", 2, nullptr, nullptr, nullptr,
     {{kSocks4Request, {Bytes({0, 90, 0, 0, 0, 0, 0, 0})}}}, kConnected, "proxy[SOCKS4/SOCKS4A] connect success.\n", ""},
    {"socks5 without credentials", 3, nullptr, nullptr, nullptr,
     {{Bytes({5, 1, 0}), {Bytes({5, 0})}}, {kSocks5Connect, {kSocks5Bound}}}, kConnected,
     "proxy[SOCKS5] connect success.\n", ""},
    {"socks5 replies byte by byte", 3, nullptr, nullptr, nullptr,
     {{Bytes({5, 1, 0}), OneByOne(Bytes({5, 0}))}, {kSocks5Connect, OneByOne(kSocks5Bound, "peer")}}, kConnected,
     "proxy[SOCKS5] connect success.\n", "peer"},
    {"socks5 bound address given as a name", 3, nullptr, nullptr, nullptr,
     {{Bytes({5, 1, 0}), {Bytes({5, 0})}},
      {kSocks5Connect, {Bytes({5, 0, 0, 3, 9}) + "localhost" + Bytes({0x12, 0x34}) + "abc"}}},
     kConnected, "proxy[SOCKS5] connect success.\n", "abc"},
    {"socks5 with credentials", 3, kUser, kPassword, nullptr,
     {{Bytes({5, 2, 2, 0}), {Bytes({5, 2})}},
      {Bytes({1, 5}) + kUser + Bytes({6}) + kPassword, {Bytes({1, 0})}},
      {kSocks5Connect, {kSocks5Bound}}},
     kConnected, "proxy[SOCKS5] connect success.\n", ""},
    {"socks5 credentials offered, proxy wants none", 3, kUser, kPassword, nullptr,
     {{Bytes({5, 2, 2, 0}), {Bytes({5, 0})}}, {kSocks5Connect, {kSocks5Bound}}}, kConnected,
     "proxy[SOCKS5] connect success.\n", ""},
    {"socks5 credentials refused", 3, kUser, kPassword, nullptr,
     {{Bytes({5, 2, 2, 0}), {Bytes({5, 2})}}, {Bytes({1, 5}) + kUser + Bytes({6}) + kPassword, {Bytes({1, 1})}}},
     kFailed, "proxy[SOCKS5] auth verify failed.\n", ""},
    {"socks5 no acceptable method", 3, kUser, kPassword, nullptr, {{Bytes({5, 2, 2, 0}), {Bytes({5, 0xFF})}}},
     kFailed, "socket rcv proxy[SOCKS5] msg error. not valid msg\n", ""},
    {"socks5 wrong version", 3, nullptr, nullptr, nullptr, {{Bytes({5, 1, 0}), {Bytes({4, 0})}}}, kFailed,
     "socket rcv proxy[SOCKS5] msg error. not valid msg\n", ""},
    {"socks5 asks for credentials none were set", 3, nullptr, nullptr, nullptr,
     {{Bytes({5, 1, 0}), {Bytes({5, 2})}}}, kFailed, "socket rcv proxy[SOCKS5] msg error. no auth info\n", ""},
    {"socks5 unknown method", 3, nullptr, nullptr, nullptr, {{Bytes({5, 1, 0}), {Bytes({5, 3})}}}, kFailed,
     "socket rcv proxy[SOCKS5] msg error. unknow auth type\n", ""},
    {"socks5 target refused", 3, nullptr, nullptr, nullptr,
     {{Bytes({5, 1, 0}), {Bytes({5, 0})}}, {kSocks5Connect, {Bytes({5, 5, 0, 1, 0, 0, 0, 0, 0, 0})}}}, kFailed,
     "proxy[SOCKS5] response connection request failed[5:5].\n", ""},
    {"http established", 4, nullptr, nullptr, nullptr,
     {{kHttpRequest, {"HTTP/1.0 200 Connection established\r\nProxy-agent: x\r\n\r\n"}}}, kConnected,
     "proxy[HTTP11] connect success.\n", ""},
    {"http reply split, peer bytes behind it", 4, nullptr, nullptr, nullptr,
     {{kHttpRequest, {"HTT", "P/1.1 200 Connection established\r\n", "\r", "\nxyz"}}}, kConnected,
     "proxy[HTTP11] connect success.\n", "xyz"},
    {"http 200 with another reason", 4, nullptr, nullptr, nullptr, {{kHttpRequest, {"HTTP/1.1 200 OK\r\n\r\n"}}},
     kFailed, "send proxy[HTTP11] Request failed, the response info: HTTP/1.1 200 OK\r\n\r\n.\n", ""},
    {"http refused", 4, nullptr, nullptr, nullptr,
     {{kHttpRequest, {"HTTP/1.0 407 Proxy Authentication Required\r\n\r\n"}}}, kFailed,
     "send proxy[HTTP11] Request failed, the response info: HTTP/1.0 407 Proxy Authentication Required\r\n\r\n.\n",
     ""},
    {"http answer that is not http", 4, nullptr, nullptr, nullptr, {{kHttpRequest, {"SSH-2.0-x\r\n"}}}, kFailed,
     "send proxy[HTTP11] Request failed, response has no head as \"HTTP/\", the response info: SSH-2.0-x\r\n.\n",
     ""},
    {"http with credentials", 4, kUser, kPassword, nullptr,
     {{"CONNECT 127.0.0.1:4000 HTTP/1.1\r\nHost: 127.0.0.1:4000\r\n" + kHttpHeaders + "Authorization: Basic " +
           kBasic + "\r\nProxy-Authorization: Basic " + kBasic + "\r\n\r\n",
       {"HTTP/1.0 200 Connection established\r\n\r\n"}}},
     kConnected, "proxy[HTTP11] connect success.\n", ""},
    {"http with credentials and a domain", 4, kUser, kPassword, "CORP",
     {{"CONNECT 127.0.0.1:4000 HTTP/1.1\r\nHost: 127.0.0.1:4000\r\n" + kHttpHeaders + "Authorization: Basic " +
           kBasicDomain + "\r\nProxy-Authorization: Basic " + kBasicDomain +
           "\r\nWWW-Authenticate: Negotiate\r\nWWW-Authenticate: NTLM\r\nWWW-Authenticate: Basic realm=CORP\r\n\r\n",
       {"HTTP/1.1 200 Connection established\r\n\r\n"}}},
     kConnected, "proxy[HTTP11] connect success.\n", ""},
};

// gtest finds this through the namespace of Script, so both must stay in the same one. Without it
// a failure would print the struct's raw bytes.
void PrintTo(const Script& script, std::ostream* os)
{
    *os << script.name;
}

// ProxyHandshake already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ProxyScript : public ProxyHandshake, public ::testing::WithParamInterface<Script> {};
} // namespace

TEST_P(ProxyScript, SendsExactRequestsAndEndsAsTheRepliesSay)
{
    const Script& script = GetParam();
    std::string log = LoggedBy([&] {
        // Sends the request of the first exchange. Later requests leave from inside Feed, once the
        // module has a complete reply.
        Start(script.type, script.user, script.password, script.domain);
        State state = kPending;
        for (size_t i = 0; i < script.exchanges.size(); ++i) {
            const Exchange& exchange = script.exchanges[i];
            EXPECT_EQ(exchange.request, m_proxy.Read(exchange.request.size())) << "request " << i;
            for (size_t j = 0; j < exchange.replies.size(); ++j) {
                // Checked before every chunk, so a module that settles on a result before the last
                // chunk fails here. The assertion leaves only the lambda, and the checks after it
                // still run.
                ASSERT_EQ(kPending, state) << "ended early, before reply " << i << "." << j;
                state = Feed(exchange.replies[j]);
            }
        }
        EXPECT_EQ(script.result, state);
    });
    EXPECT_NE(std::string::npos, log.find(script.logLine)) << log;
    // Bytes that arrived behind the final reply must be handed on unchanged, neither lost nor
    // taken as part of the handshake.
    EXPECT_EQ(script.peerData, m_module.Proxy_TakePeerData());
    EXPECT_EQ("", SentUntilClose());
    // The encoded forms are searched for as well, because Base64 hides nothing from someone
    // reading the log.
    for (const char* secret : {kUser, kPassword, kBasic, kBasicDomain})
        EXPECT_EQ(std::string::npos, log.find(secret)) << secret << " in the log";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProxyScript, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<Script>& info) {
                             std::string name;
                             // gtest accepts only letters, digits and underscores in these names,
                             // so each other character becomes an underscore, and names must still
                             // differ afterwards. The cast matters because isalnum is undefined
                             // for negative values.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST_F(ProxyHandshake, Socks4ANamesTheTargetWhenItsAddressIsZero)
{
    Start(net::PROXYTYPE_SOCKS4A, nullptr, nullptr, nullptr, "0.0.0.0");
    EXPECT_EQ(Bytes({4, 1, 0x0F, 0xA0, 0, 0, 0, 1, 0}) + "0.0.0.0" + Bytes({0}), SentUntilClose());
}

TEST_F(ProxyHandshake, Socks5NamesTheTargetWhenItsAddressIsZero)
{
    Start(net::PROXYTYPE_SOCKS5, nullptr, nullptr, nullptr, "0.0.0.0");
    ASSERT_EQ(Bytes({5, 1, 0}), m_proxy.Read(3));
    EXPECT_EQ(kPending, Feed(Bytes({5, 0})));
    EXPECT_EQ(Bytes({5, 1, 0, 3, 7}) + "0.0.0.0" + Bytes({0x0F, 0xA0}), SentUntilClose());
}

TEST_F(ProxyHandshake, HostTextsLongerThanFifteenCharactersAreKeptWhole)
{
    // A 19-character text for 127.0.0.1, as proxy host and as target.
    const char kLongHost[] = "0x7f.0x00.0x00.0x01";
    m_module.Proxy_SetProxy(net::PROXYTYPE_HTTP11, kLongHost, m_listener.Port(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_module.Proxy_Connect(m_s, kLongHost, 4000));
    m_proxy = m_listener.Accept();
    ASSERT_TRUE(m_module.Proxy_ClientSendData(m_s));
    // The CONNECT line and the Host header repeat the text as it was given, not the address it
    // resolves to.
    EXPECT_EQ("CONNECT 0x7f.0x00.0x00.0x01:4000 HTTP/1.1\r\nHost: 0x7f.0x00.0x00.0x01:4000\r\n" + kHttpHeaders + "\r\n",
              m_proxy.ReadUntil("\r\n\r\n"));
    uint32_t dwAddress = 0, dwPort = 0;
    m_module.Proxy_GetPeerHost(dwAddress, dwPort);
    // The address stays in network order: bytes 7F 00 00 01 read as a little-endian number give
    // 0x0100007F. The port is in host order.
    EXPECT_EQ(0x0100007Fu, dwAddress);
    EXPECT_EQ(4000u, dwPort);
}

TEST_F(ProxyHandshake, CredentialsStayWhenLaterSettingsGiveNone)
{
    m_module.Proxy_SetProxy(net::PROXYTYPE_SOCKS5, "127.0.0.1", m_listener.Port(), kUser, kPassword, nullptr);
    // A null host and an empty user name leave the earlier values in place. The next call has an
    // unknown type and must change nothing, or the connect below would go to another address and
    // port.
    m_module.Proxy_SetProxy(net::PROXYTYPE_SOCKS5, nullptr, m_listener.Port(), "", nullptr, nullptr);
    m_module.Proxy_SetProxy(9, "10.0.0.1", 1, nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_module.Proxy_Connect(m_s, "127.0.0.1", 4000));
    m_proxy = m_listener.Accept();
    ASSERT_TRUE(m_module.Proxy_ClientSendData(m_s));
    // Offering two methods, 2 and 0, shows that the credentials are still set; without them the
    // offer would be 5, 1, 0.
    EXPECT_EQ(Bytes({5, 2, 2, 0}), m_proxy.Read(4));
    EXPECT_FALSE(m_module.Proxy_ClientSendData(m_s)) << "the first request goes once per connect";
}

TEST_F(ProxyHandshake, UserNameTooLongForItsLengthByteFailsWithoutSendingIt)
{
    // One more than the 255 a length byte can hold; 256 would wrap to 0. The method offer does not
    // contain the name, so the failure appears only when the proxy asks for it.
    std::string user(256, 'u');
    Start(net::PROXYTYPE_SOCKS5, user.c_str(), kPassword);
    ASSERT_EQ(Bytes({5, 2, 2, 0}), m_proxy.Read(4));
    std::string log = LoggedBy([&] { EXPECT_EQ(kFailed, Feed(Bytes({5, 2}))); });
    EXPECT_NE(std::string::npos, log.find("send proxy[SOCKS5] auth msg error.\n")) << log;
    EXPECT_EQ("", SentUntilClose());
}

TEST_F(ProxyHandshake, ReplyBeforeAnyRequestFails)
{
    m_module.Proxy_SetProxy(net::PROXYTYPE_SOCKS4, "127.0.0.1", m_listener.Port(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_module.Proxy_Connect(m_s, "127.0.0.1", 4000));
    // These bytes would grant a SOCKS4 request. They are refused because Proxy_ClientSendData has
    // not run since the connect.
    std::string log = LoggedBy([&] { EXPECT_EQ(kFailed, Feed(Bytes({0, 90, 0, 0, 0, 0, 0, 0}))); });
    EXPECT_NE(std::string::npos, log.find("socket rcv proxy msg error. has not sent request to proxy server\n"));
}

TEST_F(ProxyHandshake, UnresolvableTargetFailsBeforeReachingTheProxy)
{
    m_module.Proxy_SetProxy(net::PROXYTYPE_SOCKS4A, "127.0.0.1", m_listener.Port(), nullptr, nullptr, nullptr);
    // The .invalid domain is reserved and does not resolve. The listener then sees no connection,
    // which shows that the target is looked up before the proxy is contacted.
    EXPECT_FALSE(m_module.Proxy_Connect(m_s, "no.such.host.invalid", 4000));
    EXPECT_FALSE(m_listener.Accept(200).IsValid());
}

TEST_F(ProxyHandshake, ClosedProxyPortFailsTheConnectWithItsError)
{
    // The port number is saved before the listener closes. With nothing listening there any more,
    // the loopback connect is refused.
    uint16_t nClosedPort = m_listener.Port();
    m_listener.Close();
    m_module.Proxy_SetProxy(net::PROXYTYPE_SOCKS5, "127.0.0.1", nClosedPort, nullptr, nullptr, nullptr);
    std::string log = LoggedBy([&] { EXPECT_FALSE(m_module.Proxy_Connect(m_s, "127.0.0.1", 4000)); });
    EXPECT_EQ(WSAECONNREFUSED, m_module.m_nLastError);
    EXPECT_NE(std::string::npos,
              log.find("socket connect proxyserver error. ip:127.0.0.1, port:" + std::to_string(nClosedPort) + " \n"))
        << log;
}

TEST(ProxyBase64, EncodesTheStandardVectorsWithATerminator)
{
    CNetScope net;
    // The inputs leave one, two or no bytes over after groups of three, which gives two, one or no
    // padding signs. The last input states its length because it contains a zero byte.
    const std::pair<std::string, const char*> kVectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    CTestProxy module;
    for (const auto& vector : kVectors) {
        std::vector<unsigned char> in(vector.first.begin(), vector.first.end());
        std::vector<char> out;
        EXPECT_TRUE(module.Proxy_Base64CodingEncode(in, out));
        // The terminator is part of the output vector, so even empty input must give a vector that
        // is not empty.
        ASSERT_FALSE(out.empty());
        EXPECT_EQ('\0', out.back());
        EXPECT_STREQ(vector.second, out.data()) << vector.first;
    }
}
