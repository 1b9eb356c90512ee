/*
 * Fills the list of found flocks and sorts it. AddFlockRow writes each number twice, as the text
 * shown and as the cell's item data; sorting and the selected flock's number use the item data, so
 * the text's format affects neither. Names have no number and are compared by their text.
 */
#include "IM/Search/FlockFindResultList.h"

#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace {
const stFindColumn kColumns[CFlockFindResultList::COL_COUNT] = {
    {L"群号码", 93, CFreeFlexBaseItem::KIND_IMAGE_TEXT},
    {L"群名称", 93, CFreeFlexBaseItem::KIND_TEXT},
    {L"群组创建人", 93, CFreeFlexBaseItem::KIND_TEXT},
    {L"总人数", 77, CFreeFlexBaseItem::KIND_TEXT},
};

// The format decides how the 32 bits are read: 4294967295 gives "4294967295" with "%u" and "-1"
// with "%d". The longest result, "-2147483648", takes 12 characters with its terminator and fits
// the buffer.
std::wstring Formatted(const wchar_t* pszFormat, uint32_t value)
{
    wchar_t sz[16];
    swprintf(sz, 16, pszFormat, value);
    return sz;
}
} // namespace

BOOL CFlockFindResultList::CreateList(CWnd* pParent, UINT nID, const RECT& rect)
{
    return CreateWithColumns(pParent, nID, rect, kColumns, COL_COUNT);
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
    // The cast may turn large numbers negative where INT_PTR has 32 bits; FlockOfRow casts back to
    // unsigned and gets the same number.
    SetItemData(nRow, static_cast<INT_PTR>(flock.dwFlockID), COL_NUMBER);
    SetItemText(nRow, COL_NAME, appFieldToWide(flock.szName, sizeof(flock.szName), CP_OEMCP).c_str(), 0);
    SetItemText(nRow, COL_CREATOR, Formatted(bSignedCreator ? L"%d" : L"%u", flock.dwCreatorID).c_str(), 0);
    SetItemData(nRow, static_cast<INT_PTR>(flock.dwCreatorID), COL_CREATOR);
    SetItemText(nRow, COL_MEMBERS, Formatted(L"%d", static_cast<uint32_t>(flock.nMembers)).c_str(), 0);
    SetItemData(nRow, static_cast<INT_PTR>(flock.nMembers), COL_MEMBERS);
}

uint32_t CFlockFindResultList::FlockOfRow(int nRow) const
{
    return static_cast<uint32_t>(CellNumber(nRow, COL_NUMBER));
}

// Without a selected row it answers false and leaves dwFlockID untouched.
bool CFlockFindResultList::GetSelectedFlock(uint32_t& dwFlockID) const
{
    const int nRow = SelectedRow();
    if (nRow < 0)
        return false;
    dwFlockID = FlockOfRow(nRow);
    return true;
}

void CFlockFindResultList::OnColumnClick(int nColumn)
{
    SortOnClick(nColumn, CompareFindResultFlock);
}

// Compares two cells of the sorted column; pList is the list itself, needed because a static
// callback has no object. A missing argument, or sorting switched off, makes the cells equal.
int CALLBACK CFlockFindResultList::CompareFindResultFlock(void* pFirst, void* pSecond, void* pList)
{
    auto* pA = static_cast<CFreeFlexBaseItem*>(pFirst);
    auto* pB = static_cast<CFreeFlexBaseItem*>(pSecond);
    const auto* pSelf = static_cast<const CFlockFindResultList*>(pList);
    if (!pA || !pB || !pSelf || !pSelf->m_bSort)
        return 0;
    int nResult = 0;
    // Member counts compare signed, flock and creator numbers unsigned. A creator shown as "-1"
    // therefore compares as 4294967295, not as a number below zero.
    if (pSelf->m_nSortColumn == COL_NAME)
        nResult = CompareKeys(wcscmp(pA->GetText(0), pB->GetText(0)), 0);
    else if (pSelf->m_nSortColumn == COL_MEMBERS)
        nResult = CompareKeys(static_cast<int32_t>(pA->m_dwData), static_cast<int32_t>(pB->m_dwData));
    else
        nResult = CompareKeys(static_cast<uint32_t>(pA->m_dwData), static_cast<uint32_t>(pB->m_dwData));
    return pSelf->Ordered(nResult, *pA, *pB);
}
