#pragma once
// The secondary connections: one per server address and port, handed out
// as lightweight handles, and a worker that closes those left idle.
#include "IMLib/Net/NetClient.h"
#include "IMLib/Net/WYNetworkIO.h"
#include "WySystem/Lock.h"
#include "WySystem/ScopedHandle.h"
#include "WySystem/Singleton.h"
#include "WySystem/Thread.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

class IParserManager;

class CBBNetWorkIOManager : public Singleton<CBBNetWorkIOManager> {
    friend class Singleton<CBBNetWorkIOManager>;

public:
    // A connection idle for longer than this is closed.
    static constexpr uint32_t kIdleCloseMs = 10000;
    // The worker looks at the connections this often while one is open.
    static constexpr uint32_t kScanMs = 5000;

    // A handle on the connection of one key. It owns nothing; whoever asked
    // for it deletes it. Every operation finds the connection anew, so a
    // handle outliving the manager does no harm.
    class CSmartNetIO : public IWYNetworkIO {
    public:
        CSmartNetIO(uint32_t dwIP, uint16_t wPort) : m_dwIP(dwIP), m_wPort(wPort) {}

        void NetSendCommand(const stNullUserCmd* pCmd, int nLen) override;
        using IWYNetworkIO::NetSendCommand;
        void NetSendCommandToMe(const stNullUserCmd* pCmd, int nLen) override;
        using IWYNetworkIO::NetSendCommandToMe;
        // On success the worker starts watching for idleness.
        bool Connect() override;
        bool IsDisconnect() override;
        void Disconnect() override;
        // The application's pump dispatches every connection itself.
        void DispatchReceived() override {}
        uint32_t GetPreUseTime() override;

        uint32_t GetIP() const { return m_dwIP; }
        uint16_t GetPort() const { return m_wPort; }

    private:
        CNetClient* Find() const;

        uint32_t m_dwIP;
        uint16_t m_wPort;
    };

    ~CBBNetWorkIOManager() override;

    // The first call keeps the dispatcher; later calls do nothing.
    void Init(IParserManager* pMgr);
    // dwIP in network byte order. Makes the key's connection when missing.
    CSmartNetIO* GetNetIO(uint32_t dwIP, uint16_t wPort);
    // The connection of a key, or null. The connection lives as long as the
    // manager.
    CNetClient* FindNetClient(uint32_t dwIP, uint16_t wPort);
    // DispatchReceived of every connection, in key order; UI thread.
    void DispatchAll();

protected:
    CBBNetWorkIOManager();

private:
    typedef std::pair<uint32_t, uint32_t> Key;

    static unsigned int __stdcall WorkerProc(void* pArg);
    void Work();
    // Closes the idle ones; true when one is still open.
    bool CloseIdle();
    void Wake();

    int m_nInitialised = 0;
    IParserManager* m_pParserManager = nullptr;
    zLock m_tableLock;
    std::map<Key, std::unique_ptr<CNetClient>> m_table;
    CThread m_thread;
    CKernelHandle m_hWakeEvent;
    // Cuts the worker's rest short at shut-down.
    CKernelHandle m_hStopEvent;
};
