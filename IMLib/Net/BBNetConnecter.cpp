/*
 * Wraps a TCP socket as the transport of a secondary connection. Outgoing calls pass to the
 * socket; incoming bytes come back through the static Client_ReadData, which finds the object by
 * its context pointer and forwards them to the receiver. SetNetParser therefore has to come before
 * Connect, or early data has nowhere to go.
 */
#include "IMLib/Net/BBNetConnecter.h"

#include "WySystem/Log.h"

CWYNetConnecter::CWYNetConnecter() : m_pSocket(new CTCPSocket(false))
{
    m_pSocket->SetRecvDataCallback(&CWYNetConnecter::Client_ReadData, this);
}

CWYNetConnecter::~CWYNetConnecter()
{
    if (m_pSocket) {
        // Disconnect comes first so that the receive thread has ended before the object it calls
        // into goes away.
        m_pSocket->Disconnect();
        m_pSocket->Close();
    }
}

bool CWYNetConnecter::Create(unsigned nPort)
{
    if (!m_pSocket) {
        appAssertReleaseReport("m_pSocket", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    return m_pSocket->Create(static_cast<unsigned short>(nPort));
}

bool CWYNetConnecter::Connect(const char* pszHost, int nPort)
{
    if (!m_pSocket) {
        appAssertReleaseReport("m_pSocket", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    return m_pSocket->Connect(pszHost, nPort, false);
}

int CWYNetConnecter::Send(const void* pData, int nLen)
{
    if (!m_pSocket) {
        appAssertReleaseReport("m_pSocket", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return 0;
    }
    return m_pSocket->Send(pData, nLen);
}

void CWYNetConnecter::Disconnect()
{
    if (!m_pSocket) {
        appAssertReleaseReport("m_pSocket", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    m_pSocket->Disconnect();
}

void CWYNetConnecter::SetNetParser(IBBNetRecv* pRecv)
{
    if (m_pNetRecv)
        appAssertReleaseReport("m_pNetRecv == NULL", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    // The new receiver takes over even when one was already set and the report was made.
    m_pNetRecv = pRecv;
}

int CWYNetConnecter::GetState()
{
    if (!m_pSocket)
        return STATE_NOT_CONNECTED;
    switch (m_pSocket->GetState()) {
    case net::CSocket::eSocketState_Connection:
        return STATE_CONNECTED;
    case net::CSocket::eSocketState_Close:
        return STATE_BROKEN;
    default:
        return STATE_NOT_CONNECTED;
    }
}

SOCKET CWYNetConnecter::GetHandle()
{
    return m_pSocket ? m_pSocket->GethSocket() : INVALID_SOCKET;
}

int CWYNetConnecter::Client_ReadData(void* pContext, void* pData, unsigned int nLen)
{
    CWYNetConnecter* pThis = static_cast<CWYNetConnecter*>(pContext);
    if (!pThis || !pThis->m_pNetRecv) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        // 0 lets the connection go on with these bytes dropped; the receiver's own -1 is what ends
        // it.
        return 0;
    }
    return pThis->m_pNetRecv->OnRecv(pData, nLen);
}
