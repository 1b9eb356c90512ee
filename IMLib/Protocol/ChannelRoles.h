#pragma once
// The roles of a voice channel as the wire, the members and the power maps
// carry them, and the rules that group them. The client's model and the
// demo server both ask these.
#include <cstdint>

enum enChannelRole {
    POWER_OWNER = 1,
    POWER_GENERAL_MANAGER = 2,
    POWER_SUB_MANAGER = 3,
    POWER_INHERITED_SUB_MANAGER = 4,
    POWER_HALL_MANAGER = 5,
    POWER_MEMBER = 6,
    POWER_GUEST = 7,
    POWER_VISITOR = 8,
};

namespace protocol {

// A general manager: the owner or a general manager of the whole channel.
constexpr bool IsGeneralManager(uint8_t byRole)
{
    return byRole == POWER_OWNER || byRole == POWER_GENERAL_MANAGER;
}

// A manager: any role from the owner to a hall manager.
constexpr bool IsManager(uint8_t byRole)
{
    return byRole >= POWER_OWNER && byRole <= POWER_HALL_MANAGER;
}

} // namespace protocol
