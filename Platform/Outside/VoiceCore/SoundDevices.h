#pragma once
// The sound devices under the voice engines, through winmm: the list of
// recording and playback devices, and one open device of each kind that
// takes or gives 20 ms frames. A machine without devices is normal: the
// list is empty and nothing opens.
#include "VoiceDevice.h"
#include "VoiceWire.h"

#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <cstdint>

// Fills at most *pCount records, recording devices first; *pCount becomes
// the number filled.
void ListSoundDevices(device* pList, int* pCount);
// The record of a device (id -1: the system's default of that kind); false
// when the system has no device of that kind or the id is out of range.
bool DescribeSoundDevice(int32_t nKind, int32_t nID, device& out);

// Recording in frames; polled from the engine's own thread, which opened it.
class CWaveCapture {
public:
    CWaveCapture() = default;
    ~CWaveCapture() { Close(); }
    CWaveCapture(const CWaveCapture&) = delete;
    CWaveCapture& operator=(const CWaveCapture&) = delete;

    bool Open(int32_t nID);
    bool IsOpen() const { return m_hWave != nullptr; }
    // The oldest recorded frame; false when none is ready.
    bool Read(int16_t* pFrame);
    void Close();

private:
    static const int kBuffers = 6;
    HWAVEIN m_hWave = nullptr;
    std::array<WAVEHDR, kBuffers> m_headers{};
    std::array<std::array<int16_t, kVoiceFrameSamples>, kBuffers> m_buffers{};
    int m_nNext = 0;
};

// Playback in frames; a frame that finds every buffer still playing is
// dropped.
class CWavePlayback {
public:
    CWavePlayback() = default;
    ~CWavePlayback() { Close(); }
    CWavePlayback(const CWavePlayback&) = delete;
    CWavePlayback& operator=(const CWavePlayback&) = delete;

    bool Open(int32_t nID);
    bool IsOpen() const { return m_hWave != nullptr; }
    void Write(const int16_t* pFrame);
    void Close();

private:
    static const int kBuffers = 8;
    HWAVEOUT m_hWave = nullptr;
    std::array<WAVEHDR, kBuffers> m_headers{};
    std::array<std::array<int16_t, kVoiceFrameSamples>, kBuffers> m_buffers{};
};
