/*
 * Carries the main connection's traffic. Outgoing records go through the encoder to the TCP
 * socket; incoming chunks reach Client_ReadData, which feeds the decoder, and that calls back for
 * the cipher and with whole commands. OnCommand queues those commands, and the main frame is told
 * by message to parse them. The cipher modes, the keys and the DES rule are used by the sending
 * and the receiving thread, so after construction they are touched under m_cipherLock.
 */
#include "IMLib/Net/ClientSocket.h"

#include "IMLib/ClientApplication.h"
#include "IMLib/NetParser/NetCommandManager.h"
#include "IMLib/Protocol/TimerCmd.h"
#include "WySystem/Log.h"

#include <cstring>

CClientSocket::CClientSocket() : m_decoder(this)
{
    memcpy(m_rc5Key, protocol::kFrameRc5Key, sizeof(m_rc5Key));
    // The callback keeps this object's address as its context, so the object must stay where it is
    // until the receive thread has ended.
    m_socket.SetRecvDataCallback(CClientNetIOHelper::Client_ReadData, this);
}

CClientSocket::~CClientSocket()
{
    // The receive thread has to end before the members it uses, such as the decoder and the lock,
    // are destroyed.
    m_socket.Disconnect();
    m_socket.Close();
}

bool CClientSocket::Create(unsigned short nPort)
{
    return m_socket.Create(nPort);
}

// Leaves m_socket.Close to the destructor.
void CClientSocket::Close()
{
    Disconnect();
}

bool CClientSocket::Connect(const char* pszHost, int nPort)
{
    // A new connection starts with no bytes of the last one; no receive
    // thread runs unless a connection stands or is being proxied.
    const int nState = GetState();
    if (nState != net::CSocket::eSocketState_Connection && nState != net::CSocket::eSocketState_Proxy)
        m_decoder.Reset();
    return m_socket.Connect(pszHost, nPort, false);
}

void CClientSocket::SetProxy(int nType, const char* pszHost, int nPort, const char* pszUser, const char* pszPassword,
                             const char* pszDomain)
{
    m_socket.SetProxy(nType, pszHost, nPort, pszUser, pszPassword, pszDomain);
}

// Only the modes go back to RC5. Both keys stay as last set, so a changed RC5 key is still in
// force on the next connection.
void CClientSocket::Disconnect()
{
    SetSendMode(true);
    SetReceiveMode(true);
    m_socket.Disconnect();
    // Comes after the socket's Disconnect, when no receive thread can be inside Feed any more.
    m_decoder.Reset();
}

int CClientSocket::GetState() const
{
    return m_socket.GetState();
}

SOCKET CClientSocket::GetHandle()
{
    return m_socket.GethSocket();
}

int CClientSocket::Send(const void* pData, int nLength)
{
    return CClientNetIOHelper::Send(this, pData, nLength);
}

uint32_t CClientSocket::GetRemoteIP() const
{
    return m_socket.GetTargetIP();
}

uint32_t CClientSocket::GetRemotePort() const
{
    return m_socket.GetTargetPort();
}

void CClientSocket::SetAsync(bool bAsync)
{
    m_socket.SetAsync(bAsync);
}

int CClientSocket::GetError()
{
    return m_socket.GetError();
}

void CClientSocket::SetSendMode(bool bRc5)
{
    CSafeLock guard(&m_cipherLock);
    m_bSendRc5 = bRc5;
}

void CClientSocket::SetReceiveMode(bool bRc5)
{
    CSafeLock guard(&m_cipherLock);
    m_bReceiveRc5 = bRc5;
}

bool CClientSocket::IsSendRc5() const
{
    CSafeLock guard(&m_cipherLock);
    return m_bSendRc5;
}

bool CClientSocket::IsReceiveRc5() const
{
    CSafeLock guard(&m_cipherLock);
    return m_bReceiveRc5;
}

// Reads 16 bytes from pKey and copies them, so the caller's buffer may go afterwards.
void CClientSocket::SetRc5Key(const uint8_t* pKey)
{
    CSafeLock guard(&m_cipherLock);
    memcpy(m_rc5Key, pKey, sizeof(m_rc5Key));
}

// Reads 8 bytes. Setting the key does not switch either mode to DES; SetSendMode and
// SetReceiveMode do that.
void CClientSocket::SetSessionKey(const uint8_t* pKey)
{
    CSafeLock guard(&m_cipherLock);
    memcpy(m_sessionKey, pKey, sizeof(m_sessionKey));
}

void CClientSocket::SetDesSwitch(PFN_DES_SWITCH pfnSwitch)
{
    CSafeLock guard(&m_cipherLock);
    m_pfnDesSwitch = pfnSwitch;
}

// Called by the decoder. Mode and key are chosen under one hold of the lock, so a switch on
// another thread cannot fall between them.
stFrameCipherSpec CClientSocket::GetReceiveCipher()
{
    CSafeLock guard(&m_cipherLock);
    return m_bReceiveRc5 ? stFrameCipherSpec::Rc5(m_rc5Key) : stFrameCipherSpec::Des(m_sessionKey);
}

// Posting returns without waiting for the UI thread, which may be busy ending the receive thread
// in Disconnect. Without an application or a main frame the message is dropped.
void CClientSocket::PostToMainFrame(UINT uMsg)
{
    CClientApplication* pApp = CClientApplication::GetSingleton();
    if (pApp && pApp->GetMainFrame())
        PostMessageW(pApp->GetMainFrame(), uMsg, 0, 0);
}

void CClientSocket::OnCommand(const uint8_t* pCmd, uint32_t nLen)
{
    // The server's time probe is answered at once from the main frame,
    // without waiting in the queue behind other commands.
    if (nLen >= 2 && pCmd[0] == protocol::TIMER_CMD && pCmd[1] == protocol::TIMER_PARA_PROBE) {
        // The probe is neither queued nor shown to the DES rule, and it leaves m_bQueued alone, so
        // a chunk with nothing but a probe causes no WM_NET_COMMANDS.
        PostToMainFrame(WM_NET_TIME_PROBE);
        return;
    }
    if (!m_pQueue || !m_pQueue->PushCommand(pCmd, nLen)) {
        Release_WriteLogF("command %u/%u of %u bytes lost: no room in the receive queue\n", pCmd[0],
                          nLen > 1 ? pCmd[1] : 0u, nLen);
        return;
    }
    m_bQueued = true;
    // The receive mode changes here and not when the UI thread parses the command, because the
    // next frame may be deciphered before that. The rule runs with the cipher lock held, so it
    // should be brief. It can only switch to DES, not back.
    CSafeLock guard(&m_cipherLock);
    if (m_pfnDesSwitch && m_pfnDesSwitch(pCmd, nLen))
        m_bReceiveRc5 = false;
}

int CClientNetIOHelper::Send(CClientSocket* pSocket, const void* pData, int nLength)
{
    stFrameCipherSpec cipherSpec;
    {
        CSafeLock guard(&pSocket->m_cipherLock);
        cipherSpec = pSocket->m_bSendRc5 ? stFrameCipherSpec::Rc5(pSocket->m_rc5Key)
                                   : stFrameCipherSpec::Des(pSocket->m_sessionKey);
    }
    // A negative length is caught before the cast, which would turn -1 into 4294967295. A record
    // that cannot be encoded costs the whole connection, not just this send.
    if (nLength < 0 || !pSocket->m_encoder.Encode(pData, static_cast<uint32_t>(nLength), cipherSpec)) {
        pSocket->Disconnect();
        return 0;
    }
    return pSocket->m_socket.Send(pSocket->m_encoder.Data(), static_cast<int>(pSocket->m_encoder.Size()));
}

int CClientNetIOHelper::Client_ReadData(void* pContext, void* pChunk, unsigned int nLength)
{
    CClientSocket* pSocket = static_cast<CClientSocket*>(pContext);
    if (pSocket->m_bChunkLog)
        Release_WriteLogF("***********************%d\n", static_cast<int>(nLength));
    // Cleared for each chunk, so a chunk with three queued commands posts one WM_NET_COMMANDS, not
    // three. The handler must therefore empty the queue rather than take one command per message.
    pSocket->m_bQueued = false;
    const int nResult = pSocket->m_decoder.Feed(pChunk, nLength);
    // Commands taken before a frame that ends the connection are still parsed.
    if (pSocket->m_bQueued)
        CClientSocket::PostToMainFrame(WM_NET_COMMANDS);
    return nResult;
}
