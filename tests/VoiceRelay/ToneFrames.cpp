/*
 * Generates the test tone and reads it back. A source turns its running frame count into two base
 * 16 digits, one amplitude per half frame, and ToneIndex recovers them by fitting the expected
 * wave to each half. A tap keeps the recovered indices so that a test can check their order.
 * Source and tap each guard their counts with their own mutex and notify after every frame, which
 * wakes a test waiting for more.
 */
#include "ToneFrames.h"

#include "Platform/Outside/VoiceCore/VoiceWire.h"
#include "Platform/Outside/VoiceCore/WaveFile.h"

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

// Digit 15 gives about 12206, well inside 16 bits.
const double kToneBase = 1500;
const double kToneRatio = 1.15;

// One period of 1 kHz is 8 samples, so every frame starts at the same
// phase; the second voice is a quarter period ahead.
double Wave(size_t i, int nVoice)
{
    return std::sin(2 * kPi * 1000.0 * static_cast<double>(i + 2 * nVoice) / kVoiceSampleRate);
}

double Amplitude(int nIndex)
{
    return kToneBase * std::pow(kToneRatio, nIndex);
}

const size_t kHalfSamples = kVoiceFrameSamples / 2;

// The digit one half of a frame holds; -1 when it is not that voice's tone.
// A half is a whole number of periods, so it starts at the frame's phase.
int HalfDigit(const int16_t* pHalf, int nVoice)
{
    // A least squares fit of the wave's amplitude. The other voice is a quarter period away, so
    // its products cancel to about 0 and it fails the floor below.
    double dCross = 0;
    double dNorm = 0;
    for (size_t i = 0; i < kHalfSamples; ++i) {
        dCross += pHalf[i] * Wave(i, nVoice);
        dNorm += Wave(i, nVoice) * Wave(i, nVoice);
    }
    const double dAmplitude = dCross / dNorm;
    // The floor, about 1304, also keeps silence and negative fits away from the logarithm.
    if (dAmplitude < kToneBase / kToneRatio)
        return -1;
    // A fit of 1990 gives 2.02, so digit 2; one between 1304 and 1399 rounds to -1 and is refused.
    const int nDigit = static_cast<int>(std::lround(std::log(dAmplitude / kToneBase) / std::log(kToneRatio)));
    if (nDigit < 0 || nDigit >= kToneDigits)
        return -1;
    const double dExpected = Amplitude(nDigit);
    // µ-law keeps each sample within about 3% of its value.
    for (size_t i = 0; i < kHalfSamples; ++i) {
        // The fit alone would accept a tone mixed with other sound, so each sample is checked too.
        // Digit 0 allows 76 either way.
        if (std::fabs(pHalf[i] - dExpected * Wave(i, nVoice)) > 0.04 * dExpected + 16)
            return -1;
    }
    return nDigit;
}

} // namespace

int ToneIndex(const int16_t* pFrame, int nVoice)
{
    const int nLow = HalfDigit(pFrame, nVoice);
    const int nHigh = HalfDigit(pFrame + kHalfSamples, nVoice);
    if (nLow < 0 || nHigh < 0)
        return -1;
    return nLow + kToneDigits * nHigh;
}

bool CToneSource::Fill(int16_t* pFrame, void* pThis)
{
    CToneSource& self = *static_cast<CToneSource*>(pThis);
    std::lock_guard<std::mutex> guard(self.m_mutex);
    // Frame 277 has index 21: digit 5 in the first half, 1 in the second.
    const int nIndex = self.m_nFrames % kToneCycle;
    for (size_t i = 0; i < kVoiceFrameSamples; ++i) {
        const int nDigit = i < kHalfSamples ? nIndex % kToneDigits : nIndex / kToneDigits;
        pFrame[i] = static_cast<int16_t>(std::lround(Amplitude(nDigit) * Wave(i, self.m_nVoice)));
    }
    ++self.m_nFrames;
    self.m_changed.notify_all();
    return true;
}

bool CToneSource::WaitMore(int nFrames, DWORD dwGuardMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counts from the call on, unlike WaitFrames, whose number is a total since the tap was made.
    const int nTarget = m_nFrames + nFrames;
    return m_changed.wait_for(lock, std::chrono::milliseconds(dwGuardMs), [&] { return m_nFrames >= nTarget; });
}

void CToneTap::OnFrame(const int16_t* pFrame, void* pThis)
{
    CToneTap& self = *static_cast<CToneTap*>(pThis);
    const int nIndex = ToneIndex(pFrame, self.m_nVoice);
    std::lock_guard<std::mutex> guard(self.m_mutex);
    if (nIndex < 0)
        ++self.m_nForeign;
    else
        self.m_indices.push_back(nIndex);
    self.m_changed.notify_all();
}

bool CToneTap::WaitFrames(size_t nFrames, DWORD dwGuardMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(dwGuardMs), [&] { return m_indices.size() >= nFrames; });
}

size_t CToneTap::Frames()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_indices.size() + m_nForeign;
}

size_t CToneTap::Foreign()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_nForeign;
}

bool CToneTap::InOrder()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    for (size_t i = 1; i < m_indices.size(); ++i) {
        // From 255 to 0 is a step of 1, a repeat is 0, and 5 to 4 is 255, which counts as
        // backwards.
        const int nStep = (m_indices[i] - m_indices[i - 1] + kToneCycle) % kToneCycle;
        if (nStep < 1 || nStep > kToneCycle / 2)
            return false;
    }
    return true;
}

bool WriteToneFile(const std::wstring& path, int nVoice)
{
    CToneSource tone(nVoice);
    CVoiceWaveWriter writer;
    if (!writer.Open(path))
        return false;
    int16_t frame[kVoiceFrameSamples];
    for (int i = 0; i < kToneCycle; ++i) {
        CToneSource::Fill(frame, &tone);
        writer.Write(frame, kVoiceFrameSamples);
    }
    return true;
}
