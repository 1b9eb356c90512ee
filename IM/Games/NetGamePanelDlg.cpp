#include "IM/Games/NetGamePanelDlg.h"

#include "IM/Games/NetGameInfoManager.h"
#include "IM/Skin/AppResources.h"

BEGIN_MESSAGE_MAP(CNetGamePanelDlg, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CNetGamePanelDlg::~CNetGamePanelDlg()
{
    if (CNetGameInfoManager* pGames = CNetGameInfoManager::GetSingleton())
        pGames->SetTreeView(nullptr);
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CNetGamePanelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect rc;
    GetClientRect(&rc);
    m_tree.CreateEx(0, L"FreeRichTree", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, rc, this,
                    CNetGameCollectTree::IDC_TREE);
    m_tree.m_nViewMode = m_tree.m_bSmallIcons ? wyRichTreeCtrl::VIEW_SMALL : wyRichTreeCtrl::VIEW_BIG;
    m_groupImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2);
    if (HMODULE hPixbank = g_AppResources.hPixbank) {
        CFreeUIHelper::AddImageListBitmap(&m_groupImages, hPixbank, 338);
        CFreeUIHelper::AddImageListBitmap(&m_groupImages, hPixbank, 337);
    }
    m_tree.SetRootImageList(&m_groupImages);
    return TRUE;
}

void CNetGamePanelDlg::OnSize(UINT, int cx, int cy)
{
    if (m_tree.GetSafeHwnd()) {
        m_tree.MoveWindow(0, 0, cx, cy);
        m_tree.ShowWindow(SW_SHOW);
    }
}

void CNetGamePanelDlg::Refresh()
{
    CNetGameInfoManager* pGames = CNetGameInfoManager::GetSingleton();
    if (!m_bRefresh || !pGames)
        return;
    pGames->LoadCatalogue();
    pGames->LoadUserPaths();
    m_tree.InsertGroups();
    for (const stMmoGameInfo& game : pGames->GetClientGames())
        m_tree.AddClientGameItem(game, 0);
    for (const stGameItemInfo& game : pGames->GetWebGames())
        m_tree.AddWebGameItem(game);
    pGames->SetTreeView(&m_tree);
    m_bRefresh = false;
    pGames->RequestWebGames();
}
