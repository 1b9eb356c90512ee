#pragma once
// The sound of the voice tests: a 1 kHz tone whose amplitude names each
// frame (base + 150 × (frame mod 40)), so that a tap can tell whose tone a
// played frame is, which frame it was, and whether it survived µ-law
// within tolerance. Both ends are called from the engine's own thread;
// the test waits on them with generous guards.
#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

const int kToneCycle = 40;
// Long enough for a slow machine; a pass takes far less.
const DWORD kGuardMs = 30000;

// The frame index of the tone of that base in the frame; -1 when the frame
// is not that tone.
int ToneIndex(const int16_t* pFrame, int nBase);

class CToneSource {
public:
    explicit CToneSource(int nBase) : m_nBase(nBase) {}
    static bool Fill(int16_t* pFrame, void* pThis);
    // Waits until that many more frames were taken.
    bool WaitMore(int nFrames, DWORD dwGuardMs = kGuardMs);

private:
    const int m_nBase;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nFrames = 0;
};

class CToneTap {
public:
    explicit CToneTap(int nBase) : m_nBase(nBase) {}
    static void OnFrame(const int16_t* pFrame, void* pThis);
    bool WaitFrames(size_t nFrames, DWORD dwGuardMs = kGuardMs);
    size_t Frames();
    // Frames that were not the tone expected.
    size_t Foreign();
    // True when every tone frame followed the one before it, skipping at
    // most a few.
    bool InOrder();

private:
    const int m_nBase;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_indices;
    size_t m_nForeign = 0;
};
