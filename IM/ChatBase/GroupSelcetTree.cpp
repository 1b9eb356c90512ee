#include "IM/ChatBase/GroupSelcetTree.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/Managers/UserTipsWindow.h"
#include "IMBaseLib/RelationManager.h"
#include "WySystem/Log.h"

#include <string>

IMPLEMENT_DYNAMIC(CGroupSelectTree, wyCommonTreeCtrl)

BEGIN_MESSAGE_MAP(CGroupSelectTree, wyCommonTreeCtrl)
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

namespace {
struct stSortKey {
    bool bPresent;
    std::wstring name;
    uint32_t dwUserID;
};

bool IsPresent(uint16_t wState)
{
    return wState > 2;
}

int Sign(int n)
{
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

int CompareKeys(const stSortKey& a, const stSortKey& b)
{
    if (a.bPresent != b.bPresent)
        return a.bPresent ? -1 : 1;
    if (int n = Sign(a.name.compare(b.name)))
        return n;
    return a.dwUserID < b.dwUserID ? -1 : a.dwUserID > b.dwUserID ? 1 : 0;
}
} // namespace

CGroupSelectTree::CGroupSelectTree()
{
    m_bMultiSel = true;
}

CGroupSelectTree::~CGroupSelectTree() = default;

stGroupSelectRecord* CGroupSelectTree::RecordOf(wyCommonTreeCtrlItem* hItem)
{
    return hItem && !hItem->m_bRoot ? reinterpret_cast<stGroupSelectRecord*>(hItem->m_dwData) : nullptr;
}

int CALLBACK CGroupSelectTree::S_TreeCompare(LPARAM lItem1, LPARAM lItem2, LPARAM lTree)
{
    CGroupSelectTree* pTree = static_cast<CGroupSelectTree*>(reinterpret_cast<wyCommonTreeCtrl*>(lTree));
    if (!WY_CHECK(pTree, "pTreeCtrl"))
        return 0;
    const stGroupSelectRecord* pFirst = RecordOf(reinterpret_cast<wyCommonTreeCtrlItem*>(lItem1));
    const stGroupSelectRecord* pSecond = RecordOf(reinterpret_cast<wyCommonTreeCtrlItem*>(lItem2));
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // Group nodes keep their order.
    if (!pFirst || !pSecond || !pRelation)
        return 0;
    stSortKey keys[2];
    const stGroupSelectRecord* records[2] = {pFirst, pSecond};
    if (pTree->m_bFlockMode) {
        const CFlock* pFlock = pRelation->GetFlock(pTree->m_dwFlockID);
        if (!pFlock)
            return 1;
        const stFlockUser* pMembers[2] = {pFlock->GetMember(pFirst->dwUserID), pFlock->GetMember(pSecond->dwUserID)};
        if (!WY_CHECK(pMembers[0] && pMembers[1] && pMembers[0]->pUser && pMembers[1]->pUser, "pFirstUser && pSecondUser"))
            return -1;
        for (int i = 0; i < 2; ++i)
            keys[i] = {IsPresent(pMembers[i]->pUser->m_state), CNameStringHelper::GetFlockShowName(pTree->m_dwFlockID, records[i]->dwUserID),
                       records[i]->dwUserID};
        return CompareKeys(keys[0], keys[1]);
    }
    const CIMUser* pUsers[2] = {pRelation->GetUser(pFirst->dwUserID), pRelation->GetUser(pSecond->dwUserID)};
    if (!WY_CHECK(pUsers[0] && pUsers[1], "pFirstUser && pSecondUser"))
        return -1;
    for (int i = 0; i < 2; ++i)
        keys[i] = {IsPresent(pUsers[i]->m_state), CNameStringHelper::GetUIShowName(records[i]->dwUserID), records[i]->dwUserID};
    return CompareKeys(keys[0], keys[1]);
}

void CGroupSelectTree::ClearSelection()
{
    ClickItem(nullptr, false);
}

std::vector<wyCommonTreeCtrlItem*> CGroupSelectTree::SelectedItems() const
{
    if (!m_vecSelItems.empty())
        return m_vecSelItems;
    if (m_hFocusRoot)
        return {m_hFocusRoot};
    return {};
}

void CGroupSelectTree::DeleteAllNodes()
{
    if (m_hRoot) {
        std::list<wyCommonTreeCtrlItem*> items = m_hRoot->m_listItems;
        items.insert(items.end(), m_hRoot->m_listGroups.begin(), m_hRoot->m_listGroups.end());
        DeleteChildItems(items);
    }
    m_vecSelItems.clear();
    m_hFocusRoot = nullptr;
}

void CGroupSelectTree::Notify(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (m_hNotifyWnd)
        ::SendMessageW(m_hNotifyWnd, nMessage, wParam, lParam);
}

void CGroupSelectTree::OnLButtonUp(UINT nFlags, CPoint point)
{
    wyCommonTreeCtrl::OnLButtonUp(nFlags, point);
    wyCommonTreeCtrlItem* pItem = GetSelectedItem();
    if (pItem && ItemHasChildren(pItem))
        return Notify(WM_GROUPSELECT_CLICK, static_cast<WPARAM>(-1), 0);
    if (const stGroupSelectRecord* pRecord = RecordOf(pItem))
        return Notify(WM_GROUPSELECT_CLICK, pRecord->dwUserID, 1);
    Notify(WM_GROUPSELECT_CLICK, 0, 0);
}

BOOL CGroupSelectTree::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (!pHeader || pHeader->hwndFrom != m_hWnd)
        return wyCommonTreeCtrl::OnNotify(wParam, lParam, pResult);
    if (pHeader->code == static_cast<UINT>(NM_RCLICK))
        Notify(WM_GROUPSELECT_RCLICK, 0, 0);
    else if (pHeader->code == static_cast<UINT>(NM_DBLCLK))
        Notify(WM_GROUPSELECT_DBLCLK, 0, 0);
    else
        return wyCommonTreeCtrl::OnNotify(wParam, lParam, pResult);
    if (pResult)
        *pResult = 0;
    return TRUE;
}

void CGroupSelectTree::OnMouseMove(UINT nFlags, CPoint point)
{
    wyCommonTreeCtrl::OnMouseMove(nFlags, point);
    wyCommonTreeCtrlItem* pItem = HitTest(point);
    if (!pItem)
        return;
    ShowTipFor(pItem);
    SetFocus();
}

void CGroupSelectTree::ShowTipFor(wyCommonTreeCtrlItem* hItem)
{
    IUserTipsWindow& tips = GetUserTipsWindow();
    const bool bLeaf = !hItem->m_bRoot && !ItemHasChildren(hItem);
    if (!bLeaf) {
        tips.HideSignTips();
        return;
    }
    const std::wstring text = static_cast<LPCWSTR>(hItem->m_strText);
    CClientDC dc(this);
    CFont* pOld = g_pDefaultFont ? dc.SelectObject(g_pDefaultFont) : nullptr;
    const int nWidth = dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx;
    if (pOld)
        dc.SelectObject(pOld);
    if (nWidth < TIP_MIN_WIDTH) {
        tips.HideSignTips();
        return;
    }
    POINT pt;
    ::GetCursorPos(&pt);
    tips.ShowSignTips(text, pt);
}

void CGroupSelectTree::OnMouseLeave()
{
    wyCommonTreeCtrl::OnMouseLeave();
    IUserTipsWindow& tips = GetUserTipsWindow();
    if (tips.IsSignTipsVisible())
        tips.HideSignTips();
}
