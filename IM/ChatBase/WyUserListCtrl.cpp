/*
 * Places a member list inside its tab page and supplies the comparison that sorts it. The
 * comparison resolves each cell's data word to a user, treats another user's invisible state as
 * offline, and ranks the two states. Own-user preference, row text and user id then break ties in
 * that order.
 */
#include "IM/ChatBase/WyUserListCtrl.h"

#include "IM/Helpers/ImContext.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"

#include <cwchar>

namespace {
// The position in this array is the sort rank, so inserting or moving an entry reorders member
// lists. Busy is rank 2 and away rank 4, so busy comes first.
const uint16_t kStateOrder[] = {IMSTATE_ONLINE, 3, IMSTATE_BUSY, 5, IMSTATE_AWAY, IMSTATE_INVISIBLE};
const int kUnranked = sizeof(kStateOrder) / sizeof(kStateOrder[0]);

using im_context::MyID;

// The own user is looked up like any member; a list that holds him without
// the model holding him as a contact finds him as the logged-on user.
const CCharBase* FindMember(uint32_t dwUserID, uint32_t dwOwnID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (const CIMUser* pUser = pRelation ? pRelation->GetUser(dwUserID) : nullptr)
        return pUser;
    // An id of 0 finds nobody, even when the own id is also 0.
    return dwUserID && dwUserID == dwOwnID ? CMainCharacter::GetSingleton() : nullptr;
}

int RankOf(uint16_t wState)
{
    for (int i = 0; i < kUnranked; ++i) {
        if (kStateOrder[i] == wState)
            return i;
    }
    // Unlisted states share rank 6, behind the own user's invisible state at rank 5.
    return kUnranked;
}

int ByText(const CFreeFlexBaseItem& first, const CFreeFlexBaseItem& second)
{
    const int nCompare = wcscmp(const_cast<CFreeFlexBaseItem&>(first).GetText(0),
                                const_cast<CFreeFlexBaseItem&>(second).GetText(0));
    if (nCompare != 0)
        return nCompare < 0 ? -1 : 1;
    return static_cast<uint32_t>(first.m_dwData) < static_cast<uint32_t>(second.m_dwData) ? -1 : 1;
}
} // namespace

CWyUserListCtrl::~CWyUserListCtrl() = default;

void CWyUserListCtrl::SetTabRect(const RECT* rect, wyTabWnd*)
{
    // MoveWindow needs a created window, so an earlier call leaves the list alone.
    if (!rect || !m_hWnd)
        return;
    MoveWindow(rect, TRUE);
}

int CWyUserListCtrl::S_ListCompare(void* pFirst, void* pSecond, void*)
{
    const CFreeFlexBaseItem* pFirstCell = static_cast<const CFreeFlexBaseItem*>(pFirst);
    const CFreeFlexBaseItem* pSecondCell = static_cast<const CFreeFlexBaseItem*>(pSecond);
    const uint32_t dwOwnID = MyID();
    const CCharBase* pFirstUser = pFirstCell ? FindMember(static_cast<uint32_t>(pFirstCell->m_dwData), dwOwnID) : nullptr;
    const CCharBase* pSecondUser = pSecondCell ? FindMember(static_cast<uint32_t>(pSecondCell->m_dwData), dwOwnID) : nullptr;
    // A null cell also gives a null user, so this covers the dereferences below.
    if (!WY_CHECK(pFirstUser && pSecondUser, "pFirstUser && pSecondUser"))
        return -1;
    const bool bFirstOwn = pFirstUser->m_id == dwOwnID;
    const bool bSecondOwn = pSecondUser->m_id == dwOwnID;
    uint16_t wFirst = pFirstUser->m_state;
    uint16_t wSecond = pSecondUser->m_state;
    if (!bFirstOwn && wFirst == IMSTATE_INVISIBLE)
        wFirst = IMSTATE_OFFLINE;
    if (!bSecondOwn && wSecond == IMSTATE_INVISIBLE)
        wSecond = IMSTATE_OFFLINE;
    if (wFirst == wSecond) {
        if (bFirstOwn != bSecondOwn)
            return bFirstOwn ? -1 : 1;
    } else {
        const int nFirst = RankOf(wFirst);
        const int nSecond = RankOf(wSecond);
        // Two different unlisted states tie at 6 and are decided by text.
        if (nFirst != nSecond)
            return nFirst < nSecond ? -1 : 1;
    }
    return ByText(*pFirstCell, *pSecondCell);
}
