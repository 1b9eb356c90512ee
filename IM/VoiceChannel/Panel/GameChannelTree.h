#pragma once
// The voice panel's "排 行" tree: a group per game of the game channel
// list, its channels under it, each item first showing the channel's id,
// later its name and icon from the channel's information. The tree keeps
// its own copy of every channel's record. UI thread only.
#include "IM/VoiceChannel/Panel/ChannelTreeBase.h"
#include "Voice/VoiceChannelInfoManager.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class CGameChannelTree : public CChannelTreeBase {
public:
    struct stChannelEntry {
        VoiceChannelInfo info;
        // (game id, item) of every item that shows the channel.
        std::vector<std::pair<uint32_t, wyRichTreeCtrlItem*>> items;
    };

    // A collapsed group at the end; false when the game has one already.
    bool AddGameItem(uint32_t dwGameID, const wchar_t* pszName);
    // The channel under the game once; nothing without the game.
    void AddChannelItem(uint64_t qwChannelID, uint32_t dwGameID);
    // The channel's copy takes the record's count, name (at most 32 bytes)
    // and icon; its items show them.
    void UpdateChannelItem(const VoiceChannelInfo& info);
    void UpdateChannelID(uint64_t qwOldID, uint64_t qwNewID);
    void SetChannelIconFile(uint64_t qwChannelID, const char* pszFile);

    wyRichTreeCtrlItem* GameItem(uint32_t dwGameID) const;
    const stChannelEntry* FindEntry(uint64_t qwChannelID) const;

    const VoiceChannelInfo* ItemInfo(wyRichTreeCtrlItem* pItem) override;
    void BuildMenu(wyRichTreeCtrlItem* pItem, CMenu& menu) override;
    void OnMenuCommand(UINT nID, wyRichTreeCtrlItem* pItem) override;

private:
    void ShowEntry(stChannelEntry& entry);

    std::map<uint32_t, wyRichTreeCtrlItem*> m_games;
    std::map<uint64_t, stChannelEntry> m_channels;
};

// The third tree of the panel, kept and recoloured but never shown: its
// channel items carry a record of kind 3 with the channel id.
class CGameCommunicateTree : public CChannelTreeBase {
public:
    struct stItemRecord {
        uint32_t dwKind = 0;
        uint32_t dwReserved = 0;
        uint64_t qwChannelID = 0;
    };
    enum { KIND_CHANNEL = 3 };

    const VoiceChannelInfo* ItemInfo(wyRichTreeCtrlItem*) override { return nullptr; }
    uint64_t ChannelOf(wyRichTreeCtrlItem* pItem) override;
    void BuildMenu(wyRichTreeCtrlItem* pItem, CMenu& menu) override;
    void OnMenuCommand(UINT nID, wyRichTreeCtrlItem* pItem) override { RunCommonCommand(nID, pItem); }
};

// The 3D page's tree: three fixed groups and nothing under them.
class CVoice3DTree : public wyRichTreeCtrl {
public:
    void InsertGroups();
};
