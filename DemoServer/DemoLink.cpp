/*
 * Carries framed records over non-blocking sockets for a server that runs on one thread.
 * PollDemoLinks waits on the listeners and links together and writes out what is queued;
 * AcceptDemoLink prepares a new socket; Serve reads a ready link, whose decoder hands records to
 * OnCommand, and passes them from the inbox to the caller. Send encodes a record into the queue
 * and tries to write it at once. A failed write marks the link closed, and its owner then has to
 * remove it.
 */
#include "DemoServer/DemoLink.h"

#include <winsock2.h>

namespace {
const int kSendBufferBytes = 256 * 1024;

uint32_t TickNow() { return GetTickCount(); }
uint32_t (*g_pfnNow)() = TickNow;
} // namespace

uint32_t DemoClockNow() { return g_pfnNow(); }

void SetDemoClockSource(uint32_t (*pfnNow)()) { g_pfnNow = pfnNow ? pfnNow : TickNow; }

stDemoLink::stDemoLink(uintptr_t s, size_t nMax) : sock(s), decoder(this), nMaxQueued(nMax), dwAccepted(DemoClockNow())
{
}

stDemoLink::~stDemoLink()
{
    if (sock != static_cast<uintptr_t>(INVALID_SOCKET))
        closesocket(static_cast<SOCKET>(sock));
}

void stDemoLink::OnCommand(const uint8_t* pCmd, uint32_t nLen)
{
    // Copied, because the record is handled after Feed has returned.
    inbox.emplace_back(reinterpret_cast<const char*>(pCmd), nLen);
}

bool stDemoLink::Serve(const std::function<void(const std::string&)>& onRecord, bool& bRefused)
{
    bRefused = false;
    // A whole chunk of a picture fits at once.
    char buffer[65536];
    const int n = recv(static_cast<SOCKET>(sock), buffer, sizeof(buffer), 0);
    // Nothing to read just now is no end of the connection.
    if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK)
        return !bClosed;
    if (n <= 0)
        return false;
    // Records decoded from this read ahead of the refused frame stay in the inbox unhandled.
    if (decoder.Feed(buffer, static_cast<uint32_t>(n)) != 0) {
        bRefused = true;
        return false;
    }
    // A handler may close this link, so the flag is checked before each record and the rest is
    // left.
    while (!inbox.empty() && !bClosed) {
        const std::string record = inbox.front();
        inbox.pop_front();
        onRecord(record);
    }
    return !bClosed;
}

void stDemoLink::Send(const std::string& record)
{
    if (bClosed || !encoder.Encode(record.data(), static_cast<uint32_t>(record.size()), sendSpec))
        return;
    // The bound counts unsent bytes and the new frame: at 4194304, a link with 4194000 waiting
    // still takes 300 bytes, while 305 close it.
    if (out.size() - nOutSent + encoder.Size() > nMaxQueued) {
        bOverflowed = true;
        bClosed = true;
        return;
    }
    out.append(reinterpret_cast<const char*>(encoder.Data()), encoder.Size());
    Flush();
}

void stDemoLink::Flush()
{
    while (!bClosed && HasQueued()) {
        const int n = send(static_cast<SOCKET>(sock), out.data() + nOutSent, static_cast<int>(out.size() - nOutSent), 0);
        if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK)
            break;
        if (n <= 0) {
            bClosed = true;
            return;
        }
        nOutSent += static_cast<size_t>(n);
    }
    // The written head goes once it is most of the buffer, not at every write.
    if (nOutSent == out.size()) {
        out.clear();
        nOutSent = 0;
    } else if (nOutSent > out.size() / 2) {
        // With 100 of 150 bytes written, 100 exceeds 75 and the head is cut off; at 60 written it
        // would stay.
        out.erase(0, nOutSent);
        nOutSent = 0;
    }
}

uintptr_t AcceptDemoLink(uintptr_t listener, size_t nWatched, size_t nMax)
{
    SOCKET s = accept(static_cast<SOCKET>(listener), nullptr, nullptr);
    if (s == INVALID_SOCKET)
        return static_cast<uintptr_t>(INVALID_SOCKET);
    u_long nNonBlocking = 1;
    // The connection is accepted before the limit is checked: left waiting, it would keep the
    // listener readable and end each poll at once.
    if (nWatched >= nMax || ioctlsocket(s, FIONBIO, &nNonBlocking) != 0) {
        closesocket(s);
        return static_cast<uintptr_t>(INVALID_SOCKET);
    }
    BOOL bNoDelay = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&bNoDelay), sizeof(bNoDelay));
    // What a peer does not read waits in the link's own queue, where its
    // bound holds, not in a system buffer that grows to megabytes.
    int nSendBuffer = kSendBufferBytes;
    setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&nSendBuffer), sizeof(nSendBuffer));
    return static_cast<uintptr_t>(s);
}

stDemoReady PollDemoLinks(const std::vector<uintptr_t>& listeners, const std::vector<stDemoLink*>& links, int nWaitMs)
{
    std::vector<WSAPOLLFD> fds;
    fds.reserve(listeners.size() + links.size());
    for (uintptr_t s : listeners)
        fds.push_back({static_cast<SOCKET>(s), POLLRDNORM, 0});
    for (const stDemoLink* pLink : links)
        fds.push_back({static_cast<SOCKET>(pLink->sock), static_cast<SHORT>(POLLRDNORM | (pLink->HasQueued() ? POLLWRNORM : 0)), 0});
    stDemoReady ready;
    ready.listeners.assign(listeners.size(), false);
    ready.links.assign(links.size(), false);
    // A timeout and a failed poll look alike to the caller: nothing is ready.
    if (WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), nWaitMs) <= 0)
        return ready;
    for (size_t i = 0; i < listeners.size(); ++i)
        ready.listeners[i] = (fds[i].revents & POLLRDNORM) != 0;
    for (size_t i = 0; i < links.size(); ++i) {
        // The links follow the listeners in fds: with three listeners, link 0 is entry 3.
        const SHORT revents = fds[listeners.size() + i].revents;
        if (revents & POLLWRNORM)
            links[i]->Flush();
        // An error or a hang-up shows when the link is read.
        ready.links[i] = (revents & (POLLRDNORM | POLLHUP | POLLERR | POLLNVAL)) != 0;
    }
    return ready;
}
