#pragma once
#include "WySystem/ProxyModule.h"
#include "WySystem/Socket.h"
#include "WySystem/WySystemDef.h"

#include <atomic>

// The client's TCP transport: connects directly or through a proxy (the
// handshake runs on the receive thread, which moves the state from 1 to 2 or
// 3), sends whole blocks, and gives every received chunk to the callback,
// pacing itself by 5 ms after each one.
//
// Disconnect closes the socket, then waits for the receive thread without
// time limit: it must never be called on the receive thread (the callback
// stops its own thread by returning -1).
class WYSYSTEM_API CTCPSocket : public net::CSocket, public net::CProxyModule {
public:
    explicit CTCPSocket(bool bUnused = false);
    ~CTCPSocket() override;

    bool Create(unsigned short nLocalPort) override;
    void SetProxy(int nType, const char* pszHost, int nPort, const char* pszUser, const char* pszPassword,
                  const char* pszDomain) override;
    // Server side, unused by the client: the accepted handle goes to socket.
    bool Accept(net::CSocket& socket, sockaddr* pAddress, int* pnLength) override;
    bool Listen(int nBacklog) override;
    void Close() override;
    // With a proxy set, connects to the proxy and sends the first request
    // (state 1); otherwise connects directly (state 2). In async mode the
    // first call starts the attempt and the caller repeats it until it
    // succeeds or GetError shows an error other than WSAEWOULDBLOCK,
    // WSAEALREADY or WSAEINVAL. A failure that ends the attempt sets state 3.
    // A proxy that refused the handshake or closed before its final reply
    // has ended the attempt too: the next call on the same handle fails at
    // once with GetError WSAECONNREFUSED or WSAECONNRESET, and only a
    // Disconnect (or Close) lets a new attempt begin.
    bool Connect(const char* pszHost, int nPort, bool bNoThread) override;
    void Disconnect() override;
    int Send(const void* pData, int nLength) override;
    // One recv: the byte count, -2 when the peer closed, 0 for an error worth
    // retrying at once, -3 for a buffer shortage (three in a row at most),
    // -1 for every other error.
    int RecvData(void* pBuffer, int nSize) override;
    int GetError() override { return m_nLastError; }
    void SetAsync(bool bAsync) override;

    int Proxy_UpdateError() override;
    int SendData(const void* pData, int nLength);

protected:
    bool ApplySocketBufferSize();
    void UpdateError();
    void CheckAsync();

private:
    // A chunk of the proxy handshake; -1 when the receive thread is to end.
    virtual int Client_ReadProxyData(const char* pData, int nLength);

    bool ConnectByProxy(const char* pszHost, int nPort, bool bNoThread);
    bool ConnectByNoProxy(const char* pszHost, int nPort, bool bNoThread);
    bool StartRecvThread();
    // State 3 unless the error says a non-blocking attempt is still under way.
    void EndFailedConnect();
    int Deliver(const void* pData, int nLength);
    // The receive thread's last act: state 3, and when the proxy handshake
    // was still under way, the error that ended it.
    void EndReceiving();
    static unsigned int __stdcall RecvThreadProc(void* pArg);

    int32_t m_nLastError;
    bool m_bAsync;
    uint8_t m_nNoBufferRetries;
    // Written by the receive thread before it leaves state 1; cleared with a
    // new handle.
    std::atomic<int> m_nHandshakeError;
};
