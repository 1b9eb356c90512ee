#pragma once
// What the stand-ins of the two peer-to-peer libraries share: loopback
// sockets with waits that a stop request can break, threads that can be
// joined from a window's thread, the "<iq" stanzas of their signalling and
// the secret that admits a data connection to its session.
// The stand-ins only ever connect over 127.0.0.1: they serve two clients on
// one machine.
#include <winsock2.h>
#include <windows.h>
#include <wincrypt.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace standin {

class CSocket {
public:
    explicit CSocket(SOCKET s = INVALID_SOCKET) : m_s(s) {}
    ~CSocket() { Reset(); }
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;
    void Reset(SOCKET s = INVALID_SOCKET)
    {
        if (m_s != INVALID_SOCKET)
            closesocket(m_s);
        m_s = s;
    }
    SOCKET Get() const { return m_s; }
    bool IsValid() const { return m_s != INVALID_SOCKET; }
    SOCKET Release()
    {
        SOCKET s = m_s;
        m_s = INVALID_SOCKET;
        return s;
    }

private:
    SOCKET m_s;
};

inline void StartWinsock()
{
    static const int s_nStarted = [] {
        WSADATA wsa;
        return WSAStartup(MAKEWORD(2, 2), &wsa);
    }();
    (void)s_nStarted;
}

typedef std::function<bool()> StopTest;

// How long a blocked wait sleeps before it looks at its stop test again.
const int kPollMs = 20;

// 1 ready, 0 not yet, -1 error.
inline int WaitSocket(SOCKET s, bool bWrite, int nMs)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval tv = {nMs / 1000, (nMs % 1000) * 1000};
    int n = select(0, bWrite ? nullptr : &set, bWrite ? &set : nullptr, nullptr, &tv);
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

enum IoResult { IO_OK, IO_CLOSED, IO_ERROR, IO_STOPPED };

inline IoResult SendAll(SOCKET s, const void* pData, size_t n, const StopTest& stop)
{
    const char* p = static_cast<const char*>(pData);
    while (n > 0) {
        if (stop())
            return IO_STOPPED;
        int nReady = WaitSocket(s, true, kPollMs);
        if (nReady < 0)
            return IO_ERROR;
        if (nReady == 0)
            continue;
        int nSent = send(s, p, static_cast<int>(n < 0x10000 ? n : 0x10000), 0);
        if (nSent <= 0)
            return IO_ERROR;
        p += nSent;
        n -= static_cast<size_t>(nSent);
    }
    return IO_OK;
}

inline IoResult RecvAll(SOCKET s, void* pData, size_t n, const StopTest& stop)
{
    char* p = static_cast<char*>(pData);
    while (n > 0) {
        if (stop())
            return IO_STOPPED;
        int nReady = WaitSocket(s, false, kPollMs);
        if (nReady < 0)
            return IO_ERROR;
        if (nReady == 0)
            continue;
        int nGot = recv(s, p, static_cast<int>(n < 0x10000 ? n : 0x10000), 0);
        if (nGot == 0)
            return IO_CLOSED;
        if (nGot < 0)
            return IO_ERROR;
        p += nGot;
        n -= static_cast<size_t>(nGot);
    }
    return IO_OK;
}

// A listener on 127.0.0.1 at a port the system picks.
inline SOCKET ListenLoopback(uint16_t& wPort)
{
    CSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int nLen = sizeof(addr);
    if (!s.IsValid() || bind(s.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(s.Get(), 1) != 0 ||
        getsockname(s.Get(), reinterpret_cast<sockaddr*>(&addr), &nLen) != 0)
        return INVALID_SOCKET;
    wPort = ntohs(addr.sin_port);
    return s.Release();
}

inline SOCKET AcceptOne(SOCKET listener, const StopTest& stop)
{
    while (!stop()) {
        int nReady = WaitSocket(listener, false, kPollMs);
        if (nReady < 0)
            return INVALID_SOCKET;
        if (nReady > 0)
            return accept(listener, nullptr, nullptr);
    }
    return INVALID_SOCKET;
}

inline SOCKET ConnectLoopback(uint16_t wPort)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(wPort);
    if (s != INVALID_SOCKET && connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

// Ends the sending half and reads until the peer closes too, so neither
// side's close resets what the other has still to read.
inline void CloseGracefully(CSocket& s, const StopTest& stop)
{
    shutdown(s.Get(), SD_SEND);
    const DWORD dwStart = GetTickCount();
    char buffer[4096];
    while (!stop() && GetTickCount() - dwStart < 5000) {
        int nReady = WaitSocket(s.Get(), false, kPollMs);
        if (nReady < 0 || (nReady > 0 && recv(s.Get(), buffer, sizeof(buffer), 0) <= 0))
            break;
    }
    s.Reset();
}

// Waits for a thread, serving the messages that other threads send to the
// calling thread meanwhile: the library's threads report to the client
// with synchronous window messages and must be able to finish.
inline void WaitServingMessages(HANDLE h)
{
    for (;;) {
        DWORD dwResult = MsgWaitForMultipleObjects(1, &h, FALSE, INFINITE, QS_SENDMESSAGE);
        if (dwResult != WAIT_OBJECT_0 + 1)
            return;
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

class CWorker {
public:
    CWorker() = default;
    ~CWorker() { Join(); }
    CWorker(const CWorker&) = delete;
    CWorker& operator=(const CWorker&) = delete;

    bool Start(std::function<void()> fn)
    {
        m_fn = std::move(fn);
        m_hThread = CreateThread(nullptr, 0, &CWorker::Main, this, 0, &m_dwThreadID);
        return m_hThread != nullptr;
    }
    // From the worker itself this only lets the handle go.
    void Join()
    {
        if (!m_hThread)
            return;
        if (GetCurrentThreadId() != m_dwThreadID)
            WaitServingMessages(m_hThread);
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }

private:
    static DWORD WINAPI Main(void* pThis)
    {
        static_cast<CWorker*>(pThis)->m_fn();
        return 0;
    }

    std::function<void()> m_fn;
    HANDLE m_hThread = nullptr;
    DWORD m_dwThreadID = 0;
};

// One thread that runs posted tasks in order.
class CTaskThread {
public:
    CTaskThread() : m_hWake(CreateEventW(nullptr, FALSE, FALSE, nullptr))
    {
        m_worker.Start([this] { Run(); });
    }
    ~CTaskThread() { Stop(); }

    void Post(std::function<void()> task)
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            if (m_bStop)
                return;
            m_tasks.push_back(std::move(task));
        }
        SetEvent(m_hWake);
    }
    // Runs what is queued, then ends the thread.
    void Stop()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_bStop = true;
        }
        SetEvent(m_hWake);
        m_worker.Join();
        if (m_hWake) {
            CloseHandle(m_hWake);
            m_hWake = nullptr;
        }
    }

private:
    void Run()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard<std::mutex> guard(m_mutex);
                if (!m_tasks.empty()) {
                    task = std::move(m_tasks.front());
                    m_tasks.pop_front();
                } else if (m_bStop) {
                    return;
                }
            }
            if (task)
                task();
            else
                WaitForSingleObject(m_hWake, INFINITE);
        }
    }

    HANDLE m_hWake;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_tasks;
    bool m_bStop = false;
    CWorker m_worker;
};

inline std::string XmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

inline std::string XmlUnescape(const std::string& text)
{
    static const struct { const char* entity; char c; } kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''},
    };
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool bDone = false;
        for (const auto& e : kEntities) {
            size_t n = strlen(e.entity);
            if (text.compare(i, n, e.entity) == 0) {
                out += e.c;
                i += n;
                bDone = true;
                break;
            }
        }
        if (!bDone)
            out += text[i++];
    }
    return out;
}

// The unescaped value of the first attribute of that name (after a blank).
inline bool GetAttribute(const std::string& text, const char* pszName, std::string& value)
{
    const std::string key = std::string(pszName) + "=\"";
    for (size_t nPos = text.find(key); nPos != std::string::npos; nPos = text.find(key, nPos + 1)) {
        if (nPos == 0 || (text[nPos - 1] != ' ' && text[nPos - 1] != '\t' && text[nPos - 1] != '\n'))
            continue;
        size_t nStart = nPos + key.size();
        size_t nEnd = text.find('"', nStart);
        if (nEnd == std::string::npos)
            return false;
        value = XmlUnescape(text.substr(nStart, nEnd - nStart));
        return true;
    }
    return false;
}

inline uint32_t GetNumberAttribute(const std::string& text, const char* pszName)
{
    std::string value;
    return GetAttribute(text, pszName, value) ? static_cast<uint32_t>(strtoul(value.c_str(), nullptr, 10)) : 0;
}

// The stanzas of a signalling text, each whole.
inline std::vector<std::string> SplitStanzas(const std::string& text)
{
    std::vector<std::string> out;
    size_t nPos = 0;
    for (;;) {
        size_t nStart = text.find("<iq", nPos);
        if (nStart == std::string::npos)
            break;
        size_t nEnd = text.find('>', nStart);
        if (nEnd == std::string::npos)
            break;
        if (text[nEnd - 1] != '/') {
            nEnd = text.find("</iq>", nEnd);
            if (nEnd == std::string::npos)
                break;
            nEnd += 4;
        }
        out.push_back(text.substr(nStart, nEnd + 1 - nStart));
        nPos = nEnd + 1;
    }
    return out;
}

// The user id in the from attribute, the digits before its "@".
inline std::string PeerOfStanza(const std::string& stanza)
{
    std::string from;
    if (!GetAttribute(stanza, "from", from))
        return std::string();
    std::string peer = from.substr(0, from.find('@'));
    if (peer.empty() || peer.find_first_not_of("0123456789") != std::string::npos)
        return std::string();
    return peer;
}

// The secret of one data connection, drawn from the system's random source
// and carried only in the signalling: the joining side shows its first
// half, the listening side answers with its second. A stranger who only
// knows or guesses the port and the ids gets nothing from the listener, and
// the joiner takes nothing from a port that cannot answer.
struct stSessionKey {
    uint8_t join[16];
    uint8_t answer[16];
};

// How long either side of a data connection waits for the other's half.
const DWORD kSessionKeyMs = 10000;

inline bool NewSessionKey(stSessionKey& key)
{
    HCRYPTPROV hProv = 0;
    if (!CryptAcquireContextW(&hProv, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
        return false;
    const bool bOk = CryptGenRandom(hProv, sizeof(key), reinterpret_cast<BYTE*>(&key)) != FALSE;
    CryptReleaseContext(hProv, 0);
    return bOk;
}

// 64 lowercase hexadecimal digits.
inline std::string SessionKeyText(const stSessionKey& key)
{
    static const char kDigits[] = "0123456789abcdef";
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&key);
    std::string text;
    for (size_t i = 0; i < sizeof(key); ++i) {
        text += kDigits[p[i] >> 4];
        text += kDigits[p[i] & 15];
    }
    return text;
}

inline bool ParseSessionKey(const std::string& text, stSessionKey& key)
{
    if (text.size() != 2 * sizeof(key))
        return false;
    uint8_t* p = reinterpret_cast<uint8_t*>(&key);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const int n = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1);
        if (n < 0)
            return false;
        p[i / 2] = static_cast<uint8_t>(i % 2 ? (p[i / 2] | n) : n << 4);
    }
    return true;
}

// Compares without stopping at the first difference.
inline bool SameHalf(const uint8_t* a, const uint8_t* b)
{
    uint8_t diff = 0;
    for (size_t i = 0; i < 16; ++i)
        diff = static_cast<uint8_t>(diff | (a[i] ^ b[i]));
    return diff == 0;
}

inline StopTest WithDeadline(const StopTest& stop)
{
    const DWORD dwStart = GetTickCount();
    return [stop, dwStart] { return stop() || GetTickCount() - dwStart > kSessionKeyMs; };
}

// The joining side: shows its half and checks the answer.
inline bool JoinSession(SOCKET s, const stSessionKey& key, const StopTest& stop)
{
    uint8_t answer[16];
    const StopTest bounded = WithDeadline(stop);
    return SendAll(s, key.join, sizeof(key.join), bounded) == IO_OK && RecvAll(s, answer, sizeof(answer), bounded) == IO_OK &&
           SameHalf(answer, key.answer);
}

// The listening side: answers only a joiner that showed the first half.
inline bool AdmitSession(SOCKET s, const stSessionKey& key, const StopTest& stop)
{
    uint8_t join[16];
    const StopTest bounded = WithDeadline(stop);
    return RecvAll(s, join, sizeof(join), bounded) == IO_OK && SameHalf(join, key.join) &&
           SendAll(s, key.answer, sizeof(key.answer), bounded) == IO_OK;
}

// Accepts connections until one is admitted to the session; the others are
// closed as they fail. Invalid once the stop test holds or the listener fails.
inline SOCKET AcceptSession(SOCKET listener, const stSessionKey& key, const StopTest& stop)
{
    for (;;) {
        CSocket s(AcceptOne(listener, stop));
        if (!s.IsValid())
            return INVALID_SOCKET;
        if (AdmitSession(s.Get(), key, stop))
            return s.Release();
    }
}

} // namespace standin
