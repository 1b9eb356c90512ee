#pragma once
// The peer-to-peer connection library Tunnelo as the client binds it by
// name: the export "CreateICEEngine" makes one engine, which opens direct
// connections between two clients and carries data over them. The engines
// find each other through "<iq" stanzas that the client relays through its
// server.
//
// The engine calls the event interface on threads of its own, never while
// holding a lock of its own. Every event of one connection comes from that
// connection's thread, and once ReleaseConnection returns no event of that
// connection is running or will come.
//
// Interfaces keep this slot order and have no virtual destructors.
#include <cstdint>

struct IICEEngineEvent {
    // Slot 0: carry a signalling text to the peer named in its stanzas.
    virtual int OnSignal(const char* pszText, int nLen) = 0;
    // Slot 1: the engine's own state (1 started).
    virtual int OnEngineState(uint32_t dwState) = 0;
    // Slot 2: the connection is open.
    virtual int OnConnectionReady(uint32_t dwConnID) = 0;
    // Slot 3: the number of open connections.
    virtual int OnConnectionCount(uint32_t dwCount) = 0;
    // Slot 4: the connection could not be opened (reason 1: no route).
    virtual int OnConnectionFailed(uint32_t dwConnID, uint32_t dwReason) = 0;
    // Slot 5: bytes from the peer, valid during the call.
    virtual int OnData(uint32_t dwConnID, const char* pData, int nLen) = 0;
    // Slot 6: the connection ended (reason 0: the peer closed it, 1: error).
    virtual int OnConnectionClosed(uint32_t dwConnID, uint32_t dwReason) = 0;
};

struct IICEEngine {
    enum Result {
        ICEENGINE_OK = 0,
        ICEENGINE_NOT_STARTED = 1,
        ICEENGINE_BAD_ARGUMENT = 2,
        ICEENGINE_NO_CONNECTION = 3,
    };
    // Mode of StartConnection: open directly, over the local network.
    enum { START_DIRECT = 3 };
    // The largest block of data SendData takes.
    enum { MAX_DATA = 65536 };

    virtual uint32_t GetVersion() = 0;
    virtual int Init(const char* pszUserID, IICEEngineEvent* pEvent) = 0;
    // A new connection to the peer; its id is the same on both sides.
    virtual int RegisterConnection(const char* pszPeer, uint32_t* pdwConnID) = 0;
    // Opens a registered connection; the peer's engine joins it from the
    // signalling.
    virtual int StartConnection(uint32_t dwConnID, int nMode) = 0;
    virtual void PushSignal(const char* pszText, int nLen) = 0;
    virtual int SendData(uint32_t dwConnID, const char* pData, int nLen) = 0;
    virtual void ReleaseConnection(uint32_t dwConnID) = 0;
    // Ends every connection, waits for the engine's threads (while serving
    // messages sent to the calling thread) and frees the engine.
    virtual void Release() = 0;
};

typedef IICEEngine* (*PFN_CreateICEEngine)();
// Stand-in only: how often the engine's slot was called, for tests.
typedef uint32_t (*PFN_StandInCallCount)(IICEEngine* pEngine, int nSlot);
