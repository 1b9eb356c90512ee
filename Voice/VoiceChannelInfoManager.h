#pragma once
// What the client knows of channels it is not in: their information by id,
// the cached category lists (2, 3 the favourites, 4) and the channel
// directory. The channel-information replies fill it. UI thread only.
#include "WySystem/Singleton.h"

#include <cstdint>
#include <map>
#include <vector>

struct stVoiceChannelInfo {
    char szName[41] = {};
    uint32_t dwValue = 0;
    uint8_t byValue = 0;
    uint16_t wValue = 1;
    char szText[65] = {};
};

struct stChannelDirectoryEntry {
    uint32_t dwID = 0;
    char szName[33] = {};
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    // Channels listed under the entry.
    std::vector<std::pair<uint64_t, stVoiceChannelInfo>> channels;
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

    // The cached channel ids of a category; null when never cached.
    const std::vector<uint64_t>* GetCategoryList(int nCategory) const
    {
        std::map<int, std::vector<uint64_t>>::const_iterator it = m_categories.find(nCategory);
        return it == m_categories.end() ? nullptr : &it->second;
    }
    size_t GetCategoryCount(int nCategory) const
    {
        const std::vector<uint64_t>* pList = GetCategoryList(nCategory);
        return pList ? pList->size() : 0;
    }

    std::map<int, std::vector<uint64_t>> m_categories;
    std::vector<stChannelDirectoryEntry> m_directory;

private:
    std::map<uint64_t, stVoiceChannelInfo> m_infos;
};
