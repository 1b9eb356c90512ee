#pragma once
// The voice relay of the tests and the demo server: UDP on 127.0.0.1 at the
// ports it is given, where voice engines join channels. Each voice frame
// goes to the channel's other members on the same port, pings are echoed,
// and every datagram is checked against its layout first; what does not fit
// is counted and dropped. Once its owner seats users in rooms (the engines
// all name channel 0, so the relay cannot tell rooms apart itself), a frame
// goes only to the members whose user sits in the sender's room, and a user
// in no room is heard by nobody. The seat of a user the owner seats belongs
// to the first address that joins as him: a join or ping naming him from
// another address is refused while that address is a member (until it
// leaves or goes quiet) and the owner seats him.
#include "Platform/Outside/P2PStandInKit.h"
#include "Platform/Outside/VoiceCore/VoiceWire.h"

#include <winsock2.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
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

    // A room of a channel: its id and the sub-channel (0 the hall).
    struct stRoom {
        uint64_t qwChannelID;
        uint16_t wSubChannelID;
        bool operator==(const stRoom& other) const
        {
            return qwChannelID == other.qwChannelID && wSubChannelID == other.wSubChannelID;
        }
    };
    typedef std::map<uint64_t, stRoom> RoomTable; // user id -> his room
    // Who sits where from now on, for every later frame; any thread.
    void SetRooms(const RoomTable& rooms);

    uint32_t Forwarded() const { return m_dwForwarded.load(); }
    uint32_t Echoed() const { return m_dwEchoed.load(); }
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
    // Whether the address may join as the user: he is not seated, or no
    // other address holds his seat.
    bool TakeSeat(const sockaddr_in& from, uint64_t qwUserID);
    // Seated by the owner in a room.
    bool Seated(uint64_t qwUserID) const;
    void Expire();
    // Whether the frame of one user reaches another.
    bool Hears(const stMember& listener, const stVoiceDatagram& frame) const;

    std::vector<std::unique_ptr<standin::CSocket>> m_sockets;
    std::vector<uint16_t> m_ports;
    std::vector<MemberList> m_members;
    mutable std::mutex m_roomMutex;
    bool m_bRooms = false;   // guarded by m_roomMutex
    RoomTable m_rooms;       // guarded by m_roomMutex
    std::atomic<bool> m_bStop{false};
    std::atomic<uint32_t> m_dwForwarded{0};
    std::atomic<uint32_t> m_dwEchoed{0};
    std::atomic<uint32_t> m_dwRefused{0};
    std::atomic<uint32_t> m_dwMembers{0};
    standin::CWorker m_worker;
};
