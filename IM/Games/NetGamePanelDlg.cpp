/*
 * Hosts the games tree and fills it once from the game manager. Creating the dialog builds the
 * tree window, its colours and its image lists, but no rows. The first Refresh that finds the
 * manager loads the lists, builds the icons, inserts the rows, registers the tree for later
 * changes and then asks the server for the user's games.
 */
#include "IM/Games/NetGamePanelDlg.h"

#include "IM/Games/NetGameInfoManager.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMLib/Logon/MainCharacter.h"

#include <vector>

namespace {

// The head-image manager's game icons for the games of both lists: the
// catalogue's picture number of each, the default icon for the rest.
void InitGameIcons(const CNetGameInfoManager& games)
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    if (!pHeads)
        return;
    std::vector<stGameHeadRecord> records;
    for (const stMmoGameInfo& game : games.GetClientGames())
        records.push_back({game.strName, game.strImage});
    // These are the web games loaded so far. One that arrives from the server later has no record
    // here, so its name gets index 0 unless a listed game shares it.
    for (const stGameItemInfo& game : games.GetWebGames())
        records.push_back({game.strName, game.strImage});
    pHeads->InitGameHeadLists(records);
}

COLORREF TreeColor(const wchar_t* pszR, const wchar_t* pszG, const wchar_t* pszB)
{
    // Only the low eight bits of each value are used, so 300 would become 44.
    return RGB(CCommonDlgManager::GetColorValue(L"WyTreeClr", pszR) & 0xFF,
               CCommonDlgManager::GetColorValue(L"WyTreeClr", pszG) & 0xFF,
               CCommonDlgManager::GetColorValue(L"WyTreeClr", pszB) & 0xFF);
}

bool IsSmallIconOption()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    // Without a main character the large icons are used.
    return pMainChar && pMainChar->m_displayMode == 1;
}

} // namespace

BEGIN_MESSAGE_MAP(CNetGamePanelDlg, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CNetGamePanelDlg::~CNetGamePanelDlg()
{
    // The manager holds a plain pointer to m_tree, so it is cleared before the tree is destroyed.
    if (CNetGameInfoManager* pGames = CNetGameInfoManager::GetSingleton())
        pGames->SetTreeView(nullptr);
    // Members are destroyed after this body, so the window is closed while the tree and its image
    // list still exist.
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
    m_tree.SetSmallIcons(IsSmallIconOption());
    m_tree.SetColors(TreeColor(L"RichItemOverBkClrR", L"RichItemOverBkClrG", L"RichItemOverBkClrB"),
                     TreeColor(L"RichItemOverBorderClrR", L"RichItemOverBorderClrG", L"RichItemOverBorderClrB"),
                     TreeColor(L"RichItemSelBkClrR", L"RichItemSelBkClrG", L"RichItemSelBkClrB"),
                     TreeColor(L"RichItemSelBorderClrR", L"RichItemSelBorderClrG", L"RichItemSelBorderClrB"));
    m_groupImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2);
    if (HMODULE hPixbank = g_AppResources.hPixbank) {
        // The order of these two calls sets the order of the pictures in the list.
        CFreeUIHelper::AddImageListBitmap(&m_groupImages, hPixbank, 338);
        CFreeUIHelper::AddImageListBitmap(&m_groupImages, hPixbank, 337);
    }
    m_tree.SetRootImageList(&m_groupImages);
    // The game icons are the head-image manager's; its lists fill on the
    // first show, with the catalogue.
    if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton()) {
        m_tree.m_pBigImageList = pHeads->GetGameHeadList46();
        m_tree.m_pSmallImageList = pHeads->GetGameHeadList25();
    }
    return TRUE;
}

void CNetGamePanelDlg::OnSize(UINT, int cx, int cy)
{
    // WM_SIZE can arrive before OnInitDialog has created the tree.
    if (m_tree.GetSafeHwnd()) {
        m_tree.MoveWindow(0, 0, cx, cy);
        m_tree.ShowWindow(SW_SHOW);
    }
}

void CNetGamePanelDlg::TakeScheme(const CColourChange& change)
{
    ColourSkinnedChildren(*this, change);
    RepaintAfterColour();
}

// First over the children too, so no stale colour stays between them;
// then clipped again, with the tree drawn in its new colours.
void CNetGamePanelDlg::RepaintAfterColour()
{
    if (!GetSafeHwnd())
        return;
    // Without the clip style the panel's own erase also covers the area under its children.
    // RDW_UPDATENOW makes that happen before the style is put back.
    ModifyStyle(WS_CLIPCHILDREN, 0);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ModifyStyle(0, WS_CLIPCHILDREN);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CNetGamePanelDlg::Refresh()
{
    CNetGameInfoManager* pGames = CNetGameInfoManager::GetSingleton();
    // The flag is cleared only after a complete fill, so a show without a manager is tried again
    // next time. A second fill would append the catalogue twice.
    if (!m_bRefresh || !pGames)
        return;
    pGames->LoadCatalogue();
    pGames->LoadUserPaths();
    InitGameIcons(*pGames);
    m_tree.InsertGroups();
    for (const stMmoGameInfo& game : pGames->GetClientGames())
        m_tree.AddClientGameItem(game);
    for (const stGameItemInfo& game : pGames->GetWebGames())
        m_tree.AddWebGameItem(game);
    // Registered after the loops, so loaded games get their rows above and later ones through
    // AddWebGame.
    pGames->SetTreeView(&m_tree);
    m_bRefresh = false;
    // Asked last, so that the answer finds the catalogue loaded for the duplicate check and the
    // tree ready for new rows.
    pGames->RequestWebGames();
}
