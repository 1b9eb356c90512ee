#pragma once
#include <winsock2.h>

#include <cstdint>
#include <string>

#include "Support/GuardWait.h"

// One end of a TCP connection on 127.0.0.1, played by a test: it writes what
// a server or proxy would send, in whatever pieces the test wants, and reads
// back what the code under test sent. Every wait is bounded so that a broken
// test fails instead of hanging. Winsock must be started.
class CLoopbackStream {
public:
    explicit CLoopbackStream(SOCKET s = INVALID_SOCKET) : m_s(s) {}
    ~CLoopbackStream() { Close(); }
    CLoopbackStream(CLoopbackStream&& other) noexcept : m_s(other.m_s) { other.m_s = INVALID_SOCKET; }
    CLoopbackStream& operator=(CLoopbackStream&& other) noexcept;
    CLoopbackStream(const CLoopbackStream&) = delete;
    CLoopbackStream& operator=(const CLoopbackStream&) = delete;

    static CLoopbackStream Connect(uint16_t nPort);

    bool IsValid() const { return m_s != INVALID_SOCKET; }
    SOCKET Get() const { return m_s; }
    bool Write(const std::string& bytes);
    // Exactly n bytes, or fewer when the peer closes or the wait runs out.
    std::string Read(size_t n, unsigned int nWaitMs = kGuardWaitMs);
    // Bytes up to and including the terminator, or what came before the wait ran out.
    std::string ReadUntil(const std::string& terminator, unsigned int nWaitMs = kGuardWaitMs);
    // Whatever arrives within the wait, at most n bytes.
    std::string ReadSome(size_t n, unsigned int nWaitMs);
    // True when the other end closed within the wait; bytes before the end are dropped.
    bool WaitForClose(unsigned int nWaitMs = kGuardWaitMs);
    void Close();

private:
    bool WaitReadable(unsigned int nWaitMs);

    SOCKET m_s;
};

// A listening socket on 127.0.0.1 at a port the system picked.
class CLoopbackListener {
public:
    CLoopbackListener();
    ~CLoopbackListener();
    CLoopbackListener(const CLoopbackListener&) = delete;
    CLoopbackListener& operator=(const CLoopbackListener&) = delete;

    uint16_t Port() const { return m_nPort; }
    // The next connection, or an invalid stream when none comes within the wait.
    CLoopbackStream Accept(unsigned int nWaitMs = kGuardWaitMs);
    void Close();

private:
    SOCKET m_s;
    uint16_t m_nPort;
};
