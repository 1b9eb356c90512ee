#pragma once
// How the channel window answers a role removed or granted, a ban changed
// or a kick: what the member's power becomes, which line tells it and the
// texts of those lines and boxes.
#include <cstdint>
#include <string>

// What a removed role does to the member, by his present power.
struct stRoleRemoval {
    // Nothing changes and nothing is told.
    bool bStop = false;
    // The member's power afterwards; 0 leaves it.
    uint8_t byNewPower = 0;
    // The line: 2 general manager, 3 sub-channel manager, 5 hall manager,
    // 6 member, 7 guest; 0 none.
    uint8_t byLine = 0;
    // Every role goes; otherwise the room's entry is set to 6.
    bool bRevoke = false;
};

// wSubChannel: where the role was removed (0 the hall); wHisSubChannel:
// where he sits; byEntry: his power entry in that room (0 none).
stRoleRemoval RoleRemovalOutcome(uint8_t byPresent, uint16_t wSubChannel, uint16_t wHisSubChannel, uint8_t byEntry);

// The role's name in the lines: "频道总管", "频道管理员", "大厅管理员",
// "会员", "嘉宾"; empty for any other power.
std::wstring RoleName(uint8_t byPower);

// The box of a grant the server refused, empty for a power it does not
// name; result 5 says the places are taken.
std::wstring GrantFailureText(uint8_t byPower, uint8_t byResult);

// The texts of a ban change (new state, old state): my own line's action,
// and for another member the verb before his name and the object after
// it. Empty for a pair that is not a change.
struct stStateChangeText {
    std::wstring own;
    std::wstring verb;
    std::wstring object;
};
stStateChangeText StateChangeTexts(uint8_t byNew, uint8_t byOld);

// "[n]分钟内无法进入。" with the ban in whole minutes.
std::wstring KickBanText(uint32_t dwSeconds);
