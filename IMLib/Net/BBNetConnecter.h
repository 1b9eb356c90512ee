#pragma once
// The transport of a secondary connection.
#include "IMLib/Net/BBNetLayer.h"
#include "WySystem/TCPSocket.h"

#include <winsock2.h>

#include <memory>

class IBBNetConnecter {
public:
    enum { STATE_NOT_CONNECTED = 0, STATE_CONNECTED = 1, STATE_BROKEN = 2 };

    virtual ~IBBNetConnecter() = default;
    virtual bool Create(unsigned nPort) { return false; }
    virtual bool Connect(const char* pszHost, int nPort) { return false; }
    virtual int Send(const void* pData, int nLen) { return 0; }
    // Ends the receive thread before it returns; never call it from there.
    virtual void Disconnect() {}
    virtual void SetNetParser(IBBNetRecv* pRecv) {}
    virtual int GetState() { return STATE_NOT_CONNECTED; }
    virtual SOCKET GetHandle() { return INVALID_SOCKET; }
};

// A WySystem TCP socket with a blocking connect.
class CWYNetConnecter : public IBBNetConnecter {
public:
    CWYNetConnecter();
    ~CWYNetConnecter() override;

    bool Create(unsigned nPort) override;
    bool Connect(const char* pszHost, int nPort) override;
    int Send(const void* pData, int nLen) override;
    void Disconnect() override;
    void SetNetParser(IBBNetRecv* pRecv) override;
    int GetState() override;
    SOCKET GetHandle() override;

    // The socket's receive callback.
    static int Client_ReadData(void* pContext, void* pData, unsigned int nLen);

private:
    std::unique_ptr<CTCPSocket> m_pSocket;
    IBBNetRecv* m_pNetRecv = nullptr;
};
