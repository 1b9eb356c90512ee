#pragma once
// The flock requests the contact trees send (category 6).
#include "IMLib/Protocol/NullUserCmd.h"

#include <cstdint>

#pragma pack(push, 1)
// 6/7: the flock's members since the local member-list version.
struct stRequestFlockMembersCmd : stNullUserCmd {
    stRequestFlockMembersCmd(uint32_t dwID, uint32_t dwSince) : stNullUserCmd(6, 7), dwFlockID(dwID), dwVersion(dwSince) {}
    uint32_t dwFlockID = 0;
    uint32_t dwVersion = 0;
};
static_assert(sizeof(stRequestFlockMembersCmd) == 14, "6/7 is 14 bytes");

// 6/1 (create, id 0), 6/21 (leave), 6/31 (dismiss), 6/44 (receive mode):
// a request naming one flock.
struct stFlockIDCmd : stNullUserCmd {
    stFlockIDCmd(uint8_t para, uint32_t dwID) : stNullUserCmd(6, para), dwFlockID(dwID) {}
    uint32_t dwFlockID = 0;
};
static_assert(sizeof(stFlockIDCmd) == 10, "a flock request is 10 bytes");
#pragma pack(pop)
