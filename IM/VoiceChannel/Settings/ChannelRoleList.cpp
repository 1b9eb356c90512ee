/*
 * Keeps one row per added user with his role and id in the first cell and his nickname in the
 * second, and sorts the rows by either. AddRoleRow stores the role in the cell's data word, where
 * CompareCells finds it again. Sorting also relies on the rows' current screen positions, so
 * SortRows lays the list out before it compares.
 */
#include "IM/VoiceChannel/Settings/ChannelRoleList.h"

#include "IM/HeadImage/HeadImageManager.h"
#include "IM/VoiceChannel/Settings/ChannelListPageRules.h"
#include "Voice/VoiceChannel.h"

#include <cwchar>
#include <memory>

void CChannelRoleList::InitColumns(const wchar_t* pszIDTitle, int nIDWidth, const wchar_t* pszNickTitle, int nNickWidth)
{
    // The rows go before the columns, since their cells belong to the old columns. Calling this
    // again therefore empties the list.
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

// Appended without a layout per row: a reply of thousands of members would
// lay the list out thousands of times; the sort after it lays it out once.
int CChannelRoleList::AddRoleRow(uint32_t dwUserID, uint8_t byRole, bool bAltRow, const std::wstring& nick)
{
    // The two cells made below must match the columns one to one, so nothing is added and -1 is
    // returned until InitColumns has run.
    if (m_vecColumnContent.size() != 2)
        return -1;
    auto pRow = std::make_unique<stFLEXROW>();
    pRow->vecCells.emplace_back(CreateItem(CFreeFlexBaseItem::KIND_IMAGE_TEXT));
    pRow->vecCells.emplace_back(CreateItem(CFreeFlexBaseItem::KIND_TEXT));
    pRow->nData = dwUserID;
    CFreeFlexBaseItem& id = *pRow->vecCells[COLUMN_ID];
    if (const CHeadImageManager* pHeads = CHeadImageManager::GetSingleton())
        id.SetImage(pHeads->GetVoiceMemberIconIndex(MEMBER_STATE_NORMAL, STAFF_NONE, bAltRow ? 1 : 0, byRole, false, false), 0);
    id.SetText(std::to_wstring(dwUserID).c_str(), 0);
    id.SetTextColor(m_clrCellText);
    id.m_dwData = byRole;
    pRow->vecCells[COLUMN_NICK]->SetText(nick.c_str(), 0);
    pRow->vecCells[COLUMN_NICK]->SetTextColor(m_clrCellText);
    m_vecRows.push_back(std::move(pRow));
    // The index holds until the next sort or deletion; later callers find the row through
    // FindUserRow.
    return GetItemCount() - 1;
}

int CChannelRoleList::FindUserRow(uint32_t dwUserID)
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (RowUser(i) == dwUserID)
            return i;
    return -1;
}

// Gives a row index, not a user id; RowUser turns it into the id.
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
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CChannelRoleList::OnColumnClick(int nColumn)
{
    m_nSortColumn = nColumn;
    m_header.m_nSortColumn = nColumn;
    m_header.m_bShowSortArrow = true;
    // The arrow gets the direction of this sort, before the flip below: with m_bAscending true the
    // arrow and the rows are ascending, and false is left for the next click.
    m_header.m_bSortAscending = m_bAscending;
    SortRows();
    m_bAscending = !m_bAscending;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

int CChannelRoleList::CompareCells(void* pFirst, void* pSecond, void* pList)
{
    const auto* pA = static_cast<CFreeFlexBaseItem*>(pFirst);
    const auto* pB = static_cast<CFreeFlexBaseItem*>(pSecond);
    const auto* pSelf = static_cast<const CChannelRoleList*>(pList);
    int nOrder = 0;
    // The id column sorts by role and not by the number shown: roles 1 and 5 give -1 whatever the
    // ids are. Two users of one role count as equal and are placed by position.
    if (pSelf->m_nSortColumn == COLUMN_ID) {
        nOrder = pA->m_dwData < pB->m_dwData ? -1 : (pB->m_dwData < pA->m_dwData ? 1 : 0);
    } else if (pSelf->m_nSortColumn == COLUMN_NICK) {
        // Compares by character code, so upper and lower case differ and no language order
        // applies.
        nOrder = wcscmp(const_cast<CFreeFlexBaseItem*>(pA)->GetText(0), const_cast<CFreeFlexBaseItem*>(pB)->GetText(0));
    }
    // For equal keys the tops decide: with tops 20 and 40 the row at 20 comes out after the one at
    // 40. This needs m_rect to be current, hence the layout in SortRows.
    return CompareListRows(nOrder, pSelf->m_bAscending, pA->m_rect.top, pB->m_rect.top);
}
