#pragma once
#include "WySystem/WySystemDef.h"

#include <winsock2.h>

// Starts Winsock 2.0 for the process: 1 when it runs and offers at least
// version 2, else 0. Called once at start-up, before any socket exists.
WYSYSTEM_API int NetInit();
// Ends what NetInit started; called once at shut-down.
WYSYSTEM_API void NetUnInit();

namespace net {

// A dotted IPv4 text or a host name (first address the resolver gives) as an
// address in network byte order; 0xFFFFFFFF when it cannot be resolved.
WYSYSTEM_API uint32_t AddressToIP(const char* pszHost);

// Sends all n bytes on a connected socket and returns how many went out.
// A failed send is logged with its Winsock error; WSAEINPROGRESS is retried
// a bounded number of times after waiting for the socket to become writable,
// every other error (WSAEMSGSIZE included, which never clears on a stream)
// ends the loop. After a short count the Winsock error is the failing one.
WYSYSTEM_API int SendAll(SOCKET s, const char* pData, int nLength);

// Tests replace the system send to play errors the loopback never gives;
// null goes back to the system's.
typedef int(WSAAPI* SendFunction)(SOCKET s, const char* pData, int nLength, int nFlags);
WYSYSTEM_API void SetSendFunction(SendFunction pfnSend);

} // namespace net
