#include "IM/Main/ContactPages.h"

#include "FreeUI/FreeTab.h"
#include "FreeUI/FreeUIHelper.h"
#include "IM/HeadImage/ImageListBuilders.h"
#include "IM/Skin/AppResources.h"

namespace {
// Head 1 of the small system heads at 46 and 25 pixels.
const UINT kBigHeadOne = 702;
const UINT kSmallHeadOne = 701;
const int kOnlineLook = 6;
const int kOfflineLook = 1;

void BuildHeads(CImageList& list, int nSize, UINT nResourceID)
{
    list.Create(nSize, nSize, ILC_COLOR32 | ILC_MASK, 2, 0);
    if (!g_AppResources.hCameo)
        return;
    CClientDC dc(nullptr);
    for (int nLook : {kOnlineLook, kOfflineLook})
        AddResImageWithState(&list, 0, &dc, g_AppResources.hCameo, nResourceID, nullptr, 0, nLook);
}
} // namespace

BEGIN_MESSAGE_MAP(CContactPageDlg, CObscureSearchFuncBaseDlg)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

BOOL CContactPageDlg::OnInitDialog()
{
    CObscureSearchFuncBaseDlg::OnInitDialog();
    CreateTree();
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
    rc.top += GetSearchBarHeight();
    PlaceTree(rc);
}

void CContactPageDlg::SetTabRect(const RECT* rect, wyTabWnd* pTabWnd)
{
    FreeUIPlaceTabPage(this, rect, pTabWnd);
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
    BuildHeads(m_bigHeads, 46, kBigHeadOne);
    BuildHeads(m_smallHeads, 25, kSmallHeadOne);
    m_friendTree.m_pBigImageList = &m_bigHeads;
    m_friendTree.m_pSmallImageList = &m_smallHeads;
    m_groupImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
    if (HMODULE hPixbank = g_AppResources.hPixbank) {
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
