/*
 * Builds and places the contact panel's pages, whose trees sit under a search bar. The base
 * OnInitDialog calls the virtual CreateTree, and the groups and recent pages attach image lists
 * and fill their trees after it returns. Resizes, tab placement and flock changes then lead to the
 * virtual UpdateLayout, which returns early while the tree has no window. The groups page swaps
 * its tree for hint rows by asking the relation model, not the tree, whether there is a group.
 */
#include "IM/Main/ContactPages.h"

#include "FreeUI/FreeTab.h"
#include "FreeUI/FreeUIHelper.h"
#include "IM/Main/ContactTreeSupport.h"
#include "IM/Main/CreateFlockWayTips.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Config/UserParameter.h"

BEGIN_MESSAGE_MAP(CContactPageDlg, CObscureSearchFuncBaseDlg)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

BOOL CContactPageDlg::OnInitDialog()
{
    CObscureSearchFuncBaseDlg::OnInitDialog();
    CreateTree();
    // A failed CreateTree shows up here as a missing window handle: the background is skipped and
    // the page still opens.
    if (g_AppResources.hPixbank && m_tree.GetSafeHwnd())
        m_tree.SetBackImage(g_AppResources.hPixbank);
    return TRUE;
}

BOOL CContactPageDlg::CreateTree()
{
    return m_tree.CreateEx(0, L"FreeRichTree", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, CRect(0, 0, 0, 0),
                           this, IDC_PAGE_TREE);
}

void CContactPageDlg::UpdateLayout()
{
    LayoutSearchBar();
    if (!m_tree.GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    // With a client area 300 high and a bar of 30, the tree gets y 30 to 300.
    rc.top += GetSearchBarHeight();
    PlaceTree(rc);
}

void CContactPageDlg::SetTabRect(const RECT* rect, wyTabWnd* pTabWnd)
{
    FreeUIPlaceTabPage(this, rect, pTabWnd);
    // Laid out explicitly because Windows sends no WM_SIZE when a placement leaves the size
    // unchanged.
    UpdateLayout();
}

void CContactPageDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (cx || cy)
        UpdateLayout();
}

void CContactPageDlg::OnSetFocus(CWnd*)
{
    if (m_tree.GetSafeHwnd())
        m_tree.SetFocus();
}

BEGIN_MESSAGE_MAP(CFriendTreeDlg, CContactPageDlg)
    ON_MESSAGE(WM_FREEUI_TABRECLICK, OnReClick)
    ON_MESSAGE(WM_FREEUI_TAB_RECLICK, OnReClick)
END_MESSAGE_MAP()

BOOL CFriendTreeDlg::CreateTree()
{
    if (!m_friendTree.Create(this, CRect(0, 0, 0, 0), IDC_PAGE_TREE, &m_host))
        return FALSE;
    // The image lists must be in place before InitTree, which fills the tree.
    AttachUserHeadLists(m_friendTree.m_pBigImageList, m_friendTree.m_pSmallImageList);
    m_groupImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
    if (HMODULE hPixbank = g_AppResources.hPixbank) {
        // Images are indexed in the order they are added, so swapping these two calls would swap
        // the group icons.
        CFreeUIHelper::AddImageListBitmap(&m_groupImages, hPixbank, 338);
        CFreeUIHelper::AddImageListBitmap(&m_groupImages, hPixbank, 337);
    }
    m_friendTree.SetRootImageList(&m_groupImages);
    m_friendTree.InitTree();
    return TRUE;
}

LRESULT CFriendTreeDlg::OnReClick(WPARAM, LPARAM)
{
    if (m_friendTree.GetSafeHwnd())
        m_friendTree.ToggleCollapseAll();
    return 0;
}

// -- the groups page ---------------------------------------------------------------------

namespace {
struct stHintRow {
    UINT nIconID, nIcon, nLinkID;
    const wchar_t* pszText;
    int nLinkWidth;
};
// Entry r describes m_rowIcons[r] and m_rowLinks[r]. Both ids of a row must have a case in
// OnCommand. The link width follows the text: 66 for three characters, 96 for five.
const stHintRow kHintRows[CFlockTreeDlg::ROW_COUNT] = {
    {33316, 110, 33315, L"创建群", 66},
    {33318, 112, 33317, L"查找群", 66},
    {33319, 111, 1058, L"创建群说明", 96},
    {33321, 109, 33320, L"创建讨论组", 96},
};
const int kHintTop = 10, kHintStep = 20, kHintIconX = 24, kHintLinkX = 44, kHintIconSize = 16;
} // namespace

// The base gets m_groupTree before it is constructed, so it may do no more than keep the
// reference. m_hDiscussRoot is an alias of the tree's own pointer, not a copy, and follows its
// changes.
CFlockTreeDlg::CFlockTreeDlg() : CContactPageDlg(IDD, m_groupTree), m_hDiscussRoot(m_groupTree.m_hDiscussGrp) {}

BOOL CFlockTreeDlg::OnInitDialog()
{
    CContactPageDlg::OnInitDialog();
    for (int r = 0; r < ROW_COUNT; ++r) {
        const stHintRow& row = kHintRows[r];
        // Created without WS_VISIBLE, as are the links: UpdateLayout decides whether they appear.
        m_rowIcons[r].Create(L"", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, kHintIconSize, kHintIconSize), this, row.nIconID);
        if (g_AppResources.hPixbank)
            m_rowIcons[r].SetIcon(g_AppResources.hPixbank, row.nIcon, row.nIcon);
        m_rowLinks[r].Create(row.pszText, WS_CHILD | BS_OWNERDRAW, CRect(0, 0, row.nLinkWidth, kHintIconSize), this, row.nLinkID);
        m_rowLinks[r].m_crLink = m_rowLinks[r].m_crText = RGB(51, 102, 153);
    }
    // The discussion groups draw with the first group icon.
    if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton()) {
        pHeads->InitGroupHeadLists();
        m_groupTree.m_pBigImageList = pHeads->GetGroupHeadList46();
        m_groupTree.m_pSmallImageList = pHeads->GetGroupHeadList25();
    }
    CUserParameter* pParam = CUserParameter::GetSingleton();
    m_groupTree.InitTree(pParam && pParam->m_nExpandState != 0);
    UpdateLayout();
    return TRUE;
}

bool CFlockTreeDlg::AreHintRowsShown() const
{
    // Row 0 can speak for the rest because UpdateLayout shows or hides the rows together. The
    // style bit is read because IsWindowVisible would also say no while a parent is hidden.
    return m_rowLinks[0].GetSafeHwnd() && (m_rowLinks[0].GetStyle() & WS_VISIBLE);
}

void CFlockTreeDlg::UpdateLayout()
{
    LayoutSearchBar();
    if (!m_groupTree.GetSafeHwnd())
        return;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const bool bAny = pRelation && (!pRelation->GetFlocks().empty() || !pRelation->GetDiscussGroups().empty());
    const int nBarHeight = GetSearchBarHeight();
    for (int r = 0; r < ROW_COUNT; ++r) {
        if (!m_rowLinks[r].GetSafeHwnd())
            continue;
        // Without a bar the rows start at y 10, 30, 50 and 70; with a bar of 30, at 30, 50, 70 and
        // 90.
        const int y = (nBarHeight ? nBarHeight : kHintTop) + kHintStep * r;
        m_rowIcons[r].MoveWindow(kHintIconX, y, kHintIconSize, kHintIconSize);
        m_rowLinks[r].MoveWindow(kHintLinkX, y, kHintRows[r].nLinkWidth, kHintIconSize);
        m_rowIcons[r].ShowWindow(bAny ? SW_HIDE : SW_SHOW);
        m_rowLinks[r].ShowWindow(bAny ? SW_HIDE : SW_SHOW);
    }
    if (!bAny) {
        m_groupTree.ShowWindow(SW_HIDE);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    rc.top += nBarHeight;
    // Moved before it is shown, so the tree does not appear at its old place after the hint rows.
    m_groupTree.MoveWindow(&rc);
    m_groupTree.ShowWindow(SW_SHOW);
    m_groupTree.UpdateFlockIcons();
}

void CFlockTreeDlg::FlockAdded(uint32_t dwFlockID, const char* pszName)
{
    if (!m_groupTree.GetSafeHwnd())
        return;
    m_groupTree.AddFlock(dwFlockID, pszName);
    // The layout reads the model, so the model must already hold the new flock; otherwise a first
    // flock would leave the hint rows up.
    UpdateLayout();
}

void CFlockTreeDlg::FlockRemoved(uint32_t dwFlockID)
{
    if (!m_groupTree.GetSafeHwnd())
        return;
    m_groupTree.DeleteFlock(dwFlockID);
    // Likewise the model must have dropped the flock by now, or the hint rows do not return after
    // the last one.
    UpdateLayout();
}

BOOL CFlockTreeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The icon and the text of a row have separate ids but run the same command.
    switch (LOWORD(wParam)) {
    case 33315:
    case 33316:
        CGroupTree::CreateFlock(this);
        return TRUE;
    case 33317:
    case 33318:
        CGroupTree::FindFlock(this);
        return TRUE;
    case 1058:
    case 33319:
        CCreateFlockWayTips::GetSingleDialogAndShowIt(nullptr);
        return TRUE;
    case 33320:
    case 33321:
        CGroupTree::CreateDiscussGroup(this);
        return TRUE;
    default:
        return CContactPageDlg::OnCommand(wParam, lParam);
    }
}

// -- the recent page -----------------------------------------------------------------------

BOOL CLatestTreeDlg::OnInitDialog()
{
    CContactPageDlg::OnInitDialog();
    AttachUserHeadLists(m_latestTree.m_pBigImageList, m_latestTree.m_pSmallImageList);
    // The sort mode and the head lists are set before UpdateTree so that the first fill can use
    // them.
    m_latestTree.SetSortMode(CLatestTree::SORT_BY_TIME);
    m_latestTree.UpdateTree();
    return TRUE;
}
