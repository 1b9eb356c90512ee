#pragma once
// The short jitter buffer of one sender: frames wait by sequence until two
// are there, then leave one a tick in order. A late or repeated frame is
// dropped; a gap is skipped once later frames are waiting.
#include "VoiceWire.h"

#include <array>
#include <cstdint>

class CJitterBuffer {
public:
    // Frames held before playing starts, and at most.
    static const int kPrefill = 2;
    static const int kSlots = 8;
    // A frame this far behind the playing means the sender began anew.
    static const int kRestartGap = 50;

    void Push(uint16_t wSequence, const uint8_t* pFrame);
    // The next frame in order; false while filling or empty.
    bool Pop(uint8_t* pFrame);
    int Count() const { return m_nCount; }

private:
    struct Slot {
        bool bFull = false;
        uint16_t wSequence = 0;
        std::array<uint8_t, kVoiceFrameBytes> frame;
    };
    Slot* Find(uint16_t wSequence);
    void Reset();

    std::array<Slot, kSlots> m_slots;
    int m_nCount = 0;
    bool m_bPlaying = false;
    // Once a frame was played, earlier ones are late.
    bool m_bStarted = false;
    uint16_t m_wNext = 0;
};
