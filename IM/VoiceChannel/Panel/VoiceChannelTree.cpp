/*
 * Fills a two-level tree from the channel information cache: a root item per category, whose data
 * word is the category's kind, and under it channel items whose data word is a raw pointer to the
 * cached record. RefreshFromCache creates the groups and sends a request for each one's channels;
 * while the cache has no categories, a window timer keeps asking for them. The methods that add,
 * update and remove channels find the group through m_groups and the item by channel id, so they
 * do nothing for a group not yet created. Menu commands send requests and leave the items as they
 * are.
 */
#include "IM/VoiceChannel/Panel/VoiceChannelTree.h"

#include "IM/Helpers/ChannelContext.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Panel/ChannelTreeMenus.h"
#include "IM/VoiceChannel/Panel/VoicePanelIds.h"
#include "IMLib/Protocol/VoicePanelCmd.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const wchar_t kHotChannels[] = L"热门频道";

using channel_context::InfoCache;

using im_context::NowMs;
} // namespace

BEGIN_MESSAGE_MAP(CVoiceChannelTree, CChannelTreeBase)
    ON_WM_TIMER()
END_MESSAGE_MAP()

// Kind 1 is never asked for; the user's own lists only while online.
void CVoiceChannelTree::SendGroupRequest(uint32_t dwKind)
{
    uint8_t para = 0;
    switch (dwKind) {
    case GROUP_SERVER: return;
    case GROUP_MINE: para = protocol::VOICE_PARA_ASK_OWN_CHANNELS; break;
    case GROUP_FAVOURITES: para = protocol::VOICE_PARA_FAVOURITE_LIST; break;
    case GROUP_HISTORY: para = protocol::VOICE_PARA_ASK_HISTORY_CHANNELS; break;
    // A kind outside 1 to 4 is itself the category id to ask for. This branch returns before the
    // online check below, which covers the user's own three lists.
    default: {
        stAskCategoryChannelsCmd ask;
        ask.dwCategoryID = dwKind;
        Send(&ask, sizeof(ask));
        return;
    }
    }
    if (!IsOnline())
        return;
    const stNullUserCmd ask(protocol::VOICE_CMD, para);
    Send(&ask, sizeof(ask));
}

void CVoiceChannelTree::AskCategories()
{
    const stAskChannelCategoriesCmd ask;
    Send(&ask, sizeof(ask));
    // OnTimer measures the retry interval from this stamp, so each request starts a new 30 s wait.
    m_dwLastAsk = NowMs();
}

void CVoiceChannelTree::RefreshFromCache(bool bAskCategories)
{
    if (m_bLoaded)
        return;
    const CVoiceChannelInfoManager* pCache = InfoCache();
    // Without a cache the order is empty, so the loop below, which uses pCache unchecked, does not
    // run and the call falls through to the retry.
    const std::vector<uint32_t> order = pCache ? pCache->GetCategoryOrder() : std::vector<uint32_t>();
    for (uint32_t dwKind : order) {
        const stChannelGroup* pCategory = pCache->FindCategory(dwKind);
        if (!pCategory)
            continue;
        // A group that already exists keeps its item and its collapsed state; the request for its
        // channels is sent either way.
        if (!GroupItem(dwKind)) {
            const std::wstring caption = appFieldToWide(pCategory->szName, sizeof(pCategory->szName), CP_OEMCP);
            wyRichTreeCtrlItem* pGroup = InsertRootItem(caption.c_str(), 0, 1, RTI_LAST);
            if (!pGroup)
                continue;
            // The kind stored here is what KindOf later reads through a channel item's parent.
            pGroup->m_dwData = dwKind;
            // The group whose converted caption equals kHotChannels starts open, the others
            // collapsed.
            pGroup->m_bCollapsed = caption != kHotChannels;
            m_groups[dwKind] = pGroup;
        }
        SendGroupRequest(dwKind);
    }
    // Once the cache lists categories the retry ends, and later calls return at the top of the
    // method.
    if (!order.empty()) {
        m_bLoaded = true;
        if (GetSafeHwnd())
            KillTimer(TIMER_CATEGORIES);
        InvalidateEffective();
        return;
    }
    // When no request is sent the clock still restarts, so the first retry comes a full interval
    // from now and not at the first tick.
    if (bAskCategories)
        AskCategories();
    else
        m_dwLastAsk = NowMs();
    // The window timer only wakes the check; the clock decides when 30 s
    // have passed.
    if (GetSafeHwnd())
        SetTimer(TIMER_CATEGORIES, 1000, nullptr);
}

void CVoiceChannelTree::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_CATEGORIES) {
        CChannelTreeBase::OnTimer(nIDEvent);
        return;
    }
    // The timer ticks once a second, but a request goes out only when 30000 ms have passed since
    // the last one; AskCategories then renews the stamp.
    if (m_bLoaded)
        KillTimer(TIMER_CATEGORIES);
    else if (NowMs() - m_dwLastAsk >= kCategoryRetryMs)
        AskCategories();
}

bool CVoiceChannelTree::TipsBlocked()
{
    return GetMainWindowManager().IsPaletteShown();
}

wyRichTreeCtrlItem* CVoiceChannelTree::GroupItem(uint32_t dwKind) const
{
    const auto it = m_groups.find(dwKind);
    return it == m_groups.end() ? nullptr : it->second;
}

const VoiceChannelInfo* CVoiceChannelTree::InfoOf(const wyRichTreeCtrlItem* pItem)
{
    // The root test must come before the cast: a group's data word is a small kind number, not a
    // pointer.
    return pItem && !pItem->m_bRoot ? reinterpret_cast<const VoiceChannelInfo*>(pItem->m_dwData) : nullptr;
}

uint32_t CVoiceChannelTree::KindOf(wyRichTreeCtrlItem* pItem)
{
    if (!pItem || pItem->m_bRoot || !pItem->m_hParent)
        return 0;
    return static_cast<uint32_t>(pItem->m_hParent->m_dwData);
}

wyRichTreeCtrlItem* CVoiceChannelTree::FindChannelItem(wyRichTreeCtrlItem* pGroup, uint64_t qwChannelID)
{
    if (!pGroup)
        return nullptr;
    // The ids are read through the stored record pointers, so the records of the group's items
    // must still be alive during the search.
    for (wyRichTreeCtrlItem* pItem : pGroup->m_lstChildren) {
        const VoiceChannelInfo* pInfo = InfoOf(pItem);
        if (pInfo && pInfo->qwChannelID == qwChannelID)
            return pItem;
    }
    return nullptr;
}

void CVoiceChannelTree::ShowItem(wyRichTreeCtrlItem* pItem, const VoiceChannelInfo* pInfo, bool bImage)
{
    // The item takes over the pointer, not a copy, so pInfo must be non-null and outlive the item
    // or be replaced by a later call.
    pItem->m_dwData = reinterpret_cast<DWORD_PTR>(pInfo);
    SetItemText(pItem, ChannelItemText(*pInfo).c_str());
    if (!bImage)
        return;
    const int nImage = ChannelItemImage(*pInfo);
    pItem->m_nBigImage = nImage;
    pItem->m_nSmallImage = nImage;
}

void CVoiceChannelTree::AddChannelItem(const VoiceChannelInfo* pInfo, uint32_t dwKind, bool bKeepHistory)
{
    wyRichTreeCtrlItem* pGroup = GroupItem(dwKind);
    if (!pInfo || !pGroup)
        return;
    wyRichTreeCtrlItem* pItem = FindChannelItem(pGroup, pInfo->qwChannelID);
    // Deleting the old item makes the insertion below put the channel at the top. With
    // bKeepHistory, and in the other groups, an existing item is refreshed where it stands.
    if (dwKind == GROUP_HISTORY && !bKeepHistory) {
        if (pItem) {
            DeleteItem(pItem);
            pItem = nullptr;
        }
        const CVoiceChannelInfoManager* pCache = InfoCache();
        const size_t nCached = pCache ? pCache->GetCategoryCount(GROUP_HISTORY) : 0;
        // With 10 channels cached and 10 items left here, advancing by 9 reaches the tenth; its
        // removal leaves 9 and the insertion below makes 10 again. With 9 items left nothing is
        // dropped.
        if (nCached > HISTORY_KEPT && pGroup->m_lstChildren.size() >= HISTORY_KEPT + 1) {
            auto tenth = pGroup->m_lstChildren.begin();
            std::advance(tenth, HISTORY_KEPT);
            DeleteItem(*tenth);
        }
    }
    if (pItem) {
        ShowItem(pItem, pInfo, true);
    } else {
        const int nImage = ChannelItemImage(*pInfo);
        pItem = InsertItem(ChannelItemText(*pInfo).c_str(), L"", nImage, nImage, pGroup,
                           dwKind == GROUP_MINE ? RTI_LAST : RTI_FIRST);
        if (pItem)
            pItem->m_dwData = reinterpret_cast<DWORD_PTR>(pInfo);
    }
    InvalidateEffective();
}

void CVoiceChannelTree::RemoveChannelFromGroup(uint32_t dwKind, uint64_t qwChannelID)
{
    wyRichTreeCtrlItem* pItem = FindChannelItem(GroupItem(dwKind), qwChannelID);
    if (!pItem)
        return;
    // The tips let go of the item before it is deleted, so they do not keep a pointer to it.
    if (m_tips.IsFor(pItem))
        m_tips.Forget();
    DeleteItem(pItem);
    InvalidateEffective();
}

void CVoiceChannelTree::DeleteGroupItems(uint32_t dwKind)
{
    wyRichTreeCtrlItem* pGroup = GroupItem(dwKind);
    if (!pGroup)
        return;
    m_tips.Forget();
    // Each deletion changes the child list, so the loop takes the front afresh instead of walking
    // an iterator. The group item itself stays in m_groups and can be filled again.
    while (!pGroup->m_lstChildren.empty())
        DeleteItem(pGroup->m_lstChildren.front());
    InvalidateEffective();
}

void CVoiceChannelTree::InsertChannelIfMissing(uint32_t dwKind, const VoiceChannelInfo* pInfo)
{
    wyRichTreeCtrlItem* pGroup = GroupItem(dwKind);
    // An item already listed is left untouched, neither moved nor refreshed; UpdateChannelItem
    // does the refreshing.
    if (!pInfo || !pGroup || FindChannelItem(pGroup, pInfo->qwChannelID))
        return;
    const int nImage = ChannelItemImage(*pInfo);
    if (wyRichTreeCtrlItem* pItem = InsertItem(ChannelItemText(*pInfo).c_str(), L"", nImage, nImage, pGroup, RTI_LAST))
        pItem->m_dwData = reinterpret_cast<DWORD_PTR>(pInfo);
    InvalidateEffective();
}

void CVoiceChannelTree::UpdateChannelItem(uint32_t dwKind, const VoiceChannelInfo* pInfo)
{
    if (!pInfo)
        return;
    if (wyRichTreeCtrlItem* pItem = FindChannelItem(GroupItem(dwKind), pInfo->qwChannelID)) {
        ShowItem(pItem, pInfo, true);
        InvalidateEffective();
    }
}

void CVoiceChannelTree::UpdateChannelInfo(const VoiceChannelInfo& info, bool bImage)
{
    // Only the id of info is used. Each item is redrawn from the record it already points at, so a
    // change shows only if that record holds it.
    for (const auto& group : m_groups) {
        if (wyRichTreeCtrlItem* pItem = FindChannelItem(group.second, info.qwChannelID))
            ShowItem(pItem, InfoOf(pItem), bImage);
    }
    InvalidateEffective();
}

void CVoiceChannelTree::UpdateChannelID(uint64_t qwOldID, uint64_t qwNewID)
{
    CVoiceChannelInfoManager* pCache = InfoCache();
    const VoiceChannelInfo* pNew = pCache ? pCache->FindChannelInfo(qwNewID) : nullptr;
    if (!pNew)
        return;
    // The items are found by the old id, read through their present records, so the old records
    // must still exist and carry that id. Afterwards the items point at the new record.
    for (const auto& group : m_groups) {
        if (wyRichTreeCtrlItem* pItem = FindChannelItem(group.second, qwOldID))
            ShowItem(pItem, pNew, true);
    }
    InvalidateEffective();
}

void CVoiceChannelTree::GetFavouriteChannels(std::vector<std::pair<uint64_t, std::wstring>>& out)
{
    wyRichTreeCtrlItem* pGroup = GroupItem(GROUP_FAVOURITES);
    if (!pGroup)
        return;
    // The pairs are appended; whatever out already holds stays in front of them.
    for (wyRichTreeCtrlItem* pItem : pGroup->m_lstChildren) {
        if (const VoiceChannelInfo* pInfo = InfoOf(pItem))
            out.emplace_back(pInfo->qwChannelID, ChannelItemText(*pInfo));
    }
}

// -- the user's actions ---------------------------------------------------------

void CVoiceChannelTree::BuildMenu(wyRichTreeCtrlItem* pItem, CMenu& menu)
{
    const VoiceChannelInfo* pInfo = InfoOf(pItem);
    // Group heads and a null item have no record and get the head size menu.
    if (!pInfo) {
        BuildHeadSizeMenu(menu, m_nViewMode == VIEW_SMALL);
        return;
    }
    const uint32_t dwKind = KindOf(pItem);
    const CVoiceChannelInfoManager* pCache = InfoCache();
    stChannelMenuState state;
    state.bOnline = IsOnline();
    // This asks the cache whether the channel is a favourite at all, while bInFavourites tells
    // whether the clicked item is in that group. A favourite clicked in the history group has the
    // first true and the second false.
    state.bFavourite = pCache && pCache->IsChannelInCategory(pInfo->qwChannelID, GROUP_FAVOURITES);
    state.bInFavourites = dwKind == GROUP_FAVOURITES;
    state.bHistory = dwKind == GROUP_HISTORY;
    BuildChannelMenu(menu, state);
}

void CVoiceChannelTree::OnMenuCommand(UINT nID, wyRichTreeCtrlItem* pItem)
{
    const VoiceChannelInfo* pInfo = InfoOf(pItem);
    // The shared commands get their turn first, even without a channel record; the commands below
    // need one.
    if (RunCommonCommand(nID, pItem) || !pInfo)
        return;
    switch (nID) {
    case ID_CHANNEL_UNCOLLECT:
        if (KindOf(pItem) == GROUP_FAVOURITES && IsOnline()) {
            const stChannelIDCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_UNCOLLECT_CHANNEL, pInfo->qwChannelID);
            Send(&cmd, sizeof(cmd));
        }
        break;
    // Deleting one channel passes its id with false, clearing the list passes 0 with true.
    case ID_CHANNEL_HISTORY_DELETE: {
        const stDeleteHistoryChannelCmd cmd(pInfo->qwChannelID, false);
        Send(&cmd, sizeof(cmd));
        break;
    }
    case ID_CHANNEL_HISTORY_CLEAR: {
        const stDeleteHistoryChannelCmd cmd(0, true);
        Send(&cmd, sizeof(cmd));
        break;
    }
    default:
        break;
    }
}
