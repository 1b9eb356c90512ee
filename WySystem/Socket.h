#pragma once
#include "WySystem/StreamQueue.h"
#include "WySystem/Thread.h"
#include "WySystem/WySystemDef.h"

#include <winsock2.h>

#include <atomic>

namespace net {

// A client socket: connects, sends, and hands every received chunk to a
// callback on its own receive thread. The state is written by the owner's
// thread and the receive thread and is polled as a hint.
class WYSYSTEM_API CSocket {
public:
    enum enumState {
        eSocketState_Create = 0,
        eSocketState_Proxy = 1,
        eSocketState_Connection = 2,
        eSocketState_Close = 3,
    };
    // Runs on the receive thread with at most 8,192 bytes, in a buffer reused
    // after the call; -1 ends the receive thread.
    typedef int (*RecvDataCallback)(void* pUser, void* pData, unsigned int nLength);

    CSocket();
    virtual ~CSocket();
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;

    virtual bool Create(unsigned short nLocalPort) = 0;
    virtual void SetProxy(int nType, const char* pszHost, int nPort, const char* pszUser, const char* pszPassword,
                          const char* pszDomain) = 0;
    virtual bool Accept(CSocket& socket, sockaddr* pAddress, int* pnLength);
    virtual bool Listen(int nBacklog);
    virtual void Close() = 0;
    virtual bool Connect(const char* pszHost, int nPort, bool bNoThread) = 0;
    virtual void Disconnect() = 0;
    virtual int Send(const void* pData, int nLength) = 0;
    virtual int RecvData(void* pBuffer, int nSize) = 0;
    virtual int GetError() = 0;
    virtual void SetAsync(bool bAsync) = 0;

    enumState GetState() const { return static_cast<enumState>(m_nState.load()); }
    void SetState(enumState eState) { m_nState = eState; }
    SOCKET& GethSocket() { return m_hSocket; }
    void SethSocket(SOCKET hSocket) { m_hSocket = hSocket; }
    void SetRecvDataCallback(RecvDataCallback pfnCallback, void* pUser)
    {
        m_pfnRecvData = pfnCallback;
        m_pRecvUser = pUser;
    }
    // Network byte order; 0xFFFFFFFF while not connected.
    uint32_t GetTargetIP() const { return m_dwTargetIP; }
    // Host byte order; 0xFFFFFFFF while not connected.
    uint32_t GetTargetPort() const { return m_dwTargetPort; }

protected:
    SOCKET m_hSocket;
    int32_t m_nSendBufferSize;
    int32_t m_nRecvBufferSize;
    uint32_t m_dwTargetIP;
    uint32_t m_dwTargetPort;
    CThread m_recvThread;
    RecvDataCallback m_pfnRecvData;
    void* m_pRecvUser;
    CSafeStreamQueue m_queue;
    std::atomic<int> m_nState;
};

} // namespace net
