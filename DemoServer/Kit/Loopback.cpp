/*
 * Opens a loopback TCP listener in one chain of calls and pairs it with Winsock's start and end,
 * so that a failure at any step leaves nothing for the caller to close but what Close handles.
 */
#include "DemoServer/Kit/Loopback.h"

#include <winsock2.h>

uintptr_t ListenOnLoopback(uint16_t wPort, uint16_t& wBound, int nBacklog)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return static_cast<uintptr_t>(INVALID_SOCKET);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(wPort);
    int nAddr = sizeof(addr);
    // getsockname replaces the requested port in addr with the real one, which matters when wPort
    // is 0.
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(s, nBacklog) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &nAddr) != 0) {
        closesocket(s);
        return static_cast<uintptr_t>(INVALID_SOCKET);
    }
    wBound = ntohs(addr.sin_port);
    return static_cast<uintptr_t>(s);
}

bool CLoopbackPort::Open(uint16_t wPort, int nBacklog)
{
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
        return false;
    // Set before listening, so that Close balances WSAStartup even when the port fails.
    m_bWinsock = true;
    m_socket = ListenOnLoopback(wPort, m_wPort, nBacklog);
    return m_socket != static_cast<uintptr_t>(INVALID_SOCKET);
}

void CLoopbackPort::Close()
{
    if (m_socket != static_cast<uintptr_t>(INVALID_SOCKET))
        closesocket(static_cast<SOCKET>(m_socket));
    m_socket = static_cast<uintptr_t>(INVALID_SOCKET);
    if (m_bWinsock)
        WSACleanup();
    m_bWinsock = false;
}
