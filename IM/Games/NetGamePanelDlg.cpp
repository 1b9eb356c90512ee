#include "IM/Games/NetGamePanelDlg.h"

#include "IM/Games/NetGameInfoManager.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMLib/Logon/MainCharacter.h"

namespace {

// A plain game picture: a rounded pad on the tree's background, until the
// catalogue's own pictures come with the head images.
void MakeGameIconList(CImageList& list, int nSize)
{
    list.Create(nSize, nSize, ILC_COLOR24, 1, 2);
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&screen, nSize, nSize);
    CBitmap* pOld = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, nSize, nSize, RGB(255, 255, 255));
    CBrush pad(RGB(70, 130, 180));
    CBrush* pOldBrush = dc.SelectObject(&pad);
    dc.RoundRect(2, nSize / 4, nSize - 2, nSize * 3 / 4 + 2, nSize / 3, nSize / 3);
    dc.SelectObject(pOldBrush);
    dc.FillSolidRect(nSize / 4, nSize / 2 - 1, nSize / 4, 3, RGB(255, 255, 255));
    dc.FillSolidRect(nSize * 3 / 8 - 1, nSize / 2 - nSize / 8, 3, nSize / 4, RGB(255, 255, 255));
    dc.FillSolidRect(nSize * 5 / 8, nSize / 2 - 2, 4, 4, RGB(255, 210, 80));
    dc.SelectObject(pOld);
    list.Add(&bmp, static_cast<CBitmap*>(nullptr));
}

COLORREF TreeColor(const wchar_t* pszR, const wchar_t* pszG, const wchar_t* pszB)
{
    return RGB(CCommonDlgManager::GetColorValue(L"WyTreeClr", pszR) & 0xFF,
               CCommonDlgManager::GetColorValue(L"WyTreeClr", pszG) & 0xFF,
               CCommonDlgManager::GetColorValue(L"WyTreeClr", pszB) & 0xFF);
}

bool IsSmallIconOption()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    return pMainChar && pMainChar->m_displayMode == 1;
}

} // namespace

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
    m_tree.SetSmallIcons(IsSmallIconOption());
    m_tree.SetColors(TreeColor(L"RichItemOverBkClrR", L"RichItemOverBkClrG", L"RichItemOverBkClrB"),
                     TreeColor(L"RichItemOverBorderClrR", L"RichItemOverBorderClrG", L"RichItemOverBorderClrB"),
                     TreeColor(L"RichItemSelBkClrR", L"RichItemSelBkClrG", L"RichItemSelBkClrB"),
                     TreeColor(L"RichItemSelBorderClrR", L"RichItemSelBorderClrG", L"RichItemSelBorderClrB"));
    m_groupImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2);
    if (HMODULE hPixbank = g_AppResources.hPixbank) {
        CFreeUIHelper::AddImageListBitmap(&m_groupImages, hPixbank, 338);
        CFreeUIHelper::AddImageListBitmap(&m_groupImages, hPixbank, 337);
    }
    m_tree.SetRootImageList(&m_groupImages);
    MakeGameIconList(m_bigImages, 46);
    MakeGameIconList(m_smallImages, 25);
    m_tree.m_pBigImageList = &m_bigImages;
    m_tree.m_pSmallImageList = &m_smallImages;
    return TRUE;
}

void CNetGamePanelDlg::OnSize(UINT, int cx, int cy)
{
    if (m_tree.GetSafeHwnd()) {
        m_tree.MoveWindow(0, 0, cx, cy);
        m_tree.ShowWindow(SW_SHOW);
    }
}

BOOL CNetGamePanelDlg::SetShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    m_tree.SetShiftRGB(nShiftR, nShiftG, nShiftB);
    RepaintAfterColour();
    return TRUE;
}

BOOL CNetGamePanelDlg::SetColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    m_tree.SetColorize(byHue, bySaturation, fAmount);
    RepaintAfterColour();
    return TRUE;
}

BOOL CNetGamePanelDlg::SetBright(int nBright, int nContrast)
{
    m_tree.SetBright(nBright, nContrast);
    RepaintAfterColour();
    return TRUE;
}

// First over the children too, so no stale colour stays between them;
// then clipped again, with the tree drawn in its new colours.
void CNetGamePanelDlg::RepaintAfterColour()
{
    if (!GetSafeHwnd())
        return;
    ModifyStyle(WS_CLIPCHILDREN, 0);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ModifyStyle(0, WS_CLIPCHILDREN);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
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
