/*
 * Decides the order of users and groups in the friend tree by going through one criterion after
 * another until one differs. The callbacks take the id and the text from the tree items and look
 * the rest up in the relation manager, so the order follows the model's present state.
 */
#include "IM/Main/FriendSortOrder.h"

#include "FreeUI/wyRichTreeCtrlItem.h"
#include "IMBaseLib/RelationManager.h"

#include <cwchar>

// A smaller rank comes earlier: state 3 has rank 1 and state 7 rank 2, so a user in state 3 stands
// above one in state 7.
int PresenceRank(uint16_t wState)
{
    switch (wState) {
    case 6: return 0;
    case 3: return 1;
    case 7: return 2;
    case 5: return 3;
    case 4: return 4;
    default: return 5;
    }
}

namespace {
const wchar_t* TextOf(LPARAM lItem)
{
    // The pointer leads into the item's own string and is good only while that item and its text
    // stay unchanged.
    return static_cast<LPCWSTR>(reinterpret_cast<wyRichTreeCtrlItem*>(lItem)->m_strText);
}

DWORD_PTR DataOf(LPARAM lItem)
{
    return reinterpret_cast<wyRichTreeCtrlItem*>(lItem)->m_dwData;
}

CIMUser* UserOf(LPARAM lItem)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    return pRelation ? pRelation->GetUser(static_cast<uint32_t>(DataOf(lItem))) : nullptr;
}
} // namespace

int CompareFriendUsers(const CIMUser* pA, const wchar_t* pszTextA, const CIMUser* pB, const wchar_t* pszTextB)
{
    const int nRankA = pA ? PresenceRank(pA->m_state) : 5;
    const int nRankB = pB ? PresenceRank(pB->m_state) : 5;
    if (nRankA != nRankB)
        return nRankA < nRankB ? -1 : 1;
    const int nText = wcscmp(pszTextA, pszTextB);
    if (nText != 0)
        return nText < 0 ? -1 : 1;
    // A missing user counts as id 0 here. Equal ids give 1, which leaves both items where they
    // are.
    const uint32_t dwA = pA ? pA->m_id : 0, dwB = pB ? pB->m_id : 0;
    return dwA < dwB ? -1 : 1;
}

int CompareFriendGroups(uint16_t wGroupA, uint16_t wGroupB)
{
    if (wGroupA == 1)
        return -1;
    if (wGroupB == 1)
        return 1;
    const bool bLastA = wGroupA == 2 || wGroupA == 3;
    const bool bLastB = wGroupB == 2 || wGroupB == 3;
    // Group 5 against group 3 gives -1; group 3 against group 5, and group 2 against group 3, give
    // 1.
    if (bLastA || bLastB)
        return bLastB && !bLastA ? -1 : 1;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CFriendGroup* pA = pRelation ? pRelation->GetFriendGroup(wGroupA) : nullptr;
    CFriendGroup* pB = pRelation ? pRelation->GetFriendGroup(wGroupB) : nullptr;
    // A group that cannot be looked up gives 1 in both directions, so it is not moved.
    if (!pA || !pB)
        return 1;
    return pA->m_order < pB->m_order ? -1 : 1;
}

int CALLBACK CompareFriendUserItems(LPARAM lItemA, LPARAM lItemB, LPARAM)
{
    return CompareFriendUsers(UserOf(lItemA), TextOf(lItemA), UserOf(lItemB), TextOf(lItemB));
}

int CALLBACK CompareFriendGroupItems(LPARAM lItemA, LPARAM lItemB, LPARAM)
{
    return CompareFriendGroups(static_cast<uint16_t>(DataOf(lItemA)), static_cast<uint16_t>(DataOf(lItemB)));
}
