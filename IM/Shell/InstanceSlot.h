#pragma once
// The table in which every running client publishes itself, as other
// programs of the system (the link handler among them) read it: slots of
// 60 bytes from offset 0 of a named mapping of 3,000 bytes.
#include <windows.h>

#include <cstddef>
#include <cstdint>

// In the session's own namespace; its descriptor admits the current user
// alone, so readers open it under this same name.
const wchar_t kInstanceTableName[] = L"Local\\Kestrin Mini Vorna";
const uint32_t kInstanceTableSize = 3000;
const int kInstanceSlotCount = 40;

#pragma pack(push, 1)
struct stInstanceSlot {
    char szName[33];   // account name, system code page, NUL-terminated
    uint8_t byPad1[3];
    GUID guid;         // the client's COM class object; all zero: free slot
    uint32_t dwUserID; // 0 before logon
    uint8_t byReady;   // 1 while logged on and serving requests
    uint8_t byPad2[3];
};
#pragma pack(pop)

static_assert(sizeof(stInstanceSlot) == 60, "instance slot is 60 bytes");
static_assert(offsetof(stInstanceSlot, guid) == 36, "class id at 36");
static_assert(offsetof(stInstanceSlot, dwUserID) == 52, "user id at 52");
static_assert(offsetof(stInstanceSlot, byReady) == 56, "ready flag at 56");
static_assert(kInstanceSlotCount * sizeof(stInstanceSlot) <= kInstanceTableSize, "slots fit the mapping");
