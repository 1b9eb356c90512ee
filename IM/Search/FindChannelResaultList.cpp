/*
 * Turns found channels into rows of a two-column list and sorts them. Each row carries the channel
 * id as a number in its id cell, and both the selection and the id sort read that number, not the
 * shown text. A header click sets the sort state, which the comparison reads through the list
 * pointer.
 */
#include "IM/Search/FindChannelResaultList.h"

#include "WySystem/StringConv.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace {
const stFindColumn kColumns[CFindChannelResaultList::COL_COUNT] = {
    {L"频道ID", 120, CFreeFlexBaseItem::KIND_IMAGE_TEXT},
    {L"频道名称", 235, CFreeFlexBaseItem::KIND_TEXT},
};

std::wstring IDText(uint64_t qwID)
{
    // The largest id, 18446744073709551615, has 20 digits, so 24 characters hold it and its zero.
    wchar_t sz[24];
    swprintf(sz, 24, L"%llu", static_cast<unsigned long long>(qwID));
    return sz;
}
} // namespace

BOOL CFindChannelResaultList::CreateList(CWnd* pParent, UINT nID, const RECT& rect)
{
    return CreateWithColumns(pParent, nID, rect, kColumns, COL_COUNT);
}

void CFindChannelResaultList::AddChannelRow(const stFoundChannelItem& channel)
{
    const int nRow = InsertItem(CreateItem(CFreeFlexBaseItem::KIND_IMAGE_TEXT), -1, COL_ID);
    if (nRow < 0)
        return;
    const std::wstring id = IDText(channel.qwChannelID);
    SetItemText(nRow, COL_ID, id.c_str(), 0);
    SetItemImage(nRow, COL_ID, 0, 0);
    if (CFreeFlexBaseItem* pCell = m_vecRows[nRow]->vecCells[COL_ID].get())
        pCell->SetAltImage(0, 0);
    SetItemData(nRow, static_cast<INT_PTR>(channel.qwChannelID), COL_ID);
    // strnlen stops at the field's end, so a name that fills it without a zero is not read past
    // it.
    const std::string name(channel.szName, strnlen(channel.szName, sizeof(channel.szName)));
    SetItemText(nRow, COL_NAME, name.empty() ? id.c_str() : appAnsiToWide(name, CP_OEMCP).c_str(), 0);
}

bool CFindChannelResaultList::GetSelectedChannel(uint64_t& qwChannelID) const
{
    const int nRow = SelectedRow();
    if (nRow < 0)
        return false;
    qwChannelID = static_cast<uint64_t>(CellNumber(nRow, COL_ID));
    return true;
}

void CFindChannelResaultList::OnColumnClick(int nColumn)
{
    m_bSort = true;
    m_nSortColumn = nColumn;
    SortRows(CompareChannel);
    // Turned only after sorting: the flag holds the next click's direction, not that of the rows
    // shown.
    m_bAscending = !m_bAscending;
}

int CALLBACK CFindChannelResaultList::CompareChannel(void* pFirst, void* pSecond, void* pList)
{
    auto* pA = static_cast<CFreeFlexBaseItem*>(pFirst);
    auto* pB = static_cast<CFreeFlexBaseItem*>(pSecond);
    const auto* pSelf = static_cast<const CFindChannelResaultList*>(pList);
    if (!pA || !pB || !pSelf || !pSelf->m_bSort)
        return 0;
    // Ids are compared unsigned, because as signed numbers those with the top bit set would be
    // negative and sort first.
    const int nResult = pSelf->m_nSortColumn == COL_NAME
                            ? CompareKeys(wcscmp(pA->GetText(0), pB->GetText(0)), 0)
                            : CompareKeys(static_cast<uint64_t>(pA->m_dwData), static_cast<uint64_t>(pB->m_dwData));
    return pSelf->Ordered(nResult, *pA, *pB);
}
