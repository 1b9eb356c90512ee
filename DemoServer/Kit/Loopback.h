#pragma once
// A listening TCP socket on 127.0.0.1, as every test server needs one.
// Winsock must be started by the caller.
#include <cstdint>

// Listens on the port (0: one the system picks) and gives the port bound;
// INVALID_SOCKET as a uintptr_t when the port cannot be had.
uintptr_t ListenOnLoopback(uint16_t wPort, uint16_t& wBound, int nBacklog = 4);

// Winsock started and one listening socket on 127.0.0.1, for a server of a
// single port; Close (or the end of the object) closes the socket and
// ends Winsock again.
class CLoopbackPort {
public:
    CLoopbackPort() = default;
    CLoopbackPort(const CLoopbackPort&) = delete;
    CLoopbackPort& operator=(const CLoopbackPort&) = delete;
    ~CLoopbackPort() { Close(); }

    // False when Winsock or the port cannot be had.
    bool Open(uint16_t wPort, int nBacklog);
    void Close();
    uintptr_t Socket() const { return m_socket; }
    uint16_t Port() const { return m_wPort; }

private:
    uintptr_t m_socket = ~static_cast<uintptr_t>(0);
    uint16_t m_wPort = 0;
    bool m_bWinsock = false;
};
