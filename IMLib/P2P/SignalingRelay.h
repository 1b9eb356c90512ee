#pragma once
// Carries a peer-to-peer library's signalling to the peer through the
// server: each "<iq" stanza of the text gets a from attribute naming the
// own user and goes out as 11/9 to the user of its to attribute; a query
// (type="get") is answered with 11/10 instead. Records reach the main
// connection through the main frame (FrameSendQueue), so this may run on
// any thread.
#include <cstdint>
#include <string>

class IP2PHost;

// The product's chat domain in the relayed from attributes.
extern const char kP2PChatDomain[];

// Whether a received signalling text speaks only for its sender, the peer
// id the server put in the 11/9 head: every "<iq" stanza's first tag
// carries a from attribute, and every from attribute of the text, in
// either quotes, names that id before its "@". The peer writes the text,
// so a from naming anyone else is a forgery. An empty text passes.
bool IsSignalFromPeer(const char* pszText, size_t nLen, uint32_t dwPeerID);

class CSignalingRelay {
public:
    explicit CSignalingRelay(uint8_t byChannel) : m_byChannel(byChannel) {}

    void SetHost(IP2PHost* pHost) { m_pHost = pHost; }

    // Texts of kMaxSignalText bytes or more are refused whole.
    void ProcessXmppIqs(const char* pszText, int nLen);
    void TransformAdapterIq(const std::string& stanza, bool bSelfClosing);

private:
    void Send(const void* pRecord, size_t nLen);

    uint8_t m_byChannel;
    IP2PHost* m_pHost = nullptr;
};
