// Mouth to ear as sound: Alice's and Bob's engine cores open their sound
// devices through Wine's audio driver on a PulseAudio server of the
// bench's own (PULSE_SERVER, which scripts/bench sets), each on a card of
// its own, and speak through the relay's room as the demo server seats
// them. A click played once into a sink that feeds both Alice's
// microphone and Bob's speaker lands in Bob's recorded speaker twice: at
// once, and again when it has come through her microphone, her engine, the
// relay and his engine. The distance of the two, over 50 clicks, as median
// and 95th percentile beside the path's floor: her frame of 20 ms and the
// frame his jitter buffer keeps in hand.
#include "Bench.h"

#include "DemoServer/PulseSoundRig.h"
#include "Platform/Outside/VoiceCore/JitterBuffer.h"
#include "Platform/Outside/VoiceCore/VoiceEngineCore.h"
#include "VoiceRelay.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {
const int kClicks = 50;
const double kMedianBoundMs = 80;
const int kLoud = 6000;
// A click of 5 ms, then silence to a tenth of a second.
const size_t kClickSamples = 40, kClickFileSamples = 800;

// The first sample from nFrom on that is loud after 10 ms of quiet; npos
// without one.
size_t Onset(const std::vector<int16_t>& samples, size_t nFrom)
{
    size_t nQuiet = 0;
    for (size_t i = nFrom; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > kLoud && nQuiet >= 80)
            return i;
        nQuiet = std::abs(samples[i]) > kLoud ? 0 : nQuiet + 1;
    }
    return std::string::npos;
}
} // namespace

int main()
{
    CPulseSoundRig sound;
    if (!sound.Start() || !sound.AddCard("alice") || !sound.AddCard("bob") || !sound.AddCombined("alice_mic", "bob_spk")) {
        fprintf(stderr, "VoiceSoundLatencyBench: no sound server at %s\n", CPulseSoundRig::ServerFolder().c_str());
        return 1;
    }
    CVoiceRelay relay;
    if (!relay.Start({0}))
        return 1;
    relay.SetRooms({{1, {88001, 0}}, {2, {88001, 0}}});
    CVoiceEngineCore alice, bob;
    uint64_t qwUser = 1;
    for (CVoiceEngineCore* pCore : {&alice, &bob}) {
        pCore->Start();
        pCore->SetServer("127.0.0.1", relay.Ports()[0], 0);
        pCore->SetIdentity(qwUser, 0);
        pCore->Run(true);
        // Its devices open on the silent sink; they go to the user's card.
        if (!sound.Route(qwUser++ == 1 ? "alice" : "bob")) {
            fprintf(stderr, "VoiceSoundLatencyBench: an engine's devices did not open\n%s", sound.Streams().c_str());
            return 1;
        }
    }
    {
        std::vector<int16_t> click(kClickFileSamples, 0);
        for (size_t i = 0; i < kClickSamples; ++i)
            click[i] = static_cast<int16_t>(i % 8 < 4 ? 16000 : -16000);
        const std::wstring path = sound.FilePath("click.raw");
        std::ofstream out(std::string(path.begin(), path.end()), std::ios::binary);
        out.write(reinterpret_cast<const char*>(click.data()), static_cast<std::streamsize>(click.size() * 2));
    }
    std::vector<double> latencies;
    for (int i = 0; i < kClicks; ++i) {
        const size_t nMark = sound.RecordedSamples("bob");
        if (!sound.Play("alice_mic_bob_spk", "click.raw"))
            continue;
        // Half a second after it, both copies are recorded.
        const double dGiveUp = bench::Seconds() + 5;
        while (sound.RecordedSamples("bob") < nMark + 8000 && bench::Seconds() < dGiveUp)
            Sleep(20);
        const std::vector<int16_t> heard = sound.Samples("bob", nMark, sound.RecordedSamples("bob"));
        const size_t nDirect = Onset(heard, 0);
        const size_t nVoiced = nDirect == std::string::npos ? nDirect : Onset(heard, nDirect + kClickSamples);
        if (nVoiced != std::string::npos)
            latencies.push_back((nVoiced - nDirect) / 8.0);
    }
    ::DeleteFileW(sound.FilePath("click.raw").c_str());
    if (latencies.size() < kClicks / 2) {
        fprintf(stderr, "VoiceSoundLatencyBench: %zu of %d clicks came through\n", latencies.size(), kClicks);
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    const double dFloor = kVoiceFrameMs * CJitterBuffer::kPrefill;
    printf("%-40s %12zu clicks, floor %.0f ms (her frame and the one his jitter buffer keeps)\n", "sound mouth to ear",
           latencies.size(), dFloor);
    bench::Verdict("sound mouth to ear through the relay, median", latencies[latencies.size() / 2], "ms", kMedianBoundMs);
    bench::Verdict("sound mouth to ear through the relay, 95th percentile", latencies[latencies.size() * 95 / 100], "ms",
                   kMedianBoundMs + 2 * kVoiceFrameMs);
    return 0;
}
