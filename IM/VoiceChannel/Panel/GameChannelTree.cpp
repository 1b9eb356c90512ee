/*
 * Keeps a tree of games and their channels in step with two maps, one from game id to group item
 * and one from channel id to a record and the items showing it. A game must be added before its
 * channels, and a channel before its updates, as calls for unknown ids do nothing. Updates change
 * the tree's own record first and then ShowEntry carries it to each item. Channel items point
 * straight at the record inside the map, so an entry's address must hold as long as its items do.
 * The two smaller trees below share none of this state.
 */
#include "IM/VoiceChannel/Panel/GameChannelTree.h"

#include "IM/VoiceChannel/Panel/ChannelTreeMenus.h"
#include "IMBaseLib/FixedText.h"

#include <cstdio>
#include <cstring>

namespace {
// The tree's copy of a name holds 32 bytes and its terminator.
const size_t kCopiedNameBytes = 33;

stChannelMenuState MenuState(bool bOnline, uint64_t qwChannelID)
{
    const CVoiceChannelInfoManager* pCache = CVoiceChannelInfoManager::GetSingleton();
    // The favourites-group and history flags stay false, so in these trees removing from the
    // favourites is greyed and the history commands are absent.
    stChannelMenuState state;
    state.bOnline = bOnline;
    state.bFavourite = pCache && pCache->IsChannelInCategory(qwChannelID, CVoiceChannelInfoManager::CATEGORY_FAVOURITES);
    return state;
}
} // namespace

bool CGameChannelTree::AddGameItem(uint32_t dwGameID, const wchar_t* pszName)
{
    if (GameItem(dwGameID))
        return false;
    wyRichTreeCtrlItem* pGame = InsertRootItem(pszName ? pszName : L"", 0, 1, RTI_LAST);
    if (!pGame)
        return false;
    // A group's m_dwData holds the game id, while a channel item's holds a pointer. ItemInfo tells
    // them apart by m_bRoot, so the two must not be mixed.
    pGame->m_dwData = dwGameID;
    pGame->m_bCollapsed = true;
    m_games[dwGameID] = pGame;
    InvalidateEffective();
    return true;
}

wyRichTreeCtrlItem* CGameChannelTree::GameItem(uint32_t dwGameID) const
{
    const auto it = m_games.find(dwGameID);
    return it == m_games.end() ? nullptr : it->second;
}

const CGameChannelTree::stChannelEntry* CGameChannelTree::FindEntry(uint64_t qwChannelID) const
{
    const auto it = m_channels.find(qwChannelID);
    return it == m_channels.end() ? nullptr : &it->second;
}

void CGameChannelTree::AddChannelItem(uint64_t qwChannelID, uint32_t dwGameID)
{
    wyRichTreeCtrlItem* pGame = GameItem(dwGameID);
    if (!pGame)
        return;
    // Creates the entry on first use. A std::map does not move its elements when others are added
    // or erased, which is why items can store the address of entry.info.
    stChannelEntry& entry = m_channels[qwChannelID];
    entry.info.qwChannelID = qwChannelID;
    for (const auto& shown : entry.items) {
        // A channel listed under games 5 and 9 gets two items sharing one record; adding it under
        // 5 again changes nothing.
        if (shown.first == dwGameID)
            return;
    }
    wchar_t szID[32] = {};
    swprintf(szID, 32, L"%llu", static_cast<unsigned long long>(qwChannelID));
    wyRichTreeCtrlItem* pItem = InsertItem(szID, L"", ChannelItemImage(entry.info), ChannelItemImage(entry.info), pGame, RTI_LAST);
    if (!pItem)
        return;
    pItem->m_dwData = reinterpret_cast<DWORD_PTR>(&entry.info);
    entry.items.emplace_back(dwGameID, pItem);
    InvalidateEffective();
}

void CGameChannelTree::ShowEntry(stChannelEntry& entry)
{
    // ChannelItemText would turn an empty name into the id; an unnamed record passes an empty text
    // to the items instead.
    const std::wstring text = entry.info.szName[0] ? ChannelItemText(entry.info) : std::wstring();
    const int nImage = ChannelItemImage(entry.info);
    for (const auto& shown : entry.items) {
        SetItemText(shown.second, text.c_str());
        shown.second->m_nBigImage = nImage;
        shown.second->m_nSmallImage = nImage;
    }
    InvalidateEffective();
}

void CGameChannelTree::UpdateChannelItem(const VoiceChannelInfo& info)
{
    const auto it = m_channels.find(info.qwChannelID);
    if (it == m_channels.end())
        return;
    // Only the listed fields are taken over; the rest of the copy keeps its values. Records of
    // channels the tree does not show are ignored.
    VoiceChannelInfo& copy = it->second.info;
    copy.dwMemberCount = info.dwMemberCount;
    // Cleared first so that no bytes of a longer earlier name remain behind a shorter new one.
    memset(copy.szName, 0, sizeof(copy.szName));
    appCopyText(copy.szName, info.szName, kCopiedNameBytes - 1);
    copy.byIconKind = info.byIconKind;
    copy.dwIconNumber = info.dwIconNumber;
    memcpy(copy.szIconName, info.szIconName, sizeof(copy.szIconName));
    ShowEntry(it->second);
}

void CGameChannelTree::SetChannelIconFile(uint64_t qwChannelID, const char* pszFile)
{
    const auto it = m_channels.find(qwChannelID);
    if (it == m_channels.end() || !pszFile)
        return;
    // The icon kind and file name are set together in the tree's copy; a later UpdateChannelItem
    // replaces both.
    it->second.info.byIconKind = 1;
    appCopyText(it->second.info.szIconName, pszFile, sizeof(it->second.info.szIconName));
    ShowEntry(it->second);
}

// The items keep pointing at the entry, whose record moves with it.
void CGameChannelTree::UpdateChannelID(uint64_t qwOldID, uint64_t qwNewID)
{
    const auto it = m_channels.find(qwOldID);
    if (it == m_channels.end() || qwOldID == qwNewID)
        return;
    // The entry is copied to a new map node before the old one is erased. Its record then has a
    // new address, so each item must be pointed at it; skipping that would leave the items with
    // pointers into freed memory.
    stChannelEntry& moved = m_channels[qwNewID];
    moved = it->second;
    moved.info.qwChannelID = qwNewID;
    m_channels.erase(qwOldID);
    for (const auto& shown : moved.items)
        shown.second->m_dwData = reinterpret_cast<DWORD_PTR>(&moved.info);
}

const VoiceChannelInfo* CGameChannelTree::ItemInfo(wyRichTreeCtrlItem* pItem)
{
    // The cast holds only for non-root items, whose data AddChannelItem set; for a group it would
    // turn a game id into a pointer.
    return pItem && !pItem->m_bRoot ? reinterpret_cast<const VoiceChannelInfo*>(pItem->m_dwData) : nullptr;
}

void CGameChannelTree::BuildMenu(wyRichTreeCtrlItem* pItem, CMenu& menu)
{
    const VoiceChannelInfo* pInfo = ItemInfo(pItem);
    // Groups and empty space have no record and get the head-size menu.
    if (!pInfo) {
        BuildHeadSizeMenu(menu, IsSmallHeads());
        return;
    }
    BuildChannelMenu(menu, MenuState(IsOnline(), pInfo->qwChannelID));
}

void CGameChannelTree::OnMenuCommand(UINT nID, wyRichTreeCtrlItem* pItem)
{
    // The result is not used: a command outside the common set has no effect here.
    RunCommonCommand(nID, pItem);
}

uint64_t CGameCommunicateTree::ChannelOf(wyRichTreeCtrlItem* pItem)
{
    // Items here carry a stItemRecord, so the kind is checked before the id is used; other kinds
    // enter nothing and get the head-size menu.
    const auto* pRecord = pItem && !pItem->m_bRoot ? reinterpret_cast<const stItemRecord*>(pItem->m_dwData) : nullptr;
    return pRecord && pRecord->dwKind == KIND_CHANNEL ? pRecord->qwChannelID : 0;
}

void CGameCommunicateTree::BuildMenu(wyRichTreeCtrlItem* pItem, CMenu& menu)
{
    const uint64_t qwChannelID = ChannelOf(pItem);
    if (!qwChannelID) {
        BuildHeadSizeMenu(menu, IsSmallHeads());
        return;
    }
    BuildChannelMenu(menu, MenuState(IsOnline(), qwChannelID));
}

void CVoice3DTree::InsertGroups()
{
    // Each call appends the three groups again, so it is meant to run once per tree.
    for (const wchar_t* pszGroup : {L"我的3D频道", L"我的收藏", L"历史记录"})
        InsertRootItem(pszGroup, 0, 1, RTI_LAST);
}
