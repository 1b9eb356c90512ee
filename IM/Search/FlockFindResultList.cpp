#include "IM/Search/FlockFindResultList.h"

#include "WySystem/StringConv.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace {
const struct {
    const wchar_t* pszTitle;
    int nWidth;
    int nKind;
} kColumns[CFlockFindResultList::COL_COUNT] = {
    {L"群号码", 93, CFreeFlexBaseItem::KIND_IMAGE_TEXT},
    {L"群名称", 93, CFreeFlexBaseItem::KIND_TEXT},
    {L"群组创建人", 93, CFreeFlexBaseItem::KIND_TEXT},
    {L"总人数", 77, CFreeFlexBaseItem::KIND_TEXT},
};

std::wstring Formatted(const wchar_t* pszFormat, uint32_t value)
{
    wchar_t sz[16];
    swprintf(sz, 16, pszFormat, value);
    return sz;
}
} // namespace

BOOL CFlockFindResultList::CreateList(CWnd* pParent, UINT nID, const RECT& rect)
{
    if (!Create(nullptr, L"", WS_CHILD | WS_VISIBLE, rect, pParent, nID))
        return FALSE;
    DeleteAllItems();
    for (int i = 0; i < COL_COUNT; ++i) {
        stCOLUMN column;
        column.strText = kColumns[i].pszTitle;
        column.nWidth = kColumns[i].nWidth;
        column.nPosition = i;
        column.nType = kColumns[i].nKind;
        InsertColumn(&column);
    }
    return TRUE;
}

void CFlockFindResultList::AddFlockRow(const stSearchFlockInfo& flock, bool bSignedCreator)
{
    const int nRow = InsertItem(CreateItem(CFreeFlexBaseItem::KIND_IMAGE_TEXT), -1, COL_NUMBER);
    if (nRow < 0)
        return;
    // Flock numbers are unsigned: above 2147483647 they must not show negative.
    SetItemText(nRow, COL_NUMBER, Formatted(L"%u", flock.dwFlockID).c_str(), 0);
    SetItemImage(nRow, COL_NUMBER, 0, 0);
    if (CFreeFlexBaseItem* pCell = m_vecRows[nRow]->vecCells[COL_NUMBER].get())
        pCell->SetAltImage(0, 0);
    SetItemData(nRow, static_cast<INT_PTR>(flock.dwFlockID), COL_NUMBER);
    const std::string name(flock.szName, strnlen(flock.szName, sizeof(flock.szName)));
    SetItemText(nRow, COL_NAME, appAnsiToWide(name, CP_OEMCP).c_str(), 0);
    SetItemText(nRow, COL_CREATOR, Formatted(bSignedCreator ? L"%d" : L"%u", flock.dwCreatorID).c_str(), 0);
    SetItemData(nRow, static_cast<INT_PTR>(flock.dwCreatorID), COL_CREATOR);
    SetItemText(nRow, COL_MEMBERS, Formatted(L"%d", static_cast<uint32_t>(flock.nMembers)).c_str(), 0);
    SetItemData(nRow, static_cast<INT_PTR>(flock.nMembers), COL_MEMBERS);
}

void CFlockFindResultList::SelectFirstRow()
{
    if (GetItemCount() == 0)
        return;
    ClearSelVec();
    SetCurSel(0);
    Invalidate();
}

uint32_t CFlockFindResultList::FlockOfRow(int nRow) const
{
    return static_cast<uint32_t>(m_vecRows[static_cast<size_t>(nRow)]->vecCells[COL_NUMBER]->m_dwData);
}

bool CFlockFindResultList::GetSelectedFlock(uint32_t& dwFlockID) const
{
    POSITION pos = GetFirstSelectedItemPosition();
    const int nRow = pos ? GetNextSelectedItem(pos) : -1;
    if (nRow < 0)
        return false;
    dwFlockID = FlockOfRow(nRow);
    return true;
}

void CFlockFindResultList::OnColumnClick(int nColumn)
{
    if (m_bSort && nColumn == m_nSortColumn) {
        m_bAscending = !m_bAscending;
    } else {
        m_nSortColumn = nColumn;
        m_bSort = true;
    }
    SortItems(CompareFindResultFlock, this, m_nSortColumn);
    Invalidate();
}

int CALLBACK CFlockFindResultList::CompareFindResultFlock(void* pFirst, void* pSecond, void* pList)
{
    auto* pA = static_cast<CFreeFlexBaseItem*>(pFirst);
    auto* pB = static_cast<CFreeFlexBaseItem*>(pSecond);
    const auto* pSelf = static_cast<const CFlockFindResultList*>(pList);
    if (!pA || !pB || !pSelf || !pSelf->m_bSort)
        return 0;
    int nResult = 0;
    if (pSelf->m_nSortColumn == COL_NAME) {
        nResult = wcscmp(pA->GetText(0), pB->GetText(0));
        nResult = nResult < 0 ? -1 : (nResult > 0 ? 1 : 0);
    } else if (pSelf->m_nSortColumn == COL_MEMBERS) {
        const int32_t a = static_cast<int32_t>(pA->m_dwData), b = static_cast<int32_t>(pB->m_dwData);
        nResult = a < b ? -1 : (a > b ? 1 : 0);
    } else {
        const uint32_t a = static_cast<uint32_t>(pA->m_dwData), b = static_cast<uint32_t>(pB->m_dwData);
        nResult = a < b ? -1 : (a > b ? 1 : 0);
    }
    if (nResult == 0)
        return pA->m_rect.top > pB->m_rect.top ? -1 : 1;
    return pSelf->m_bAscending ? nResult : -nResult;
}
