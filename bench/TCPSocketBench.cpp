// Loopback throughput of one CTCPSocket. The receive thread rests 5 ms
// after every chunk of at most 8,192 bytes, which bounds a connection to
// about 1.6 MB/s; the plain receive loop beside it shows what the same
// socket pair carries without that rest.
#include "Bench.h"

#include "WySystem/Net.h"
#include "WySystem/TCPSocket.h"

#include <winsock2.h>

#include <atomic>
#include <string>
#include <thread>

namespace {
const size_t kRoundBytes = 256 * 1024;
const std::string kBlock(kRoundBytes, 'b');

// One round read by a loop of 8,192-byte recv calls, no rest.
void ReadRound(SOCKET s)
{
    char buffer[8192];
    size_t nGot = 0;
    while (nGot < kRoundBytes) {
        int n = recv(s, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return;
        nGot += n;
    }
}

// A listener, a CTCPSocket connected to it, and the accepted end.
struct CLoopback {
    CLoopback()
    {
        NetInit();
        SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int nLength = sizeof(addr);
        bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        listen(listener, 1);
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &nLength);
        nPort = ntohs(addr.sin_port);
        socket_.SetRecvDataCallback(&CLoopback::Count, this);
        socket_.Create(0);
        socket_.Connect("127.0.0.1", nPort, false);
        peer = accept(listener, nullptr, nullptr);
        closesocket(listener);
    }

    static int Count(void* pUser, void*, unsigned int nLength)
    {
        static_cast<CLoopback*>(pUser)->nReceived += nLength;
        return 0;
    }

    // The peer sends one round; the socket's callback counts it in.
    void ReceiveRound()
    {
        size_t nTarget = nReceived + kRoundBytes;
        send(peer, kBlock.data(), static_cast<int>(kBlock.size()), 0);
        while (nReceived < nTarget)
            Sleep(0);
    }

    // The socket sends one round; the peer reads it.
    void SendRound()
    {
        std::thread reader([this] { ReadRound(peer); });
        socket_.Send(kBlock.data(), static_cast<int>(kBlock.size()));
        reader.join();
    }

    int nPort = 0;
    SOCKET peer = INVALID_SOCKET;
    CTCPSocket socket_;
    std::atomic<size_t> nReceived{0};
};

CLoopback& Paced()
{
    static CLoopback s_loopback;
    return s_loopback;
}

// The same kind of pair with plain sockets at both ends.
struct CPlainPair {
    CPlainPair()
    {
        NetInit();
        SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int nLength = sizeof(addr);
        bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        listen(listener, 1);
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &nLength);
        client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        peer = accept(listener, nullptr, nullptr);
        closesocket(listener);
    }

    void ReceiveRound()
    {
        std::thread sender([this] { send(peer, kBlock.data(), static_cast<int>(kBlock.size()), 0); });
        ReadRound(client);
        sender.join();
    }

    void SendRound()
    {
        std::thread reader([this] { ReadRound(peer); });
        send(client, kBlock.data(), static_cast<int>(kBlock.size()), 0);
        reader.join();
    }

    SOCKET client = INVALID_SOCKET;
    SOCKET peer = INVALID_SOCKET;
};

CPlainPair& Plain()
{
    static CPlainPair s_pair;
    return s_pair;
}

const char kPaced[] = "CTCPSocket receive, 5 ms pacing (256 KiB)";
bench::Register g_paced(kPaced, [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        Paced().ReceiveRound();
}, kRoundBytes);

const char kPlainReceive[] = "plain 8 KiB recv loop, no pacing (256 KiB)";
bench::Register g_plain(kPlainReceive, [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        Plain().ReceiveRound();
}, kRoundBytes);

const char kSend[] = "CTCPSocket send (256 KiB)";
bench::Register g_send(kSend, [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        Paced().SendRound();
}, kRoundBytes);

const char kPlainSend[] = "plain send (256 KiB)";
bench::Register g_plainSend(kPlainSend, [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        Plain().SendRound();
}, kRoundBytes);

double MBPerSecond(const char* pszCase)
{
    return kRoundBytes / (bench::NsPerRound(pszCase) / 1e9) / 1e6;
}

// The rest keeps a paced connection near 1.6 MB/s; below 1 MB/s the rest or
// the chunk has changed.
const double kLeastPacedMBs = 1.0;
// Sending has no rest: it should keep most of what a plain send carries.
const double kLeastSendShare = 0.6;
} // namespace

int main()
{
    const int rc = bench::RunAll();
    bench::Verdict("CTCPSocket paced receive, against a plain loop", MBPerSecond(kPaced), "MB/s", MBPerSecond(kPlainReceive),
                   bench::FigureBound{kLeastPacedMBs, bench::Bound::AtLeast});
    bench::Verdict("CTCPSocket send, against a plain send", MBPerSecond(kSend), "MB/s", MBPerSecond(kPlainSend),
                   bench::RatioBound{kLeastSendShare, bench::Bound::AtLeast});
    return rc;
}
