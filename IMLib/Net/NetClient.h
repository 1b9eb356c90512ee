#pragma once
// One secondary connection: a chain of frame codecs joined to a transport
// (CBBNetIO), under the network interface of every connection (CNetClient).
#include "IMLib/Net/BBNetConnecter.h"
#include "IMLib/Net/BBNetLayer.h"
#include "IMLib/Net/WYNetworkIO.h"
#include "WySystem/Lock.h"

#include <atomic>
#include <list>
#include <memory>
#include <vector>

class IParserManager;

// Connect, send, disconnect and the state query take the lock and may come
// from any thread. OnRecv runs on the socket's receive thread without it: it
// touches only the last codec's receive side and the last-use time.
class CBBNetIO : public IBBNetRecv {
public:
    CBBNetIO();
    ~CBBNetIO() override;
    CBBNetIO(const CBBNetIO&) = delete;
    CBBNetIO& operator=(const CBBNetIO&) = delete;

    // Takes the layer; sending uses the first, receiving the last.
    void AddLayer(IBBNetLayer* pLayer);
    // Takes the transport; there is at most one.
    void SetConnecter(IBBNetConnecter* pConnecter);

    bool Connect(const char* pszHost, int nPort);
    // What the transport's Send returned; 0 when nothing was sent. To me:
    // the frame goes into the own receive path instead.
    int SendData(const void* pData, uint32_t nLen, bool bToMe);
    void Disconnect();
    int GetState();
    void Dispatch();

    int OnRecv(const void* pData, uint32_t nLen) override;

    uint32_t GetPreUseTime() const { return m_dwPreUseTime; }

private:
    void Touch();

    std::vector<std::unique_ptr<IBBNetLayer>> m_layers;
    std::unique_ptr<IBBNetConnecter> m_pNetConnecter;
    zLock m_lock;
    std::atomic<uint32_t> m_dwPreUseTime;
};

class CNetClient : public IWYNetworkIO {
public:
    // dwIP in network byte order.
    CNetClient(uint32_t dwIP, uint16_t wPort, IParserManager* pParsers);
    ~CNetClient() override;

    // Records with a time field of 0 get the server time; others keep theirs.
    void NetSendCommand(const stNullUserCmd* pCmd, int nLen) override;
    using IWYNetworkIO::NetSendCommand;
    void NetSendCommandToMe(const stNullUserCmd* pCmd, int nLen) override;
    using IWYNetworkIO::NetSendCommandToMe;
    // True at once while connected; otherwise a fresh blocking connect.
    bool Connect() override;
    bool IsDisconnect() override;
    void Disconnect() override;
    void DispatchReceived() override;
    uint32_t GetPreUseTime() override { return m_io.GetPreUseTime(); }

    uint32_t GetIP() const { return m_dwIP; }
    uint16_t GetPort() const { return m_wPort; }

private:
    bool Stamp(const stNullUserCmd* pCmd, int nLen, std::vector<uint8_t>& out);

    uint32_t m_dwIP;
    uint16_t m_wPort;
    CBBNetIO m_io;
};
