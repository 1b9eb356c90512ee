#pragma once
// The datagrams between the voice engines and the voice relay: one packed
// header, then, in a voice datagram, one 20 ms frame of 8 kHz mono sound
// coded as G.711 µ-law. Every datagram is read only after its length and
// fields were checked against this layout.
#include <cstddef>
#include <cstdint>

enum VoiceDatagramKind : uint8_t {
    VOICE_JOIN = 1,  // the sender is a member of the channel from now on
    VOICE_FRAME = 2, // one frame, forwarded to the channel's other members
    VOICE_PING = 3,  // echoed to the sender; also keeps the membership
    VOICE_ECHO = 4,  // a ping coming back, its time unchanged
    VOICE_LEAVE = 5, // the sender leaves the channel
};

#pragma pack(push, 1)
struct stVoiceDatagram {
    uint8_t byKind;
    uint8_t byCodec;       // 21 in a voice datagram, 0 otherwise
    uint16_t wSequence;    // counts each sender's frames
    uint32_t dwTime;       // a ping's send time in ms, copied into its echo
    uint64_t qwChannelID;
    uint64_t qwUserID;
};
#pragma pack(pop)
static_assert(sizeof(stVoiceDatagram) == 24, "voice datagram header");

const uint8_t kVoiceCodecMuLaw = 21;
const int kVoiceSampleRate = 8000;
const int kVoiceFrameMs = 20;
const size_t kVoiceFrameSamples = 160;
// One µ-law byte a sample.
const size_t kVoiceFrameBytes = kVoiceFrameSamples;
const size_t kVoiceMaxDatagram = sizeof(stVoiceDatagram) + kVoiceFrameBytes;

// The header of a received datagram when its length fits its kind: voice
// datagrams carry exactly one frame in the µ-law codec, the others nothing.
// Null for anything else.
inline const stVoiceDatagram* VoiceDatagramCheck(const void* pData, size_t nLength)
{
    if (!pData || nLength < sizeof(stVoiceDatagram))
        return nullptr;
    const stVoiceDatagram* pHead = static_cast<const stVoiceDatagram*>(pData);
    switch (pHead->byKind) {
    case VOICE_FRAME:
        return nLength == kVoiceMaxDatagram && pHead->byCodec == kVoiceCodecMuLaw ? pHead : nullptr;
    case VOICE_JOIN:
    case VOICE_PING:
    case VOICE_ECHO:
    case VOICE_LEAVE:
        return nLength == sizeof(stVoiceDatagram) ? pHead : nullptr;
    default:
        return nullptr;
    }
}
