#pragma once
// What the client knows of channels it is not in: their names, by id. The
// channel-information replies fill it. UI thread only.
#include "WySystem/Singleton.h"

#include <cstdint>
#include <map>

struct stVoiceChannelInfo {
    char szName[41] = {};
};

class CVoiceChannelInfoManager : public Singleton<CVoiceChannelInfoManager> {
public:
    // Null for a channel never described.
    const stVoiceChannelInfo* FindChannelInfo(uint64_t qwChannelID) const
    {
        std::map<uint64_t, stVoiceChannelInfo>::const_iterator it = m_infos.find(qwChannelID);
        return it == m_infos.end() ? nullptr : &it->second;
    }
    void SetChannelInfo(uint64_t qwChannelID, const stVoiceChannelInfo& info) { m_infos[qwChannelID] = info; }

private:
    std::map<uint64_t, stVoiceChannelInfo> m_infos;
};
