#pragma once
#include <cstdint>

#pragma pack(push, 1)
// A user's base information as the relation records carry it. Texts are
// 8-bit and need not end inside their fields.
struct stUserBaseInfo {
    uint32_t dwUserID;
    char szRemarkName[33];
    char szNickName[33];
    char szMood[101];
    uint32_t dwHeadNumber;     // below 1 is taken as 1
    uint32_t dwBadgeFlags;
    uint8_t byUnused;
    uint8_t byHeadType;
    char szUserDefHead[65];
    uint16_t wLevel;
    uint8_t byBetaMedal;
    uint16_t wNameColorFlags;
};
#pragma pack(pop)
static_assert(sizeof(stUserBaseInfo) == 251, "base-information entry");
