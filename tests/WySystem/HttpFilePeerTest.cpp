// Downloads from python's http.server, started on 127.0.0.1 by peers.sh
// over a folder this program fills.
#include "WySystem/HttpFile.h"
#include "WySystem/StringConv.h"

#include "HttpTestSupport.h"
#include "NetTestSupport.h"

#include "Support/PeerServers.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

namespace {
// Makes n bytes that look random but are the same on every run, so a block that arrives twice,
// late or not at all shows in the comparison.
std::string Pattern(size_t n)
{
    std::string bytes(n, '\0');
    // The start value must not be 0, since shifts and exclusive-ors would keep it 0 for ever.
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = static_cast<char>(x);
    }
    return bytes;
}

class HttpPeer : public ::testing::Test {
protected:
    // The skip comes first, so nothing is set up without the servers, and the network is up before
    // Connect. The asserts stop a test whose folder or connection is missing before it starts.
    void SetUp() override
    {
        SKIP_WITHOUT_PEERS();
        ASSERT_EQ(1, m_net.nStarted);
        m_root = appAnsiToWide(PeerSetting("VORNA_HTTP_ROOT"));
        ASSERT_FALSE(m_root.empty());
        ASSERT_EQ(1, m_http.Connect(L"127.0.0.1", static_cast<uint16_t>(PeerPort("VORNA_HTTP_PORT")), nullptr, nullptr));
        m_http.SetEventHandle(&m_events);
    }

    // Puts a file where the server serves it.
    void Serve(const wchar_t* pszName, const std::string& bytes) { WriteWholeFile(m_root + L"\\" + pszName, bytes); }

    // Declared before the connection and so destroyed after it, which keeps the network started as
    // long as m_http lives.
    CNetScope m_net;
    std::wstring m_root;
    CHttpFile m_http;
    CStringStream m_stream;
    CEventRecorder m_events;
};
} // namespace

TEST_F(HttpPeer, OneMegabyteArrivesByteForByte)
{
    const std::string file = Pattern(1 << 20);
    Serve(L"big.bin", file);
    int nResult = 0;
    EXPECT_EQ("", ThrownBy(m_http, "/big.bin", &m_stream, -1, &nResult));
    EXPECT_EQ(1, nResult);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not a megabyte of bytes.
    EXPECT_TRUE(m_stream.Bytes() == file) << m_stream.Bytes().size() << " bytes arrived";
    ASSERT_FALSE(m_events.Events().empty());
    EXPECT_EQ("begin 0 1048576", m_events.Events().front());
    EXPECT_EQ("finish", m_events.Events().back());
    EXPECT_EQ(200u, m_http.GetLastStatusCode());
}

TEST_F(HttpPeer, ProgressComesAfterEveryFourthRead)
{
    Serve(L"small.bin", Pattern(20000));
    EXPECT_EQ(1, m_http.Get2("/small.bin", &m_stream, -1, 1));
    // Four reads of 4,096 bytes make the 16,384 reported. The fifth brings the last 3,616, and no
    // eighth read follows, so there is no second progress event.
    const std::vector<std::string> kExpected = {"begin 0 20000", "progress 0 16384", "finish"};
    EXPECT_EQ(kExpected, m_events.Events());
    EXPECT_EQ(20000u, m_stream.Bytes().size());
}

TEST_F(HttpPeer, MissingFileRaisesTheErrorTextWithItsStatus)
{
    std::string error = ThrownBy(m_http, "/no-such-file.bin", &m_stream, -1);
    // rfind from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(0u, error.rfind(appWideToAnsi(L"HTTP 文件错误。"), 0)) << error;
    // The length is tested first because size() - 5 would wrap on a shorter text and make substr
    // throw.
    EXPECT_EQ("(404)", error.substr(error.size() < 5 ? 0 : error.size() - 5)) << error;
    EXPECT_EQ(404u, m_http.GetLastStatusCode());
    // With 0 as the last argument the same failure is returned and not thrown.
    EXPECT_EQ(0, m_http.Get2("/no-such-file.bin", &m_stream, -1, 0));
    EXPECT_EQ("", m_stream.Bytes());
}

TEST_F(HttpPeer, KnownLengthFetchesNothing)
{
    Serve(L"known.bin", Pattern(5000));
    // The length passed in equals the size on the server, so the call succeeds without a body or
    // an event.
    EXPECT_EQ(1, m_http.Get2("/known.bin", &m_stream, 5000, 1));
    EXPECT_EQ("", m_stream.Bytes());
    EXPECT_TRUE(m_events.Events().empty());
}
