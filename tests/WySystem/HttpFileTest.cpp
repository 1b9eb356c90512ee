// Downloads from HTTP servers the test plays itself, for the answers a
// real server does not give on request: a connection cut short, a download
// that never ends, a closed port.
#include "WySystem/HttpFile.h"
#include "WySystem/StringConv.h"

#include "HttpTestSupport.h"
#include "NetTestSupport.h"

#include "Support/LogCapture.h"
#include "Support/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
// A one-connection HTTP server on its own thread: reads the request, then
// runs the script on the connection.
class CScriptedHttpServer {
public:
    // A template, so each test can pass a lambda of its own type; the thread keeps a copy of it.
    template <class Script>
    explicit CScriptedHttpServer(Script script)
    {
        // Started in the constructor's body, when the members the thread uses already exist. The
        // listener is open by then, so a client may connect before the thread reaches Accept.
        m_thread = std::thread([this, script] {
            CLoopbackStream client = m_listener.Accept();
            // An empty line ends the headers of a request, and a GET has nothing after it.
            m_request = client.ReadUntil("\r\n\r\n");
            script(client);
        });
    }
    // A std::thread destroyed while joinable ends the process, so a test that leaves early through
    // an ASSERT must also pass through Join.
    ~CScriptedHttpServer() { Join(); }

    uint16_t Port() const { return m_listener.Port(); }
    // May be called more than once: a test joins to read the request, and the destructor then
    // finds nothing left to join.
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // The request as it arrived; valid after Join.
    const std::string& Request() const { return m_request; }

private:
    CLoopbackListener m_listener;
    std::string m_request;
    std::thread m_thread;
};

class HttpFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(1, m_net.nStarted); }

    // Stands before m_http so that the network is stopped only after the connection object is
    // gone.
    CNetScope m_net;
    CHttpFile m_http;
    CStringStream m_stream;
    CEventRecorder m_events;
};
} // namespace

TEST_F(HttpFile, ConnectionCutShortReportsBothCounts)
{
    CScriptedHttpServer server([](CLoopbackStream& client) {
        // Promises 10,000 bytes and sends 3,000; the connection ends with the script.
        client.Write("HTTP/1.1 200 OK\r\nContent-Length: 10000\r\n\r\n" + std::string(3000, 'x'));
    });
    ASSERT_EQ(1, m_http.Connect(L"127.0.0.1", server.Port(), nullptr, nullptr));
    std::string error = ThrownBy(m_http, "/cut.bin", &m_stream, -1);
    // m_request is written on the server's thread without a lock, so the join has to come before
    // Request is read.
    server.Join();
    EXPECT_EQ(appWideToAnsi(L"HTTP下载失败. dwReadLen is 0. File Size is : 10000, already read length is 3000.(0)"),
              error);
    // What arrived before the break stays in the stream, so a caller that gets the error may hold
    // part of a file.
    EXPECT_EQ(std::string(3000, 'x'), m_stream.Bytes());
    EXPECT_EQ(0, server.Request().rfind("GET /cut.bin HTTP/1.1\r\n", 0)) << server.Request();
    EXPECT_NE(std::string::npos, server.Request().find("Accept: */*\r\n")) << server.Request();
    EXPECT_STREQ("/cut.bin", m_http.GetLastFile());
    EXPECT_EQ(200u, m_http.GetLastStatusCode());
}

// Three threads take part: this one downloads, the server writes without end, and the stopper
// waits for the first progress event and then asks for the stop. The download must end by
// returning 0, not by throwing.
TEST_F(HttpFile, ForcedStopFromAnotherThreadEndsTheDownload)
{
    std::atomic<bool> bClientGone{false};
    CScriptedHttpServer server([&](CLoopbackStream& client) {
        client.Write("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n");
        const std::string piece(4096, 'y');
        // Ends only when a write fails, that is, once the client has dropped the connection.
        while (client.Write(piece))
            Sleep(2);
        bClientGone = true;
    });
    // Manual reset, so the event stays set and the stopper sees it even if progress came before it
    // began to wait.
    CKernelHandle progress(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    m_events.onProgress = [&] { SetEvent(progress.Get()); };
    m_http.SetEventHandle(&m_events);
    std::thread stopper([&] {
        // After 30 seconds the stop is requested even without progress, so a download that reports
        // none cannot hang the test.
        WaitForSingleObject(progress.Get(), 30000);
        m_http.SetForceExit(true);
    });
    ASSERT_EQ(1, m_http.Connect(L"127.0.0.1", server.Port(), nullptr, nullptr));
    // Starts at -1 so that the 0 checked below must come from Get2 itself and not from a throw
    // that left it untouched.
    int nResult = -1;
    std::string log = LoggedBy([&] { EXPECT_EQ("", ThrownBy(m_http, "/endless", &m_stream, -1, &nResult)); });
    stopper.join();
    // Must come before the server is joined: its script writes until the connection breaks, and
    // the join would otherwise wait for a loop that has no reason to end.
    m_http.Disconnect();
    server.Join();
    EXPECT_EQ(0, nResult);
    EXPECT_NE(std::string::npos, log.find(appWideToAnsi(L"Get2_Imp下载 HTTP 文件强制退出！\n"))) << log;
    EXPECT_LT(m_stream.Bytes().size(), 100000000u);
    EXPECT_TRUE(bClientGone);
    ASSERT_FALSE(m_events.Events().empty());
    EXPECT_EQ("begin 0 100000000", m_events.Events().front());
    EXPECT_NE("finish", m_events.Events().back());
}

TEST_F(HttpFile, ClosedPortFailsTheSendWithItsError)
{
    uint16_t nClosed;
    {
        // Takes a port the system found free and gives it up at the end of the block, which leaves
        // a number where nobody listens.
        CLoopbackListener listener;
        nClosed = listener.Port();
    }
    ASSERT_EQ(1, m_http.Connect(L"127.0.0.1", nClosed, nullptr, nullptr));
    std::string error = ThrownBy(m_http, "/file", &m_stream, -1);
    EXPECT_EQ(0u, error.rfind(appWideToAnsi(L"发送 HTTP 请求失败。LastError: 12029"), 0)) << error;
    // No answer arrived, so there is no status to report.
    EXPECT_EQ(0u, m_http.GetLastStatusCode());
    // Without report the same failure is a 0.
    std::string log = LoggedBy([&] { EXPECT_EQ(0, m_http.Get2("/file", &m_stream, -1, 0)); });
    EXPECT_NE(std::string::npos, log.find(appWideToAnsi(L"HttpSendRequest 失败! \n"))) << log;
}

TEST_F(HttpFile, StatusOutsideTheSuccessRangeIsAnError)
{
    // One status just above the 2xx range and one far above it. Each round needs a new server,
    // since one serves a single connection.
    for (const char* pszStatus : {"304 Not Modified", "500 Internal Server Error"}) {
        CScriptedHttpServer server([&](CLoopbackStream& client) {
            client.Write(std::string("HTTP/1.1 ") + pszStatus + "\r\nContent-Length: 0\r\n\r\n");
        });
        CHttpFile http;
        ASSERT_EQ(1, http.Connect(L"127.0.0.1", server.Port(), nullptr, nullptr));
        std::string error = ThrownBy(http, "/status", &m_stream, -1);
        server.Join();
        std::string code = std::string(pszStatus, 3);
        EXPECT_EQ(0u, error.rfind(appWideToAnsi(L"HTTP 文件错误。"), 0)) << error;
        EXPECT_EQ("(" + code + ")", error.substr(error.size() - 5)) << error;
        EXPECT_EQ(static_cast<DWORD>(std::stoi(code)), http.GetLastStatusCode());
    }
    // Both rounds wrote to the same stream, so this shows that neither left anything in it.
    EXPECT_EQ("", m_stream.Bytes());
}

TEST_F(HttpFile, ABodyIsTakenOnlyWithinItsLimitItsLengthAndTheStreamsRoom)
{
    struct Case {
        const char* name;
        long nLimit;
        std::string answer;
        size_t nRoom;  // of a fixed stream; 0: the growing one
        const wchar_t* error;
        std::string kept;
    };
    // 104,857,600 is 100 times 1,048,576, far over the limit of 1,048,576. Only 65,536 bytes
    // follow, so the refusal must rest on the announced length, and nothing may be kept. The next
    // row shows that a length equal to the limit still passes.
    const std::string kHundredMiB = "HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\n";
    const Case kCases[] = {
        {"a length over the limit", 1 << 20, kHundredMiB + std::string(65536, 'p'), 0, L"HTTP 文件过大。(0)", ""},
        {"a length at the limit", 5, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfive!", 0, nullptr, "five!"},
        {"more than the length", 1 << 20, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nfourand more", 0, nullptr, "four"},
        {"a stream without room", 1 << 20, "HTTP/1.1 200 OK\r\nContent-Length: 300\r\n\r\n" + std::string(300, 'r'), 100,
         L"写入文件失败。(0)", ""},
    };
    for (const Case& c : kCases) {
        CScriptedHttpServer server([&](CLoopbackStream& client) { client.Write(c.answer); });
        CHttpFile http;
        http.SetMaxLength(c.nLimit);
        ASSERT_EQ(1, http.Connect(L"127.0.0.1", server.Port(), nullptr, nullptr));
        CStringStream growing;
        // At least one byte, so data() gives a usable pointer even in the rows that do not use the
        // fixed stream.
        std::vector<unsigned char> room(c.nRoom ? c.nRoom : 1);
        MemStream fixed(static_cast<uint32_t>(c.nRoom), room.data(), false, true, false);
        // The cast gives both branches one type; pointers to two different stream classes have no
        // common type by themselves.
        Stream* pStream = c.nRoom ? static_cast<Stream*>(&fixed) : &growing;
        const std::string error = ThrownBy(http, "/limited", pStream, -1);
        // Lets go of a server that may still be writing a body the client refused, so that the
        // join can return.
        http.Disconnect();
        server.Join();
        // A row without an error text expects the empty string ThrownBy gives when nothing was
        // thrown.
        EXPECT_EQ(c.error ? appWideToAnsi(c.error) : std::string(), error) << c.name;
        if (!c.nRoom) {
            EXPECT_EQ(c.kept, growing.Bytes()) << c.name;
        }
    }
}
