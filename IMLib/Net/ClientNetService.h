#pragma once
// The main connection: the one TCP connection through which the client logs
// on and then talks to its gateway. It owns the socket and its codec, the
// cipher keys, the servers to try and the receive queue that the UI thread
// drains. Everything here runs on the UI thread except the frame reader.
#include "IMLib/Net/ClientSocket.h"
#include "IMLib/Net/WYNetworkIO.h"
#include "WySystem/Singleton.h"

#include <memory>
#include <string>
#include <vector>

class CNetCommandManager;

enum enAsyncConnectStep { ASYNC_CONNECT_PENDING = 0, ASYNC_CONNECT_FAILED = 1, ASYNC_CONNECT_DONE = 2 };

// Empties the list, then appends every non-empty piece between ':'.
void SplitAddressList(std::vector<std::string>& list, const std::string& text);
// Empties the list, then appends every run of decimal digits.
void SplitPortList(std::vector<int>& list, const std::string& text);

class CClientNetService : public IWYNetworkIO, public Singleton<CClientNetService> {
    friend class Singleton<CClientNetService>;

public:
    static const uint32_t kReceiveQueueBytes = 0x200000;

    ~CClientNetService() override;

    // The first call makes the receive queue; always true.
    bool Init();

    // Stamps the time field with the server time and sends one frame.
    void NetSendCommand(const stNullUserCmd* pCmd, int nLen) override;
    using IWYNetworkIO::NetSendCommand;
    // Pushes the record, unchanged, into the own receive queue.
    void NetSendCommandToMe(const stNullUserCmd* pCmd, int nLen) override;
    using IWYNetworkIO::NetSendCommandToMe;
    bool Connect() override;
    enAsyncConnectStep TryAsyncConnect();
    bool IsDisconnect() override;
    void Disconnect() override;
    // The application's network pump drains this connection's queue.
    void DispatchReceived() override {}
    uint32_t GetPreUseTime() override { return 0; }

    CClientSocket& GetSocket() { return m_socket; }
    CNetCommandManager* GetReceiveQueue() { return m_pQueue.get(); }

    void SetAddressList(const std::vector<std::string>& addresses, const std::vector<int>& ports);
    const std::vector<std::string>& GetAddressList() const { return m_addresses; }
    const std::vector<int>& GetPortList() const { return m_ports; }

    // The DES key of the current gateway logon (8 bytes).
    void SetSessionKey(const uint8_t* pKey);
    const std::vector<uint8_t>& GetSessionKey() const { return m_sessionKey; }
    const std::vector<uint8_t>& GetRc5Key() const { return m_rc5Key; }
    // Both directions at once, as the logon switches them.
    void SetCipherModes(bool bRc5);

    // True while an asynchronous connect is being polled.
    bool m_bAsync = false;

protected:
    CClientNetService();

private:
    int PortOf(size_t nAddress) const;

    CClientSocket m_socket;
    std::vector<uint8_t> m_rc5Key;
    std::vector<uint8_t> m_sessionKey;
    std::unique_ptr<CNetCommandManager> m_pQueue;
    bool m_bInitialised = false;
    std::vector<std::string> m_addresses;
    std::vector<int> m_ports;
    std::vector<uint8_t> m_stamped;
};
