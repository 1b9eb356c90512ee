#pragma once
// The channel icon chooser's and editor's records: the channel's custom
// icons asked for, set, deleted and uploaded (category 13), and the
// channel's points asked for before an upload (category 26). Icon names
// are 8-bit in the OEM code page, NUL-terminated in 65-byte fields.
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceInfoCmd.h"

namespace protocol {
const uint8_t VOICE_PARA_SET_CHANNEL_ICON = 186;
const uint8_t CHANNEL_ICON_BUILT_IN = 0;
const uint8_t CHANNEL_ICON_CUSTOM = 1;
const uint32_t CHANNEL_ICON_NAME_BYTES = 65;
} // namespace protocol

#pragma pack(push, 1)

// 13/190: asks for the channel's custom icons.
struct ChannelIconQueryCmd : stNullUserCmd {
    ChannelIconQueryCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CUSTOM_ICONS) {}
    uint64_t qwChannelID = 0;
    uint32_t dwReserved = 0;
};
static_assert(sizeof(ChannelIconQueryCmd) == 18, "13/190 is 18 bytes");

// 13/186: the channel's icon becomes built-in icon wIconNumber (kind 0) or
// the custom icon szIconName (kind 1, number 1).
struct ChannelIconCmd : stNullUserCmd {
    ChannelIconCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_SET_CHANNEL_ICON) {}
    uint64_t qwChannelID = 0;
    uint8_t byIconKind = 0;
    uint16_t wIconNumber = 0;
    char szIconName[protocol::CHANNEL_ICON_NAME_BYTES] = {};
};
static_assert(sizeof(ChannelIconCmd) == 82, "13/186 is 82 bytes");

// 13/192: deletes a custom icon of the channel.
struct ChannelIconDeleteCmd : stNullUserCmd {
    ChannelIconDeleteCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CUSTOM_ICON_DELETED) {}
    uint64_t qwChannelID = 0;
    uint8_t byReserved = 0;
    char szIconName[protocol::CHANNEL_ICON_NAME_BYTES] = {};
};
static_assert(sizeof(ChannelIconDeleteCmd) == 80, "13/192 is 80 bytes");

// 13/193: uploads a custom icon, a JPEG packed with zlib; dwLength bytes
// follow the record.
struct ChannelIconEditCmd : stNullUserCmd {
    ChannelIconEditCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CUSTOM_ICON_UPLOADED) {}
    uint64_t qwChannelID = 0;
    uint8_t byReserved = 0;
    char szIconName[protocol::CHANNEL_ICON_NAME_BYTES] = {};
    uint32_t dwLength = 0;
};
static_assert(sizeof(ChannelIconEditCmd) == 84, "13/193 has 84 bytes before its data");

// 13/192 and 13/193 answered: the result (0 done), then on success the
// icon's name in its 65 bytes.
struct stCustomIconResultCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint8_t byResult = 0;
};
static_assert(sizeof(stCustomIconResultCmd) == 15, "the name of 13/192 and 13/193 starts at 15");

// 13/190 answered: dwCount entries follow from byte 29.
struct stChannelIconListCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwCount = 0;
    uint8_t reserved[11] = {};
};

// An entry of the list: a NUL-terminated name first.
struct stChannelIconListEntry {
    char szIconName[76] = {};
};
static_assert(sizeof(stChannelIconListEntry) == 76, "an icon list entry is 76 bytes");

// 26/8: asks for the channel's points; the answer carries them at 14.
struct ChannelPointsQueryCmd : stNullUserCmd {
    ChannelPointsQueryCmd() : stNullUserCmd(protocol::VOICE_INFO_CMD, protocol::VOICE_INFO_PARA_CHANNEL_POINTS) {}
    uint64_t qwChannelID = 0;
    uint32_t dwPoints = 0;
};
static_assert(sizeof(ChannelPointsQueryCmd) == 18, "26/8 is 18 bytes");

#pragma pack(pop)
