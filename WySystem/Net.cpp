/*
 * Starts and ends Winsock, resolves IPv4 hosts and sends whole buffers over a stream socket.
 * SendAll sends through SendOnce, which uses the system call or a replacement set beforehand, and
 * waits in WaitWritable before it retries. NetInit has to succeed before the socket and resolver
 * calls can work.
 */
#include "WySystem/Net.h"

#include "WySystem/Log.h"

#include <ws2tcpip.h>

#include <cstring>

namespace {
// Retries of WSAEINPROGRESS in one SendAll, each after up to kRetryWaitMs of
// waiting for room: a blocking socket that stays busy this long is broken.
const int kSendRetries = 20;
const long kRetryWaitMs = 100;

net::SendFunction g_pfnSend = nullptr;

int SendOnce(SOCKET s, const char* pData, int nLength)
{
    return g_pfnSend ? g_pfnSend(s, pData, nLength, 0) : send(s, pData, nLength, 0);
}

void WaitWritable(SOCKET s)
{
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(s, &writable);
    // The wait is given in microseconds: 100 * 1000 is 100 ms. The result of select is not needed,
    // as the next send shows whether there was room.
    timeval wait = {0, kRetryWaitMs * 1000};
    select(0, nullptr, &writable, nullptr, &wait);
}
} // namespace

int NetInit()
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0)
        return 0;
    return LOBYTE(data.wHighVersion) >= 2 ? 1 : 0;
}

void NetUnInit()
{
    WSACleanup();
}

namespace net {

uint32_t AddressToIP(const char* pszHost)
{
    if (!pszHost || !*pszHost)
        return INADDR_NONE;
    // Dotted text in any of the forms inet_addr knows (decimal, octal, hex).
    uint32_t dwDotted = inet_addr(pszHost);
    if (dwDotted != INADDR_NONE)
        return dwDotted;
    addrinfo hints = {};
    // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* pFound = nullptr;
    if (getaddrinfo(pszHost, nullptr, &hints, &pFound) != 0 || !pFound)
        return INADDR_NONE;
    uint32_t dwAddress = reinterpret_cast<sockaddr_in*>(pFound->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(pFound);
    return dwAddress;
}

int SendAll(SOCKET s, const char* pData, int nLength)
{
    int nSent = 0;
    int nRetries = 0;
    while (nSent < nLength) {
        int n = SendOnce(s, pData + nSent, nLength - nSent);
        if (n != SOCKET_ERROR) {
            nSent += n;
            // Progress resets the count, so the limit applies to failures in a row: 20 are retried
            // and the twenty-first ends the loop.
            nRetries = 0;
            continue;
        }
        int nError = WSAGetLastError();
        Release_WriteLogF("socket send error. dwLastError:%u\n", static_cast<unsigned>(nError));
        if (nError != WSAEINPROGRESS || ++nRetries > kSendRetries) {
            // Writing the log can change the thread's last error, so the failing one is put back
            // for the caller to read.
            WSASetLastError(nError);
            break;
        }
        WaitWritable(s);
    }
    return nSent;
}

void SetSendFunction(SendFunction pfnSend)
{
    g_pfnSend = pfnSend;
}

} // namespace net
