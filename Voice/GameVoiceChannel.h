#pragma once
// The game's own voice channel: its members as the server lists them, one
// 104-byte record each. The offline state empties it; the games' COM server
// reads it. UI thread only.
#include "WySystem/Singleton.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CGameVoiceChannel : public Singleton<CGameVoiceChannel> {
public:
    static const size_t kMemberBytes = 104;
    std::vector<std::vector<uint8_t>> m_members;
};
