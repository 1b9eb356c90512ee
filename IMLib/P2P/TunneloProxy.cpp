/*
 * Loads a peer-to-peer engine from a DLL on first use and passes its events to the notify object
 * registered for each connection ID. Registering or waiting for a connection runs EnsureInit and
 * enters the notify in m_proxyNotifyMap; the engine's callbacks then look it up there through
 * FindNotify. Signalling text leaves the engine through OnSignal and enters it through PushSignal.
 * Callers and callbacks share the map under m_mapLock, which is not held during calls to the
 * engine or to a notify.
 */
#include "IMLib/P2P/TunneloProxy.h"

#include "IMLib/P2P/P2PHost.h"
#include "WySystem/Log.h"

#include <cstdio>
#include <cstring>

bool TunneloProxy::CzICEEngineDll::Load(const wchar_t* pszFileName)
{
    // Cleared first so that a failed load cannot leave a function pointer from an earlier one.
    m_pCreateICEEngine = nullptr;
    if (!LoadModule(pszFileName))
        return false;
    return Resolve(m_pCreateICEEngine, "CreateICEEngine");
}

TunneloProxy::TunneloProxy() : TunneloProxy(L"Tunnelo.dll") {}

TunneloProxy::TunneloProxy(const wchar_t* pszLibrary) : m_strLibrary(pszLibrary), m_relay(2) {}

TunneloProxy::~TunneloProxy()
{
    // The engine's code lives in the DLL, so Release may only be called while that is loaded. It
    // runs before the map lock is taken because the engine's callbacks take the same lock in
    // FindNotify.
    if (m_pIceEngineInstance && m_dll.IsLoaded())
        m_pIceEngineInstance->Release();
    m_pIceEngineInstance = nullptr;
    CSafeLock guard(&m_mapLock);
    m_proxyNotifyMap.clear();
}

// Has to come before the first RegisterP2PConnection or WaitingForP2PConnection: EnsureInit runs
// its body once and needs the host then for the own ID.
void TunneloProxy::SetHost(IP2PHost* pHost)
{
    m_pHost = pHost;
    m_relay.SetHost(pHost);
}

void TunneloProxy::EnsureInit()
{
    if (m_bInitialised)
        return;
    // Tried once: a missing library leaves talks unavailable after one box.
    m_bInitialised = true;
    if (!m_dll.Load(m_strLibrary.c_str()))
        appMessageBox(L"Tunnelo_d.dll载入失败！P2P功能将无法使用", L"错误！", MB_OK);
    // After a failed load the pointer is null, no engine is made, and the check below ends the
    // set-up.
    if (m_dll.m_pCreateICEEngine)
        m_pIceEngineInstance = m_dll.m_pCreateICEEngine();
    if (!m_pIceEngineInstance) {
        appAssertReleaseReport("m_pIceEngineInstance", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    uint32_t dwOwnID = 0;
    if (!m_pHost || !m_pHost->GetMainCharID(dwOwnID)) {
        appAssertReleaseReport("pMainChar", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    char szOwnID[32] = {};
    snprintf(szOwnID, sizeof(szOwnID), "%u", dwOwnID);
    m_pIceEngineInstance->Init(szOwnID, this);
}

// Returns the ID the engine gave the connection, or 0 on failure, in which case pNotify is not
// entered in the map.
uint32_t TunneloProxy::RegisterP2PConnection(const char* pszPeer, TunneloProxyNotify* pNotify)
{
    EnsureInit();
    if (!IsReady()) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return 0;
    }
    uint32_t dwConnID = 0;
    if (m_pIceEngineInstance->RegisterConnection(pszPeer, &dwConnID) != IICEEngine::ICEENGINE_OK) {
        appAssertReleaseReport("ret == IICEEngine::ICEENGINE_OK", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return 0;
    }
    CSafeLock guard(&m_mapLock);
    if (m_proxyNotifyMap.count(dwConnID))
        appAssertReleaseReport("it == m_proxyNotifyMap.end()", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    m_proxyNotifyMap[dwConnID] = pNotify;
    return dwConnID;
}

// For a connection whose ID the caller already has: it only enters the notify under that ID and
// asks the engine for no new connection.
void TunneloProxy::WaitingForP2PConnection(uint32_t dwConnID, TunneloProxyNotify* pNotify)
{
    EnsureInit();
    if (!m_bInitialised) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    CSafeLock guard(&m_mapLock);
    if (m_proxyNotifyMap.count(dwConnID))
        appAssertReleaseReport("it == m_proxyNotifyMap.end()", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    m_proxyNotifyMap[dwConnID] = pNotify;
}

void TunneloProxy::StartP2PConnection(uint32_t dwConnID, bool bDirect)
{
    if (!IsReady()) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    m_pIceEngineInstance->StartConnection(dwConnID, IICEEngine::START_DIRECT);
}

void TunneloProxy::ReleaseP2PConnection(uint32_t dwConnID)
{
    if (!IsReady()) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    {
        CSafeLock guard(&m_mapLock);
        // Erasing first keeps later events from finding the notify, and makes a second release of
        // the same ID return before it reaches the engine. An event that has already fetched the
        // pointer may still be using it, so the notify has to stay alive until this method
        // returns.
        if (!m_proxyNotifyMap.erase(dwConnID))
            return;
    }
    // Outside the lock: the engine waits for the connection's thread, which
    // may be delivering an event that looks the map up.
    m_pIceEngineInstance->ReleaseConnection(dwConnID);
}

void TunneloProxy::PushSignal(const char* pszText, uint32_t nLen)
{
    if (!IsReady()) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    m_pIceEngineInstance->PushSignal(pszText, static_cast<int>(nLen));
}

bool TunneloProxy::SendData(uint32_t dwConnID, const char* pData, int nLen)
{
    return IsReady() && m_pIceEngineInstance->SendData(dwConnID, pData, nLen) == IICEEngine::ICEENGINE_OK;
}

// The lock covers only the lookup, so the notify is called without it. Null means the ID was never
// entered or has been released, and the callbacks then drop the event.
TunneloProxy::TunneloProxyNotify* TunneloProxy::FindNotify(uint32_t dwConnID)
{
    CSafeLock guard(&m_mapLock);
    auto it = m_proxyNotifyMap.find(dwConnID);
    return it == m_proxyNotifyMap.end() ? nullptr : it->second;
}

int TunneloProxy::OnSignal(const char* pszText, int nLen)
{
    ProcessXmppIqs(pszText, nLen);
    return 0;
}

int TunneloProxy::OnConnectionReady(uint32_t dwConnID)
{
    // The handle is neither kept nor deleted here, so it passes to the notify.
    if (TunneloProxyNotify* pNotify = FindNotify(dwConnID))
        pNotify->OnConnected(new CConnectionHandle(dwConnID, this));
    return 0;
}

int TunneloProxy::OnConnectionFailed(uint32_t dwConnID, uint32_t dwReason)
{
    // A null handle is how the notify learns of the failure; the reason is not passed on. The map
    // entry stays until ReleaseP2PConnection removes it.
    if (TunneloProxyNotify* pNotify = FindNotify(dwConnID))
        pNotify->OnConnected(nullptr);
    return 0;
}

int TunneloProxy::OnData(uint32_t dwConnID, const char* pData, int nLen)
{
    if (TunneloProxyNotify* pNotify = FindNotify(dwConnID))
        pNotify->OnReceive(pData, nLen);
    return 0;
}

int TunneloProxy::OnConnectionClosed(uint32_t dwConnID, uint32_t dwReason)
{
    // The entry stays in the map here too, so the owner still has to call ReleaseP2PConnection
    // after OnClosed.
    if (TunneloProxyNotify* pNotify = FindNotify(dwConnID))
        pNotify->OnClosed();
    return 0;
}
