// The voice path without its jitter buffer: one frame from a member's
// socket through the relay on 127.0.0.1 to the other member's socket, as a
// median of single trips, beside the same frame sent straight from the one
// socket to the other on 127.0.0.1; and one client's coding of its 50 frames a
// second (µ-law both ways, the jitter buffer, the datagram) as a share of
// one core, beside the same frames carried plainly: their samples copied
// into the datagram and out as they are.
#include "Bench.h"

#include "Platform/Outside/VoiceCore/JitterBuffer.h"
#include "Platform/Outside/VoiceCore/MuLaw.h"
#include "DemoServer/Kit/VoiceRelay.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {
const double kTripBoundMs = 5;
const double kCodingBoundPercent = 2;

// Each trip's time in ms, through the relay and straight, kept past the
// fixture.
std::vector<double> g_trips, g_bareTrips;

struct CRelayPair {
    // Winsock starts before the members' sockets are made.
    bool bWinsock = (standin::StartWinsock(), true);
    CVoiceRelay relay;
    standin::CSocket a{socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)};
    standin::CSocket b{socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)};
    sockaddr_in server = {};

    CRelayPair()
    {
        relay.Start({0});
        server.sin_family = AF_INET;
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sockaddr_in local = server;
        bind(a.Get(), reinterpret_cast<sockaddr*>(&local), sizeof(local));
        bind(b.Get(), reinterpret_cast<sockaddr*>(&local), sizeof(local));
        server.sin_port = htons(relay.Ports()[0]);
        Join(a, 1);
        Join(b, 2);
    }
    void Send(standin::CSocket& s, const void* p, size_t n)
    {
        sendto(s.Get(), static_cast<const char*>(p), static_cast<int>(n), 0, reinterpret_cast<sockaddr*>(&server),
               sizeof(server));
    }
    bool Receive(standin::CSocket& s)
    {
        char buffer[kVoiceMaxDatagram + 8];
        return standin::WaitSocket(s.Get(), false, 5000) > 0 && recv(s.Get(), buffer, sizeof(buffer), 0) > 0;
    }
    void Join(standin::CSocket& s, uint64_t qwUser)
    {
        stVoiceDatagram ping = {VOICE_PING, 0, 0, 0, 1, qwUser};
        Send(s, &ping, sizeof(ping));
        Receive(s);
    }
    // One frame from a to b, through the relay or straight to b's address.
    void Trip(bool bThroughRelay)
    {
        uint8_t frame[kVoiceMaxDatagram] = {};
        stVoiceDatagram head = {VOICE_FRAME, kVoiceCodecMuLaw, 0, 0, 1, 1};
        memcpy(frame, &head, sizeof(head));
        sockaddr_in to = server;
        int nLength = sizeof(to);
        if (!bThroughRelay)
            getsockname(b.Get(), reinterpret_cast<sockaddr*>(&to), &nLength);
        const double dStart = bench::Seconds();
        sendto(a.Get(), reinterpret_cast<const char*>(frame), sizeof(frame), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
        if (Receive(b))
            (bThroughRelay ? g_trips : g_bareTrips).push_back((bench::Seconds() - dStart) * 1000);
    }
};

bench::Register g_relayTrip("relay path: one frame A to B", [](long rounds) {
    CRelayPair& pair = bench::Shared<CRelayPair>();
    for (long i = 0; i < rounds; ++i)
        pair.Trip(true);
});

bench::Register g_bareTrip("bare loopback: one frame A to B", [](long rounds) {
    CRelayPair& pair = bench::Shared<CRelayPair>();
    for (long i = 0; i < rounds; ++i)
        pair.Trip(false);
});

// A frame of speech-like sound.
const int16_t* InputFrame()
{
    static int16_t s_input[kVoiceFrameSamples];
    if (s_input[1] == 0) {
        for (size_t i = 0; i < kVoiceFrameSamples; ++i)
            s_input[i] = static_cast<int16_t>(8000 * std::sin(i * 0.785));
    }
    return s_input;
}

int16_t g_output[kVoiceFrameSamples];

// What one client does with one frame each way.
void CodeOneFrame(CJitterBuffer& buffer, uint16_t wSequence)
{
    uint8_t datagram[kVoiceMaxDatagram];
    stVoiceDatagram head = {VOICE_FRAME, kVoiceCodecMuLaw, wSequence, 0, 1, 1};
    memcpy(datagram, &head, sizeof(head));
    MuLawEncodeFrame(InputFrame(), datagram + sizeof(head), kVoiceFrameSamples);
    if (!VoiceDatagramCheck(datagram, sizeof(datagram)))
        return;
    buffer.Push(wSequence, datagram + sizeof(head));
    uint8_t codes[kVoiceFrameBytes];
    if (buffer.Pop(codes))
        MuLawDecodeFrame(codes, g_output, kVoiceFrameSamples);
}

// The plain way with one frame each way: no coding and no buffer.
void CopyOneFrame(uint16_t wSequence)
{
    uint8_t datagram[sizeof(stVoiceDatagram) + sizeof(g_output)];
    stVoiceDatagram head = {VOICE_FRAME, kVoiceCodecMuLaw, wSequence, 0, 1, 1};
    memcpy(datagram, &head, sizeof(head));
    memcpy(datagram + sizeof(head), InputFrame(), sizeof(g_output));
    memcpy(g_output, datagram + sizeof(head), sizeof(g_output));
}

bench::Register g_coding("coding: one frame each way", [](long rounds) {
    CJitterBuffer buffer;
    for (long i = 0; i < rounds; ++i)
        CodeOneFrame(buffer, static_cast<uint16_t>(i));
});

bench::Register g_copying("copying: one frame each way", [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        CopyOneFrame(static_cast<uint16_t>(i));
});

} // namespace

int main()
{
    const int nResult = bench::RunAll();
    if (g_trips.empty() || g_bareTrips.empty()) {
        fprintf(stderr, "VoiceRelayBench: the relay or the loopback passed no frame\n");
        return 1;
    }
    printf("%-40s %12zu trips\n", "relay path", g_trips.size());
    bench::Verdict("relay path, median trip, against bare loopback", bench::Median(g_trips), "ms", bench::Median(g_bareTrips),
                   bench::FigureBound{kTripBoundMs});
    // 50 frames a second, as a share of one core.
    const auto share = [](const char* pszCase) { return bench::NsPerRound(pszCase) * 50 / 1e9 * 100; };
    bench::Verdict("coding at 50 frames a second, share of one core", share("coding: one frame each way"), "%",
                   share("copying: one frame each way"), bench::FigureBound{kCodingBoundPercent});
    return nResult;
}
