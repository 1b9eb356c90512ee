#pragma once
// One peer-to-peer connection of a one-to-one voice talk joined to the
// talk's voice object: what arrives goes into the object, and the talk's
// packets leave through the connection's sender once it is open. The
// connection service calls the notify operations from its own threads;
// the proxy is made, started and released on the UI thread.
#include "IMLib/P2P/TunneloProxy.h"

#include <atomic>
#include <cstdint>

class ICEClient;

class CP2PVoiceProxy final : public TunneloProxy::TunneloProxyNotify {
public:
    // The service the connection is registered with; null for the
    // process's own, looked up at each use, since it may be gone before a
    // proxy is released.
    CP2PVoiceProxy(TunneloProxy* pService, uint32_t dwHandle) : m_handle(dwHandle), m_pService(pService) {}
    CP2PVoiceProxy(const CP2PVoiceProxy&) = delete;
    CP2PVoiceProxy& operator=(const CP2PVoiceProxy&) = delete;

    void OnConnected(TunneloProxy::CConnectionHandle* pSender) override;
    void OnReceive(const char* pData, int nLen) override;
    void OnClosed() override {}

    // The caller's side opens the registered connection.
    void ICEConnectionRun();
    // Ends the connection: once this returns no notify call is running or
    // will come. Release does it too; a talk calls it before its voice
    // object goes.
    void ReleaseConnection();
    // Ends the connection and deletes the sender and the proxy.
    void Release();

    // Sends one packet when the connection is open; false otherwise.
    bool Send(const char* pData, int nLen);

    uint32_t m_handle;
    // Set before the connection is started or waited for.
    ICEClient* m_pVoice = nullptr;

private:
    ~CP2PVoiceProxy();
    TunneloProxy* Service() const { return m_pService ? m_pService : TunneloProxy::GetSingleton(); }

    std::atomic<TunneloProxy::CConnectionHandle*> m_sender{nullptr};
    TunneloProxy* m_pService;
    bool m_bReleased = false;
};
