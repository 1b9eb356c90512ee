/*
 * Fills and orders a report-style list of one user's guilds, one row per guild. InitColumns has to
 * run first, since rows are written into its columns by position and take their pictures from the
 * image list set there. AddGuild then appends rows in the order it is called, and SortByRole puts
 * them in rank order and repaints. The role and the resident mark live in the rows' item data,
 * while the channel id exists only as text in its column and is parsed back when needed.
 */
#include "IM/VoiceChannel/Personal/ChannelUnionList.h"

#include "IM/HeadImage/HeadImageManager.h"

#include <cwchar>

namespace {
const int kResidentImage = 1;
const int kNoImage = -1;

// Without a head image manager the row gets image -1, which stands for no picture here.
int RoleIcon(uint8_t byRole, uint8_t byIconSet)
{
    const CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    return pHeads ? pHeads->GetVoiceMemberIconIndex(0, 0, byIconSet, byRole, false, false) : kNoImage;
}
} // namespace

const wchar_t* CChannelUnionList::RoleName(uint8_t byRole)
{
    switch (byRole) {
    case 1: return L"频道主";
    case 2: return L"频道总管";
    case 3:
    case 4: return L"子频道管理员";
    case 5: return L"大厅管理员";
    case 6: return L"会员";
    case 7: return L"嘉宾";
    default: return L"游客";
    }
}

int CChannelUnionList::RoleRank(uint8_t byRole)
{
    switch (byRole) {
    case 1: return 1;
    case 2: return 2;
    case 3:
    case 4: return 4;
    case 5: return 3;
    case 6: return 5;
    case 7: return 6;
    default: return 7;
    }
}

void CChannelUnionList::InitColumns()
{
    m_nRowHeight = 20;
    m_nRowGap = 1;
    // The information window shows the list before any channel window has
    // made the member icons.
    if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton()) {
        pHeads->InitVoiceMemberIcons();
        m_pImageList = pHeads->GetVoiceMemberIconList();
    }
    const struct {
        const wchar_t* pszText;
        int nWidth;
        int nType;
    } kColumns[] = {{L"", 20, CFreeFlexBaseItem::KIND_IMAGE},
                    {L"公会名称", 191, CFreeFlexBaseItem::KIND_IMAGE_TEXT},
                    {L"频道ID", 70, CFreeFlexBaseItem::KIND_TEXT},
                    {L"身份", 80, CFreeFlexBaseItem::KIND_TEXT}};
    for (int i = 0; i < 4; ++i) {
        stCOLUMN column;
        column.strText = kColumns[i].pszText;
        column.nWidth = kColumns[i].nWidth;
        column.nPosition = i;
        column.nType = kColumns[i].nType;
        InsertColumn(&column);
    }
}

// When the insert fails, nothing else is written, so no half-filled row is left.
void CChannelUnionList::AddGuild(uint64_t qwChannelID, const std::wstring& name, uint8_t byRole, bool bResident, uint8_t byIconSet)
{
    const int nRow = InsertItem(CreateItem(CFreeFlexBaseItem::KIND_IMAGE), -1, COL_RESIDENT);
    if (nRow < 0)
        return;
    // Column -1 addresses the row's own data, which CompareRows later reads as nData. The resident
    // flag goes under COL_RESIDENT instead, so the two values don't overwrite each other.
    SetItemData(nRow, byRole, -1);
    MarkResident(nRow, bResident);
    SetItemImage(nRow, COL_NAME, RoleIcon(byRole, byIconSet), 0);
    SetItemText(nRow, COL_NAME, name.c_str(), 0);
    wchar_t szID[24] = {};
    swprintf(szID, 24, L"%llu", static_cast<unsigned long long>(qwChannelID));
    SetItemText(nRow, COL_ID, szID, 0);
    SetItemText(nRow, COL_ROLE, RoleName(byRole), 0);
}

// Picture and flag change together because IsResidentRow reads only the flag. Other rows are
// untouched, so moving the mark takes a second call to clear the old row.
void CChannelUnionList::MarkResident(int nRow, bool bResident)
{
    SetItemImage(nRow, COL_RESIDENT, bResident ? kResidentImage : kNoImage, 0);
    SetItemData(nRow, bResident ? 1 : 0, COL_RESIDENT);
}

bool CChannelUnionList::IsResidentRow(int nRow) const
{
    return const_cast<CChannelUnionList*>(this)->GetItemData(nRow, COL_RESIDENT) == 1;
}

// Compares ranks, not raw roles: role 5 against role 3 gives ranks 3 and 4, hence -1, and the hall
// manager comes first. Roles 3 and 4 share rank 4 and compare equal.
int CChannelUnionList::CompareRows(void* pFirst, void* pSecond, void*)
{
    const int nA = RoleRank(static_cast<uint8_t>(static_cast<const stFLEXROW*>(pFirst)->nData));
    const int nB = RoleRank(static_cast<uint8_t>(static_cast<const stFLEXROW*>(pSecond)->nData));
    return nA < nB ? -1 : (nB < nA ? 1 : 0);
}

void CChannelUnionList::SortByRole()
{
    if (GetItemCount() >= 2)
        SortItems(CompareRows, nullptr, -1);
    RecalcLayout();
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// The whole text must be decimal digits for wcstoull to stop at the terminator: "1234" gives 1234,
// "12a" stops at the "a" and gives 0.
uint64_t CChannelUnionList::RowChannel(int nRow)
{
    const CString text = GetItemText(nRow, COL_ID);
    wchar_t* pEnd = nullptr;
    const unsigned long long qw = wcstoull(text.GetString(), &pEnd, 10);
    return pEnd && *pEnd == 0 && !text.IsEmpty() ? qw : 0;
}

int CChannelUnionList::FindChannel(uint64_t qwChannelID)
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (RowChannel(i) == qwChannelID)
            return i;
    return -1;
}
