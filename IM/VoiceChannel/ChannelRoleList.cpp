/*
 * A list of users with an ID column, which also shows the role icon, and a nickname column.
 * InitColumns comes first and fetches the icons; AddRoleRow then stores role and user ID as data
 * of the row, so that finding a user does not depend on the text shown. Sorting runs through
 * CompareCells with the column and direction kept in the list, and a click on a header changes
 * those and sorts again.
 */
#include "IM/VoiceChannel/ChannelRoleList.h"

#include "IM/HeadImage/HeadImageManager.h"
#include "IM/VoiceChannel/ChannelListPageRules.h"
#include "Voice/VoiceChannel.h"

#include <cwchar>

void CChannelRoleList::InitColumns(const wchar_t* pszIDTitle, int nIDWidth, const wchar_t* pszNickTitle, int nNickWidth)
{
    DeleteAllItems();
    DeleteAllColumns();
    const struct {
        const wchar_t* pszTitle;
        int nWidth;
        int nType;
    } columns[] = {{pszIDTitle, nIDWidth, CFreeFlexBaseItem::KIND_IMAGE_TEXT}, {pszNickTitle, nNickWidth, CFreeFlexBaseItem::KIND_TEXT}};
    int nPosition = 0;
    for (const auto& column : columns) {
        stCOLUMN item;
        item.strText = column.pszTitle;
        item.nWidth = column.nWidth;
        item.nPosition = nPosition++;
        item.nType = column.nType;
        InsertColumn(&item);
    }
    if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton()) {
        pHeads->InitVoiceMemberIcons();
        m_pImageList = pHeads->GetVoiceMemberIconList();
    }
}

int CChannelRoleList::AddRoleRow(uint32_t dwUserID, uint8_t byRole, bool bAltRow, const std::wstring& nick)
{
    const int nRow = InsertItem(CreateItem(CFreeFlexBaseItem::KIND_IMAGE_TEXT), -1, COLUMN_ID);
    if (nRow < 0)
        return -1;
    // Without the head image manager the row has no icon but is otherwise complete.
    if (const CHeadImageManager* pHeads = CHeadImageManager::GetSingleton())
        SetItemImage(nRow, COLUMN_ID, pHeads->GetVoiceMemberIconIndex(MEMBER_STATE_NORMAL, STAFF_NONE, bAltRow ? 1 : 0, byRole, false, false), 0);
    SetItemText(nRow, COLUMN_ID, std::to_wstring(dwUserID).c_str(), 0);
    // The role is stored under the ID column and the user ID under -1, so the two have to be read
    // back with the same indexes.
    SetItemData(nRow, byRole, COLUMN_ID);
    SetItemData(nRow, dwUserID, -1);
    SetItemText(nRow, COLUMN_NICK, nick.c_str(), 0);
    return nRow;
}

int CChannelRoleList::FindUserRow(uint32_t dwUserID)
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (RowUser(i) == dwUserID)
            return i;
    return -1;
}

int CChannelRoleList::FirstSelectedRow()
{
    POSITION pos = GetFirstSelectedItemPosition();
    return pos ? GetNextSelectedItem(pos) : -1;
}

void CChannelRoleList::SortRows()
{
    // The places the rows stand in now decide between equal keys.
    RecalcLayout();
    SortItems(CompareCells, this, m_nSortColumn);
}

void CChannelRoleList::OnColumnClick(int nColumn)
{
    m_nSortColumn = nColumn;
    m_header.m_nSortColumn = nColumn;
    m_header.m_bShowSortArrow = true;
    m_header.m_bSortAscending = m_bAscending;
    SortRows();
    // The direction turns only after the sort, because CompareCells reads it while sorting and the
    // header's arrow has to match. The next click then sorts the other way.
    m_bAscending = !m_bAscending;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// pList is the list itself, handed through SortItems because a static function has no this
// pointer.
int CChannelRoleList::CompareCells(void* pFirst, void* pSecond, void* pList)
{
    const auto* pA = static_cast<CFreeFlexBaseItem*>(pFirst);
    const auto* pB = static_cast<CFreeFlexBaseItem*>(pSecond);
    const auto* pSelf = static_cast<const CChannelRoleList*>(pList);
    int nOrder = 0;
    if (pSelf->m_nSortColumn == COLUMN_ID) {
        // Compared rather than subtracted, because the difference of two large values could wrap
        // and turn the order round.
        nOrder = pA->m_dwData < pB->m_dwData ? -1 : (pB->m_dwData < pA->m_dwData ? 1 : 0);
    } else if (pSelf->m_nSortColumn == COLUMN_NICK) {
        nOrder = wcscmp(const_cast<CFreeFlexBaseItem*>(pA)->GetText(0), const_cast<CFreeFlexBaseItem*>(pB)->GetText(0));
    }
    return CompareListRows(nOrder, pSelf->m_bAscending, pA->m_rect.top, pB->m_rect.top);
}
