/*
 * Plays either end of a loopback TCP connection over plain Winsock sockets. A stream comes from
 * Connect or from a listener's Accept and owns its socket until Close or a move. Reads wait in
 * select for the time still left before they call recv, so a silent peer costs no more than the
 * given wait. Failures show as an invalid stream, a short result or false.
 */
#include "Support/LoopbackPeer.h"

#include <windows.h>

#include <algorithm>

namespace {
// 1500 ms becomes 1 s and 500000 µs. A timeout gives 0 and an error gives SOCKET_ERROR, so both
// count as not ready. Winsock ignores the first argument of select.
bool WaitFor(SOCKET s, bool bWrite, unsigned int nWaitMs)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval wait = {static_cast<long>(nWaitMs / 1000), static_cast<long>(nWaitMs % 1000) * 1000};
    return select(0, bWrite ? nullptr : &set, bWrite ? &set : nullptr, nullptr, &wait) == 1;
}
} // namespace

CLoopbackStream& CLoopbackStream::operator=(CLoopbackStream&& other) noexcept
{
    // Without this check a self-assignment would close the socket and lose it. The source is
    // emptied so that its destructor doesn't close the handle taken over here.
    if (this != &other) {
        Close();
        m_s = other.m_s;
        other.m_s = INVALID_SOCKET;
    }
    return *this;
}

CLoopbackStream CLoopbackStream::Connect(uint16_t nPort)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(nPort);
    if (s != INVALID_SOCKET && connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == SOCKET_ERROR) {
        closesocket(s);
        s = INVALID_SOCKET;
    }
    return CLoopbackStream(s);
}

bool CLoopbackStream::Write(const std::string& bytes)
{
    // A peer that stops reading without closing must not hold the test's
    // server thread (and the test with it) for ever.
    const DWORD dwSendTimeoutMs = 20000;
    // select may report room while a blocking send of a whole chunk still has to wait for more, so
    // the send needs its own bound.
    setsockopt(m_s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&dwSendTimeoutMs), sizeof(dwSendTimeoutMs));
    const size_t kChunk = 64 * 1024;
    size_t nSent = 0;
    while (nSent < bytes.size()) {
        if (!WaitFor(m_s, true, dwSendTimeoutMs))
            return false;
        // 150000 bytes are offered as 65536, 65536 and 18928 if each send takes all it is given;
        // nSent moves by what was really taken.
        const size_t nWant = std::min(kChunk, bytes.size() - nSent);
        int n = send(m_s, bytes.data() + nSent, static_cast<int>(nWant), 0);
        if (n == SOCKET_ERROR)
            return false;
        nSent += n;
    }
    return true;
}

bool CLoopbackStream::WaitReadable(unsigned int nWaitMs)
{
    return IsValid() && WaitFor(m_s, false, nWaitMs);
}

std::string CLoopbackStream::Read(size_t n, unsigned int nWaitMs)
{
    std::string bytes;
    DWORD dwStart = GetTickCount();
    while (bytes.size() < n) {
        // One deadline covers all rounds, so a peer that trickles bytes can't stretch the wait.
        // The unsigned difference stays right when the tick count wraps.
        DWORD dwSpent = GetTickCount() - dwStart;
        if (dwSpent >= nWaitMs || !WaitReadable(nWaitMs - dwSpent))
            break;
        char buf[8192];
        size_t nWant = n - bytes.size() < sizeof(buf) ? n - bytes.size() : sizeof(buf);
        int nGot = recv(m_s, buf, static_cast<int>(nWant), 0);
        if (nGot <= 0)
            break;
        bytes.append(buf, nGot);
    }
    return bytes;
}

std::string CLoopbackStream::ReadUntil(const std::string& terminator, unsigned int nWaitMs)
{
    std::string bytes;
    DWORD dwStart = GetTickCount();
    while (bytes.size() < terminator.size() || bytes.compare(bytes.size() - terminator.size(), terminator.size(), terminator) != 0) {
        DWORD dwSpent = GetTickCount() - dwStart;
        if (dwSpent >= nWaitMs || !WaitReadable(nWaitMs - dwSpent))
            break;
        char c;
        // One byte at a time, so nothing after the terminator is taken from the socket and a
        // following Read still finds it.
        if (recv(m_s, &c, 1, 0) != 1)
            break;
        bytes.push_back(c);
    }
    return bytes;
}

std::string CLoopbackStream::ReadSome(size_t n, unsigned int nWaitMs)
{
    if (!WaitReadable(nWaitMs))
        return std::string();
    std::string bytes(n, '\0');
    // A single recv, so the result shows what had arrived and may be shorter than n. It is empty
    // on a timeout, a close or an error alike.
    int nGot = recv(m_s, &bytes[0], static_cast<int>(n), 0);
    bytes.resize(nGot > 0 ? nGot : 0);
    return bytes;
}

bool CLoopbackStream::WaitForClose(unsigned int nWaitMs)
{
    DWORD dwStart = GetTickCount();
    for (;;) {
        DWORD dwSpent = GetTickCount() - dwStart;
        if (dwSpent >= nWaitMs || !WaitReadable(nWaitMs - dwSpent))
            return false;
        char buf[4096];
        int nGot = recv(m_s, buf, sizeof(buf), 0);
        // Data also makes the socket readable and is thrown away; 0 is an orderly close and a
        // negative result, such as a reset, counts as closed too.
        if (nGot <= 0)
            return true;
    }
}

void CLoopbackStream::Close()
{
    if (m_s == INVALID_SOCKET)
        return;
    shutdown(m_s, SD_BOTH);
    closesocket(m_s);
    // Makes a second Close, such as the destructor's, do nothing.
    m_s = INVALID_SOCKET;
}

CLoopbackListener::CLoopbackListener() : m_s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)), m_nPort(0)
{
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int nLength = sizeof(addr);
    // The port in addr is 0, so bind lets the system choose and getsockname writes the choice back
    // into addr. If any step fails, m_nPort stays 0.
    if (m_s == INVALID_SOCKET || bind(m_s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == SOCKET_ERROR ||
        listen(m_s, 8) == SOCKET_ERROR || getsockname(m_s, reinterpret_cast<sockaddr*>(&addr), &nLength) == SOCKET_ERROR) {
        Close();
        return;
    }
    m_nPort = ntohs(addr.sin_port);
}

CLoopbackListener::~CLoopbackListener()
{
    Close();
}

CLoopbackStream CLoopbackListener::Accept(unsigned int nWaitMs)
{
    if (m_s == INVALID_SOCKET || !WaitFor(m_s, false, nWaitMs))
        return CLoopbackStream();
    return CLoopbackStream(accept(m_s, nullptr, nullptr));
}

void CLoopbackListener::Close()
{
    if (m_s != INVALID_SOCKET)
        closesocket(m_s);
    m_s = INVALID_SOCKET;
}
