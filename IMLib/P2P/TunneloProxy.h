#pragma once
// Direct connections between two clients, through the outside library
// Tunnelo bound at run time: one-to-one voice talks run over them. The
// proxy starts the engine for the logged-on user on first use, keeps the
// notify object of each connection the voice side asks for, routes the
// engine's events to it, and relays the engine's signalling to the peer
// through the server (channel 2 of 11/9).
#include "IMLib/P2P/SignalingRelay.h"
#include "Platform/Outside/Tunnelo/Tunnelo.h"
#include "WySystem/DllBase.h"
#include "WySystem/Lock.h"
#include "WySystem/Singleton.h"

#include <cstdint>
#include <map>
#include <string>

class IP2PHost;

class TunneloProxy : public IICEEngineEvent, public Singleton<TunneloProxy> {
public:
    class CConnectionHandle;

    // The voice side's end of one connection. Called on the engine's
    // threads; after ReleaseP2PConnection returns no call is running.
    class TunneloProxyNotify {
    public:
        // The connection is open (a handle the notify keeps and deletes), or
        // it could not be opened (null).
        virtual void OnConnected(CConnectionHandle* pHandle) = 0;
        virtual void OnReceive(const char* pData, int nLen) = 0;
        virtual void OnClosed() = 0;

    protected:
        ~TunneloProxyNotify() = default;
    };

    // Sends over one open connection, while the proxy's engine runs.
    class CConnectionHandle {
    public:
        CConnectionHandle(uint32_t dwConnID, TunneloProxy* pProxy) : m_dwConnID(dwConnID), m_pProxy(pProxy) {}
        uint32_t GetConnectionID() const { return m_dwConnID; }
        bool Send(const char* pData, int nLen) { return m_pProxy->SendData(m_dwConnID, pData, nLen); }

    private:
        uint32_t m_dwConnID;
        TunneloProxy* m_pProxy;
    };

    class CzICEEngineDll : public CDllBase {
    public:
        bool Load(const wchar_t* pszFileName) override;
        PFN_CreateICEEngine m_pCreateICEEngine = nullptr;
    };

    // Binds "Tunnelo.dll" (or another file, for tests) on first use.
    TunneloProxy();
    explicit TunneloProxy(const wchar_t* pszLibrary);
    ~TunneloProxy() override;
    TunneloProxy(const TunneloProxy&) = delete;
    TunneloProxy& operator=(const TunneloProxy&) = delete;

    // Before any other call; the host outlives the proxy.
    void SetHost(IP2PHost* pHost);

    // Loads and starts the engine once; a missing library shows its
    // message box once and leaves the proxy without an engine.
    void EnsureInit();
    // A new connection to the peer (decimal id); its id, or 0.
    uint32_t RegisterP2PConnection(const char* pszPeer, TunneloProxyNotify* pNotify);
    // The answering side: the id the peer sent. The engine is not called.
    void WaitingForP2PConnection(uint32_t dwConnID, TunneloProxyNotify* pNotify);
    void StartP2PConnection(uint32_t dwConnID, bool bDirect);
    void ReleaseP2PConnection(uint32_t dwConnID);
    // A peer's signalling text from 11/9 on channel 2.
    void PushSignal(const char* pszText, uint32_t nLen);
    bool SendData(uint32_t dwConnID, const char* pData, int nLen);

    bool IsInitialised() const { return m_bInitialised; }
    IICEEngine* GetEngine() const { return m_pIceEngineInstance; }

    void ProcessXmppIqs(const char* pszText, int nLen) { m_relay.ProcessXmppIqs(pszText, nLen); }
    void TransformAdapterIq(const std::string& stanza, bool bSelfClosing) { m_relay.TransformAdapterIq(stanza, bSelfClosing); }

    // The engine's events.
    int OnSignal(const char* pszText, int nLen) override;
    int OnEngineState(uint32_t dwState) override { return 0; }
    int OnConnectionReady(uint32_t dwConnID) override;
    int OnConnectionCount(uint32_t dwCount) override { return 0; }
    int OnConnectionFailed(uint32_t dwConnID, uint32_t dwReason) override;
    int OnData(uint32_t dwConnID, const char* pData, int nLen) override;
    int OnConnectionClosed(uint32_t dwConnID, uint32_t dwReason) override;

private:
    bool IsReady() const { return m_bInitialised && m_pIceEngineInstance; }
    TunneloProxyNotify* FindNotify(uint32_t dwConnID);

    bool m_bInitialised = false;
    CzICEEngineDll m_dll;
    IICEEngine* m_pIceEngineInstance = nullptr;
    // Read by the engine's threads, changed on the UI thread.
    std::map<uint32_t, TunneloProxyNotify*> m_proxyNotifyMap;
    zLock m_mapLock;
    std::wstring m_strLibrary;
    CSignalingRelay m_relay;
    IP2PHost* m_pHost = nullptr;
};
