/*
 * Fills and orders the rows of a flock's members. InitColumns has to run before rows go in; then
 * InternalAddFlockUser builds the list anew, and AddUser and UpdateUser change single rows.
 * AddUser and UpdateUser both write cells through SetUserItem. Rows are tied to members by the
 * user id in the data column, and both the row search and the comparison rely on it. The flock
 * record is looked up by m_dwFlockID at each use, so that id must be set before rows are filled or
 * sorted.
 */
#include "IM/Flock/Settings/FlockMemberManageList.h"

#include "IM/Flock/FlockHeadImageManager.h"
#include "IM/Flock/Settings/FlockMemberManageDlg.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/Helpers/StrParseHelper.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"

#include <cwchar>
#include <string>

namespace {
// The states that lead, in this order; offline and invisible follow.
const uint16_t kLeadingStates[] = {IMSTATE_ONLINE, 3, IMSTATE_BUSY, 5, IMSTATE_AWAY};

using im_context::MyID;

// The own presence is the logged-on user's; his invisibility counts as
// online here.
uint16_t SortState(uint32_t dwUserID, const CIMUser& user)
{
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    // For other users, or when there is no logged-on character, the state comes from the user
    // record passed in.
    if (!pSelf || dwUserID != pSelf->m_id)
        return user.m_state;
    return pSelf->m_state == IMSTATE_INVISIBLE ? static_cast<uint16_t>(IMSTATE_ONLINE) : pSelf->m_state;
}

// Gives -1 or 1 and never 0, so a comparison that reaches this call always decides for one side.
int Order(bool bFirstWins)
{
    return bFirstWins ? -1 : 1;
}

int RankOfRole(const CFlock& flock, uint32_t dwUserID)
{
    if (flock.IsCreator(dwUserID))
        return 0;
    return flock.IsAdmin(dwUserID) ? 1 : 2;
}

// Both cells come from the name column, so text 0 is the shown name. wcscmp orders by character
// code, not by language rules. Equal names fall back to the id: ids 100 and 200 under one name
// give -1, the lower id first.
int ByNameAndID(CFreeFlexBaseItem& first, CFreeFlexBaseItem& second, uint32_t dwFirst, uint32_t dwSecond)
{
    const int nCompare = wcscmp(first.GetText(0), second.GetText(0));
    if (nCompare != 0)
        return Order(nCompare < 0);
    return Order(dwFirst < dwSecond);
}
} // namespace

BEGIN_MESSAGE_MAP(CFlockMemberManageList, CFreeFlexListCtrl)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CFlockMemberManageList::CFlockMemberManageList()
{
    m_nRowHeight = ROW_HEIGHT;
    m_bHScrollAllowed = false;
}

void CFlockMemberManageList::InitColumns()
{
    if (CFlockHeadImageManager* pHeads = CFlockHeadImageManager::GetSingleton())
        m_pImageList = pHeads->GetImageList(false);
    // Rows and columns are emptied first, so a second call doesn't double the columns.
    DeleteAllItems();
    DeleteAllColumns();
    const struct {
        const wchar_t* pszTitle;
        int nWidth;
        int nType;
    } columns[] = {{L"", 25, CFreeFlexBaseItem::KIND_IMAGE},
                   {L"帐号", 120, CFreeFlexBaseItem::KIND_IMAGE_TEXT},
                   {L"昵称", 140, CFreeFlexBaseItem::KIND_TEXT},
                   {L"性别", 45, CFreeFlexBaseItem::KIND_TEXT}};
    int nPosition = 0;
    for (const auto& column : columns) {
        stCOLUMN item;
        item.strText = column.pszTitle;
        item.nWidth = column.nWidth;
        item.nPosition = nPosition++;
        item.nType = column.nType;
        InsertColumn(&item);
    }
}

// The column asked for is ignored on purpose: a caller that passes another column, or 0, still
// reaches the user id. SetItemData does the same, so what one writes the other reads.
INT_PTR CFlockMemberManageList::GetItemData(int nRow, int)
{
    return CFreeFlexListCtrl::GetItemData(nRow, m_nDataColumn);
}

BOOL CFlockMemberManageList::SetItemData(int nRow, INT_PTR nData, int)
{
    return CFreeFlexListCtrl::SetItemData(nRow, nData, m_nDataColumn);
}

int CFlockMemberManageList::FindUserRow(uint32_t dwUserID)
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (static_cast<uint32_t>(GetItemData(i, m_nDataColumn)) == dwUserID)
            return i;
    return -1;
}

uint32_t CFlockMemberManageList::GetSelectedUser()
{
    POSITION pos = GetFirstSelectedItemPosition();
    const int nRow = pos ? GetNextSelectedItem(pos) : -1;
    return nRow >= 0 ? static_cast<uint32_t>(GetItemData(nRow, m_nDataColumn)) : 0;
}

// Sorts by the cells of the data column, because S_ListCompare needs both the user id and the
// name, and that column holds both. Sorting by another column would hand it cells without the id.
void CFlockMemberManageList::Sort()
{
    SortItems(S_ListCompare, this, m_nDataColumn);
    Invalidate(FALSE);
}

bool CFlockMemberManageList::InternalAddFlockUser()
{
    CFlock* pFlock = CFlockCmdHelper::FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return false;
    DeleteAllItems();
    // Each member is added unsorted and the list is sorted once at the end, instead of after each
    // row.
    for (const auto& entry : pFlock->GetMembers())
        AddUser(entry.first, false);
    Sort();
    return true;
}

bool CFlockMemberManageList::AddUser(uint32_t dwUserID, bool bSort)
{
    // Keeps one row per user. The existing row is neither refreshed nor sorted, even with bSort
    // set; UpdateUser does that.
    if (FindUserRow(dwUserID) >= 0)
        return true;
    CFlock* pFlock = CFlockCmdHelper::FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return false;
    const stFlockUser* pMember = pFlock->GetMember(dwUserID);
    if (!WY_CHECK(pMember && pMember->pUser, "pUser"))
        return false;
    const int nRow = InsertItem(CreateItem(CFreeFlexBaseItem::KIND_IMAGE), -1, COLUMN_ROLE);
    if (nRow < 0)
        return false;
    // The id has to be in the row before any sort, since the comparison finds the user through it.
    SetItemData(nRow, dwUserID, m_nDataColumn);
    SetUserItem(nRow, *pMember);
    if (bSort)
        Sort();
    return true;
}

bool CFlockMemberManageList::UpdateUser(const stFlockUser* pMember, bool)
{
    if (!WY_CHECK(pMember && pMember->pUser, "pUser"))
        return false;
    if (!WY_CHECK(CFlockCmdHelper::FindFlock(m_dwFlockID), "pFlock"))
        return false;
    const uint32_t dwUserID = pMember->pUser->m_id;
    bool bFound = false;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (static_cast<uint32_t>(GetItemData(i, m_nDataColumn)) != dwUserID)
            continue;
        SetUserItem(i, *pMember);
        bFound = true;
    }
    // Without a row, AddUser reads the member from the flock record again and doesn't use pMember.
    // A user whom the flock doesn't hold therefore gets no row, and the result is false.
    const bool bDone = bFound || AddUser(dwUserID, false);
    Sort();
    return bDone;
}

void CFlockMemberManageList::SetUserItem(int nRow, const stFlockUser& member)
{
    const CIMUser& user = *member.pUser;
    int nRole = IMAGE_NONE;
    // The mask is compared as a whole value, not bit by bit: a mask with further bits set shows no
    // role mark.
    if (member.dwMask == FLOCKMASK_CREATOR)
        nRole = IMAGE_CREATOR;
    else if (member.dwMask == FLOCKMASK_ADMIN)
        nRole = IMAGE_ADMIN;
    SetItemImage(nRow, COLUMN_ROLE, nRole, 0);
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    SetItemImage(nRow, COLUMN_ACCOUNT, pHeads ? pHeads->GetUserHeadIndex(user.m_id, user.m_state) : 0, 0);
    SetItemText(nRow, COLUMN_ACCOUNT, std::to_wstring(user.m_id).c_str(), 0);
    std::wstring name = CNameStringHelper::GetFlockMemberShowName(member);
    // A member without a name to show appears under his id, so the name column, which also serves
    // the sort, isn't blank.
    if (name.empty())
        name = std::to_wstring(user.m_id);
    SetItemText(nRow, COLUMN_NAME, name.c_str(), 0);
    // The text is set before the lookup, so a lookup that leaves it alone still gives the cell
    // this wording.
    std::wstring sex = L"不公开";
    CStrParseHelper::GetStringFromID(L"性别", user.m_info.bySex, sex);
    SetItemText(nRow, COLUMN_SEX, sex.c_str(), 0);
}

int CFlockMemberManageList::S_ListCompare(void* pFirst, void* pSecond, void* pData)
{
    CFreeFlexBaseItem* pFirstCell = static_cast<CFreeFlexBaseItem*>(pFirst);
    CFreeFlexBaseItem* pSecondCell = static_cast<CFreeFlexBaseItem*>(pSecond);
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    const uint32_t dwFirst = pFirstCell ? static_cast<uint32_t>(pFirstCell->m_dwData) : 0;
    const uint32_t dwSecond = pSecondCell ? static_cast<uint32_t>(pSecondCell->m_dwData) : 0;
    const CIMUser* pFirstUser = pRelations && pFirstCell ? pRelations->GetUser(dwFirst) : nullptr;
    const CIMUser* pSecondUser = pRelations && pSecondCell ? pRelations->GetUser(dwSecond) : nullptr;
    // A missing user or flock gives -1 whichever way round the pair comes, so the order of such
    // rows isn't defined.
    if (!WY_CHECK(pFirstUser && pSecondUser, "pFirstUser && pSecondUser"))
        return -1;
    const CFlockMemberManageList* pList = static_cast<const CFlockMemberManageList*>(pData);
    const CFlock* pFlock = pList ? CFlockCmdHelper::FindFlock(pList->m_dwFlockID) : nullptr;
    if (!WY_CHECK(pFlock, "pFlock"))
        return -1;
    const uint16_t wFirst = SortState(dwFirst, *pFirstUser);
    const uint16_t wSecond = SortState(dwSecond, *pSecondUser);
    if (wFirst != wSecond) {
        // The first leading state that either side has decides. Busy against away: online and 3
        // match neither, busy matches the first, so the result is -1. If neither state is in the
        // table, as with offline against invisible, the role decides next.
        for (uint16_t wLeading : kLeadingStates) {
            if (wFirst == wLeading || wSecond == wLeading)
                return Order(wFirst == wLeading);
        }
    }
    const int nFirstRole = RankOfRole(*pFlock, dwFirst);
    const int nSecondRole = RankOfRole(*pFlock, dwSecond);
    if (nFirstRole != nSecondRole)
        return Order(nFirstRole < nSecondRole);
    const uint32_t dwOwnID = MyID();
    // The own row leads only among members of the same state and role; the test is true when
    // exactly one of the two is the own user.
    if (wFirst == wSecond && (dwFirst == dwOwnID) != (dwSecond == dwOwnID))
        return Order(dwFirst == dwOwnID);
    return ByNameAndID(*pFirstCell, *pSecondCell, dwFirst, dwSecond);
}

void CFlockMemberManageList::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The base class handles the release first, so the selection read below is the one after the
    // click.
    CFreeFlexListCtrl::OnLButtonUp(nFlags, point);
    if (GetSelectedUser() == 0)
        return;
    // The member page shows while its tab is the current one.
    CFlockMemberManageDlg* pPage = dynamic_cast<CFlockMemberManageDlg*>(GetParent());
    // In a window that isn't the member page, such as the transfer dialog, the cast gives null and
    // nothing more happens.
    if (pPage && pPage->IsWindowVisible())
        pPage->InitPowerSetting();
}
