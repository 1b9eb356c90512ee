/*
 * Relays voice datagrams between the members of each port on one worker thread. Start binds the
 * sockets and launches Serve, which waits on all of them, hands each datagram to OnDatagram and
 * expires quiet members about once a second. One index ties a socket to its port and its member
 * list. While the worker runs, only it touches the member lists, so they need no lock; the room
 * table is shared with SetRooms and is read and written under m_roomMutex, and the counters are
 * atomic.
 */
#include "DemoServer/Kit/VoiceRelay.h"

#include <cstring>

namespace {
// A member unheard this long is gone (its engine pings every 500 ms).
const DWORD kMemberTimeoutMs = 10000;
// Bounds against a flood of joins, a port.
const size_t kMaxMembers = 1024;

// The port counts as well as the IP: on loopback the engines share one IP, so only the port tells
// them apart.
bool SameAddress(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}
} // namespace

bool CVoiceRelay::Start(const std::vector<uint16_t>& ports)
{
    // Ends an earlier run first, because the vectors below may change only while no worker reads
    // them.
    Stop();
    standin::StartWinsock();
    m_bStop = false;
    for (uint16_t wPort : ports) {
        auto s = std::make_unique<standin::CSocket>(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(wPort);
        int nLen = sizeof(addr);
        if (!s->IsValid() || bind(s->Get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
            getsockname(s->Get(), reinterpret_cast<sockaddr*>(&addr), &nLen) != 0) {
            m_sockets.clear();
            m_ports.clear();
            return false;
        }
        // Takes the port from getsockname, so a requested 0 is listed as the port the system
        // picked.
        m_ports.push_back(ntohs(addr.sin_port));
        m_sockets.push_back(std::move(s));
    }
    // One empty list for each socket, made before the worker starts because OnDatagram indexes
    // m_members by socket number.
    m_members.assign(m_sockets.size(), MemberList());
    return m_worker.Start([this] { Serve(); });
}

void CVoiceRelay::Stop()
{
    // The flag must be set before Join, or Serve would not leave its loop, and the sockets and
    // lists may be cleared only after it has ended. The room table and the other three counters
    // survive into the next Start.
    m_bStop = true;
    m_worker.Join();
    m_sockets.clear();
    m_ports.clear();
    m_members.clear();
    m_dwMembers = 0;
}

void CVoiceRelay::Serve()
{
    DWORD dwLastExpiry = GetTickCount();
    while (!m_bStop) {
        // select overwrites the set with the sockets that are ready, so it is rebuilt on each
        // turn.
        fd_set set;
        FD_ZERO(&set);
        for (const auto& s : m_sockets)
            FD_SET(s->Get(), &set);
        // The timeout lets the loop notice m_bStop and run the expiry even when no datagram
        // arrives.
        timeval tv = {0, standin::kPollMs * 1000};
        if (select(0, &set, nullptr, nullptr, &tv) < 0)
            return;
        for (size_t i = 0; i < m_sockets.size(); ++i) {
            if (!FD_ISSET(m_sockets[i]->Get(), &set))
                continue;
            // One spare byte lets a datagram just over the limit arrive with its true length;
            // anything longer makes recvfrom fail with WSAEMSGSIZE.
            uint8_t buffer[kVoiceMaxDatagram + 1];
            sockaddr_in from = {};
            int nFrom = sizeof(from);
            int n = recvfrom(m_sockets[i]->Get(), reinterpret_cast<char*>(buffer), sizeof(buffer), 0,
                             reinterpret_cast<sockaddr*>(&from), &nFrom);
            if (n < 0) {
                // Too long for any datagram of ours, or a port closed far away.
                if (WSAGetLastError() == WSAEMSGSIZE)
                    ++m_dwRefused;
                continue;
            }
            OnDatagram(i, from, buffer, static_cast<size_t>(n));
        }
        if (GetTickCount() - dwLastExpiry >= 1000) {
            dwLastExpiry = GetTickCount();
            Expire();
        }
    }
}

CVoiceRelay::stMember* CVoiceRelay::Find(MemberList& members, const sockaddr_in& from)
{
    for (stMember& m : members) {
        if (SameAddress(m.address, from))
            return &m;
    }
    return nullptr;
}

void CVoiceRelay::OnDatagram(size_t nPort, const sockaddr_in& from, const uint8_t* pData, size_t nLength)
{
    const stVoiceDatagram* pHead = VoiceDatagramCheck(pData, nLength);
    if (!pHead) {
        ++m_dwRefused;
        return;
    }
    MemberList& members = m_members[nPort];
    SOCKET s = m_sockets[nPort]->Get();
    // Looked up by address alone, and only among this port's members. The pointer goes stale once
    // the vector grows or shrinks, so each branch below stops using it after an erase and takes a
    // new one after push_back.
    stMember* pMember = Find(members, from);
    switch (pHead->byKind) {
    case VOICE_JOIN:
    // A ping joins just as a join does, so a member that expired is back with its next ping. The
    // seat is checked before anything is stored, so a refused address changes no entry.
    case VOICE_PING:
        if (!TakeSeat(from, pHead->qwUserID)) {
            ++m_dwRefused;
            return;
        }
        if (!pMember) {
            if (members.size() >= kMaxMembers) {
                ++m_dwRefused;
                return;
            }
            members.push_back({from, 0, 0, 0});
            pMember = &members.back();
            ++m_dwMembers;
        }
        // Runs for known members too: an address that joins again under another user or channel
        // changes its one entry instead of getting a second.
        pMember->qwUserID = pHead->qwUserID;
        pMember->qwChannelID = pHead->qwChannelID;
        pMember->dwHeard = GetTickCount();
        if (pHead->byKind == VOICE_PING) {
            stVoiceDatagram echo = *pHead;
            echo.byKind = VOICE_ECHO;
            // Counted first, as a frame is: the pinger may read the count at once.
            ++m_dwEchoed;
            sendto(s, reinterpret_cast<const char*>(&echo), sizeof(echo), 0, reinterpret_cast<const sockaddr*>(&from),
                   sizeof(from));
        }
        return;
    case VOICE_LEAVE:
        if (pMember) {
            members.erase(members.begin() + (pMember - members.data()));
            --m_dwMembers;
        }
        return;
    case VOICE_FRAME:
        // Only a member speaks, and only as himself into his own channel.
        if (!pMember || pMember->qwUserID != pHead->qwUserID || pMember->qwChannelID != pHead->qwChannelID) {
            ++m_dwRefused;
            return;
        }
        pMember->dwHeard = GetTickCount();
        // Sends the datagram on unchanged to the others on this port; the sender is skipped by the
        // identity of its entry, not by user id.
        for (const stMember& other : members) {
            if (&other == pMember || !Hears(other, *pHead))
                continue;
            // Counted first: whoever receives the frame may read the count at once.
            ++m_dwForwarded;
            sendto(s, reinterpret_cast<const char*>(pData), static_cast<int>(nLength), 0,
                   reinterpret_cast<const sockaddr*>(&other.address), sizeof(other.address));
        }
        return;
    default:
        // An echo is the relay's own answer, never a request.
        ++m_dwRefused;
        return;
    }
}

bool CVoiceRelay::TakeSeat(const sockaddr_in& from, uint64_t qwUserID)
{
    if (!Seated(qwUserID))
        return true;
    // Searches all ports, so a seat held on one port also bars other addresses on the rest. The
    // same address may hold it on several ports at once.
    for (const MemberList& members : m_members) {
        for (const stMember& holder : members) {
            if (holder.qwUserID == qwUserID && !SameAddress(holder.address, from))
                return false;
        }
    }
    return true;
}

bool CVoiceRelay::Seated(uint64_t qwUserID) const
{
    // The lock ends with this call, so TakeSeat does not hold it while it walks the member lists.
    std::lock_guard<std::mutex> guard(m_roomMutex);
    return m_bRooms && m_rooms.count(qwUserID) != 0;
}

void CVoiceRelay::SetRooms(const RoomTable& rooms)
{
    std::lock_guard<std::mutex> guard(m_roomMutex);
    m_bRooms = true;
    // Replaces the whole table: a user left out of the new one loses his seat, and an empty table
    // silences everyone.
    m_rooms = rooms;
}

bool CVoiceRelay::Hears(const stMember& listener, const stVoiceDatagram& frame) const
{
    if (listener.qwChannelID != frame.qwChannelID)
        return false;
    std::lock_guard<std::mutex> guard(m_roomMutex);
    // Until the first SetRooms the channel alone decides. After it both users need an entry with
    // equal rooms: a speaker in channel 5, sub-channel 0 does not reach a listener in channel 5,
    // sub-channel 3.
    if (!m_bRooms)
        return true;
    const auto speaker = m_rooms.find(frame.qwUserID);
    const auto hearer = m_rooms.find(listener.qwUserID);
    return speaker != m_rooms.end() && hearer != m_rooms.end() && speaker->second == hearer->second;
}

void CVoiceRelay::Expire()
{
    const DWORD dwNow = GetTickCount();
    for (MemberList& members : m_members) {
        // Walks backwards so that an erase shifts only entries already checked.
        for (size_t i = members.size(); i-- > 0;) {
            // The unsigned difference stays right when the tick count wraps: heard at 0xFFFFFF00
            // and now 0x100 gives 512 ms. Exactly 10000 ms still counts as present.
            if (dwNow - members[i].dwHeard > kMemberTimeoutMs) {
                members.erase(members.begin() + static_cast<ptrdiff_t>(i));
                --m_dwMembers;
            }
        }
    }
}
