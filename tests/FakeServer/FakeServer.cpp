/*
 * Plays a scripted conversation with one client at a time over a loopback socket. The public
 * script calls only append closures to m_steps; Run takes them in order on its own thread and
 * counts the finished ones in m_nDone, which WaitDone watches. Incoming bytes go through the
 * decoder to CSink, which fills m_inbox for the steps and m_received for the test. Replies are
 * encoded into m_output and leave through WriteQueued. m_mutex guards the script's progress, the
 * error and m_received; socket and codec state belong to the script thread, so the destructor
 * joins it before closing sockets.
 */
#include "FakeServer/FakeServer.h"

#include "DemoServer/Kit/Loopback.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>

namespace {
const uintptr_t kNoSocket = static_cast<uintptr_t>(INVALID_SOCKET);

// Resets the variable to kNoSocket, so a second call on the same one does nothing.
void CloseSocket(uintptr_t& s)
{
    if (s != kNoSocket) {
        closesocket(static_cast<SOCKET>(s));
        s = kNoSocket;
    }
}
} // namespace

// Decoded commands go to the inbox; switch rules change the receive cipher
// at the frame after the command they name.
class CFakeServer::CSink : public IFrameSink {
public:
    explicit CSink(CFakeServer* pOwner) : m_pOwner(pOwner) {}

    // Hands the decoder the cipher that OnCommand or a UseReceiveCipher step stored last.
    stFrameCipherSpec GetReceiveCipher() override { return m_spec; }
    void OnCommand(const uint8_t* pCmd, uint32_t nLen) override
    {
        std::string record(reinterpret_cast<const char*>(pCmd), nLen);
        // A rule fires once: the first match sets the cipher and is erased. With two rules for
        // 104/120, the first such command applies the earlier rule and the second command the
        // later one.
        for (size_t i = 0; i < m_rules.size(); ++i) {
            if (nLen >= 2 && pCmd[0] == m_rules[i].cmd && pCmd[1] == m_rules[i].para) {
                m_spec = m_rules[i].cipherSpec;
                m_rules.erase(m_rules.begin() + i);
                break;
            }
        }
        // The inbox needs no lock because only the script thread touches it; m_received does,
        // since the test thread copies it through Received().
        m_pOwner->m_inbox.push_back(record);
        std::lock_guard<std::mutex> guard(m_pOwner->m_mutex);
        m_pOwner->m_received.push_back(record);
    }

    struct stRule {
        uint8_t cmd, para;
        stFrameCipherSpec cipherSpec;
    };
    stFrameCipherSpec m_spec = stFrameCipherSpec::Rc5();
    std::vector<stRule> m_rules;

private:
    CFakeServer* m_pOwner;
};

// Members are built in the order of their declaration, so m_pSink must stay declared before
// m_decoder, which takes the pointer from it here.
CFakeServer::CFakeServer()
    : m_listen(kNoSocket), m_client(kNoSocket), m_pSink(new CSink(this)), m_decoder(m_pSink.get()),
      m_sendSpec(stFrameCipherSpec::Rc5())
{
}

CFakeServer::~CFakeServer()
{
    {
        // Setting the flag under the mutex keeps Run from testing its condition, missing the
        // notice and then sleeping for good.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_bStop = true;
    }
    m_changed.notify_all();
    // Run looks at m_bStop only between steps, so a step still waiting for the client holds up the
    // join until it ends or times out.
    if (m_thread.joinable())
        m_thread.join();
    CloseSocket(m_client);
    CloseSocket(m_listen);
    if (m_bStarted)
        WSACleanup();
}

bool CFakeServer::Start()
{
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
        return false;
    // Set before listening, so that the destructor balances WSAStartup even when no port could be
    // had.
    m_bStarted = true;
    m_listen = ListenOnLoopback(0, m_wPort);
    if (m_listen == kNoSocket)
        return false;
    // Started last, because the script thread uses m_listen without a lock.
    m_thread = std::thread([this] { Run(); });
    return true;
}

CFakeServer& CFakeServer::Add(std::function<bool()> step)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_steps.push_back({std::move(step)});
    }
    // Wakes Run when it had caught up with the script and was waiting for more steps.
    m_changed.notify_all();
    return *this;
}

void CFakeServer::Run()
{
    for (;;) {
        std::function<bool()> step;
        bool bLast = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_bStop || m_nDone < m_steps.size(); });
            if (m_bStop)
                return;
            // A copy, because the step runs without the lock and an Add in the meantime may
            // reallocate m_steps. The lock has to be free as Fail and OnCommand take the same
            // mutex.
            step = m_steps[m_nDone].run;
            // Decided when the step is picked: with three steps it is true at m_nDone 2. A step
            // added while this one runs doesn't change it.
            bLast = m_nDone + 1 == m_steps.size();
        }
        // What the script left queued goes out when it reaches its end.
        const bool bOk = step() && (!bLast || WriteQueued(0));
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            // A failure ends the thread, so the steps after it never run.
            if (!bOk) {
                m_bFailed = true;
                m_changed.notify_all();
                return;
            }
            // Counted only after the closing write, so a successful WaitDone means the queued
            // replies were already given to the socket.
            ++m_nDone;
        }
        m_changed.notify_all();
    }
}

// Returns false so that a step can end with it. Only the first reason is kept, and the step number
// counts from 1: with m_nDone at 2 the text begins "step 3: ".
bool CFakeServer::Fail(const std::string& why)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_error.empty())
        m_error = "step " + std::to_string(m_nDone + 1) + ": " + why;
    return false;
}

// An empty script counts as done at once. A time-out notes the step reached but doesn't stop the
// script.
bool CFakeServer::WaitDone(unsigned nMilliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool bEnded = m_changed.wait_for(lock, std::chrono::milliseconds(nMilliseconds),
                                           [this] { return m_bFailed || m_nDone == m_steps.size(); });
    if (!bEnded && m_error.empty())
        m_error = "script still at step " + std::to_string(m_nDone + 1) + " of " + std::to_string(m_steps.size());
    return bEnded && !m_bFailed;
}

std::string CFakeServer::GetError() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_error;
}

std::vector<std::string> CFakeServer::Received() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_received;
}

bool CFakeServer::AcceptClient()
{
    // The former client goes first, and its cipher and buffer state with it, so the new one starts
    // again with RC5.
    CloseClient();
    fd_set set;
    FD_ZERO(&set);
    FD_SET(static_cast<SOCKET>(m_listen), &set);
    // Splits milliseconds into seconds and microseconds: 2500 gives 2 and 500000.
    timeval tv = {static_cast<long>(m_nStepTimeout / 1000), static_cast<long>(m_nStepTimeout % 1000) * 1000};
    if (select(0, &set, nullptr, nullptr, &tv) != 1)
        return Fail("no client connected");
    SOCKET s = accept(static_cast<SOCKET>(m_listen), nullptr, nullptr);
    if (s == INVALID_SOCKET)
        return Fail("accept failed");
    // Without this the system may hold back small writes and merge them, which would undo the
    // pieces of Flush.
    BOOL bNoDelay = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&bNoDelay), sizeof(bNoDelay));
    m_client = static_cast<uintptr_t>(s);
    return true;
}

void CFakeServer::CloseClient()
{
    // Without a client nothing is reset, so replies queued and ciphers chosen before the first
    // connection survive the accept.
    if (m_client == kNoSocket)
        return;
    shutdown(static_cast<SOCKET>(m_client), SD_BOTH);
    CloseSocket(m_client);
    m_decoder.Reset();
    m_inbox.clear();
    m_output.clear();
    m_pSink->m_spec = stFrameCipherSpec::Rc5();
    m_pSink->m_rules.clear();
    m_sendSpec = stFrameCipherSpec::Rc5();
}

bool CFakeServer::EnsureClient()
{
    return m_client != kNoSocket || AcceptClient();
}

bool CFakeServer::WriteQueued(size_t nChunk)
{
    // Tested before EnsureClient, so a step with nothing queued doesn't wait for a connection
    // here.
    if (m_output.empty())
        return true;
    if (!EnsureClient())
        return false;
    // With 10 bytes queued and nChunk 4 the pieces are 4, 4 and 2; with 0 the whole queue is one
    // piece.
    const size_t nPiece = nChunk ? nChunk : m_output.size();
    for (size_t nPos = 0; nPos < m_output.size(); nPos += nPiece) {
        const int n = static_cast<int>(std::min(nPiece, m_output.size() - nPos));
        // send may take fewer bytes than offered, so the rest of the piece is offered again.
        for (int nSent = 0; nSent < n;) {
            int r = send(static_cast<SOCKET>(m_client), m_output.data() + nPos + nSent, n - nSent, 0);
            if (r <= 0)
                return Fail("send failed");
            nSent += r;
        }
        // Separate writes so the client sees separate chunks.
        if (nChunk)
            Sleep(1);
    }
    m_output.clear();
    return true;
}

bool CFakeServer::WaitReadable()
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(static_cast<SOCKET>(m_client), &set);
    timeval tv = {static_cast<long>(m_nStepTimeout / 1000), static_cast<long>(m_nStepTimeout % 1000) * 1000};
    // A connection closed by the peer also counts as readable; the recv that follows then reports
    // it.
    return select(0, &set, nullptr, nullptr, &tv) == 1;
}

bool CFakeServer::NextCommand(std::string& out)
{
    // One read may complete several commands, which stay in the inbox for later steps, or none,
    // and then it reads again. The time-out starts anew for each read.
    while (m_inbox.empty()) {
        if (!WaitReadable())
            return Fail("nothing from the client in time");
        char buffer[8192];
        int n = recv(static_cast<SOCKET>(m_client), buffer, sizeof(buffer), 0);
        if (n <= 0)
            return Fail("the client closed the connection");
        if (m_decoder.Feed(buffer, static_cast<uint32_t>(n)) != 0)
            return Fail("the client sent a frame the codec refuses");
    }
    out = m_inbox.front();
    m_inbox.pop_front();
    return true;
}

CFakeServer& CFakeServer::Accept()
{
    // The write comes first because dropping the old client clears m_output.
    return Add([this] { return WriteQueued(0) && AcceptClient(); });
}

CFakeServer& CFakeServer::Expect(uint8_t cmd, uint8_t para)
{
    return Add([this, cmd, para] {
        std::string record;
        // Queued replies go out before waiting, since the client may be waiting for them itself.
        if (!WriteQueued(0) || !EnsureClient() || !NextCommand(record))
            return false;
        if (record.size() < 2 || static_cast<uint8_t>(record[0]) != cmd || static_cast<uint8_t>(record[1]) != para) {
            // Bytes missing from a short record are reported as 0.
            const unsigned got[2] = {record.size() > 0 ? static_cast<uint8_t>(record[0]) : 0u,
                                     record.size() > 1 ? static_cast<uint8_t>(record[1]) : 0u};
            return Fail("expected " + std::to_string(cmd) + "/" + std::to_string(para) + ", got " +
                        std::to_string(got[0]) + "/" + std::to_string(got[1]));
        }
        return true;
    });
}

CFakeServer& CFakeServer::ExpectUntil(uint8_t cmd, uint8_t para)
{
    return Add([this, cmd, para] {
        if (!WriteQueued(0) || !EnsureClient())
            return false;
        std::string record;
        do {
            if (!NextCommand(record))
                return false;
        } while (record.size() < 2 || static_cast<uint8_t>(record[0]) != cmd || static_cast<uint8_t>(record[1]) != para);
        return true;
    });
}

CFakeServer& CFakeServer::ExpectClosed()
{
    return Add([this] {
        if (!WriteQueued(0) || !EnsureClient())
            return false;
        // Commands decoded along with an earlier one but not yet expected count as sent too much.
        if (!m_inbox.empty())
            return Fail("the client sent more before closing");
        for (;;) {
            if (!WaitReadable())
                return Fail("the client did not close the connection");
            char buffer[8192];
            int n = recv(static_cast<SOCKET>(m_client), buffer, sizeof(buffer), 0);
            // An orderly close gives 0 and a reset a negative result; both count as closed.
            if (n <= 0)
                break;
            if (m_decoder.Feed(buffer, static_cast<uint32_t>(n)) != 0 || !m_inbox.empty())
                return Fail("the client sent more before closing");
        }
        CloseClient();
        return true;
    });
}

CFakeServer& CFakeServer::Reply(const void* pRecord, size_t nLen)
{
    // Copied now, as the caller's record may be gone when the step runs; framed only then, so that
    // it gets the send cipher of that moment.
    std::string record(static_cast<const char*>(pRecord), nLen);
    return Add([this, record] {
        if (!m_encoder.Encode(record.data(), static_cast<uint32_t>(record.size()), m_sendSpec))
            return Fail("a reply could not be framed");
        m_output.append(reinterpret_cast<const char*>(m_encoder.Data()), m_encoder.Size());
        return true;
    });
}

CFakeServer& CFakeServer::ReplyRaw(const std::string& bytes)
{
    return Add([this, bytes] {
        m_output += bytes;
        return true;
    });
}

CFakeServer& CFakeServer::Flush(size_t nChunk)
{
    return Add([this, nChunk] { return WriteQueued(nChunk); });
}

CFakeServer& CFakeServer::UseSendCipher(const stFrameCipherSpec& cipherSpec)
{
    return Add([this, cipherSpec] {
        m_sendSpec = cipherSpec;
        return true;
    });
}

CFakeServer& CFakeServer::UseReceiveCipher(const stFrameCipherSpec& cipherSpec)
{
    // Frames that came in one chunk with an earlier command are already decoded by now;
    // UseReceiveCipherAfter covers that case.
    return Add([this, cipherSpec] {
        m_pSink->m_spec = cipherSpec;
        return true;
    });
}

CFakeServer& CFakeServer::UseReceiveCipherAfter(uint8_t cmd, uint8_t para, const stFrameCipherSpec& cipherSpec)
{
    // Has to stand before the step that reads the command, because a rule sees only commands
    // decoded after it was added.
    return Add([this, cmd, para, cipherSpec] {
        m_pSink->m_rules.push_back({cmd, para, cipherSpec});
        return true;
    });
}

// Adds two steps, which shifts the step numbers in error texts: an Expect following Expect and
// UseDes is step 4.
CFakeServer& CFakeServer::UseDes(const uint8_t* pSessionKey)
{
    const stFrameCipherSpec cipherSpec = stFrameCipherSpec::Des(pSessionKey);
    UseSendCipher(cipherSpec);
    return UseReceiveCipher(cipherSpec);
}

CFakeServer& CFakeServer::Do(std::function<void()> fn)
{
    // Runs without the lock, so fn may call Received() or add steps.
    return Add([fn] {
        fn();
        return true;
    });
}

CFakeServer& CFakeServer::Close()
{
    return Add([this] {
        if (!WriteQueued(0))
            return false;
        CloseClient();
        return true;
    });
}
