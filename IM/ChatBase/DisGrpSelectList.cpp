#include "IM/ChatBase/DisGrpSelectList.h"

#include "IM/Helpers/ImContext.h"
#include "IMBaseLib/RelationManager.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CDisGrpSelectList, CFreeFlexListCtrl)

BEGIN_MESSAGE_MAP(CDisGrpSelectList, CFreeFlexListCtrl)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {
const wchar_t kRemovableMark[] = L"*";
const int kMarkWidth = 7, kRowHeight = 16;

int StateRank(uint16_t wState)
{
    static const uint16_t kOrder[] = {6, 3, 7, 5, 4};
    for (int i = 0; i < 5; ++i) {
        if (kOrder[i] == wState)
            return i;
    }
    return 5;
}

using im_context::MyID;
} // namespace

CDisGrpSelectList::CDisGrpSelectList(const stConfig& config) : m_config(config)
{
    m_bMultiSel = true;
}

CDisGrpSelectList::~CDisGrpSelectList() = default;

bool CDisGrpSelectList::CreateIn(CWnd& owner, const CRect& rc, UINT nID, CImageList* pHeads)
{
    if (!Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rc, &owner, nID))
        return false;
    m_nRowHeight = kRowHeight;
    m_pImageList = pHeads;
    m_hNotifyWnd = owner.GetSafeHwnd();
    if (m_config.bMarks) {
        stCOLUMN mark;
        mark.nWidth = kMarkWidth;
        mark.nPosition = 0;
        mark.nType = CFreeFlexBaseItem::KIND_TEXT;
        InsertColumn(&mark);
    }
    stCOLUMN name;
    name.strText = m_config.pszTitle;
    name.nWidth = m_config.nNameWidth;
    name.nPosition = NameColumn();
    name.nType = CFreeFlexBaseItem::KIND_IMAGE_TEXT;
    InsertColumn(&name);
    return true;
}

int CDisGrpSelectList::S_ListCompare(void* pRow1, void* pRow2, void*)
{
    const uint32_t dwFirst = static_cast<uint32_t>(static_cast<stFLEXROW*>(pRow1)->nData);
    const uint32_t dwSecond = static_cast<uint32_t>(static_cast<stFLEXROW*>(pRow2)->nData);
    const uint32_t dwOwnID = MyID();
    if (dwFirst == dwOwnID)
        return -1;
    if (dwSecond == dwOwnID)
        return 1;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const CIMUser* pFirstUser = pRelation ? pRelation->GetUser(dwFirst) : nullptr;
    const CIMUser* pSecondUser = pRelation ? pRelation->GetUser(dwSecond) : nullptr;
    if (!WY_CHECK(pFirstUser && pSecondUser, "pFirstUser && pSecondUser"))
        return -1;
    const int nFirstRank = StateRank(pFirstUser->m_state), nSecondRank = StateRank(pSecondUser->m_state);
    if (pFirstUser->m_state == pSecondUser->m_state || nFirstRank == nSecondRank)
        return dwFirst < dwSecond ? -1 : dwFirst > dwSecond ? 1 : 0;
    return nFirstRank < nSecondRank ? -1 : 1;
}

int CDisGrpSelectList::AddRow(uint32_t dwUserID, const wchar_t* pszText, int nHeadImage, bool bRemovable, uint32_t dwFlockID)
{
    const UINT nFirstKind = m_config.bMarks ? CFreeFlexBaseItem::KIND_TEXT : CFreeFlexBaseItem::KIND_IMAGE_TEXT;
    const int nRow = InsertItem(CreateItem(nFirstKind), -1, 0);
    if (nRow < 0)
        return -1;
    if (m_config.bMarks)
        SetItemText(nRow, 0, bRemovable ? kRemovableMark : L"", 0);
    SetItemText(nRow, NameColumn(), pszText, 0);
    SetItemImage(nRow, NameColumn(), nHeadImage, 0);
    SetItemData(nRow, static_cast<INT_PTR>(dwUserID), m_nDataColumn);
    m_people[dwUserID] = {dwUserID, dwFlockID};
    return nRow;
}

bool CDisGrpSelectList::IsRemovable(int nRow)
{
    return !m_config.bMarks || !GetItemText(nRow, 0).IsEmpty();
}

uint32_t CDisGrpSelectList::UserOf(int nRow)
{
    return static_cast<uint32_t>(GetItemData(nRow, m_nDataColumn));
}

void CDisGrpSelectList::Sort()
{
    SortItems(S_ListCompare, reinterpret_cast<void*>(static_cast<INT_PTR>(m_nDataColumn)), m_nDataColumn);
}

void CDisGrpSelectList::RemoveSelected()
{
    // From the last row up, so that the rows still to go keep their index.
    std::vector<int> rows;
    for (POSITION pos = GetFirstSelectedItemPosition(); pos;) {
        const int nRow = GetNextSelectedItem(pos);
        if (nRow >= 0 && IsRemovable(nRow))
            rows.push_back(nRow);
    }
    std::sort(rows.rbegin(), rows.rend());
    ClearSelVec();
    for (const int nRow : rows) {
        const auto person = m_people.find(UserOf(nRow));
        if (WY_CHECK(person != m_people.end(), m_config.pszMissing))
            m_people.erase(person);
        DeleteItem(nRow);
    }
}

void CDisGrpSelectList::Clear()
{
    DeleteAllItems();
    m_people.clear();
}

void CDisGrpSelectList::ClearSelection()
{
    ClearSelVec();
    Invalidate(FALSE);
}

void CDisGrpSelectList::OnLButtonUp(UINT nFlags, CPoint point)
{
    CFreeFlexListCtrl::OnLButtonUp(nFlags, point);
    bool bRemovable = false, bAny = false;
    for (POSITION pos = GetFirstSelectedItemPosition(); pos;) {
        const int nRow = GetNextSelectedItem(pos);
        if (nRow < 0)
            continue;
        bAny = true;
        bRemovable = bRemovable || IsRemovable(nRow);
    }
    if (m_hNotifyWnd)
        ::SendMessageW(m_hNotifyWnd, WM_DISGRPSELECT_CLICK, bRemovable ? TRUE : FALSE, bAny ? 1 : 0);
}
