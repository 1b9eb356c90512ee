#include "DemoServer/DemoLink.h"

#include <winsock2.h>

stDemoLink::~stDemoLink()
{
    if (sock != static_cast<uintptr_t>(INVALID_SOCKET))
        closesocket(static_cast<SOCKET>(sock));
}

void stDemoLink::OnCommand(const uint8_t* pCmd, uint32_t nLen)
{
    inbox.emplace_back(reinterpret_cast<const char*>(pCmd), nLen);
}

bool stDemoLink::Serve(const std::function<void(const std::string&)>& onRecord, bool& bRefused)
{
    bRefused = false;
    // A whole chunk of a picture fits at once.
    char buffer[65536];
    const int n = recv(static_cast<SOCKET>(sock), buffer, sizeof(buffer), 0);
    if (n <= 0)
        return false;
    if (decoder.Feed(buffer, static_cast<uint32_t>(n)) != 0) {
        bRefused = true;
        return false;
    }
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
    const char* p = reinterpret_cast<const char*>(encoder.Data());
    for (uint32_t nSent = 0; nSent < encoder.Size();) {
        const int n = send(static_cast<SOCKET>(sock), p + nSent, static_cast<int>(encoder.Size() - nSent), 0);
        if (n <= 0) {
            bClosed = true;
            return;
        }
        nSent += static_cast<uint32_t>(n);
    }
}

uintptr_t AcceptDemoLink(uintptr_t listener, size_t nWatched, size_t nMax)
{
    SOCKET s = accept(static_cast<SOCKET>(listener), nullptr, nullptr);
    if (s == INVALID_SOCKET)
        return static_cast<uintptr_t>(INVALID_SOCKET);
    if (nWatched >= nMax) {
        closesocket(s);
        return static_cast<uintptr_t>(INVALID_SOCKET);
    }
    BOOL bNoDelay = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&bNoDelay), sizeof(bNoDelay));
    return static_cast<uintptr_t>(s);
}
