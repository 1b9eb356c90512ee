/*
 * Shows client and web games as two groups of a tree and turns double clicks and menu choices into
 * started programs, opened pages or dialogs. Items are told apart by their parent group, so
 * InsertGroups has to run before items are added or recognised. A web game's name is the item text
 * and its link the description. Menu commands and dialogs pass changes of web games to
 * CNetGameInfoManager; the items themselves change through the INetGameTreeView overrides.
 */
#include "IM/Games/NetGameCollectTree.h"

#include "IM/Games/GameDialogs.h"
#include "IM/Games/GameLauncher.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/WebHelper.h"
#include "IM/ShellServices/ShellServices.h"
#include "IMLib/Net/ClientNetService.h"

namespace {

std::wstring TextOf(const CString& text) { return std::wstring(static_cast<LPCWSTR>(text)); }

void ShowTip(CWnd* pParent, const wchar_t* pszText)
{
    SysMsgBox(pszText, pParent, 4, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
}

} // namespace

BEGIN_MESSAGE_MAP(CNetGameCollectTree, wyRichTreeCtrl)
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_MESSAGE(WM_GAME_ITEM_ACTIVATE, OnActivateMessage)
END_MESSAGE_MAP()

int CNetGameCollectTree::GameIcon(const std::wstring& name)
{
    const CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    return pHeads ? pHeads->GetGameHeadIndex(name) : 0;
}

// Both group pointers are null until this runs, and then serve as the keys by which IsClientGame
// and IsWebGame classify items.
void CNetGameCollectTree::InsertGroups()
{
    m_pClientGroup = InsertRootItem(L"网络游戏", 0, 1, RTI_LAST);
    m_pWebGroup = InsertRootItem(L"网页游戏", 0, 1, RTI_LAST);
}

void CNetGameCollectTree::AddClientGameItem(const stMmoGameInfo& game)
{
    const int nImage = GameIcon(game.strName);
    InsertItem(game.strName.c_str(), L"", nImage, nImage, m_pClientGroup, RTI_LAST);
}

// Ignored before the groups exist. The group is expanded so that the new game is visible at once.
void CNetGameCollectTree::AddWebGameItem(const stGameItemInfo& game)
{
    if (!m_pWebGroup)
        return;
    const int nImage = GameIcon(game.strName);
    InsertItem(game.strName.c_str(), game.strLink.c_str(), nImage, nImage, m_pWebGroup, RTI_LAST);
    Expand(m_pWebGroup, true);
}

// Without pLink the first item of that name is the answer; with it, name and link must both match
// exactly.
wyRichTreeCtrlItem* CNetGameCollectTree::FindWebItem(const std::wstring& name, const std::wstring* pLink)
{
    for (wyRichTreeCtrlItem* p = m_pWebGroup ? GetChildItem(m_pWebGroup) : nullptr; p; p = GetNextItem(p, true)) {
        if (TextOf(p->m_strText) == name && (!pLink || TextOf(p->m_strDescription) == *pLink))
            return p;
    }
    return nullptr;
}

void CNetGameCollectTree::RemoveWebGameItem(const std::wstring& name)
{
    if (wyRichTreeCtrlItem* pItem = FindWebItem(name))
        DeleteItem(pItem);
    RecalcLayout_Do();
    Invalidate();
}

// The item is looked up by its old name and old link before either text is replaced. The layout
// and repaint follow even when nothing matched.
void CNetGameCollectTree::RenameWebGameItem(const std::wstring& newName, const std::wstring& newLink,
                                            const std::wstring& oldName, const std::wstring& oldLink)
{
    if (wyRichTreeCtrlItem* pItem = FindWebItem(oldName, &oldLink)) {
        SetItemText(pItem, newName.c_str());
        SetItemDescription(pItem, newLink.c_str());
    }
    RecalcLayout_Do();
    Invalidate();
}

// An unknown game ends quietly, just like a started one. On failure the dialog gets the name after
// it is shown; if it was already open for another game, it now belongs to this one.
void CNetGameCollectTree::StartClientGame(const std::wstring& name)
{
    CNetGameInfoManager* pGames = CNetGameInfoManager::GetSingleton();
    const stMmoGameInfo* pGame = pGames ? pGames->FindClientGame(name) : nullptr;
    if (!pGame || StartGameProgram(*pGame))
        return;
    if (CExecuteGameFailedDlg* pDlg = ShowExecuteGameFailedDlg(GetParent()))
        pDlg->SetGameName(name);
}

// A dialog that is already open is reused, so its mode and both texts are overwritten. The mode
// decides whether its OK adds or renames.
void CNetGameCollectTree::ShowWebGameDialog(const std::wstring& name, const std::wstring& link, int nMode)
{
    CAddNetGameDlg* pDlg = ShowAddWebGameDlg(GetParent());
    if (!pDlg)
        return;
    pDlg->SetMode(nMode);
    pDlg->SetName(name);
    pDlg->SetLink(link);
}

void CNetGameCollectTree::SetSmallIcons(bool bSmall)
{
    const int nMode = bSmall ? VIEW_SMALL : VIEW_BIG;
    // Set before the early return, so the menu grays the right entry even when the view mode
    // already fits.
    m_bSmallIcons = bSmall;
    if (m_nViewMode == nMode)
        return;
    m_nViewMode = nMode;
    InvalidateEffective();
    if (GetSafeHwnd())
        Invalidate();
}

// A callback in m_isOnline takes precedence. Without a network service the user counts as offline.
bool CNetGameCollectTree::IsOnline() const
{
    if (m_isOnline)
        return m_isOnline();
    CClientNetService* pNet = CClientNetService::GetSingleton();
    return pNet && !pNet->IsDisconnect();
}

// Only direct children of the group count, not the group itself. The null test on the group keeps
// an item without a parent from matching a group that was not made yet.
bool CNetGameCollectTree::IsClientGame(wyRichTreeCtrlItem* pItem)
{
    return pItem && m_pClientGroup && GetParentItem(pItem) == m_pClientGroup;
}

bool CNetGameCollectTree::IsWebGame(wyRichTreeCtrlItem* pItem)
{
    return pItem && m_pWebGroup && GetParentItem(pItem) == m_pWebGroup;
}

// Null, a group or empty space does nothing, since both tests refuse them. The page comes from the
// manager by name and not from the item's description.
void CNetGameCollectTree::ActivateItem(wyRichTreeCtrlItem* pItem)
{
    if (IsClientGame(pItem)) {
        StartClientGame(TextOf(pItem->m_strText));
        return;
    }
    CNetGameInfoManager* pGames = CNetGameInfoManager::GetSingleton();
    if (!IsWebGame(pItem) || !pGames)
        return;
    const std::wstring link = pGames->GetWebGameLink(TextOf(pItem->m_strText));
    if (!link.empty())
        OpenURL(link.c_str());
}

int CNetGameCollectTree::MenuFor(wyRichTreeCtrlItem* pItem)
{
    if (IsClientGame(pItem))
        return MENU_CLIENT_GAME;
    if (IsWebGame(pItem))
        return MENU_WEB_GAME;
    if (pItem && pItem == m_pClientGroup)
        return MENU_CLIENT_GROUP;
    // The web group, empty space and anything unrecognised share this menu, so a web game can be
    // added from a click below the items.
    return MENU_WEB_GROUP;
}

// Fills the caller's menu, which must not hold one yet. The entry for the current icon size is
// grayed, so only the other size can be chosen.
bool CNetGameCollectTree::BuildMenu(int nMenu, wyRichTreeCtrlItem* pItem, CMenu& menu)
{
    if (!menu.CreatePopupMenu())
        return false;
    const UINT nCurrentSize = m_bSmallIcons ? ID_SMALL_ICONS : ID_BIG_ICONS;
    auto add = [&](UINT nID, const wchar_t* pszText, bool bEnabled) {
        menu.AppendMenu(MF_STRING | (bEnabled ? MF_ENABLED : MF_GRAYED), nID, pszText);
    };
    switch (nMenu) {
    case MENU_CLIENT_GAME:
        add(ID_CLIENT_START, L"开始游戏", true);
        add(ID_CLIENT_PATH, L"路径设置", true);
        add(ID_CLIENT_SITE, L"进入官网", true);
        break;
    case MENU_WEB_GAME: {
        CNetGameInfoManager* pGames = CNetGameInfoManager::GetSingleton();
        // Renaming and deleting need a connection and a game the user added; games of the
        // catalogue keep both entries grayed.
        const bool bOwn = IsOnline() && pGames && pItem && !pGames->IsCatalogueWebGame(TextOf(pItem->m_strText));
        add(ID_WEB_START, L"开始游戏", true);
        add(ID_WEB_RENAME, L"重命名", bOwn);
        add(ID_WEB_DELETE, L"删除", bOwn);
        break;
    }
    default:
        add(ID_BIG_ICONS, L"显示大图标", nCurrentSize != ID_BIG_ICONS);
        add(ID_SMALL_ICONS, L"显示小图标", nCurrentSize != ID_SMALL_ICONS);
        if (nMenu == MENU_WEB_GROUP)
            add(ID_WEB_ADD, L"添加网页游戏", IsOnline());
        break;
    }
    return true;
}

// The state is tested again although the menu grays this entry offline, because the connection can
// drop while the menu is open.
void CNetGameCollectTree::AddWebGame()
{
    if (!IsOnline()) {
        ShowTip(this, L"您目前处于离线状态，请上线后再次尝试。");
        return;
    }
    CNetGameInfoManager* pGames = CNetGameInfoManager::GetSingleton();
    // Reaching the limit is already too many: with kMaxUserWebGames entries no dialog opens, with
    // one fewer it does.
    if (pGames && pGames->CountUserWebGames() >= CNetGameInfoManager::kMaxUserWebGames) {
        ShowTip(this, L"您可添加的网页游戏数量已达上限，请删除一个网页游戏后再进行添加。");
        return;
    }
    ShowWebGameDialog(L"", L"", CAddNetGameDlg::MODE_ADD);
}

// Each game command checks the item's kind again, so an id that does not fit the item has no
// effect.
void CNetGameCollectTree::OnMenuCommand(UINT nID, wyRichTreeCtrlItem* pItem)
{
    CNetGameInfoManager* pGames = CNetGameInfoManager::GetSingleton();
    const std::wstring name = pItem ? TextOf(pItem->m_strText) : std::wstring();
    const bool bClient = IsClientGame(pItem);
    const bool bWeb = IsWebGame(pItem);
    switch (nID) {
    case ID_CLIENT_START:
        if (bClient)
            StartClientGame(name);
        break;
    case ID_CLIENT_PATH:
        if (bClient)
            if (CLocateMmoDlg* pDlg = ShowLocateMmoDlg(GetParent()))
                pDlg->SetMmoName(name);
        break;
    case ID_CLIENT_SITE:
        if (bClient && pGames)
            OpenURL(pGames->GetOfficialSite(name).c_str());
        break;
    case ID_WEB_START:
        if (bWeb && pGames)
            OpenURL(pGames->GetWebGameLink(name).c_str());
        break;
    case ID_WEB_RENAME:
        // The current link is passed along because the dialog keeps it as the old link that the
        // rename needs.
        if (bWeb && pGames)
            ShowWebGameDialog(name, pGames->GetWebGameLink(name), CAddNetGameDlg::MODE_RENAME);
        break;
    case ID_WEB_DELETE:
        if (bWeb && pGames)
            pGames->DeleteWebGame(name);
        break;
    case ID_WEB_ADD:
        AddWebGame();
        break;
    case ID_BIG_ICONS:
    case ID_SMALL_ICONS:
        // Only sends a request; the tree's own icon size changes when SetSmallIcons is called.
        GetShellServices().RequestHeadMode(nID == ID_SMALL_ICONS);
        break;
    default:
        break;
    }
}

// Selects the item under the pointer before the menu opens, so the user sees which game the
// commands concern. A click on empty space leaves the selection alone.
void CNetGameCollectTree::OnRButtonDown(UINT, CPoint point)
{
    CPoint pt = point;
    wyRichTreeCtrlItem* pItem = m_hRoot ? GetItemFromPoint(m_hRoot->m_lstChildren, pt) : nullptr;
    if (pItem)
        SelectItem(pItem);
    m_pMenuItem = pItem;
    CMenu menu;
    if (!BuildMenu(MenuFor(pItem), pItem, menu))
        return;
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND; 0 means the
    // menu was dismissed.
    const UINT nID = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, ptScreen.x, ptScreen.y, this);
    if (nID)
        OnMenuCommand(nID, m_pMenuItem);
}

void CNetGameCollectTree::OnLButtonDblClk(UINT, CPoint point)
{
    CPoint pt = point;
    if (m_hRoot)
        ActivateItem(GetItemFromPoint(m_hRoot->m_lstChildren, pt));
}

// wParam carries the item's address. It may be null, but otherwise has to be an item still in this
// tree, because ActivateItem reads through it.
LRESULT CNetGameCollectTree::OnActivateMessage(WPARAM wParam, LPARAM)
{
    ActivateItem(reinterpret_cast<wyRichTreeCtrlItem*>(wParam));
    return 0;
}
