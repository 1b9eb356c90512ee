/*
 * Keeps a table of secondary connections keyed by address and port, and hands out handles that
 * look their connection up again when used. The first GetNetIO starts a worker thread, which
 * sleeps until a handle's Connect succeeds and then scans for idle connections until none is open.
 * The lock covers only the table; connections are used outside it, which works because entries
 * stay until the destructor has joined the worker. Init must come before the first GetNetIO, since
 * a connection takes the parser manager when it is made.
 */
#include "IMLib/Net/BBNetWorkIOManager.h"

#include "IMLib/Net/NetClock.h"
#include "WySystem/Log.h"

#include <vector>

// The wake event resets itself, so one signal allows one scan; the stop event is manual-reset and
// stays set once signalled.
CBBNetWorkIOManager::CBBNetWorkIOManager()
    : m_hWakeEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_hStopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

CBBNetWorkIOManager::~CBBNetWorkIOManager()
{
    // The end flag goes up before the events, because Work tests it right after waking. The join
    // must precede clearing the table: CloseIdle holds plain pointers to the connections without
    // the lock.
    m_thread.EndThread();
    SetEvent(m_hStopEvent.Get());
    SetEvent(m_hWakeEvent.Get());
    m_thread.WaitEndThread();
    CSafeLock guard(&m_tableLock);
    m_table.clear();
}

void CBBNetWorkIOManager::Init(IParserManager* pMgr)
{
    if (!pMgr)
        appAssertReleaseReport("pMgr", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    if (m_nInitialised)
        return;
    m_pParserManager = pMgr;
    m_nInitialised = 1;
}

CBBNetWorkIOManager::CSmartNetIO* CBBNetWorkIOManager::GetNetIO(uint32_t dwIP, uint16_t wPort)
{
    CSafeLock guard(&m_tableLock);
    // The worker comes with the first connection: a session that opens
    // none keeps no thread (and its stack) for it.
    if (!m_thread.IsThreadStart())
        m_thread.BeginThread(&CBBNetWorkIOManager::WorkerProc, 0, this, CThread::ThreadInit_Run);
    std::unique_ptr<CNetClient>& pClient = m_table[Key(dwIP, wPort)];
    if (!pClient)
        pClient.reset(new CNetClient(dwIP, wPort, m_pParserManager));
    // A second call for the same key makes another handle on the same connection.
    return new CSmartNetIO(dwIP, wPort);
}

CNetClient* CBBNetWorkIOManager::FindNetClient(uint32_t dwIP, uint16_t wPort)
{
    CSafeLock guard(&m_tableLock);
    std::map<Key, std::unique_ptr<CNetClient>>::iterator it = m_table.find(Key(dwIP, wPort));
    return it == m_table.end() ? nullptr : it->second.get();
}

void CBBNetWorkIOManager::DispatchAll()
{
    std::vector<CNetClient*> clients;
    {
        CSafeLock guard(&m_tableLock);
        for (std::pair<const Key, std::unique_ptr<CNetClient>>& entry : m_table)
            clients.push_back(entry.second.get());
    }
    // Parsing runs with the lock released, on a copy of the list; a connection added meanwhile
    // waits for the next round.
    for (CNetClient* pClient : clients)
        pClient->DispatchReceived();
}

void CBBNetWorkIOManager::Wake()
{
    SetEvent(m_hWakeEvent.Get());
}

unsigned int __stdcall CBBNetWorkIOManager::WorkerProc(void* pArg)
{
    static_cast<CBBNetWorkIOManager*>(pArg)->Work();
    return 0;
}

void CBBNetWorkIOManager::Work()
{
    for (;;) {
        WaitForSingleObject(m_hWakeEvent.Get(), INFINITE);
        if (m_thread.IsEndThread())
            return;
        // Setting the event again while something is open makes the next pass skip the sleep,
        // leaving only the kScanMs rest between scans.
        if (CloseIdle())
            Wake();
        if (WaitForNetTime(m_hStopEvent.Get(), kScanMs) != NET_WAIT_TIMEOUT)
            return;
    }
}

bool CBBNetWorkIOManager::CloseIdle()
{
    // Connections leave the table only with the manager, so they are used
    // outside the lock.
    std::vector<CNetClient*> clients;
    {
        CSafeLock guard(&m_tableLock);
        for (std::pair<const Key, std::unique_ptr<CNetClient>>& entry : m_table)
            clients.push_back(entry.second.get());
    }
    bool bOpen = false;
    for (CNetClient* pClient : clients) {
        // Exactly 10000 ms of idleness stays open. With a scan about every 5 s, closing comes
        // roughly 10 to 15 s after the last use.
        if (NetNowMs() - pClient->GetPreUseTime() > kIdleCloseMs)
            pClient->Disconnect();
        if (!pClient->IsDisconnect())
            bOpen = true;
    }
    return bOpen;
}

namespace {
CBBNetWorkIOManager* Manager()
{
    CBBNetWorkIOManager* pMgr = CBBNetWorkIOManager::GetSingleton();
    if (!pMgr)
        appAssertReleaseReport("pNetWorkMgr", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    return pMgr;
}
} // namespace

CNetClient* CBBNetWorkIOManager::CSmartNetIO::Find() const
{
    CBBNetWorkIOManager* pMgr = Manager();
    return pMgr ? pMgr->FindNetClient(m_dwIP, m_wPort) : nullptr;
}

void CBBNetWorkIOManager::CSmartNetIO::NetSendCommand(const stNullUserCmd* pCmd, int nLen)
{
    if (CNetClient* pClient = Find())
        pClient->NetSendCommand(pCmd, nLen);
}

void CBBNetWorkIOManager::CSmartNetIO::NetSendCommandToMe(const stNullUserCmd* pCmd, int nLen)
{
    if (CNetClient* pClient = Find())
        pClient->NetSendCommandToMe(pCmd, nLen);
}

bool CBBNetWorkIOManager::CSmartNetIO::Connect()
{
    CNetClient* pClient = Find();
    if (!pClient || !pClient->Connect())
        return false;
    // The worker may be asleep because nothing was open; without this signal the new connection
    // could stay idle unwatched.
    Manager()->Wake();
    return true;
}

bool CBBNetWorkIOManager::CSmartNetIO::IsDisconnect()
{
    CNetClient* pClient = Find();
    return pClient ? pClient->IsDisconnect() : true;
}

void CBBNetWorkIOManager::CSmartNetIO::Disconnect()
{
    if (CNetClient* pClient = Find())
        pClient->Disconnect();
}

uint32_t CBBNetWorkIOManager::CSmartNetIO::GetPreUseTime()
{
    CNetClient* pClient = Find();
    if (!pClient) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return 0;
    }
    return pClient->GetPreUseTime();
}
