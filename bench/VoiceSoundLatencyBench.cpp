// Mouth to ear as sound: Alice's and Bob's engine cores open their sound
// devices through Wine's audio driver on a PulseAudio server of the
// bench's own (PULSE_SERVER, which scripts/bench sets), each on a card of
// its own, and speak through the relay's room as the demo server seats
// them. A click played once into a sink that feeds both Alice's
// microphone and Bob's speaker lands in Bob's recorded speaker twice: at
// once, and again when it has come through her microphone, her engine, the
// relay and his engine. The distance of the two, over 50 clicks, as median
// and 95th percentile beside the path's floor: her frame of 20 ms and the
// frame his jitter buffer keeps in hand. The baseline is the same click
// carried the plain way in the same run, played just after it into a sink
// that feeds a third card's microphone and speaker, the microphone copied
// to the speaker frame by frame by a bare winmm carrier of the system's
// wave devices, outside the engines, their wave devices and the relay: the
// distance of its two copies is what the system's devices themselves cost.
// The engines' path should take at most 1.1 times as long, and lose none
// of the 50 clicks.
#include "Bench.h"

#include "DemoServer/PulseSoundRig.h"
#include "Platform/Outside/VoiceCore/JitterBuffer.h"
#include "Platform/Outside/VoiceCore/VoiceEngineCore.h"
#include "DemoServer/Kit/VoiceRelay.h"

#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <tuple>
#include <vector>

namespace {
const int kClicks = 50;
const double kDeviceCopyRatio = 1.1;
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

// How far the click's second copy on the card's speaker is behind its
// first, in ms, among the samples recorded from the mark on; negative when
// the two are not both there.
double Distance(const CPulseSoundRig& sound, const std::string& card, size_t nMark)
{
    const std::vector<int16_t> heard = sound.Samples(card, nMark, sound.RecordedSamples(card));
    const size_t nDirect = Onset(heard, 0);
    const size_t nCarried = nDirect == std::string::npos ? nDirect : Onset(heard, nDirect + kClickSamples);
    return nCarried == std::string::npos ? -1 : (nCarried - nDirect) / 8.0;
}

// The click played into the sink, and the distance of its two copies on
// the card's speaker once both are there, within a second; negative
// without them.
double Click(CPulseSoundRig& sound, const std::string& sink, const std::string& card)
{
    const size_t nMark = sound.RecordedSamples(card);
    if (!sound.Play(sink, "click.raw"))
        return -1;
    const double dGiveUp = bench::Seconds() + 5;
    for (;;) {
        const bool bSecond = sound.RecordedSamples(card) >= nMark + 8000;
        const double dDistance = Distance(sound, card, nMark);
        if (dDistance >= 0 || bSecond || bench::Seconds() > dGiveUp)
            return dDistance;
        Sleep(20);
    }
}

// A bare program's way from microphone to speaker: each 20 ms frame winmm
// has recorded is written at once to the playback device.
class CPlainCarrier {
public:
    CPlainCarrier()
    {
        WAVEFORMATEX f = {WAVE_FORMAT_PCM, 1, kVoiceSampleRate, kVoiceSampleRate * 2, 2, 16, 0};
        if (waveInOpen(&m_hIn, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(m_hRecorded), 0, CALLBACK_EVENT) ||
            waveOutOpen(&m_hOut, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL))
            return;
        for (int i = 0; i < kBuffers; ++i) {
            for (WAVEHDR* pHeader : {&m_in[i], &m_out[i]}) {
                pHeader->lpData = reinterpret_cast<LPSTR>(pHeader == &m_in[i] ? m_inFrames[i] : m_outFrames[i]);
                pHeader->dwBufferLength = sizeof(m_inFrames[i]);
            }
            waveInPrepareHeader(m_hIn, &m_in[i], sizeof(WAVEHDR));
            waveInAddBuffer(m_hIn, &m_in[i], sizeof(WAVEHDR));
            waveOutPrepareHeader(m_hOut, &m_out[i], sizeof(WAVEHDR));
            m_out[i].dwFlags |= WHDR_DONE;
        }
        waveInStart(m_hIn);
        m_thread = std::thread([this] { Carry(); });
    }
    ~CPlainCarrier()
    {
        m_bStop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_hIn) {
            waveInReset(m_hIn);
            for (WAVEHDR& h : m_in)
                waveInUnprepareHeader(m_hIn, &h, sizeof(WAVEHDR));
            waveInClose(m_hIn);
        }
        if (m_hOut) {
            waveOutReset(m_hOut);
            for (WAVEHDR& h : m_out)
                waveOutUnprepareHeader(m_hOut, &h, sizeof(WAVEHDR));
            waveOutClose(m_hOut);
        }
        ::CloseHandle(m_hRecorded);
    }
    CPlainCarrier(const CPlainCarrier&) = delete;
    CPlainCarrier& operator=(const CPlainCarrier&) = delete;

    bool IsOpen() const { return m_thread.joinable(); }

private:
    static const int kBuffers = 8;

    void Carry()
    {
        int nNext = 0;
        while (!m_bStop) {
            ::WaitForSingleObject(m_hRecorded, 50);
            for (WAVEHDR* pIn = &m_in[nNext]; pIn->dwFlags & WHDR_DONE; pIn = &m_in[nNext]) {
                Play(*pIn);
                pIn->dwFlags &= ~WHDR_DONE;
                waveInAddBuffer(m_hIn, pIn, sizeof(WAVEHDR));
                nNext = (nNext + 1) % kBuffers;
            }
        }
    }
    // A frame that finds every playback buffer still playing is dropped.
    void Play(const WAVEHDR& recorded)
    {
        for (WAVEHDR& out : m_out) {
            if (!(out.dwFlags & WHDR_DONE))
                continue;
            memcpy(out.lpData, recorded.lpData, recorded.dwBytesRecorded);
            out.dwBufferLength = recorded.dwBytesRecorded;
            out.dwFlags &= ~WHDR_DONE;
            waveOutWrite(m_hOut, &out, sizeof(WAVEHDR));
            return;
        }
    }

    HANDLE m_hRecorded = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HWAVEIN m_hIn = nullptr;
    HWAVEOUT m_hOut = nullptr;
    WAVEHDR m_in[kBuffers] = {};
    WAVEHDR m_out[kBuffers] = {};
    int16_t m_inFrames[kBuffers][kVoiceFrameSamples] = {};
    int16_t m_outFrames[kBuffers][kVoiceFrameSamples] = {};
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};
} // namespace

int main()
{
    CPulseSoundRig sound;
    if (!sound.Start() || !sound.AddCard("alice") || !sound.AddCard("bob") || !sound.AddCard("plain") ||
        !sound.AddCombined("alice_mic", "bob_spk") || !sound.AddCombined("plain_mic", "plain_spk")) {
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
    CPlainCarrier carrier;
    if (!carrier.IsOpen() || !sound.Route("plain")) {
        fprintf(stderr, "VoiceSoundLatencyBench: the plain carrier's devices did not open\n%s", sound.Streams().c_str());
        return 1;
    }
    {
        std::vector<int16_t> click(kClickFileSamples, 0);
        for (size_t i = 0; i < kClickSamples; ++i)
            click[i] = static_cast<int16_t>(i % 8 < 4 ? 16000 : -16000);
        const std::wstring path = sound.FilePath("click.raw");
        std::ofstream out(std::string(path.begin(), path.end()), std::ios::binary);
        out.write(reinterpret_cast<const char*>(click.data()), static_cast<std::streamsize>(click.size() * 2));
    }
    std::vector<double> latencies, plainLatencies;
    for (int i = 0; i < kClicks; ++i) {
        // One path's click after the other's has come through: the start of
        // a player would hold up the engines' threads, and one sink of both
        // paths would delay the copies of each unevenly.
        for (auto [pszSink, pszCard, pKept] : {std::make_tuple("alice_mic_bob_spk", "bob", &latencies),
                                               std::make_tuple("plain_mic_plain_spk", "plain", &plainLatencies)}) {
            const double dDistance = Click(sound, pszSink, pszCard);
            if (dDistance >= 0)
                pKept->push_back(dDistance);
        }
    }
    ::DeleteFileW(sound.FilePath("click.raw").c_str());
    if (latencies.empty() || plainLatencies.size() < kClicks / 2) {
        fprintf(stderr, "VoiceSoundLatencyBench: %zu of %d clicks came through, %zu the plain way\n", latencies.size(),
                kClicks, plainLatencies.size());
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    std::sort(plainLatencies.begin(), plainLatencies.end());
    const double dFloor = kVoiceFrameMs * CJitterBuffer::kPrefill;
    printf("%-40s %12zu clicks, floor %.0f ms (her frame and the one his jitter buffer keeps)\n", "sound mouth to ear",
           latencies.size(), dFloor);
    // A figure of the clicks that came through passes only with all of them.
    bench::Verdict("sound mouth to ear, clicks through the relay, against the bare device copy",
                   static_cast<double>(latencies.size()), "clicks", static_cast<double>(plainLatencies.size()),
                   bench::FigureBound{kClicks, bench::Bound::AtLeast});
    bench::Verdict("sound mouth to ear through the relay, median, against the bare device copy",
                   latencies[latencies.size() / 2], "ms", plainLatencies[plainLatencies.size() / 2],
                   bench::RatioBound{kDeviceCopyRatio});
    bench::Verdict("sound mouth to ear through the relay, 95th percentile, against the bare device copy",
                   latencies[latencies.size() * 95 / 100], "ms", plainLatencies[plainLatencies.size() * 95 / 100],
                   bench::RatioBound{kDeviceCopyRatio});
    return 0;
}
