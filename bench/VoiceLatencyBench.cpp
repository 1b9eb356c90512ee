// A voice frame from engine to engine: a click into Alice's engine (its
// source seam, where the microphone's frame comes in) found in what Bob's
// engine plays (its tap, where the frame goes to the speaker), the two in
// one room of the relay as the demo server seats them, Alice speaking on
// without pause. No sound device is in this path (the sound bench has
// them). Median and 95th percentile of 50 clicks, beside the path's floor:
// the frame the jitter buffer keeps in hand once it plays (its prefill less
// the one it plays); the tick phases of the two engines add up to a frame
// more. The median may take at most 1.1 times the two, as the sound path
// may take 1.1 times its bare copy; the 95th percentile a frame more. The
// baseline is the click's datagram carried the plain way in the pause after
// each click: from one socket straight to another on 127.0.0.1, without the
// engines and the relay. Every click must come through.
#include "Bench.h"

#include "Platform/Outside/VoiceCore/JitterBuffer.h"
#include "Platform/Outside/VoiceCore/VoiceEngineCore.h"
#include "DemoServer/Kit/VoiceRelay.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

namespace {
const int kClicks = 50;
const double kIdealRatio = 1.1;
const int16_t kClickLevel = 20000;

// Alice's microphone: silence, or one loud frame when a click is asked for.
struct stClickSource {
    std::atomic<bool> bClick{false};
    std::atomic<double> dSent{0};
    static bool Fill(int16_t* pFrame, void* pContext)
    {
        stClickSource& self = *static_cast<stClickSource*>(pContext);
        const bool bClick = self.bClick.exchange(false);
        for (size_t i = 0; i < kVoiceFrameSamples; ++i)
            pFrame[i] = bClick ? static_cast<int16_t>(i % 2 ? kClickLevel : -kClickLevel) : 0;
        if (bClick)
            self.dSent = bench::Seconds();
        return true;
    }
};

// Bob's speaker: when the click is played.
struct stClickTap {
    std::atomic<double> dHeard{0};
    static void OnFrame(const int16_t* pFrame, void* pContext)
    {
        for (size_t i = 0; i < kVoiceFrameSamples; ++i) {
            if (std::abs(pFrame[i]) > kClickLevel / 2) {
                static_cast<stClickTap*>(pContext)->dHeard = bench::Seconds();
                return;
            }
        }
    }
};

// Two bare sockets on 127.0.0.1, the one sending to the other.
class CBareLoopback {
public:
    CBareLoopback()
    {
        sockaddr_in local = {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_from.Get(), reinterpret_cast<sockaddr*>(&local), sizeof(local));
        bind(m_to.Get(), reinterpret_cast<sockaddr*>(&local), sizeof(local));
        int nLength = sizeof(m_address);
        getsockname(m_to.Get(), reinterpret_cast<sockaddr*>(&m_address), &nLength);
    }
    // One frame's trip in ms; negative when it did not arrive.
    double Trip()
    {
        char frame[kVoiceMaxDatagram] = {VOICE_FRAME, kVoiceCodecMuLaw};
        const double dStart = bench::Seconds();
        sendto(m_from.Get(), frame, sizeof(frame), 0, reinterpret_cast<sockaddr*>(&m_address), sizeof(m_address));
        if (standin::WaitSocket(m_to.Get(), false, 5000) <= 0 || recv(m_to.Get(), frame, sizeof(frame), 0) <= 0)
            return -1;
        return (bench::Seconds() - dStart) * 1000;
    }

private:
    bool m_bWinsock = (standin::StartWinsock(), true);
    standin::CSocket m_from{socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)};
    standin::CSocket m_to{socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)};
    sockaddr_in m_address = {};
};

double Percentile(std::vector<double> values, int nPercent)
{
    std::sort(values.begin(), values.end());
    return values[values.size() * nPercent / 100];
}

bool WaitFor(const std::atomic<double>& value, double dSince)
{
    const double dGiveUp = bench::Seconds() + 5;
    while (value.load() <= dSince) {
        if (bench::Seconds() > dGiveUp)
            return false;
        Sleep(1);
    }
    return true;
}
} // namespace

int main()
{
    CVoiceRelay relay;
    if (!relay.Start({0})) {
        fprintf(stderr, "VoiceLatencyBench: the relay did not start\n");
        return 1;
    }
    relay.SetRooms({{1, {88001, 0}}, {2, {88001, 0}}});
    CVoiceEngineCore alice, bob;
    stClickSource source;
    stClickTap tap;
    alice.SetSource(&stClickSource::Fill, &source);
    bob.SetTap(&stClickTap::OnFrame, &tap);
    uint64_t qwUser = 1;
    for (CVoiceEngineCore* pCore : {&alice, &bob}) {
        pCore->Start();
        pCore->SetServer("127.0.0.1", relay.Ports()[0], 0);
        pCore->SetIdentity(qwUser++, 0);
        pCore->Run(true);
    }
    // Both joined once each has its echo.
    const double dGiveUp = bench::Seconds() + 10;
    while ((alice.LinkDelay() == 0 || bob.LinkDelay() == 0) && bench::Seconds() < dGiveUp)
        Sleep(10);
    CBareLoopback bare;
    std::vector<double> latencies, bareTrips;
    for (int i = 0; i < kClicks; ++i) {
        const double dAsked = bench::Seconds();
        source.bClick = true;
        if (!WaitFor(source.dSent, dAsked) || !WaitFor(tap.dHeard, source.dSent.load()))
            continue;
        latencies.push_back((tap.dHeard.load() - source.dSent.load()) * 1000);
        const double dBare = bare.Trip();
        if (dBare >= 0)
            bareTrips.push_back(dBare);
        // The next click after the buffer ran dry, as a pause between words.
        Sleep(150);
    }
    if (latencies.empty() || bareTrips.empty()) {
        fprintf(stderr, "VoiceLatencyBench: %zu of %d clicks were heard, %zu frames passed the bare loopback\n", latencies.size(),
                kClicks, bareTrips.size());
        return 1;
    }
    const double dFloor = kVoiceFrameMs * (CJitterBuffer::kPrefill - 1);
    printf("%-40s %12zu clicks, floor %.0f ms (the frame the jitter buffer keeps)\n", "engine to engine", latencies.size(),
           dFloor);
    bench::Verdict("voice frame engine to engine through the relay, clicks heard", static_cast<double>(latencies.size()), "clicks",
                   kClicks, bench::Bound::AtLeast);
    bench::Verdict("voice frame engine to engine through the relay, median", Percentile(latencies, 50), "ms",
                   Percentile(bareTrips, 50), bench::FigureBound{kIdealRatio * (dFloor + kVoiceFrameMs)});
    bench::Verdict("voice frame engine to engine through the relay, 95th percentile", Percentile(latencies, 95), "ms",
                   Percentile(bareTrips, 95), bench::FigureBound{dFloor + 2 * kVoiceFrameMs});
    return 0;
}
