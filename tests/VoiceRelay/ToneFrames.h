#pragma once
// The sound of the voice tests: a 1 kHz tone whose amplitude names each
// frame and whose phase names the voice (0: sine, 1: cosine). Each half of
// a frame holds one digit base 16 of the frame's number, the low one first,
// as 1500 × 1.15 to the power of the digit (µ-law keeps a ratio, not a
// difference): the number wraps only after 256 frames, so a long run of
// lost frames still reads as going forward. A tap can so tell whose tone
// a played frame is, which frame it was, and whether it survived µ-law
// within tolerance. Both ends are called from the engine's own thread; the
// test waits on them with generous guards.
#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

const int kToneDigits = 16;
const int kToneCycle = kToneDigits * kToneDigits;
// Long enough for a slow machine; a pass takes far less.
const DWORD kGuardMs = 30000;

// The frame index of that voice's tone in the frame; -1 when the frame is
// not that tone.
int ToneIndex(const int16_t* pFrame, int nVoice);
// The smallest input level (0-250) a tone frame shows.
const int kToneLeastLevel = 1500 * 250 / 32768;

// Writes one cycle of that voice's tone as a WAV file; false when it
// cannot be opened.
bool WriteToneFile(const std::wstring& path, int nVoice);

class CToneSource {
public:
    explicit CToneSource(int nVoice) : m_nVoice(nVoice) {}
    static bool Fill(int16_t* pFrame, void* pThis);
    // Waits until that many more frames were taken.
    bool WaitMore(int nFrames, DWORD dwGuardMs = kGuardMs);

private:
    const int m_nVoice;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nFrames = 0;
};

class CToneTap {
public:
    explicit CToneTap(int nVoice) : m_nVoice(nVoice) {}
    static void OnFrame(const int16_t* pFrame, void* pThis);
    bool WaitFrames(size_t nFrames, DWORD dwGuardMs = kGuardMs);
    size_t Frames();
    // Frames that were not the tone expected.
    size_t Foreign();
    // True when every tone frame came after the one before it: a frame
    // lost on a busy machine is no fault, one played twice or early is.
    bool InOrder();

private:
    const int m_nVoice;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_indices;
    size_t m_nForeign = 0;
};
