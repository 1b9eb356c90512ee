#pragma once
// The pieces a secondary connection is built from: a frame codec layer
// (IBBNetLayer) and the receiver interface that the transport feeds.
#include "IMLib/NetCodec/FrameCodec.h"
#include "IMLib/NetParser/NetCommandManager.h"

#include <cstdint>

// Where a transport hands what it received: 0 to go on, -1 to end the
// connection. Runs on the socket's receive thread.
class IBBNetRecv {
public:
    virtual ~IBBNetRecv() = default;
    virtual int OnRecv(const void* pData, uint32_t nLen) = 0;
};

// One frame codec of a connection's chain. The base does nothing.
class IBBNetLayer {
public:
    virtual ~IBBNetLayer() = default;
    // One frame for the record; the frame stays valid until the next call.
    // 0 on failure, else the frame's length.
    virtual int Encode(const void* pData, uint32_t nLen, const uint8_t** ppFrame, uint32_t* pnFrame) { return 0; }
    // 0 to go on, -1 when the stream cannot go on.
    virtual int Decode(const void* pData, uint32_t nLen) { return 0; }
    // Parses what the layer has queued; UI thread.
    virtual void Dispatch() {}
    // Drops every byte and command the layer holds.
    virtual void Reset() {}
};

// The receive queue of a secondary connection.
class CWYNetCommandManager : public CNetCommandManager {
public:
    static constexpr uint32_t kQueueBytes = 0x100000;
    CWYNetCommandManager() : CNetCommandManager(kQueueBytes) {}
};

// The client's frame format, always RC5 under the fixed key. Received
// commands, the time probe included, wait in the layer's own queue; the
// main frame is told, as for the main connection, so the network pump
// parses them without waiting for the next idle moment.
class CWYClassicNetLayer : public IBBNetLayer, private IFrameSink {
public:
    CWYClassicNetLayer();
    ~CWYClassicNetLayer() override;

    int Encode(const void* pData, uint32_t nLen, const uint8_t** ppFrame, uint32_t* pnFrame) override;
    int Decode(const void* pData, uint32_t nLen) override;
    void Dispatch() override;
    void Reset() override;

    CWYNetCommandManager& GetQueue() { return m_queue; }

private:
    stFrameCipherSpec GetReceiveCipher() override;
    void OnCommand(const uint8_t* pCmd, uint32_t nLen) override;

    CFrameEncoder m_encoder;
    CFrameDecoder m_decoder;
    CWYNetCommandManager m_queue;
    bool m_bQueued = false;
};
