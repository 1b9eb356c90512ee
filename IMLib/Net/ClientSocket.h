#pragma once
// The main connection's socket with its frame codec. Both directions start
// under RC5 with the fixed key; the logon switches them to DES under the
// session key of the gateway and every disconnect switches them back.
#include "IMLib/NetCodec/FrameCodec.h"
#include "WySystem/Lock.h"
#include "WySystem/TCPSocket.h"

#include <atomic>
#include <cstdint>

class CNetCommandManager;

// Messages the receive thread posts to the client application's main frame.
const UINT WM_NET_COMMANDS = WM_USER + 100;
const UINT WM_NET_TIME_PROBE = WM_USER + 101;

// Tells, on the receive thread, whether a command just received makes the
// server encipher what follows with DES.
typedef bool (*PFN_DES_SWITCH)(const uint8_t* pCmd, uint32_t nLen);

class CClientSocket : private IFrameSink {
    friend class CClientNetIOHelper;

public:
    CClientSocket();
    ~CClientSocket() override;
    CClientSocket(const CClientSocket&) = delete;
    CClientSocket& operator=(const CClientSocket&) = delete;

    bool Create(unsigned short nPort);
    void Close();
    bool Connect(const char* pszHost, int nPort);
    void SetProxy(int nType, const char* pszHost, int nPort, const char* pszUser, const char* pszPassword,
                  const char* pszDomain);
    // Both modes back to RC5, the socket closed and its receive thread ended,
    // bytes not yet taken as frames dropped. UI thread only.
    void Disconnect();
    int GetState() const;
    SOCKET GetHandle();
    // One frame of the record; what the socket's Send returns (0 on failure).
    int Send(const void* pData, int nLength);
    uint32_t GetRemoteIP() const;
    uint32_t GetRemotePort() const;
    void SetAsync(bool bAsync);
    int GetError();

    // Cipher state, shared with the receive thread under one lock.
    void SetSendMode(bool bRc5);
    void SetReceiveMode(bool bRc5);
    bool IsSendRc5() const;
    bool IsReceiveRc5() const;
    void SetRc5Key(const uint8_t* pKey);
    void SetSessionKey(const uint8_t* pKey);
    // With a rule, the frames after a command it names are deciphered with
    // DES at once, even when they came in the same chunk.
    void SetDesSwitch(PFN_DES_SWITCH pfnSwitch);

    // Where whole commands go (not owned).
    void SetReceiveQueue(CNetCommandManager* pQueue) { m_pQueue = pQueue; }
    // Logs the length of every chunk while the logon runs.
    void SetChunkLog(bool bOn) { m_bChunkLog = bOn; }

private:
    stFrameCipherSpec GetReceiveCipher() override;
    void OnCommand(const uint8_t* pCmd, uint32_t nLen) override;
    static void PostToMainFrame(UINT uMsg);

    mutable zLock m_cipherLock;
    bool m_bReceiveRc5 = true;
    bool m_bSendRc5 = true;
    uint8_t m_rc5Key[16];
    uint8_t m_sessionKey[8] = {};
    PFN_DES_SWITCH m_pfnDesSwitch = nullptr;

    CTCPSocket m_socket;
    CNetCommandManager* m_pQueue = nullptr;
    std::atomic<bool> m_bChunkLog{false};
    bool m_bQueued = false;
    CFrameDecoder m_decoder;
    CFrameEncoder m_encoder;
};

// The frame writer and reader of the main connection.
class CClientNetIOHelper {
public:
    static int Send(CClientSocket* pSocket, const void* pData, int nLength);
    // The receive callback: 0 to go on, -1 to end the receive thread.
    static int Client_ReadData(void* pContext, void* pChunk, unsigned int nLength);
};
