#pragma once
// What the client knows of channels it may enter: one information record
// per known channel, shared by every group that lists it, and the groups
// the voice panel shows (the categories: 2 my channels, 3 favourites,
// 4 recently entered and the server's own, and one group per game), each
// with its channels and their display order. The voice parsers fill it; the
// panel, the channel window and the games' COM server read it. UI thread
// only; a record pointer stays valid until RemoveChannelInfo of its id.
#include "WySystem/Singleton.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class IWYNetworkIO;

struct VoiceChannelInfo {
    static const size_t kIconNameBytes = 65;
    static const size_t kNameBytes = 41;

    VoiceChannelInfo() : VoiceChannelInfo(0, 0, nullptr) {}
    // Icon number 1, everything else 0; at most 40 bytes of the name.
    VoiceChannelInfo(uint32_t dwChannelLow, uint32_t dwChannelHigh, const char* pszName);

    uint64_t qwChannelID;
    uint32_t dwValue;
    uint32_t dwMemberCount;
    uint32_t dwIconNumber;      // the built-in icon
    uint8_t byIconKind;         // 1 the custom icon szIconName
    char szIconName[kIconNameBytes];
    char szName[kNameBytes];
};

// A category or a game's group of channels.
struct stChannelGroup {
    uint32_t dwID = 0;
    uint32_t dwValue = 0;
    char szName[33] = {};
    std::map<uint64_t, VoiceChannelInfo*> channels;
    std::vector<uint64_t> order;     // channel ids in display order
};

class CVoiceChannelInfoManager : public Singleton<CVoiceChannelInfoManager> {
public:
    enum { CATEGORY_MINE = 2, CATEGORY_FAVOURITES = 3, CATEGORY_RECENT = 4 };

    // The connection RequestChannelInfos sends on; none sends nothing.
    void SetNetworkIO(IWYNetworkIO* pNetIO) { m_pNetIO = pNetIO; }

    // The record when the category lists the channel.
    VoiceChannelInfo* GetChannelInfo(uint64_t qwChannelID, uint32_t dwCategory);
    VoiceChannelInfo* FindChannelInfo(uint64_t qwChannelID);
    const VoiceChannelInfo* FindChannelInfo(uint64_t qwChannelID) const;
    bool IsChannelInCategory(uint64_t qwChannelID, uint32_t dwCategory) const;
    // 0 for a category not created.
    size_t GetCategoryCount(uint32_t dwCategory) const;
    // The display order; it may name channels whose records were removed:
    // readers look each one up.
    const std::vector<uint64_t>* GetCategoryList(uint32_t dwCategory) const;
    const std::map<uint64_t, VoiceChannelInfo*>* GetMyChannels() const;
    const stChannelGroup* FindCategory(uint32_t dwCategory) const;
    const stChannelGroup* FindGameGroup(uint32_t dwGameID) const;
    // The category ids in the order they were created.
    const std::vector<uint32_t>& GetCategoryOrder() const { return m_categoryOrder; }

    // Lists the channel in the category (at the end of its order, moved
    // there when listed already) and returns its record, made from info
    // when new. bUpdate copies info's value, count, name and icon into a
    // record that existed. Null for a category not created.
    VoiceChannelInfo* AddChannelInfo(const VoiceChannelInfo& info, uint32_t dwCategory, bool bUpdate);
    VoiceChannelInfo* AddChannelToCategory(const VoiceChannelInfo& info, uint32_t dwCategory)
    {
        return AddChannelInfo(info, dwCategory, false);
    }
    void RemoveFromCategory(uint64_t qwChannelID, uint32_t dwCategory);
    // The category's channels go; their records stay.
    void ClearCategory(uint32_t dwCategory);
    // An id that exists keeps its group.
    void AddCategory(uint32_t dwCategory, const char* pszName);
    void AddGameGroup(uint32_t dwGameID, uint32_t dwValue, const char* pszName, const std::vector<uint64_t>& channelIDs);
    void ClearGameGroups() { m_gameGroups.clear(); }

    // Name and icon of a known channel from info; null when unknown.
    VoiceChannelInfo* UpdateChannelIcon(const VoiceChannelInfo& info);
    VoiceChannelInfo* UpdateChannelName(uint64_t qwChannelID, const char* pszName, uint32_t dwMemberCount);
    void SetChannelMemberCount(uint64_t qwChannelID, uint32_t dwMemberCount);
    // The icon setting record 13/187 as received; false when it is short.
    bool SetChannelIconSetting(const void* pRecord, size_t nLen);

    // The record moves to the new id in every group; the old id's entries
    // stay until RemoveChannelInfo of it.
    void ChangeChannelID(uint64_t qwOldID, uint64_t qwNewID);
    // Out of every group's channels and the records; the order lists keep it.
    void RemoveChannelInfo(uint64_t qwChannelID);
    // Asks the server for the information of every cached channel (13/110),
    // in id order.
    void RequestChannelInfos();

    uint8_t m_byGameListReady = 0;
    // The voice panel asks for every listed channel's information again
    // (RequestChannelInfos) when this is set; its 300 s timer sets it.
    bool m_bRefreshDue = false;

private:
    stChannelGroup* Category(uint32_t dwCategory);
    template <class TFn>
    void ForEachGroup(TFn fn);

    std::map<uint32_t, stChannelGroup> m_gameGroups;
    std::map<uint32_t, stChannelGroup> m_categories;
    std::vector<uint32_t> m_categoryOrder;
    std::map<uint64_t, VoiceChannelInfo> m_records;
    IWYNetworkIO* m_pNetIO = nullptr;
};
