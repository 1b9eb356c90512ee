#pragma once
#include <cstdint>

// The own face data of the logged-on user. The face table stores each record
// whole as a blob, so the layouts are fixed.
#pragma pack(push, 1)

enum {
    FACEMAP_KIND_COUNT = 3,
    FACEMAP_SIZE = 135,
    USERFACE_MAX = 840,
    USERFACEGROUP_SLOTS = 20,
    USERFACEGROUP_MAX = 6,
    QUICKFACE_COUNT = 6,
};

// Face maps of kinds 0 to 2: entry i belongs to face number base + i for i
// below the count and holds the value the face manager stores for it.
struct stFaceMapRange {
    uint32_t base;
    uint32_t count;
};

struct stFaceMaps {
    stFaceMapRange range[FACEMAP_KIND_COUNT];
    int32_t index[FACEMAP_KIND_COUNT][FACEMAP_SIZE];
};
static_assert(sizeof(stFaceMaps::index[0]) == 540, "one face-map blob");

struct stUserFace {
    uint8_t group;            // position of its face group
    char szFileName[41];
    char szShortcut[7];
};
static_assert(sizeof(stUserFace) == 49, "own face entry");

struct stUserFaceTable {
    uint16_t count;
    stUserFace faces[USERFACE_MAX];
};
static_assert(sizeof(stUserFaceTable) == 41162, "own face blob");

struct stUserFaceGroup {
    uint8_t number;
    char szName[17];
};
static_assert(sizeof(stUserFaceGroup) == 18, "face group entry");

// At most USERFACEGROUP_MAX of the slots are used; group 0 always exists.
struct stUserFaceGroupTable {
    uint32_t count;
    stUserFaceGroup groups[USERFACEGROUP_SLOTS];
};
static_assert(sizeof(stUserFaceGroupTable) == 364, "face group blob");

// A quick-face key: the two values are the face manager's own. Kind
// QUICKFACE_OWN names an own face by its index in the face table.
enum { QUICKFACE_OWN = 1 };
struct stFaceHotKey {
    uint32_t kind;
    uint32_t value;
    uint16_t key;
    uint16_t onOff;
};
static_assert(sizeof(stFaceHotKey) * QUICKFACE_COUNT == 72, "quick-face blob");

#pragma pack(pop)
