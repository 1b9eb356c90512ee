/*
 * Opens a TCP connection, directly or through a proxy, and runs a receive thread that hands
 * incoming chunks to the owner's callback. Connect picks the route; both routes create a handle if
 * there is none, start the thread unless told not to, and report progress through the state value.
 * While that state is eSocketState_Proxy the thread feeds its chunks to the proxy module,
 * otherwise to the callback. Every way out of the receive loop leads to EndReceiving, which sets
 * the closed state. Disconnect withdraws the handle and then waits for the thread, so a new handle
 * is made only after the old thread has ended.
 */
#include "WySystem/TCPSocket.h"

#include "WySystem/Log.h"
#include "WySystem/Net.h"

#include <windows.h>

#include <string>

namespace {
// The most one recv takes. With the 5 ms rest after each chunk, the thread passes on about 1.6 MB
// a second at most (8192 bytes, 200 times).
const int kRecvChunk = 8192;
// The receive thread rests after every chunk and after a buffer shortage.
const DWORD kPaceMs = 5;
const DWORD kNoBufferWaitMs = 50;
const uint8_t kNoBufferRetries = 3;

// What Winsock answers while a non-blocking connect is under way: WSAEWOULDBLOCK to the first
// call, WSAEALREADY or WSAEINVAL to a repeated one.
bool IsConnectPending(int nError)
{
    return nError == WSAEWOULDBLOCK || nError == WSAEALREADY || nError == WSAEINVAL;
}
} // namespace

CTCPSocket::CTCPSocket(bool) : m_nLastError(0), m_bAsync(false), m_nNoBufferRetries(0), m_nHandshakeError(0) {}

// The receive thread works on this object through a raw pointer, so it has to end before the
// members go away.
CTCPSocket::~CTCPSocket()
{
    Disconnect();
    Close();
}

bool CTCPSocket::Create(unsigned short nLocalPort)
{
    Close();
    // Close has already waited for the old receive thread, so no late write of its can undo this
    // reset.
    m_nHandshakeError = 0;
    m_hSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_hSocket == INVALID_SOCKET)
        return false;
    // With port 0 there is no bind, and the system picks the local port when connecting.
    if (nLocalPort != 0) {
        sockaddr_in local = {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        local.sin_port = htons(nLocalPort);
        if (bind(m_hSocket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == SOCKET_ERROR) {
            Close();
            return false;
        }
    }
    if (!ApplySocketBufferSize()) {
        Close();
        return false;
    }
    return true;
}

// A size of -1 keeps the system's default. Create calls this before any connect because the
// receive buffer influences the window scale that TCP settles in its opening handshake.
bool CTCPSocket::ApplySocketBufferSize()
{
    if (m_nRecvBufferSize != -1 &&
        setsockopt(m_hSocket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&m_nRecvBufferSize),
                   sizeof(m_nRecvBufferSize)) == SOCKET_ERROR)
        return false;
    if (m_nSendBufferSize != -1 &&
        setsockopt(m_hSocket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&m_nSendBufferSize),
                   sizeof(m_nSendBufferSize)) == SOCKET_ERROR)
        return false;
    return true;
}

void CTCPSocket::SetProxy(int nType, const char* pszHost, int nPort, const char* pszUser, const char* pszPassword,
                          const char* pszDomain)
{
    Proxy_SetProxy(nType, pszHost, nPort, pszUser, pszPassword, pszDomain);
}

bool CTCPSocket::Listen(int nBacklog)
{
    return listen(m_hSocket, nBacklog) != SOCKET_ERROR;
}

bool CTCPSocket::Accept(net::CSocket& socket, sockaddr* pAddress, int* pnLength)
{
    SOCKET hAccepted = accept(m_hSocket, pAddress, pnLength);
    if (hAccepted == INVALID_SOCKET)
        return false;
    socket.SethSocket(hAccepted);
    return true;
}

void CTCPSocket::Close()
{
    Disconnect();
    if (m_hSocket != INVALID_SOCKET)
        closesocket(m_hSocket);
    m_hSocket = INVALID_SOCKET;
}

bool CTCPSocket::Connect(const char* pszHost, int nPort, bool bNoThread)
{
    // An error kept from an earlier attempt could make EndFailedConnect take this one for pending.
    // A failed address lookup, for one, records no error of its own and counts as final because
    // this is 0.
    m_nLastError = 0;
    int nType = Proxy_GetProxyType();
    if (nType >= net::PROXYTYPE_SOCKS4 && nType <= net::PROXYTYPE_HTTP11)
        return ConnectByProxy(pszHost, nPort, bNoThread);
    return ConnectByNoProxy(pszHost, nPort, bNoThread);
}

bool CTCPSocket::ConnectByNoProxy(const char* pszHost, int nPort, bool bNoThread)
{
    if (m_hSocket == INVALID_SOCKET && !Create(0))
        return false;
    uint32_t dwAddress = net::AddressToIP(pszHost);
    if (dwAddress == INADDR_NONE) {
        EndFailedConnect();
        return false;
    }
    CheckAsync();
    sockaddr_in peer = {};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = dwAddress;
    peer.sin_port = htons(static_cast<u_short>(nPort));
    if (connect(m_hSocket, reinterpret_cast<sockaddr*>(&peer), sizeof(peer)) == SOCKET_ERROR) {
        // Saved before logging, since calls made there could replace the thread's last error.
        UpdateError();
        Release_WriteLogF("socket connect error. ip:%s, port:%d \n", pszHost, nPort);
        // Repeating connect on a non-blocking handle is how completion shows: once the connection
        // stands, the call fails with WSAEISCONN, which therefore counts as success here.
        if (m_nLastError != WSAEISCONN) {
            EndFailedConnect();
            return false;
        }
    }
    // Back to blocking mode for the receive thread. On a non-blocking handle recv would fail with
    // WSAEWOULDBLOCK when no data waits, which RecvData turns into -1, ending the thread. The
    // setting stays off, so a later asynchronous attempt needs SetAsync(true) again.
    SetAsync(false);
    CheckAsync();
    // Connected before the thread starts, so that a peer closing at once
    // leaves state 3, not a stale 2.
    m_dwTargetIP = dwAddress;
    m_dwTargetPort = static_cast<uint32_t>(nPort);
    SetState(eSocketState_Connection);
    if (!bNoThread && !StartRecvThread()) {
        SetState(eSocketState_Close);
        return false;
    }
    return true;
}

bool CTCPSocket::ConnectByProxy(const char* pszHost, int nPort, bool bNoThread)
{
    if (m_hSocket == INVALID_SOCKET && !Create(0))
        return false;
    // Connecting again on a handle the proxy has answered would meet a used
    // connection, which may look connected or still pending for ever: the
    // refusal is this attempt's end.
    if (m_nHandshakeError != 0) {
        m_nLastError = m_nHandshakeError;
        Release_WriteLogF("connect proxy server error. the proxy ended the handshake, dwLastError:%u\n",
                          static_cast<unsigned>(m_nLastError));
        return false;
    }
    if (!Proxy_Connect(m_hSocket, pszHost, nPort)) {
        EndFailedConnect();
        return false;
    }
    // In state 1 before the thread can see the proxy's first reply.
    SetState(eSocketState_Proxy);
    if (!bNoThread && !StartRecvThread()) {
        SetState(eSocketState_Close);
        return false;
    }
    if (!Proxy_ClientSendData(m_hSocket)) {
        SetState(eSocketState_Close);
        return false;
    }
    Release_WriteLogF("connect proxy server success and send the initial request to peer host.\n");
    return true;
}

// Judges by m_nLastError alone, so the error must be recorded before this call. A pending attempt
// keeps its handle and state for the caller's next Connect.
void CTCPSocket::EndFailedConnect()
{
    if (!IsConnectPending(m_nLastError))
        SetState(eSocketState_Close);
}

bool CTCPSocket::StartRecvThread()
{
    // A connect repeated on a standing connection keeps its running thread;
    // one that has ended is collected before a new one starts.
    if (m_recvThread.IsThreadStart()) {
        // A zero time-out only asks whether the thread is still running.
        if (WaitForSingleObject(m_recvThread.GetHandle(), 0) == WAIT_TIMEOUT)
            return true;
        // Closes the ended thread's handle, which BeginThread would otherwise overwrite and leak.
        m_recvThread.WaitEndThread();
    }
    return m_recvThread.BeginThread(&CTCPSocket::RecvThreadProc, 0, this, CThread::ThreadInit_Run);
}

void CTCPSocket::Disconnect()
{
    SOCKET hSocket = m_hSocket;
    if (hSocket != INVALID_SOCKET) {
        Sleep(1);
        // Withdrawn before the shutdown, so that the woken thread finds no handle in
        // Client_ReadProxyData and SendData refuses new blocks.
        m_hSocket = INVALID_SOCKET;
        // Wakes the receive thread out of its blocking recv.
        shutdown(hSocket, SD_BOTH);
        closesocket(hSocket);
    }
    m_recvThread.EndThread();
    m_recvThread.WaitEndThread();
    m_queue.Lock();
    m_queue.Clear();
    m_queue.Unlock();
    // Reset only after the wait, because the receive thread fills in both values when a proxy
    // handshake completes.
    m_dwTargetIP = 0xFFFFFFFF;
    m_dwTargetPort = 0xFFFFFFFF;
}

int CTCPSocket::Send(const void* pData, int nLength)
{
    return SendData(pData, nLength);
}

int CTCPSocket::SendData(const void* pData, int nLength)
{
    if (m_hSocket == INVALID_SOCKET) {
        Release_WriteLogF("TCP socket Send data error. the socket is INVALID_SOCKET. \n");
        return 0;
    }
    return net::SendAll(m_hSocket, static_cast<const char*>(pData), nLength);
}

int CTCPSocket::RecvData(void* pBuffer, int nSize)
{
    int n = recv(m_hSocket, static_cast<char*>(pBuffer), nSize, 0);
    if (n == 0)
        return -2;
    if (n > 0) {
        m_nNoBufferRetries = 0;
        return n;
    }
    int nError = WSAGetLastError();
    Release_WriteLogF("socket recv error. dwLastError:%u\n", static_cast<unsigned>(nError));
    if (nError == WSAEINPROGRESS || nError == WSAEMSGSIZE)
        return 0;
    // Shortages one to three raise the counter to 3 and return -3; a fourth without a successful
    // read between them returns -1. At 50 ms a wait, the thread holds out for about 150 ms.
    if (nError == WSAENOBUFS && m_nNoBufferRetries < kNoBufferRetries) {
        ++m_nNoBufferRetries;
        return -3;
    }
    return -1;
}

// Records the mode only; the handle itself changes when CheckAsync next runs.
void CTCPSocket::SetAsync(bool bAsync)
{
    m_bAsync = bAsync;
    Proxy_SetAsync(bAsync);
}

void CTCPSocket::CheckAsync()
{
    if (m_hSocket == INVALID_SOCKET && !Create(0)) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    u_long nNonBlocking = m_bAsync ? 1 : 0;
    int ret = ioctlsocket(m_hSocket, FIONBIO, &nNonBlocking);
    if (ret == SOCKET_ERROR)
        appAssertReleaseReport("ret != SOCKET_ERROR", __PRETTY_FUNCTION__, __FILE__, __LINE__);
}

void CTCPSocket::UpdateError()
{
    m_nLastError = WSAGetLastError();
}

int CTCPSocket::Proxy_UpdateError()
{
    UpdateError();
    return m_nLastError;
}

// Without a callback the data is dropped and the thread carries on, as 0 is not the stop value -1.
int CTCPSocket::Deliver(const void* pData, int nLength)
{
    if (!m_pfnRecvData)
        return 0;
    return m_pfnRecvData(m_pRecvUser, const_cast<void*>(pData), static_cast<unsigned int>(nLength));
}

int CTCPSocket::Client_ReadProxyData(const char* pData, int nLength)
{
    // The socket goes away only in Disconnect, which is ending this thread.
    if (m_hSocket == INVALID_SOCKET)
        return -1;
    switch (Proxy_ClientReadData(m_hSocket, pData, nLength)) {
    case eProxyState_Pending:
        return 0;
    case eProxyState_Failed:
        // What the proxy sends after a refusal is not the peer's: nothing
        // more reaches the callback.
        m_nHandshakeError = WSAECONNREFUSED;
        SetState(eSocketState_Close);
        return -1;
    case eProxyState_Connected:
        break;
    }
    Release_WriteLogF("connect peer host success,set proxy process state: eSocketState_Connection\n");
    Proxy_GetPeerHost(m_dwTargetIP, m_dwTargetPort);
    // State 2 comes before the delivery below, so the callback already sees a connected socket
    // when it gets its first bytes.
    SetState(eSocketState_Connection);
    // Bytes the proxy module hands over at the end of the handshake go out as the first chunk;
    // left there, they would miss the callback.
    std::string peerData = Proxy_TakePeerData();
    if (peerData.empty())
        return 0;
    return Deliver(peerData.data(), static_cast<int>(peerData.size())) == -1 ? -1 : 0;
}

unsigned int __stdcall CTCPSocket::RecvThreadProc(void* pArg)
{
    CTCPSocket* pSocket = static_cast<CTCPSocket*>(pArg);
    char buffer[kRecvChunk];
    while (!pSocket->m_recvThread.IsEndThread()) {
        int n = pSocket->RecvData(buffer, sizeof(buffer));
        if (n == 0)
            continue;
        if (n == -1 || n == -2)
            break;
        if (n == -3) {
            Release_WriteLogF("socket wait.\n");
            Sleep(kNoBufferWaitMs);
            continue;
        }
        // The state is read afresh for each chunk, so the one after the proxy's final reply
        // already goes to the callback.
        int nResult = pSocket->GetState() == eSocketState_Proxy ? pSocket->Client_ReadProxyData(buffer, n)
                                                                : pSocket->Deliver(buffer, n);
        if (nResult == -1)
            break;
        Sleep(kPaceMs);
    }
    pSocket->EndReceiving();
    return 0;
}

void CTCPSocket::EndReceiving()
{
    // Read first, before the state change and the log can replace it.
    const int nError = WSAGetLastError();
    // A proxy that closes before its final reply has refused as surely as
    // one that says so.
    if (GetState() == eSocketState_Proxy && m_nHandshakeError == 0)
        m_nHandshakeError = WSAECONNRESET;
    SetState(eSocketState_Close);
    Release_WriteLogF("socket disconnect errorcode: %d\n", nError);
}
