// A whole password logon on loopback, from the first connect to the session
// begun, against the scripted logon server and gateway: 104/120, 104/15,
// 104/16, 104/2, 104/4, the gateway connect, 104/23, 104/6, the six 104/7
// steps under DES, 104/24 and 20/4. The driven clock skips the logon
// server's 3-second request spacing. "polled at once" asks for the connects
// as soon as the thread is free, which leaves the client's own work; "with
// the 10 ms connect timer" is the logon as the hidden window's timers run it.
// Beside them the wire's share: the same two connects and the same records,
// in the same order and of the same sizes, between bare blocking sockets
// and a server thread.
#include "Bench.h"
#include "BenchLogon.h"

#include <winsock2.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {
// The client's threads, posts and state steps over the bare wire's: about
// 23 ms here against a wire of 1.5-2.5 ms, which moves with the machine by
// more than the client's work does; the bound is on the milliseconds the
// client adds, against its own work growing.
const double kPolledAllowanceMs = 35;
// The connect timer waits at most one 10 ms tick before each of the two
// connects; the allowance guards against it waiting longer.
const double kTimerAllowanceMs = 30;

// A blocking loopback socket that closes itself.
class CBareSocket {
public:
    explicit CBareSocket(SOCKET s = INVALID_SOCKET) : m_s(s) {}
    ~CBareSocket()
    {
        if (m_s != INVALID_SOCKET)
            ::closesocket(m_s);
    }
    CBareSocket(const CBareSocket&) = delete;
    CBareSocket& operator=(const CBareSocket&) = delete;
    SOCKET Get() const { return m_s; }

    // A listener on a port the system picks.
    static SOCKET Listen(uint16_t& wPort)
    {
        SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int nLen = sizeof(addr);
        ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        ::listen(s, 4);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &nLen);
        wPort = ntohs(addr.sin_port);
        return s;
    }
    static SOCKET Connect(uint16_t wPort)
    {
        SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(wPort);
        ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        return s;
    }
    void Send(size_t nBytes) const
    {
        const std::string bytes(nBytes, 'x');
        ::send(m_s, bytes.data(), static_cast<int>(bytes.size()), 0);
    }
    // False when the peer went before nBytes came.
    bool Receive(size_t nBytes) const
    {
        char buffer[4096];
        while (nBytes > 0) {
            const int n = ::recv(m_s, buffer, static_cast<int>(std::min(nBytes, sizeof(buffer))), 0);
            if (n <= 0)
                return false;
            nBytes -= static_cast<size_t>(n);
        }
        return true;
    }

private:
    SOCKET m_s;
};

// One leg of the exchange: the client's records before the server's answer.
struct stLeg {
    std::vector<size_t> clientRecords;
    size_t nServerBytes;
};

size_t Total(const std::vector<size_t>& sizes)
{
    size_t n = 0;
    for (size_t nSize : sizes)
        n += nSize;
    return n;
}

// The logon's exchange between bare sockets: the logon server's two legs,
// then the gateway's leg and the client's last records.
class CBareLogon {
public:
    CBareLogon(std::vector<stLeg> logonLegs, std::vector<stLeg> gatewayLegs)
        : m_logonLegs(std::move(logonLegs)), m_gatewayLegs(std::move(gatewayLegs))
    {
        WSADATA wsa;
        ::WSAStartup(MAKEWORD(2, 2), &wsa);
        m_logonListen.reset(new CBareSocket(CBareSocket::Listen(m_wLogonPort)));
        m_gatewayListen.reset(new CBareSocket(CBareSocket::Listen(m_wGatewayPort)));
        m_server = std::thread([this] { Serve(); });
    }
    ~CBareLogon()
    {
        m_bStop = true;
        // A last pair of connects wakes the server's accepts.
        CBareSocket wakeLogon(CBareSocket::Connect(m_wLogonPort)), wakeGateway(CBareSocket::Connect(m_wGatewayPort));
        m_server.join();
        ::WSACleanup();
    }

    // The records' count and bytes, client's and servers'.
    void Describe() const
    {
        size_t nRecords = 0, nClient = 0, nServer = 0;
        for (const std::vector<stLeg>* pLegs : {&m_logonLegs, &m_gatewayLegs}) {
            for (const stLeg& leg : *pLegs) {
                nRecords += leg.clientRecords.size();
                nClient += Total(leg.clientRecords);
                nServer += leg.nServerBytes;
            }
        }
        printf("  bare exchange: %zu records of %zu bytes from the client, %zu bytes from the servers\n", nRecords, nClient,
               nServer);
    }

    // One logon's exchange from the client's side.
    void Run() const
    {
        for (const auto& [legs, wPort] : {std::make_pair(&m_logonLegs, m_wLogonPort), std::make_pair(&m_gatewayLegs, m_wGatewayPort)}) {
            CBareSocket client(CBareSocket::Connect(wPort));
            for (const stLeg& leg : *legs) {
                for (size_t nSize : leg.clientRecords)
                    client.Send(nSize);
                if (!client.Receive(leg.nServerBytes)) {
                    fprintf(stderr, "LogonBench: the bare server went\n");
                    ExitProcess(1);
                }
            }
        }
    }

private:
    void Serve() const
    {
        while (!m_bStop) {
            for (const auto& [legs, pListen] : {std::make_pair(&m_logonLegs, m_logonListen.get()),
                                                std::make_pair(&m_gatewayLegs, m_gatewayListen.get())}) {
                CBareSocket peer(::accept(pListen->Get(), nullptr, nullptr));
                for (const stLeg& leg : *legs) {
                    if (m_bStop || !peer.Receive(Total(leg.clientRecords)))
                        return;
                    peer.Send(leg.nServerBytes);
                }
            }
        }
    }

    std::vector<stLeg> m_logonLegs, m_gatewayLegs;
    uint16_t m_wLogonPort = 0, m_wGatewayPort = 0;
    std::unique_ptr<CBareSocket> m_logonListen, m_gatewayListen;
    std::atomic<bool> m_bStop{false};
    std::thread m_server;
};

std::vector<size_t> Sizes(const std::vector<std::string>& records, size_t nFirst, size_t nCount)
{
    std::vector<size_t> sizes;
    for (size_t i = nFirst; i < nFirst + nCount && i < records.size(); ++i)
        sizes.push_back(records[i].size());
    return sizes;
}

struct CLogonBench {
    // The first logon warms the rig and tells the sizes of the client's
    // records, which the bare exchange sends again.
    CLogonBench()
    {
        LogOnce(true);
        const std::vector<std::string> toLogon = session.logon.Received(), toGateway = session.gateway.Received();
        const size_t nByte = logontest::ByteReply(104, 7, 0).size();
        pBare.reset(new CBareLogon({{Sizes(toLogon, 0, 2), logontest::Challenge(104, 16).size()},
                                    {Sizes(toLogon, 2, 1), logontest::LogonOK(0).size()}},
                                   {{Sizes(toGateway, 0, 1), 7 * nByte}, {Sizes(toGateway, 1, 2), 0}}));
    }
    void LogOnce(bool bPollAtOnce) { session.LogOn(bPollAtOnce)->ChangeState(1, IIMState::enUser); }

    bench::CBenchLogon session{"LogonBench", "the hidden window"};
    std::unique_ptr<CBareLogon> pBare;
};

const char kPolledCase[] = "password logon, polled at once";
bench::Register polled(kPolledCase, [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        bench::Shared<CLogonBench>().LogOnce(true);
});
const char kTimedCase[] = "password logon, 10 ms connect timer";
bench::Register timed(kTimedCase, [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        bench::Shared<CLogonBench>().LogOnce(false);
});
const char kBareCase[] = "the same exchange, bare sockets";
bench::Register bare(kBareCase, [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        bench::Shared<CLogonBench>().pBare->Run();
});
} // namespace

// The rig and the servers start before the clock runs: the first round of
// the first case measures a logon, not their start.
int main()
{
    bench::Shared<CLogonBench>().pBare->Describe();
    const int rc = bench::RunAll();
    const double dPolledMs = bench::NsPerRound(kPolledCase) / 1e6;
    bench::Verdict("password logon, polled at once, against the bare exchange", dPolledMs, "ms",
                   bench::NsPerRound(kBareCase) / 1e6, bench::ExcessBound{kPolledAllowanceMs});
    bench::Verdict("password logon with the connect timer, against polled at once", bench::NsPerRound(kTimedCase) / 1e6, "ms",
                   dPolledMs, bench::ExcessBound{kTimerAllowanceMs});
    return rc;
}
