/*
 * Turns the user records of a search into list rows, sorts them and builds the head images they
 * show. AddUserRow stores the account and the age both as text for the screen and as a number in
 * the cell, and CompareFindResultUser and GetSelectedAccount rely on those numbers. A new numeric
 * column needs the same pair and a place in the comparison.
 */
#include "IM/Search/FindResultList.h"

#include "IM/HeadImage/ImageListBuilders.h"
#include "IM/Helpers/StrParseHelper.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cwchar>
#include <string>

namespace {
const UINT kStateStripID = 657;
const int kHeadCount = 62;
const UINT kFirstSmallHead = 700;

// The entries stand in the order of EColumn, since the enum's values serve as the column indices.
const stFindColumn kColumns[CBaseFindResultList::COL_COUNT] = {
    {L"帐号", 100, CFreeFlexBaseItem::KIND_IMAGE_TEXT},
    {L"昵称", 100, CFreeFlexBaseItem::KIND_TEXT},
    {L"性别", 50, CFreeFlexBaseItem::KIND_TEXT},
    {L"年龄", 60, CFreeFlexBaseItem::KIND_TEXT},
    {L"省份", 64, CFreeFlexBaseItem::KIND_TEXT},
};

// The field's text up to its NUL, never past the field.
template <size_t N>
std::wstring FieldText(const char (&field)[N])
{
    return appFieldToWide(field, N, CP_OEMCP);
}

std::wstring Unsigned(uint32_t value)
{
    wchar_t sz[16];
    swprintf(sz, 16, L"%u", value);
    return sz;
}
} // namespace

BOOL CBaseFindResultList::CreateList(CWnd* pParent, UINT nID, const RECT& rect)
{
    return CreateWithColumns(pParent, nID, rect, kColumns, COL_COUNT);
}

void CBaseFindResultList::AddUserRow(const stSearchUserInfo& user, int nImage)
{
    const int nRow = InsertItem(CreateItem(CFreeFlexBaseItem::KIND_IMAGE_TEXT), -1, COL_ACCOUNT);
    if (nRow < 0)
        return;
    SetItemText(nRow, COL_ACCOUNT, Unsigned(user.dwUserID).c_str(), 0);
    SetItemImage(nRow, COL_ACCOUNT, nImage, 0);
    // The alternate image is the same head, so the row looks alike in both states.
    if (CFreeFlexBaseItem* pCell = m_vecRows[nRow]->vecCells[COL_ACCOUNT].get())
        pCell->SetAltImage(nImage, 0);
    SetItemData(nRow, static_cast<INT_PTR>(user.dwUserID), COL_ACCOUNT);
    SetItemText(nRow, COL_NICKNAME, FieldText(user.szNickName).c_str(), 0);
    // Set before the lookup, so the cell has a text even if the lookup leaves the string alone.
    std::wstring sex = L"不公开";
    CStrParseHelper::GetStringFromID(L"性别", user.bySex, sex);
    SetItemText(nRow, COL_SEX, sex.c_str(), 0);
    SetItemText(nRow, COL_AGE, Unsigned(user.byAge).c_str(), 0);
    // Sorted as text, age 10 would come before 9; the number puts 9 first.
    SetItemData(nRow, user.byAge, COL_AGE);
    SetItemText(nRow, COL_PROVINCE, FieldText(user.szProvince).c_str(), 0);
}

bool CBaseFindResultList::GetSelectedAccount(uint32_t& dwAccount) const
{
    const int nRow = SelectedRow();
    if (nRow < 0)
        return false;
    dwAccount = static_cast<uint32_t>(CellNumber(nRow, COL_ACCOUNT));
    return true;
}

void CBaseFindResultList::OnColumnClick(int nColumn)
{
    SortOnClick(nColumn, CompareFindResultUser);
}

int CALLBACK CBaseFindResultList::CompareFindResultUser(void* pFirst, void* pSecond, void* pList)
{
    const auto* pA = static_cast<CFreeFlexBaseItem*>(pFirst);
    const auto* pB = static_cast<CFreeFlexBaseItem*>(pSecond);
    const auto* pSelf = static_cast<const CBaseFindResultList*>(pList);
    if (!pA || !pB || !pSelf || !pSelf->m_bSort)
        return 0;
    int nResult = 0;
    // The casts back to 32 unsigned bits keep large accounts in order: where INT_PTR has 32 bits,
    // 3000000000 is stored as a negative number and would otherwise sort below 1.
    if (pSelf->m_nSortColumn == COL_ACCOUNT || pSelf->m_nSortColumn == COL_AGE)
        nResult = CompareKeys(static_cast<uint32_t>(pA->m_dwData), static_cast<uint32_t>(pB->m_dwData));
    else
        nResult = CompareKeys(wcscmp(const_cast<CFreeFlexBaseItem*>(pA)->GetText(0), const_cast<CFreeFlexBaseItem*>(pB)->GetText(0)), 0);
    return pSelf->Ordered(nResult, *pA, *pB);
}

void CBaseFindResultList::BuildHeadImages(CImageList& images, HMODULE hCameo, HMODULE hPixbank)
{
    // Room for 62 x 7 = 434 images from the start, growing by seven, one head's worth.
    images.Create(16, 16, ILC_COLOR32 | ILC_MASK, kHeadCount * 7, 7);
    CImage marks;
    LoadBitmapResource(hPixbank, kStateStripID, marks);
    CClientDC screen(nullptr);
    // The heads' resource numbers are four apart: n = 1 loads 700, n = 2 loads 704 and n = 62
    // loads 944.
    for (int n = 1; n <= kHeadCount; ++n)
        AddImageWithStateOverlays(&marks, hCameo, &screen, &images, kFirstSmallHead + 4 * (n - 1));
}
