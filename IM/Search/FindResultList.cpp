#include "IM/Search/FindResultList.h"

#include "IM/HeadImage/ImageListBuilders.h"
#include "IM/Helpers/StrParseHelper.h"
#include "WySystem/StringConv.h"

#include <cwchar>
#include <string>

namespace {
const UINT kStateStripID = 657;
const int kHeadCount = 62;
const UINT kFirstSmallHead = 700;

const struct {
    const wchar_t* pszTitle;
    int nWidth;
    int nKind;
} kColumns[CBaseFindResultList::COL_COUNT] = {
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
    return appAnsiToWide(std::string(field, strnlen(field, N)), CP_OEMCP);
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

void CBaseFindResultList::AddUserRow(const stSearchUserInfo& user, int nImage)
{
    const int nRow = InsertItem(CreateItem(CFreeFlexBaseItem::KIND_IMAGE_TEXT), -1, COL_ACCOUNT);
    if (nRow < 0)
        return;
    SetItemText(nRow, COL_ACCOUNT, Unsigned(user.dwUserID).c_str(), 0);
    SetItemImage(nRow, COL_ACCOUNT, nImage, 0);
    if (CFreeFlexBaseItem* pCell = m_vecRows[nRow]->vecCells[COL_ACCOUNT].get())
        pCell->SetAltImage(nImage, 0);
    SetItemData(nRow, static_cast<INT_PTR>(user.dwUserID), COL_ACCOUNT);
    SetItemText(nRow, COL_NICKNAME, FieldText(user.szNickName).c_str(), 0);
    std::wstring sex = L"不公开";
    CStrParseHelper::GetStringFromID(L"性别", user.bySex, sex);
    SetItemText(nRow, COL_SEX, sex.c_str(), 0);
    SetItemText(nRow, COL_AGE, Unsigned(user.byAge).c_str(), 0);
    SetItemData(nRow, user.byAge, COL_AGE);
    SetItemText(nRow, COL_PROVINCE, FieldText(user.szProvince).c_str(), 0);
}

void CBaseFindResultList::SelectFirstRow()
{
    if (GetItemCount() == 0)
        return;
    ClearSelVec();
    SetCurSel(0);
    Invalidate();
}

bool CBaseFindResultList::GetSelectedAccount(uint32_t& dwAccount) const
{
    POSITION pos = GetFirstSelectedItemPosition();
    const int nRow = pos ? GetNextSelectedItem(pos) : -1;
    if (nRow < 0)
        return false;
    dwAccount = static_cast<uint32_t>(m_vecRows[nRow]->vecCells[COL_ACCOUNT]->m_dwData);
    return true;
}

void CBaseFindResultList::OnColumnClick(int nColumn)
{
    if (m_bSort && nColumn == m_nSortColumn) {
        m_bAscending = !m_bAscending;
    } else {
        m_nSortColumn = nColumn;
        m_bSort = true;
    }
    SortItems(CompareFindResultUser, this, m_nSortColumn);
    Invalidate();
}

int CALLBACK CBaseFindResultList::CompareFindResultUser(void* pFirst, void* pSecond, void* pList)
{
    const auto* pA = static_cast<CFreeFlexBaseItem*>(pFirst);
    const auto* pB = static_cast<CFreeFlexBaseItem*>(pSecond);
    const auto* pSelf = static_cast<const CBaseFindResultList*>(pList);
    if (!pA || !pB || !pSelf || !pSelf->m_bSort)
        return 0;
    int nResult = 0;
    if (pSelf->m_nSortColumn == COL_ACCOUNT || pSelf->m_nSortColumn == COL_AGE) {
        const uint32_t a = static_cast<uint32_t>(pA->m_dwData), b = static_cast<uint32_t>(pB->m_dwData);
        nResult = a < b ? -1 : (a > b ? 1 : 0);
    } else {
        nResult = wcscmp(const_cast<CFreeFlexBaseItem*>(pA)->GetText(0), const_cast<CFreeFlexBaseItem*>(pB)->GetText(0));
        nResult = nResult < 0 ? -1 : (nResult > 0 ? 1 : 0);
    }
    if (nResult == 0)
        return pA->m_rect.top > pB->m_rect.top ? -1 : 1;
    return pSelf->m_bAscending ? nResult : -nResult;
}

void CBaseFindResultList::BuildHeadImages(CImageList& images, HMODULE hCameo, HMODULE hPixbank)
{
    images.Create(16, 16, ILC_COLOR32 | ILC_MASK, kHeadCount * 7, 7);
    CImage marks;
    LoadBitmapResource(hPixbank, kStateStripID, marks);
    CClientDC screen(nullptr);
    for (int n = 1; n <= kHeadCount; ++n)
        AddImageWithStateOverlays(&marks, hCameo, &screen, &images, kFirstSmallHead + 4 * (n - 1));
}
