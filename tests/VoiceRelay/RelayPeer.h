#pragma once
// A member of the voice relay seen from a plain socket of 127.0.0.1: it
// sends datagrams of any kind and length and reads what the relay sends it.
#include "Platform/Outside/P2PStandInKit.h"
#include "Platform/Outside/VoiceCore/VoiceWire.h"

#include <winsock2.h>

#include <cstring>
#include <vector>

class CRelayPeer {
public:
    explicit CRelayPeer(uint16_t wRelayPort) : m_s(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP))
    {
        sockaddr_in local = {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_s.Get(), reinterpret_cast<sockaddr*>(&local), sizeof(local));
        m_relay = local;
        m_relay.sin_port = htons(wRelayPort);
    }
    void Send(const void* p, size_t n)
    {
        sendto(m_s.Get(), static_cast<const char*>(p), static_cast<int>(n), 0, reinterpret_cast<sockaddr*>(&m_relay),
               sizeof(m_relay));
    }
    void Send(uint8_t byKind, uint64_t qwChannel, uint64_t qwUser, size_t nLength = 0)
    {
        std::vector<uint8_t> bytes(nLength ? nLength : (byKind == VOICE_FRAME ? kVoiceMaxDatagram : sizeof(stVoiceDatagram)));
        stVoiceDatagram head = {byKind, byKind == VOICE_FRAME ? kVoiceCodecMuLaw : uint8_t(0), 0, 77, qwChannel, qwUser};
        memcpy(bytes.data(), &head, bytes.size() < sizeof(head) ? bytes.size() : sizeof(head));
        Send(bytes.data(), bytes.size());
    }
    // The next datagram within the guard; its length, or -1.
    int Receive(std::vector<uint8_t>& out, int nMs = 5000)
    {
        out.assign(kVoiceMaxDatagram + 64, 0);
        if (standin::WaitSocket(m_s.Get(), false, nMs) <= 0)
            return -1;
        int n = recv(m_s.Get(), reinterpret_cast<char*>(out.data()), static_cast<int>(out.size()), 0);
        return n;
    }

private:
    standin::CSocket m_s;
    sockaddr_in m_relay;
};
