#include "WySystem/Socket.h"

namespace {
// The queue is kept for the owner's use; nothing in the library fills it.
const uint32_t kQueueSize = 8192;
} // namespace

namespace net {

CSocket::CSocket()
    : m_hSocket(INVALID_SOCKET), m_nSendBufferSize(-1), m_nRecvBufferSize(-1), m_dwTargetIP(0xFFFFFFFF),
      m_dwTargetPort(0xFFFFFFFF), m_pfnRecvData(nullptr), m_pRecvUser(nullptr), m_queue(kQueueSize),
      m_nState(eSocketState_Create)
{
}

CSocket::~CSocket() = default;

bool CSocket::Accept(CSocket&, sockaddr*, int*)
{
    return false;
}

bool CSocket::Listen(int)
{
    return false;
}

} // namespace net
