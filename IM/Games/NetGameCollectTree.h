#pragma once
// The games tab's tree: the group "网络游戏" with the client games of the
// catalogue and the group "网页游戏" with the web games. A double click
// starts a client game or opens a web game's page; the context menus
// start games, set a program path, open the official site, and add,
// rename and delete the user's web games.
#include "FreeUI/wyRichTreeCtrl.h"
#include "IM/Games/NetGameInfoManager.h"

#include <functional>

#define WM_GAME_ITEM_ACTIVATE 0x677

class CNetGameCollectTree : public wyRichTreeCtrl, public INetGameTreeView {
public:
    enum { IDC_TREE = 1530 };
    enum { MENU_CLIENT_GAME = 466, MENU_WEB_GAME = 467, MENU_WEB_GROUP = 470, MENU_CLIENT_GROUP = 471 };
    enum {
        ID_CLIENT_START = 33388, ID_CLIENT_SITE = 33389, ID_CLIENT_PATH = 33390, ID_WEB_START = 33391,
        ID_WEB_DELETE = 33392, ID_WEB_RENAME = 33393, ID_WEB_ADD = 33395, ID_BIG_ICONS = 33372, ID_SMALL_ICONS = 33373
    };

    void InsertGroups();
    // Each game shows its icon of the head-image manager's game lists.
    void AddClientGameItem(const stMmoGameInfo& game);
    void AddWebGameItem(const stGameItemInfo& game) override;
    void RemoveWebGameItem(const std::wstring& name) override;
    void RenameWebGameItem(const std::wstring& newName, const std::wstring& newLink, const std::wstring& oldName,
                           const std::wstring& oldLink) override;

    // Starts the client game; the execute-failed dialog opens when neither
    // its stored directory nor its registry path starts it.
    void StartClientGame(const std::wstring& name);
    void ShowWebGameDialog(const std::wstring& name, const std::wstring& link, int nMode);
    // A double click or 0x677 on an item.
    void ActivateItem(wyRichTreeCtrlItem* pItem);

    // The menu an item gets (null: empty space), and that menu as shown.
    int MenuFor(wyRichTreeCtrlItem* pItem);
    bool BuildMenu(int nMenu, wyRichTreeCtrlItem* pItem, CMenu& menu);
    void OnMenuCommand(UINT nID, wyRichTreeCtrlItem* pItem);

    wyRichTreeCtrlItem* ClientGroup() const { return m_pClientGroup; }
    wyRichTreeCtrlItem* WebGroup() const { return m_pWebGroup; }
    wyRichTreeCtrlItem* FindWebItem(const std::wstring& name, const std::wstring* pLink = nullptr);

    // Small or big game pictures; a change re-lays out and repaints.
    void SetSmallIcons(bool bSmall);
    bool IsSmallIcons() const { return m_bSmallIcons; }

    // Whether the user is online: the connection's state unless a test
    // put its own.
    std::function<bool()> m_isOnline;

protected:
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg LRESULT OnActivateMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The game's index in the game lists; 0, the default icon, without them.
    static int GameIcon(const std::wstring& name);
    bool IsOnline() const;
    bool IsClientGame(wyRichTreeCtrlItem* pItem);
    bool IsWebGame(wyRichTreeCtrlItem* pItem);
    void AddWebGame();

    wyRichTreeCtrlItem* m_pClientGroup = nullptr;
    wyRichTreeCtrlItem* m_pWebGroup = nullptr;
    wyRichTreeCtrlItem* m_pMenuItem = nullptr;
    bool m_bSmallIcons = false;
};
