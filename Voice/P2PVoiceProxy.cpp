/*
 * Carries packets between one peer-to-peer connection and the talk's voice object: incoming bytes
 * go straight into the object, outgoing ones through a sender that OnConnected hands over, kept in
 * an atomic pointer.
 */
#include "Voice/P2PVoiceProxy.h"

#include "Platform/Outside/iceclientlib/ICEClient.h"
#include "WySystem/Log.h"

CP2PVoiceProxy::~CP2PVoiceProxy()
{
    delete m_sender.load();
}

void CP2PVoiceProxy::OnConnected(TunneloProxy::CConnectionHandle* pSender)
{
    if (pSender)
        delete m_sender.exchange(pSender);
}

void CP2PVoiceProxy::OnReceive(const char* pData, int nLen)
{
    if (m_pVoice)
        m_pVoice->ReceiveCapsule(pData, nLen);
}

void CP2PVoiceProxy::ICEConnectionRun()
{
    if (!m_handle || m_sender.load())
        appAssertReleaseReport("m_handle && m_sender == NULL", __PRETTY_FUNCTION__, "Voice/P2PVoiceProxy", __LINE__);
    if (TunneloProxy* pService = Service())
        pService->StartP2PConnection(m_handle, true);
}

void CP2PVoiceProxy::ReleaseConnection()
{
    if (m_bReleased)
        return;
    m_bReleased = true;
    TunneloProxy* pService = Service();
    if (pService && m_handle)
        pService->ReleaseP2PConnection(m_handle);
}

void CP2PVoiceProxy::Release()
{
    // The connection is ended first, so that no notify call can still be using the sender or the
    // proxy when the delete frees them.
    ReleaseConnection();
    delete this;
}

bool CP2PVoiceProxy::Send(const char* pData, int nLen)
{
    TunneloProxy::CConnectionHandle* pSender = m_sender.load();
    if (!pSender || !pSender->GetConnectionID())
        return false;
    return pSender->Send(pData, nLen);
}
