// Mouth to ear through the voice engines: a click into Alice's engine (its
// source seam, where the microphone's frame comes in) found in what Bob's
// engine plays (its tap, where the frame goes to the speaker), the two in
// one room of the relay as the demo server seats them, Alice speaking on
// without pause. Median and 95th percentile of 50 clicks, beside the
// path's floor: the frame the jitter buffer keeps in hand once it plays
// (its prefill less the one it plays); the tick phases of the two engines
// add up to a frame more. A microphone adds its frame of 20 ms and the
// sound devices their buffers, which this path does not hold.
#include "Bench.h"

#include "Platform/Outside/VoiceCore/JitterBuffer.h"
#include "Platform/Outside/VoiceCore/VoiceEngineCore.h"
#include "VoiceRelay.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

namespace {
const int kClicks = 50;
const double kMedianBoundMs = 80;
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
    std::vector<double> latencies;
    for (int i = 0; i < kClicks; ++i) {
        const double dAsked = bench::Seconds();
        source.bClick = true;
        if (!WaitFor(source.dSent, dAsked) || !WaitFor(tap.dHeard, source.dSent.load()))
            continue;
        latencies.push_back((tap.dHeard.load() - source.dSent.load()) * 1000);
        // The next click after the buffer ran dry, as a pause between words.
        Sleep(150);
    }
    if (latencies.size() < kClicks / 2) {
        fprintf(stderr, "VoiceLatencyBench: %zu of %d clicks were heard\n", latencies.size(), kClicks);
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    const double dFloor = kVoiceFrameMs * (CJitterBuffer::kPrefill - 1);
    printf("%-40s %12zu clicks, floor %.0f ms (the frame the jitter buffer keeps)\n", "mouth to ear", latencies.size(),
           dFloor);
    bench::Verdict("mouth to ear through the relay, median", latencies[latencies.size() / 2], "ms", kMedianBoundMs);
    bench::Verdict("mouth to ear through the relay, 95th percentile", latencies[latencies.size() * 95 / 100], "ms",
                   dFloor + 2 * kVoiceFrameMs);
    return 0;
}
