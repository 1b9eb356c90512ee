/*
 * Keeps the users, friend groups, discussion groups, flocks, latest contacts and temporary chats
 * in step with one another. Operations look up the group first, then find or create the user, then
 * let the group take him, so that a failed lookup leaves no user behind whom nothing holds.
 * Removal runs the other way: the entry goes first, and ReleaseUser then erases the user if that
 * was the last hold on him. The latest contacts keep bare pointers, so an object has to leave them
 * before it is erased. Operations on the contacts also move m_contactChanges, which tells readers
 * that something may have changed.
 */
#include "IMBaseLib/RelationManager.h"

#include "IMBaseLib/FixedText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <vector>

namespace {
const uint32_t kOemCodePage = 1;
// The last id with a used flag: 10 + 15 - 1 = 24. Custom groups may have higher ids, but those
// have no flag.
const uint16_t kLastFlaggedGroup = RELATIONGROUPID_CUSTOM_FIRST + CRelationManager::CUSTOM_GROUP_SLOTS - 1;

bool IsCustomGroup(uint16_t wGroupID)
{
    return wGroupID >= RELATIONGROUPID_CUSTOM_FIRST;
}
} // namespace

CRelationManager::CRelationManager() : m_customGroupUsed(), m_customGroupCount(0)
{
    // The system groups are built directly, not through AddFriendGroup, because order numbers and
    // used flags concern custom groups only.
    CreateFriendGroup(RELATIONGROUPID_SYSTEM_FRIEND, appWideToAnsi(L"我的好友", kOemCodePage).c_str());
    CreateFriendGroup(RELATIONGROUPID_SYSTEM_STRANGER, appWideToAnsi(L"陌生人", kOemCodePage).c_str());
    CreateFriendGroup(RELATIONGROUPID_SYSTEM_BLACKLIST, appWideToAnsi(L"黑名单", kOemCodePage).c_str());
}

CRelationManager::~CRelationManager() = default;

// ---- users ----

CIMUser* CRelationManager::FindOrCreateUser(uint32_t dwUserID)
{
    // The map does not move its elements, so pointers to other users stay valid when one is added.
    // The caller has to give a new user to some group, or he stays in the list with nothing
    // holding him.
    auto it = m_userList.find(dwUserID);
    if (it == m_userList.end())
        it = m_userList.try_emplace(dwUserID, dwUserID).first;
    return &it->second;
}

// Lowers no count itself: it has to be called after the entry that held the user is gone. While
// another entry still holds him, the call changes nothing, so callers need not check first.
void CRelationManager::ReleaseUser(uint32_t dwUserID)
{
    auto it = m_userList.find(dwUserID);
    if (it != m_userList.end() && it->second.m_refCount == 0)
        m_userList.erase(it);
}

void CRelationManager::ReleaseEvicted(const stLatestItem& evicted)
{
    // Only users are erased for want of a holder. A discussion group or flock pushed off the
    // latest contacts stays in its own map.
    if (evicted.byKind == LATEST_KIND_USER)
        ReleaseUser(evicted.dwID);
}

CIMUser* CRelationManager::GetUser(uint32_t dwUserID)
{
    auto it = m_userList.find(dwUserID);
    return it == m_userList.end() ? nullptr : &it->second;
}

CIMUser* CRelationManager::GetFriend(uint32_t dwUserID)
{
    for (auto& entry : m_friendGroups) {
        uint16_t wID = entry.first;
        if (wID != RELATIONGROUPID_SYSTEM_FRIEND && !IsCustomGroup(wID))
            continue;
        if (CIMUser* pUser = entry.second.GetUser(dwUserID))
            return pUser;
    }
    return nullptr;
}

CIMUser* CRelationManager::GetUserInGroup(uint32_t dwUserID, uint16_t wGroupID)
{
    CFriendGroup* pGroup = GetFriendGroup(wGroupID);
    return pGroup ? pGroup->GetUser(dwUserID) : nullptr;
}

uint16_t CRelationManager::GetUserGroupID(uint32_t dwUserID) const
{
    // The map is ordered by id, so a user in several groups is reported in the lowest: one in
    // groups 1 and 12 gives 1. Strangers and the black list count here too, and 0 means no group
    // at all.
    for (const auto& entry : m_friendGroups) {
        if (entry.second.HasUser(dwUserID))
            return entry.first;
    }
    return 0;
}

bool CRelationManager::IsInFriendGroups(uint32_t dwUserID) const
{
    return GetUserGroupID(dwUserID) != 0;
}

CFriendGroup* CRelationManager::GetFriendGroup(uint16_t wGroupID)
{
    auto it = m_friendGroups.find(wGroupID);
    return it == m_friendGroups.end() ? nullptr : &it->second;
}

CDiscussGroup* CRelationManager::GetDiscussGroup(uint32_t dwGroupID)
{
    auto it = m_discussGroups.find(dwGroupID);
    return it == m_discussGroups.end() ? nullptr : &it->second;
}

bool CRelationManager::IsUserInDiscussGroup(uint32_t dwUserID, uint32_t dwGroupID) const
{
    auto it = m_discussGroups.find(dwGroupID);
    if (it == m_discussGroups.end())
        return false;
    auto member = it->second.m_members.find(dwUserID);
    // A member entry without a user pointer does not count as membership.
    return member != it->second.m_members.end() && member->second.pUser;
}

CFlock* CRelationManager::GetFlock(uint32_t dwFlockID)
{
    auto it = m_flocks.find(dwFlockID);
    return it == m_flocks.end() ? nullptr : &it->second;
}

bool CRelationManager::IsUserInFlock(uint32_t dwUserID, uint32_t dwFlockID) const
{
    auto it = m_flocks.find(dwFlockID);
    return it != m_flocks.end() && it->second.GetUser(dwUserID);
}

bool CRelationManager::IsTempChat(uint32_t dwUserID) const
{
    return m_tempChats.m_chats.count(dwUserID) != 0;
}

// ---- friend groups ----

bool CRelationManager::IsCustomGroupUsed(uint16_t wGroupID) const
{
    if (wGroupID < RELATIONGROUPID_CUSTOM_FIRST || wGroupID > kLastFlaggedGroup)
        return false;
    // The slot is the distance from the first custom id: group 12 uses slot 2. The range test
    // above keeps the index inside the array.
    return m_customGroupUsed[wGroupID - RELATIONGROUPID_CUSTOM_FIRST] != 0;
}

void CRelationManager::SetCustomGroupUsed(uint16_t wGroupID, bool bUsed)
{
    if (wGroupID >= RELATIONGROUPID_CUSTOM_FIRST && wGroupID <= kLastFlaggedGroup)
        m_customGroupUsed[wGroupID - RELATIONGROUPID_CUSTOM_FIRST] = bUsed ? 1 : 0;
}

CFriendGroup* CRelationManager::CreateFriendGroup(uint16_t wGroupID, const char* pszName)
{
    // If the id is already there, try_emplace returns the existing group and ignores the name.
    return &m_friendGroups.try_emplace(wGroupID, wGroupID, pszName).first->second;
}

void CRelationManager::AddFriendGroup(uint16_t wGroupID, const char* pszName)
{
    // A group that exists is only renamed; it keeps its order number and its members, and the
    // custom group count stays as it was.
    if (CFriendGroup* pGroup = GetFriendGroup(wGroupID)) {
        pGroup->SetName(pszName);
        return;
    }
    CFriendGroup* pGroup = CreateFriendGroup(wGroupID, pszName);
    // A new custom group goes last: the count before the increment is its order, so the third one
    // gets order 2.
    if (IsCustomGroup(wGroupID))
        pGroup->m_order = m_customGroupCount++;
    SetCustomGroupUsed(wGroupID, true);
}

void CRelationManager::DeleteFriendGroup(uint16_t wGroupID)
{
    auto it = m_friendGroups.find(wGroupID);
    if (it == m_friendGroups.end())
        return;
    // The order has to be read before the erase, which destroys the group holding it.
    uint8_t byOrder = it->second.m_order;
    m_friendGroups.erase(it);
    SetCustomGroupUsed(wGroupID, false);
    if (!IsCustomGroup(wGroupID))
        return;
    if (m_customGroupCount > 0)
        --m_customGroupCount;
    // Closes the gap so that the orders keep running from 0 to the count less one. With orders 0,
    // 1 and 2, deleting 1 turns 2 into 1, and the next new group takes 2.
    for (auto& entry : m_friendGroups) {
        if (IsCustomGroup(entry.first) && entry.second.m_order > byOrder)
            --entry.second.m_order;
    }
}

void CRelationManager::ChangeFriendGroupOrder(uint16_t wGroupID, uint8_t byCurrentOrder, uint8_t byNewOrder)
{
    CFriendGroup* pGroup = GetFriendGroup(wGroupID);
    // The caller has to name the order the group really has; a request based on an outdated order
    // is dropped.
    if (!IsCustomGroup(wGroupID) || !pGroup || pGroup->m_order != byCurrentOrder)
        return;
    for (auto& entry : m_friendGroups) {
        // The two groups swap orders, so no order is used twice. Moving a group from 0 to 2 gives
        // the group at 2 order 0 and leaves the one at 1 alone. When no custom group has the new
        // order, nothing changes.
        if (IsCustomGroup(entry.first) && entry.second.m_order == byNewOrder) {
            entry.second.m_order = byCurrentOrder;
            pGroup->m_order = byNewOrder;
            return;
        }
    }
}

void CRelationManager::AddFriend(uint32_t dwUserID, uint16_t wGroupID, const char* pszGroupName)
{
    // Counted before anything is checked, here and in most operations below, so the counter can
    // also move when nothing changed. It shows that a change is possible, not how many there were.
    ++m_contactChanges;
    CIMUser* pUser = FindOrCreateUser(dwUserID);
    // The group name matters only when the group has to be created; an existing group keeps its
    // own.
    if (!GetFriendGroup(wGroupID))
        AddFriendGroup(wGroupID, pszGroupName);
    GetFriendGroup(wGroupID)->AddUser(pUser);
}

CIMUser* CRelationManager::AddUserToFriendGroup(uint16_t wGroupID, uint32_t dwUserID)
{
    ++m_contactChanges;
    CFriendGroup* pGroup = GetFriendGroup(wGroupID);
    if (!pGroup)
        return nullptr;
    CIMUser* pUser = FindOrCreateUser(dwUserID);
    pGroup->AddUser(pUser);
    return pUser;
}

void CRelationManager::DelUserFromFriendGroup(uint32_t dwUserID, uint16_t wGroupID)
{
    ++m_contactChanges;
    CFriendGroup* pGroup = GetFriendGroup(wGroupID);
    if (!pGroup || !pGroup->HasUser(dwUserID))
        return;
    pGroup->DelUser(dwUserID);
    // A user may be in several friend groups, so his latest contact entry goes only with the last
    // of them. It has to go before ReleaseUser, since an entry left there would keep him.
    if (!IsInFriendGroups(dwUserID))
        m_latest.RemoveItem(dwUserID, LATEST_KIND_USER);
    ReleaseUser(dwUserID);
}

// Takes him off the latest contacts and out of every friend group. An entry elsewhere, such as in
// a flock or discussion group, still keeps the user himself in the list.
void CRelationManager::DeleteUser(uint32_t dwUserID)
{
    ++m_contactChanges;
    m_latest.RemoveItem(dwUserID, LATEST_KIND_USER);
    for (auto& entry : m_friendGroups)
        entry.second.DelUser(dwUserID);
    ReleaseUser(dwUserID);
}

void CRelationManager::MoveFriendUser(uint32_t dwUserID, uint16_t wFromGroup, uint16_t wToGroup)
{
    ++m_contactChanges;
    // A move onto the same group would add nothing and then remove him.
    if (wFromGroup == wToGroup)
        return;
    CFriendGroup* pFrom = GetFriendGroup(wFromGroup);
    CFriendGroup* pTo = GetFriendGroup(wToGroup);
    CIMUser* pUser = GetUser(dwUserID);
    // Nothing changes unless both groups and the user exist, so a wrong target cannot cost him his
    // place in the source group.
    if (!pFrom || !pTo || !pUser)
        return;
    pTo->AddUser(pUser);
    pFrom->DelUser(dwUserID);
}

void CRelationManager::CopyFriendUser(uint32_t dwUserID, uint16_t srcGroupID, uint16_t destGroupId)
{
    ++m_contactChanges;
    WY_ASSERT(srcGroupID!=RELATIONGROUPID_SYSTEM_STRANGER && srcGroupID!=RELATIONGROUPID_SYSTEM_BLACKLIST);
    WY_ASSERT(destGroupId!=RELATIONGROUPID_SYSTEM_STRANGER && destGroupId!=RELATIONGROUPID_SYSTEM_BLACKLIST);
    CFriendGroup* pSource = GetFriendGroup(srcGroupID);
    CFriendGroup* pDest = GetFriendGroup(destGroupId);
    CIMUser* pUser = GetUser(dwUserID);
    if (pSource && pDest && pUser)
        pDest->AddUser(pUser);
}

void CRelationManager::MoveUserToStranger(uint32_t dwUserID)
{
    ++m_contactChanges;
    // A user who is not known is ignored, whereas MoveUserToBlackList creates him. His latest
    // contact entry is left as it is.
    CIMUser* pUser = GetUser(dwUserID);
    if (!pUser)
        return;
    // Adding first keeps him counted throughout.
    GetFriendGroup(RELATIONGROUPID_SYSTEM_STRANGER)->AddUser(pUser);
    for (auto& entry : m_friendGroups) {
        if (entry.first != RELATIONGROUPID_SYSTEM_STRANGER)
            entry.second.DelUser(dwUserID);
    }
}

void CRelationManager::MoveUserToBlackList(uint32_t dwUserID)
{
    ++m_contactChanges;
    // Adding him first means the black list already holds him when the other groups let go, so no
    // release is needed. The inner call moves the change counter a second time, which does no harm
    // to readers that only compare it.
    if (!AddUserToFriendGroup(RELATIONGROUPID_SYSTEM_BLACKLIST, dwUserID))
        return;
    for (auto& entry : m_friendGroups) {
        if (entry.first != RELATIONGROUPID_SYSTEM_BLACKLIST)
            entry.second.DelUser(dwUserID);
    }
}

// ---- profiles ----

void CRelationManager::UpdateUserBaseInfo(const stUserBaseInfo& info)
{
    ++m_contactChanges;
    // Profiles are taken only for users already in the list. Creating one here would leave him
    // without a group to hold him.
    CIMUser* pUser = GetUser(info.dwUserID);
    if (!pUser)
        return;
    pUser->m_infoLoaded = 1;
    appCopyText(pUser->m_remarkName, info.szRemarkName);
    appCopyText(pUser->m_nickName, info.szNickName);
    appCopyText(pUser->m_signature, info.szMood);
    pUser->SetHeadNumber(info.dwHeadNumber);
    // Written after SetHeadNumber, so the type given in the profile is the one that stays.
    pUser->m_headType = info.byHeadType;
    appCopyText(pUser->m_userDefHead, info.szUserDefHead);
    pUser->m_info.wLevel = info.wLevel;
    pUser->m_info.byBetaMedal = info.byBetaMedal;
    pUser->m_info.dwBadgeFlags = info.dwBadgeFlags;
    pUser->m_info.dwNameColorFlags = info.wNameColorFlags;
}

void CRelationManager::CopyUserInfoToOtherUser(uint32_t dwSourceID, uint32_t dwDestID)
{
    ++m_contactChanges;
    CIMUser* pSource = GetUser(dwSourceID);
    CIMUser* pDest = GetUser(dwDestID);
    // Copying a user onto himself is refused, since each text would be copied over itself.
    if (!pSource || !pDest || pSource == pDest)
        return;
    pDest->SetHeadNumber(pSource->m_headNumber);
    pDest->m_headType = pSource->m_headType;
    appCopyText(pDest->m_userDefHead, pSource->m_userDefHead);
    appCopyText(pDest->m_nickName, pSource->m_nickName);
    appCopyText(pDest->m_signature, pSource->m_signature);

    // Copied field by field because the destination has to keep what is his own: the remark name,
    // the message numbering, the badge and name color flags and the mark that his profile was
    // loaded.
    const stCharInfo& from = pSource->m_info;
    stCharInfo& to = pDest->m_info;
    appCopyText(to.szName, from.szName);
    to.wLevel = from.wLevel;
    to.byBetaMedal = from.byBetaMedal;
    to.bySex = from.bySex;
    to.byAge = from.byAge;
    to.byStar = from.byStar;
    to.byShengXiao = from.byShengXiao;
    appCopyText(to.szBirthday, from.szBirthday);
    appCopyText(to.szCountry, from.szCountry);
    appCopyText(to.szProvince, from.szProvince);
    appCopyText(to.szCity, from.szCity);
    appCopyText(to.szRegion, from.szRegion);
    appCopyText(to.szCell, from.szCell);
    appCopyText(to.szPhone, from.szPhone);
    appCopyText(to.szMail, from.szMail);
    to.dwLanguage = from.dwLanguage;
    appCopyText(to.szProfession, from.szProfession);
    appCopyText(to.szBlog, from.szBlog);
    appCopyText(to.szMyWord, from.szMyWord);
}

// ---- discussion groups ----

void CRelationManager::AddDiscussGroup(uint32_t dwGroupID, const char* szGroupName)
{
    WY_ASSERT(szGroupName);
    // A group already known keeps its name and members; a second call does not rename it.
    if (!GetDiscussGroup(dwGroupID))
        m_discussGroups.try_emplace(dwGroupID, dwGroupID, szGroupName);
}

CIMUser* CRelationManager::AddUserToDiscussGroup(uint32_t dwUserID, uint32_t dwGroupID)
{
    CDiscussGroup* pGroup = GetDiscussGroup(dwGroupID);
    if (!pGroup)
        return nullptr;
    CIMUser* pUser = FindOrCreateUser(dwUserID);
    pGroup->AddUser(pUser);
    return pUser;
}

void CRelationManager::DelUserFromDiscussGroup(uint32_t dwUserID, uint32_t dwGroupID)
{
    CDiscussGroup* pGroup = GetDiscussGroup(dwGroupID);
    if (!pGroup || !pGroup->m_members.count(dwUserID))
        return;
    pGroup->DelUser(dwUserID);
    ReleaseUser(dwUserID);
}

void CRelationManager::DeleteDiscussGroup(uint32_t dwGroupID)
{
    CDiscussGroup* pGroup = GetDiscussGroup(dwGroupID);
    if (!pGroup)
        return;
    // The ids are copied first because each removal below changes m_members, and walking the map
    // at the same time would leave the loop on an erased entry. Going through
    // DelUserFromDiscussGroup also releases each member nothing else holds.
    std::vector<uint32_t> ids;
    for (const auto& entry : pGroup->m_members)
        ids.push_back(entry.first);
    for (uint32_t dwUserID : ids)
        DelUserFromDiscussGroup(dwUserID, dwGroupID);
    // The latest contacts point at the group itself.
    m_latest.RemoveItem(dwGroupID, LATEST_KIND_DISCUSS);
    m_discussGroups.erase(dwGroupID);
}

// ---- flocks ----

void CRelationManager::AddFlock(uint32_t dwFlockID, const char* szGroupName)
{
    WY_ASSERT(szGroupName);
    if (!GetFlock(dwFlockID))
        m_flocks.try_emplace(dwFlockID, dwFlockID, szGroupName);
}

CIMUser* CRelationManager::AddUserToFlock(uint32_t dwFlockID, uint32_t dwUserID, uint32_t dwMask, const char* pszCardName,
                                          bool bCardNameShown)
{
    CFlock* pFlock = GetFlock(dwFlockID);
    if (!pFlock)
        return nullptr;
    stFlockUser member;
    // The member has to have his user before he is handed to the flock. The flag is set by user
    // id, so that step can only come after AddMember.
    member.pUser = FindOrCreateUser(dwUserID);
    appCopyText(member.szCardName, pszCardName);
    member.dwMask = dwMask;
    pFlock->AddMember(member);
    pFlock->SetUserFlagBit1(dwUserID, bCardNameShown);
    return member.pUser;
}

void CRelationManager::DelUserFromFlock(uint32_t dwUserID, uint32_t dwFlockID)
{
    CFlock* pFlock = GetFlock(dwFlockID);
    if (!pFlock || !pFlock->HasUser(dwUserID))
        return;
    pFlock->DelMember(dwUserID);
    ReleaseUser(dwUserID);
}

void CRelationManager::DeleteFlock(uint32_t dwFlockID)
{
    CFlock* pFlock = GetFlock(dwFlockID);
    if (!pFlock)
        return;
    // The ids are collected first for the same reason as in DeleteDiscussGroup. The flock has to
    // outlive the loop, since each DelUserFromFlock looks it up again.
    std::vector<uint32_t> ids;
    for (const auto& entry : pFlock->m_members)
        ids.push_back(entry.first);
    for (uint32_t dwUserID : ids)
        DelUserFromFlock(dwUserID, dwFlockID);
    m_latest.RemoveItem(dwFlockID, LATEST_KIND_FLOCK);
    m_flocks.erase(dwFlockID);
}

// ---- latest contacts and temporary chats ----

void* CRelationManager::FindLatestObject(uint8_t byKind, uint32_t dwID)
{
    switch (byKind) {
    case LATEST_KIND_USER:
        return GetUser(dwID);
    case LATEST_KIND_DISCUSS:
        return GetDiscussGroup(dwID);
    case LATEST_KIND_FLOCK:
        return GetFlock(dwID);
    case LATEST_KIND_TEMPCHAT:
        return m_tempChats.GetTempChat(dwID);
    default:
        return nullptr;
    }
}

bool CRelationManager::AddToLatest(uint8_t byKind, uint32_t dwID)
{
    // Only an object that is already known can be listed; an unknown id gives false and creates
    // nothing.
    void* pObject = FindLatestObject(byKind, dwID);
    if (!pObject)
        return false;
    stLatestItem evicted;
    bool bChanged = m_latest.AddItem(byKind, pObject, &evicted);
    // Done after the list has dropped the evicted entry, or its hold would still count and the
    // user would stay.
    ReleaseEvicted(evicted);
    // Every message puts its conversation there: only a move is a change.
    if (bChanged)
        ++m_contactChanges;
    return bChanged;
}

void CRelationManager::AddToLatestByIndex(uint8_t byKind, uint32_t dwID, uint16_t wIndex)
{
    ++m_contactChanges;
    void* pObject = FindLatestObject(byKind, dwID);
    if (!pObject)
        return;
    stLatestItem evicted;
    m_latest.AddUserByIndex(pObject, byKind, wIndex, &evicted);
    ReleaseEvicted(evicted);
}

bool CRelationManager::RemoveFromLatest(uint8_t byKind, uint32_t dwID)
{
    // The result tells whether there was an entry to take off; without one, neither the counter
    // nor the user is touched.
    if (!m_latest.RemoveItem(dwID, byKind))
        return false;
    ++m_contactChanges;
    if (byKind == LATEST_KIND_USER)
        ReleaseUser(dwID);
    return true;
}

stTempChatInfo* CRelationManager::AddUserToTempChat(uint32_t dwUserID, uint32_t dwGroupID, uint8_t byChatType)
{
    ++m_contactChanges;
    // One user has one temporary chat: a second call changes the type and group of the existing
    // entry and returns it, and no further entry is added.
    if (stTempChatInfo* pChat = m_tempChats.GetTempChat(dwUserID)) {
        pChat->byChatType = byChatType;
        pChat->dwGroupID = dwGroupID;
        return pChat;
    }
    return m_tempChats.AddTempChat(FindOrCreateUser(dwUserID), dwGroupID, byChatType);
}

void CRelationManager::UpdateTempChat(uint32_t dwUserID, uint8_t byChatType, uint32_t dwGroupID)
{
    ++m_contactChanges;
    // Unlike AddUserToTempChat, this starts no chat for a user who has none.
    if (stTempChatInfo* pChat = m_tempChats.GetTempChat(dwUserID)) {
        pChat->byChatType = byChatType;
        pChat->dwGroupID = dwGroupID;
    }
}

// The pointer leads into the user's own object, so it must not be kept beyond an operation that
// may release him. The same goes for the two functions below and the deletion of their flock or
// group.
stMsgIndexInfo* FindUserMsgIndex(uint32_t dwUserID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelation ? pRelation->GetUser(dwUserID) : nullptr;
    return pUser ? &pUser->m_msgIndex : nullptr;
}

stMsgIndexInfo* FindFlockMsgIndex(uint32_t dwFlockID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CFlock* pFlock = pRelation ? pRelation->GetFlock(dwFlockID) : nullptr;
    return pFlock ? &pFlock->m_msgIndex : nullptr;
}

stMsgIndexInfo* FindDiscussGroupMsgIndex(uint32_t dwGroupID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CDiscussGroup* pGroup = pRelation ? pRelation->GetDiscussGroup(dwGroupID) : nullptr;
    return pGroup ? &pGroup->m_msgIndex : nullptr;
}
