#pragma once
// A listening TCP socket on 127.0.0.1, as every test server needs one.
// Winsock must be started by the caller.
#include <cstdint>

// Listens on the port (0: one the system picks) and gives the port bound;
// INVALID_SOCKET as a uintptr_t when the port cannot be had.
uintptr_t ListenOnLoopback(uint16_t wPort, uint16_t& wBound, int nBacklog = 4);
