#pragma once
// Pieces the network test programs share: Winsock for a fixture's life, a
// receive callback that records what arrives and bounded waits for what the
// receive thread does.
#include "Support/GuardWait.h"
#include "WySystem/Net.h"
#include "WySystem/TCPSocket.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

// The first member of a fixture, so Winsock is up before the others' sockets.
struct CNetScope {
    CNetScope() : nStarted(NetInit()) {}
    ~CNetScope() { NetUnInit(); }
    CNetScope(const CNetScope&) = delete;
    CNetScope& operator=(const CNetScope&) = delete;
    int nStarted;
};

// Collects the chunks a socket's receive thread delivers and answers each
// with nResult.
class CReceiver {
public:
    static int Callback(void* pUser, void* pData, unsigned int nLength)
    {
        return static_cast<CReceiver*>(pUser)->OnData(static_cast<const char*>(pData), nLength);
    }

    void Attach(CTCPSocket& socket) { socket.SetRecvDataCallback(&CReceiver::Callback, this); }

    // True when at least n bytes arrived within the wait.
    bool WaitFor(size_t n, unsigned int nWaitMs = kGuardWaitMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(nWaitMs), [&] { return m_bytes.size() >= n; });
    }

    std::string Bytes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }
    int Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nCalls;
    }
    unsigned int LargestChunk()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nLargest;
    }

    int nResult = 0;

private:
    int OnData(const char* pData, unsigned int nLength)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bytes.append(pData, nLength);
        ++m_nCalls;
        if (nLength > m_nLargest)
            m_nLargest = nLength;
        m_changed.notify_all();
        return nResult;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_bytes;
    int m_nCalls = 0;
    unsigned int m_nLargest = 0;
};

// The state is a hint that the receive thread moves; callers poll it.
inline bool WaitForState(net::CSocket& socket, net::CSocket::enumState eState, unsigned int nWaitMs = kGuardWaitMs)
{
    DWORD dwStart = GetTickCount();
    while (socket.GetState() != eState) {
        if (GetTickCount() - dwStart > nWaitMs)
            return false;
        Sleep(1);
    }
    return true;
}
