#pragma once
// The voice panel's first tree: a group per channel category of the
// channel information cache (the server's categories, "热门频道" among
// them, and the user's own channels 2, favourites 3 and history 4), each
// channel item pointing at the cache's record of its channel. It asks the
// server for each group's channels, and for the categories every 30 s until
// they came; a double click or Enter enters a channel, the context menus
// enter, collect, uncollect, describe and forget channels and switch the
// head size. The cache must outlive the tree. UI thread only.
#include "IM/VoiceChannel/Panel/ChannelTreeBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct VoiceChannelInfo;

class CVoiceChannelTree : public CChannelTreeBase {
public:
    enum { GROUP_SERVER = 1, GROUP_MINE = 2, GROUP_FAVOURITES = 3, GROUP_HISTORY = 4 };
    enum { TIMER_CATEGORIES = 3 };
    // More history channels in the cache than this drop the tenth item.
    enum { HISTORY_KEPT = 9 };
    static constexpr uint32_t kCategoryRetryMs = 30000;

    // Once categories were seen, nothing. Else a group per cached category
    // with its list request; without any, 28/2 when asked and the retry.
    void RefreshFromCache(bool bAskCategories);
    // Kinds 2 (at the end), 3 and 4 (at the top); a history item moves to
    // the top, and the tenth goes while the cache holds more than nine,
    // unless bKeepHistory.
    void AddChannelItem(const VoiceChannelInfo* pInfo, uint32_t dwKind, bool bKeepHistory);
    void RemoveChannelFromGroup(uint32_t dwKind, uint64_t qwChannelID);
    void DeleteGroupItems(uint32_t dwKind);
    // Appended unless the group lists it.
    void InsertChannelIfMissing(uint32_t dwKind, const VoiceChannelInfo* pInfo);
    // The group's item of the channel shows the record.
    void UpdateChannelItem(uint32_t dwKind, const VoiceChannelInfo* pInfo);
    // Every item of the channel shows the record; its image too with bImage.
    void UpdateChannelInfo(const VoiceChannelInfo& info, bool bImage);
    // Every item of the old id takes the cache's record of the new one.
    void UpdateChannelID(uint64_t qwOldID, uint64_t qwNewID);
    // (id, name) of every favourite, in tree order.
    void GetFavouriteChannels(std::vector<std::pair<uint64_t, std::wstring>>& out);

    wyRichTreeCtrlItem* GroupItem(uint32_t dwKind) const;
    wyRichTreeCtrlItem* FindChannelItem(wyRichTreeCtrlItem* pGroup, uint64_t qwChannelID);
    static const VoiceChannelInfo* InfoOf(const wyRichTreeCtrlItem* pItem);
    // The group kind of a channel item, 0 for anything else.
    uint32_t KindOf(wyRichTreeCtrlItem* pItem);
    bool IsLoaded() const { return m_bLoaded; }

    const VoiceChannelInfo* ItemInfo(wyRichTreeCtrlItem* pItem) override { return InfoOf(pItem); }
    void BuildMenu(wyRichTreeCtrlItem* pItem, CMenu& menu) override;
    void OnMenuCommand(UINT nID, wyRichTreeCtrlItem* pItem) override;

protected:
    // No card while the main window's palette shows.
    bool TipsBlocked() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void SendGroupRequest(uint32_t dwKind);
    void AskCategories();
    void ShowItem(wyRichTreeCtrlItem* pItem, const VoiceChannelInfo* pInfo, bool bImage);

    std::map<uint32_t, wyRichTreeCtrlItem*> m_groups;
    bool m_bLoaded = false;
    uint32_t m_dwLastAsk = 0;
};
