#pragma once
// The game's own voice channel: its members as a game reads them through
// the COM server. Nothing in the client adds members; the array stays as
// the server side leaves it. UI thread only.
#include "WySystem/Singleton.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One member, laid out with the natural alignment the COM server's readers
// count on (104 bytes: the names at 32 and 65, the flag at 100).
struct GameVoiceMember {
    uint32_t dwUserID = 0;
    uint16_t wValueA = 0;
    uint16_t wValueB = 0;
    uint32_t dwValueC = 0;
    uint16_t wValueD = 0;
    uint16_t wValueE = 0;
    uint32_t dwValueF = 0;
    uint64_t qwValueG = 0;
    char szFirstName[33] = {};
    char szSecondName[33] = {};
    uint32_t dwInitialised = 1;
};
static_assert(sizeof(GameVoiceMember) == 104, "a game channel member is 104 bytes");

class CGameVoiceChannel : public Singleton<CGameVoiceChannel> {
public:
    size_t GetMemberCount() const { return m_members.size(); }
    // A fresh member for an index out of range.
    GameVoiceMember GetMember(size_t nIndex) const { return nIndex < m_members.size() ? m_members[nIndex] : GameVoiceMember(); }
    void Clear() { m_members.clear(); }

    std::vector<GameVoiceMember> m_members;
};
