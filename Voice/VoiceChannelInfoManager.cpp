/*
 * Keeps channel records by value in m_records, while categories and game groups hold only pointers
 * into that map. This works because std::map leaves an element's address alone when other elements
 * come or go, so a change made through one group shows in them all. A category must first be
 * created with AddCategory; AddChannelInfo then finds or makes the record, links it and puts its
 * id at the end of the display order. Updates go to the record by id, whatever lists it. Taking a
 * channel off a category leaves its record cached, and only RemoveChannelInfo destroys one.
 */
#include "Voice/VoiceChannelInfoManager.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Net/WYNetworkIO.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/RecordReader.h"

#include <algorithm>
#include <cstring>

namespace {
const uint8_t kBuiltInIcon = 0;
const uint8_t kOwnIcon = 1;

// Closes the gap, so the remaining ids keep their relative order; an id that is not in the list
// changes nothing.
void EraseFirst(std::vector<uint64_t>& order, uint64_t qwChannelID)
{
    std::vector<uint64_t>::iterator it = std::find(order.begin(), order.end(), qwChannelID);
    if (it != order.end())
        order.erase(it);
}

// Leaves qwChannelID alone, since it is also the record's key in m_records. The copy is made in
// place, so pointers held by the groups stay good.
void CopyUpdate(VoiceChannelInfo& to, const VoiceChannelInfo& from)
{
    to.dwValue = from.dwValue;
    to.dwMemberCount = from.dwMemberCount;
    memcpy(to.szName, from.szName, sizeof(to.szName));
    to.byIconKind = from.byIconKind;
    to.dwIconNumber = from.dwIconNumber;
    memcpy(to.szIconName, from.szIconName, sizeof(to.szIconName));
}

// Serves the const lookups: operator[] would insert a missing key, so a miss has to come back as
// null instead.
template <class TMap>
const typename TMap::mapped_type* Find(const TMap& map, const typename TMap::key_type& key)
{
    typename TMap::const_iterator it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}
} // namespace

// The high half is widened to 64 bits before the shift, or its bits would be lost: high 5 and low
// 7 give 0x0000000500000007.
VoiceChannelInfo::VoiceChannelInfo(uint32_t dwChannelLow, uint32_t dwChannelHigh, const char* pszName)
    : qwChannelID(static_cast<uint64_t>(dwChannelHigh) << 32 | dwChannelLow),
      dwValue(0),
      dwMemberCount(0),
      dwIconNumber(1),
      byIconKind(0),
      szIconName(),
      szName()
{
    appCopyText(szName, pszName);
}

stChannelGroup* CVoiceChannelInfoManager::Category(uint32_t dwCategory)
{
    std::map<uint32_t, stChannelGroup>::iterator it = m_categories.find(dwCategory);
    return it == m_categories.end() ? nullptr : &it->second;
}

// Hands each group over by reference, so fn can edit its channels and order directly.
template <class TFn>
void CVoiceChannelInfoManager::ForEachGroup(TFn fn)
{
    for (auto& entry : m_categories)
        fn(entry.second);
    for (auto& entry : m_gameGroups)
        fn(entry.second);
}

// Null means either that the category does not exist or that it does not list the channel;
// FindChannelInfo may still find a record for the same id.
VoiceChannelInfo* CVoiceChannelInfoManager::GetChannelInfo(uint64_t qwChannelID, uint32_t dwCategory)
{
    stChannelGroup* pGroup = Category(dwCategory);
    if (!pGroup)
        return nullptr;
    std::map<uint64_t, VoiceChannelInfo*>::iterator it = pGroup->channels.find(qwChannelID);
    return it == pGroup->channels.end() ? nullptr : it->second;
}

VoiceChannelInfo* CVoiceChannelInfoManager::FindChannelInfo(uint64_t qwChannelID)
{
    std::map<uint64_t, VoiceChannelInfo>::iterator it = m_records.find(qwChannelID);
    return it == m_records.end() ? nullptr : &it->second;
}

const VoiceChannelInfo* CVoiceChannelInfoManager::FindChannelInfo(uint64_t qwChannelID) const
{
    return Find(m_records, qwChannelID);
}

bool CVoiceChannelInfoManager::IsChannelInCategory(uint64_t qwChannelID, uint32_t dwCategory) const
{
    const stChannelGroup* pGroup = FindCategory(dwCategory);
    return pGroup && pGroup->channels.count(qwChannelID) != 0;
}

size_t CVoiceChannelInfoManager::GetCategoryCount(uint32_t dwCategory) const
{
    const stChannelGroup* pGroup = FindCategory(dwCategory);
    return pGroup ? pGroup->channels.size() : 0;
}

// Points at the live list, not a snapshot: adding or removing channels changes it and can
// invalidate iterators a caller still holds.
const std::vector<uint64_t>* CVoiceChannelInfoManager::GetCategoryList(uint32_t dwCategory) const
{
    const stChannelGroup* pGroup = FindCategory(dwCategory);
    return pGroup ? &pGroup->order : nullptr;
}

const std::map<uint64_t, VoiceChannelInfo*>* CVoiceChannelInfoManager::GetMyChannels() const
{
    const stChannelGroup* pGroup = FindCategory(CATEGORY_MINE);
    return pGroup ? &pGroup->channels : nullptr;
}

const stChannelGroup* CVoiceChannelInfoManager::FindCategory(uint32_t dwCategory) const
{
    return Find(m_categories, dwCategory);
}

const stChannelGroup* CVoiceChannelInfoManager::FindGameGroup(uint32_t dwGameID) const
{
    return Find(m_gameGroups, dwGameID);
}

VoiceChannelInfo* CVoiceChannelInfoManager::AddChannelInfo(const VoiceChannelInfo& info, uint32_t dwCategory, bool bUpdate)
{
    stChannelGroup* pGroup = Category(dwCategory);
    if (!pGroup)
        return nullptr;
    std::map<uint64_t, VoiceChannelInfo*>::iterator listed = pGroup->channels.find(info.qwChannelID);
    VoiceChannelInfo* pRecord = nullptr;
    if (listed == pGroup->channels.end()) {
        // Not being listed here does not mean unknown: another group, or a listing since removed,
        // may have left a record. That one is reused, and without bUpdate its stored values win
        // over those in info.
        std::map<uint64_t, VoiceChannelInfo>::iterator cached = m_records.find(info.qwChannelID);
        if (cached == m_records.end())
            cached = m_records.emplace(info.qwChannelID, info).first;
        else if (bUpdate)
            CopyUpdate(cached->second, info);
        pRecord = &cached->second;
        pGroup->channels[info.qwChannelID] = pRecord;
    } else {
        pRecord = listed->second;
        if (bUpdate)
            CopyUpdate(*pRecord, info);
        // The old position goes before the id is appended below, so adding 9 again to 5, 9, 7
        // gives 5, 7, 9.
        EraseFirst(pGroup->order, info.qwChannelID);
    }
    pGroup->order.push_back(info.qwChannelID);
    return pRecord;
}

// Takes the id out of both the map and the order, which have to be kept in step by hand. Other
// groups that list the channel are not touched.
void CVoiceChannelInfoManager::RemoveFromCategory(uint64_t qwChannelID, uint32_t dwCategory)
{
    stChannelGroup* pGroup = Category(dwCategory);
    if (!pGroup)
        return;
    pGroup->channels.erase(qwChannelID);
    EraseFirst(pGroup->order, qwChannelID);
}

void CVoiceChannelInfoManager::ClearCategory(uint32_t dwCategory)
{
    stChannelGroup* pGroup = Category(dwCategory);
    if (!pGroup)
        return;
    pGroup->channels.clear();
    pGroup->order.clear();
}

void CVoiceChannelInfoManager::AddCategory(uint32_t dwCategory, const char* pszName)
{
    if (m_categories.count(dwCategory))
        return;
    stChannelGroup& group = m_categories[dwCategory];
    group.dwID = dwCategory;
    appCopyText(group.szName, pszName);
    m_categoryOrder.push_back(dwCategory);
}

// Fills the group's channels but not its order, so iterating gives ascending ids. An id repeated
// in channelIDs ends up as one entry.
void CVoiceChannelInfoManager::AddGameGroup(uint32_t dwGameID, uint32_t dwValue, const char* pszName,
                                            const std::vector<uint64_t>& channelIDs)
{
    if (m_gameGroups.count(dwGameID))
        return;
    stChannelGroup& group = m_gameGroups[dwGameID];
    group.dwID = dwGameID;
    group.dwValue = dwValue;
    appCopyText(group.szName, pszName);
    for (uint64_t qwID : channelIDs) {
        // emplace does nothing for an id already cached, so a known channel keeps its name and
        // icon; an unknown one gets a record without a name, which later updates can fill.
        VoiceChannelInfo& record = m_records.emplace(qwID, VoiceChannelInfo(static_cast<uint32_t>(qwID), static_cast<uint32_t>(qwID >> 32), nullptr))
                                       .first->second;
        group.channels[qwID] = &record;
    }
}

// Unlike CopyUpdate, this leaves dwValue and the member count as they were.
VoiceChannelInfo* CVoiceChannelInfoManager::UpdateChannelIcon(const VoiceChannelInfo& info)
{
    VoiceChannelInfo* pRecord = FindChannelInfo(info.qwChannelID);
    if (!pRecord)
        return nullptr;
    memcpy(pRecord->szName, info.szName, sizeof(pRecord->szName));
    pRecord->byIconKind = info.byIconKind;
    pRecord->dwIconNumber = info.dwIconNumber;
    memcpy(pRecord->szIconName, info.szIconName, sizeof(pRecord->szIconName));
    return pRecord;
}

VoiceChannelInfo* CVoiceChannelInfoManager::UpdateChannelName(uint64_t qwChannelID, const char* pszName, uint32_t dwMemberCount)
{
    VoiceChannelInfo* pRecord = FindChannelInfo(qwChannelID);
    if (!pRecord)
        return nullptr;
    pRecord->dwMemberCount = dwMemberCount;
    appCopyText(pRecord->szName, pszName);
    return pRecord;
}

void CVoiceChannelInfoManager::SetChannelMemberCount(uint64_t qwChannelID, uint32_t dwMemberCount)
{
    if (VoiceChannelInfo* pRecord = FindChannelInfo(qwChannelID))
        pRecord->dwMemberCount = dwMemberCount;
}

// A setting for an unknown channel is still a well-formed record, so it is answered with true and
// dropped.
bool CVoiceChannelInfoManager::SetChannelIconSetting(const void* pRecord, size_t nLen)
{
    CRecordReader in(pRecord, nLen);
    stChannelIconSettingCmd cmd;
    if (!in.Read(cmd))
        return in.Reject("13/187 channel icon setting");
    VoiceChannelInfo* pInfo = FindChannelInfo(cmd.qwChannelID);
    if (!pInfo)
        return true;
    // Each kind writes only its own field, so the other icon's number or name stays stored. A kind
    // other than these two changes nothing.
    if (cmd.byIconKind == kBuiltInIcon) {
        pInfo->byIconKind = kBuiltInIcon;
        pInfo->dwIconNumber = cmd.wIconNumber;
    } else if (cmd.byIconKind == kOwnIcon) {
        pInfo->byIconKind = kOwnIcon;
        appCopyText(pInfo->szIconName, FieldText(cmd.szIconName).c_str());
    }
    return true;
}

void CVoiceChannelInfoManager::ChangeChannelID(uint64_t qwOldID, uint64_t qwNewID)
{
    std::map<uint64_t, VoiceChannelInfo>::iterator old = m_records.find(qwOldID);
    if (old == m_records.end() || qwOldID == qwNewID)
        return;
    // The id inside the copy is changed before it is stored, so that record and key agree.
    // Inserting the new entry does not move the old one, so pointers to it remain usable.
    VoiceChannelInfo moved = old->second;
    moved.qwChannelID = qwNewID;
    VoiceChannelInfo* pNew = &(m_records[qwNewID] = moved);
    ForEachGroup([qwOldID, qwNewID, pNew](stChannelGroup& group) {
        // Replaced where it stands, so the channel keeps its place in the display: with 9 becoming
        // 12, the order 5, 9, 7 turns into 5, 12, 7.
        std::vector<uint64_t>::iterator it = std::find(group.order.begin(), group.order.end(), qwOldID);
        if (it != group.order.end())
            *it = qwNewID;
        if (group.channels.count(qwOldID))
            group.channels[qwNewID] = pNew;
    });
}

void CVoiceChannelInfoManager::RemoveChannelInfo(uint64_t qwChannelID)
{
    // The groups' pointers go before the record they point to.
    ForEachGroup([qwChannelID](stChannelGroup& group) { group.channels.erase(qwChannelID); });
    m_records.erase(qwChannelID);
}

void CVoiceChannelInfoManager::RequestChannelInfos()
{
    if (!m_pNetIO)
        return;
    for (const auto& entry : m_records) {
        const stChannelIDCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANNEL_INFO, entry.first);
        m_pNetIO->NetSendCommand(cmd, sizeof(cmd));
    }
}
