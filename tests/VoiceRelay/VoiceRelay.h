#pragma once
// The voice relay of the tests and the demo server: UDP on 127.0.0.1 at the
// ports it is given, where voice engines join channels. Each voice frame
// goes to the channel's other members on the same port, pings are echoed,
// and every datagram is checked against its layout first; what does not fit
// is counted and dropped.
#include "Platform/Outside/P2PStandInKit.h"
#include "Platform/Outside/VoiceCore/VoiceWire.h"

#include <winsock2.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CVoiceRelay {
public:
    CVoiceRelay() = default;
    ~CVoiceRelay() { Stop(); }
    CVoiceRelay(const CVoiceRelay&) = delete;
    CVoiceRelay& operator=(const CVoiceRelay&) = delete;

    // Binds every port (0: one the system picks) and starts serving; false
    // when a port cannot be bound.
    bool Start(const std::vector<uint16_t>& ports);
    void Stop();
    // The ports bound, in the order given.
    const std::vector<uint16_t>& Ports() const { return m_ports; }

    uint32_t Forwarded() const { return m_dwForwarded.load(); }
    uint32_t Refused() const { return m_dwRefused.load(); }
    uint32_t Members() const { return m_dwMembers.load(); }

private:
    struct stMember {
        sockaddr_in address;
        uint64_t qwUserID;
        uint64_t qwChannelID;
        DWORD dwHeard;
    };
    // The members of one port.
    typedef std::vector<stMember> MemberList;

    void Serve();
    void OnDatagram(size_t nPort, const sockaddr_in& from, const uint8_t* pData, size_t nLength);
    stMember* Find(MemberList& members, const sockaddr_in& from);
    void Expire();

    std::vector<std::unique_ptr<standin::CSocket>> m_sockets;
    std::vector<uint16_t> m_ports;
    std::vector<MemberList> m_members;
    std::atomic<bool> m_bStop{false};
    std::atomic<uint32_t> m_dwForwarded{0};
    std::atomic<uint32_t> m_dwRefused{0};
    std::atomic<uint32_t> m_dwMembers{0};
    standin::CWorker m_worker;
};
