#pragma once
// The sound-device record both voice engines pass: the device's number
// among those of its kind, its name in the system code page, and its kind.
#include <cstddef>
#include <cstdint>

enum VoiceDeviceKind : int32_t {
    VOICE_DEVICE_RECORDING = 1,
    VOICE_DEVICE_PLAYBACK = 2,
};

#pragma pack(push, 1)
struct device {
    int32_t id;
    char name[256];
    int32_t kind;
    uint8_t reserved[8];
};
#pragma pack(pop)
static_assert(sizeof(device) == 272, "device record");
static_assert(offsetof(device, name) == 4 && offsetof(device, kind) == 260, "device fields");
