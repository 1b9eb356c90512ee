#pragma once
// One TCP connection of the demo's servers in the client's frame format:
// the socket it owns, its codec state in both directions, the records
// received and not yet handled, and the bytes sent and not yet taken by the
// socket. Sending never blocks: a link whose peer stops reading fills its
// own queue, and past its bound it is closed, so no other client waits for
// it. Used by one server thread only.
#include "IMLib/NetCodec/FrameCodec.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct stDemoLink : IFrameSink {
    // What a link may hold unsent before it is dropped: far more than any
    // answer the main connection carries.
    static constexpr size_t kDefaultMaxQueued = 4u << 20;
    // A connection that has not logged on this long after it came is closed.
    static constexpr uint32_t kLogonDeadlineMs = 30000;

    explicit stDemoLink(uintptr_t s, size_t nMaxQueued = kDefaultMaxQueued);
    ~stDemoLink() override;
    stDemoLink(const stDemoLink&) = delete;
    stDemoLink& operator=(const stDemoLink&) = delete;

    stFrameCipherSpec GetReceiveCipher() override { return receiveSpec; }
    void OnCommand(const uint8_t* pCmd, uint32_t nLen) override;

    // Reads what the socket holds and hands each whole record to the
    // handler, until the link closes: false when the peer closed, or when
    // it sent what the codec refuses (bRefused then set), or the link closed.
    bool Serve(const std::function<void(const std::string&)>& onRecord, bool& bRefused);
    // One record as a frame under the send cipher, written as far as the
    // socket takes it now and queued for the rest; a failed write, or a
    // queue past its bound (bOverflowed then set), closes the link.
    void Send(const std::string& record);
    // Writes what the queue holds as far as the socket takes it.
    void Flush();
    bool HasQueued() const { return nOutSent < out.size(); }
    // Not logged on (dwUser still 0) kLogonDeadlineMs after it came.
    bool LateForLogon(uint32_t dwNow) const { return !dwUser && dwNow - dwAccepted >= kLogonDeadlineMs; }

    uintptr_t sock;
    CFrameDecoder decoder;
    CFrameEncoder encoder;
    stFrameCipherSpec receiveSpec = stFrameCipherSpec::Rc5();
    stFrameCipherSpec sendSpec = stFrameCipherSpec::Rc5();
    std::deque<std::string> inbox;
    std::string out;        // encoded frames, from nOutSent on not yet written
    size_t nOutSent = 0;
    size_t nMaxQueued;
    uint32_t dwAccepted;    // DemoClockNow() when the link came
    uint32_t dwUser = 0;    // who logged on over it, once one did
    bool bOverflowed = false;
    bool bClosed = false;
};

// Milliseconds of the demo's servers: the system's tick, or what a test
// drives through SetDemoClockSource (null goes back to the tick).
uint32_t DemoClockNow();
void SetDemoClockSource(uint32_t (*pfnNow)());

// The next connection of the listener, non-blocking with TCP_NODELAY set,
// or the invalid socket when none came or the server already watches nMax
// connections.
uintptr_t AcceptDemoLink(uintptr_t listener, size_t nWatched, size_t nMax = 1024);

// What one wait on a server's sockets found: for each listener whether a
// connection waits, for each link whether reading it now gives bytes or
// its end.
struct stDemoReady {
    std::vector<bool> listeners;
    std::vector<bool> links;
};

// Waits up to nWaitMs for the listeners and the links together, and writes
// each link's queue as far as its socket takes it.
stDemoReady PollDemoLinks(const std::vector<uintptr_t>& listeners, const std::vector<stDemoLink*>& links, int nWaitMs);
