#pragma once
// One TCP connection of the demo's servers in the client's frame format:
// the socket it owns, its codec state in both directions and the records
// received and not yet handled. Used by one server thread only.
#include "IMLib/NetCodec/FrameCodec.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

struct stDemoLink : IFrameSink {
    explicit stDemoLink(uintptr_t s) : sock(s), decoder(this) {}
    ~stDemoLink() override;
    stDemoLink(const stDemoLink&) = delete;
    stDemoLink& operator=(const stDemoLink&) = delete;

    stFrameCipherSpec GetReceiveCipher() override { return receiveSpec; }
    void OnCommand(const uint8_t* pCmd, uint32_t nLen) override;

    // Reads what the socket holds and hands each whole record to the
    // handler, until the link closes: false when the peer closed, or when
    // it sent what the codec refuses (bRefused then set), or the link closed.
    bool Serve(const std::function<void(const std::string&)>& onRecord, bool& bRefused);
    // One record as a frame under the send cipher, sent whole; a failed
    // send closes the link.
    void Send(const std::string& record);

    uintptr_t sock;
    CFrameDecoder decoder;
    CFrameEncoder encoder;
    stFrameCipherSpec receiveSpec = stFrameCipherSpec::Rc5();
    stFrameCipherSpec sendSpec = stFrameCipherSpec::Rc5();
    std::deque<std::string> inbox;
    bool bClosed = false;
};

// The next connection of the listener with TCP_NODELAY set, or the invalid
// socket when none came or the server already watches nMax connections.
uintptr_t AcceptDemoLink(uintptr_t listener, size_t nWatched, size_t nMax);
