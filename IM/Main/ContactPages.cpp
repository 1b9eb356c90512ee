#include "IM/Main/ContactPages.h"

#include "FreeUI/FreeTab.h"
#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/AppResources.h"

BEGIN_MESSAGE_MAP(CContactPageDlg, CObscureSearchFuncBaseDlg)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

BOOL CContactPageDlg::OnInitDialog()
{
    CObscureSearchFuncBaseDlg::OnInitDialog();
    m_tree.CreateEx(0, L"FreeRichTree", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, CRect(0, 0, 0, 0), this,
                    IDC_PAGE_TREE);
    if (g_AppResources.hPixbank)
        m_tree.SetBackImage(g_AppResources.hPixbank);
    return TRUE;
}

void CContactPageDlg::UpdateLayout()
{
    LayoutSearchBar();
    if (!m_tree.GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    rc.top += GetSearchBarHeight();
    m_tree.MoveWindow(&rc);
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

BOOL CFriendTreeDlg::OnInitDialog()
{
    CContactPageDlg::OnInitDialog();
    m_groupImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
    if (HMODULE hPixbank = g_AppResources.hPixbank) {
        CFreeUIHelper::AddImageListBitmap(&m_groupImages, hPixbank, 338);
        CFreeUIHelper::AddImageListBitmap(&m_groupImages, hPixbank, 337);
    }
    m_tree.SetRootImageList(&m_groupImages);
    return TRUE;
}

void CFriendTreeDlg::ToggleCollapseAll()
{
    if (!m_tree.GetSafeHwnd())
        return;
    if (m_bCollapsedAll)
        m_tree.UnCollapseAll();
    else
    {
        std::list<wyRichTreeCtrlItem*> none;
        m_tree.CollapseAll(m_tree.m_hRoot ? m_tree.m_hRoot->m_lstChildren : none);
    }
    m_bCollapsedAll = !m_bCollapsedAll;
}

LRESULT CFriendTreeDlg::OnReClick(WPARAM, LPARAM)
{
    ToggleCollapseAll();
    return 0;
}
