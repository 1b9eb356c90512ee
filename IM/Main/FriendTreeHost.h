#pragma once
// What the friend tree needs of the windows around it: the contact panel
// that hosts it, the chat windows, the message boxes and the main
// connection. The host (the contact panel) derives from CFriendTreeHost and
// overrides what it owns; each default does what the client can do without
// the panel, which for the other windows it reaches is nothing.
#include "Platform/Afx/Afx.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CSkinMenu;

// A context menu of the tree: the first pop-up of its menu resource as
// changed before it is shown.
struct stFriendMenuEntry {
    UINT nID = 0;  // 0: a separator; a sub-menu when children are given
    std::wstring text;
    bool bEnabled = true;
    std::vector<stFriendMenuEntry> children;
};

struct stFriendMenu {
    UINT nResource = 0;  // 139, 140, 141, 151, 152 or 473
    std::vector<stFriendMenuEntry> entries;
    // Position -> icon of the general image library. Positions count the
    // entries and their sub-menus' entries depth first, from 1, the way the
    // skinned menu numbers them.
    std::map<int, UINT> icons;

    // The first pop-up of the menu resource; false, with no entries, when
    // there is none.
    bool Load(UINT nMenuResource);
    // The entry with the id, searched through the sub-menus; null when none.
    const stFriendMenuEntry* Find(UINT nID) const;
    stFriendMenuEntry* Find(UINT nID);
    // The sub-menu holding the entry with the id; null when none.
    stFriendMenuEntry* FindSubMenuOf(UINT nID);
    // The entry's position; 0 when it is not in the menu.
    int PositionOf(UINT nID) const;
    // The icon at the entry's position; nothing when the entry is missing.
    void SetIcon(UINT nID, UINT nIconID);
    // The skinned copy that is tracked: the entries, their icons, the
    // disabled ones greyed.
    void MakeSkinMenu(CSkinMenu& skin) const;
};

class CFriendTreeHost {
public:
    virtual ~CFriendTreeHost() = default;

    // -- the own user and the model's helpers -------------------------------
    // The own presence state (1 offline) and id.
    virtual uint16_t GetOwnState();
    virtual uint32_t GetOwnID();
    // The head image index of a user in a state, in the tree's image lists.
    virtual int GetHeadIndex(uint32_t dwUserID, uint16_t wState);
    // The name a user is shown with under the current name mode; empty
    // makes the tree show the id.
    virtual std::wstring GetShowName(uint32_t dwUserID);
    // True once the notices of the logon have settled: friends found online
    // then flash and pop their notice.
    virtual bool AreOnlineNoticesAllowed();
    virtual bool HasUnreadChat(uint32_t dwUserID);
    // The own voice channel; 0 when in none.
    virtual uint64_t GetCurrentChannelID();
    virtual std::string GetCurrentChannelName();

    // -- the server ----------------------------------------------------------
    // On the main connection; nothing while there is none.
    virtual void SendRecord(const void* pRecord, size_t nLen);

    // -- boxes (the tree as parent, the standard caption) --------------------
    // A question with OK and Cancel; true for OK.
    virtual bool Ask(CWnd* pParent, const std::wstring& text);
    virtual void Notify(CWnd* pParent, const std::wstring& text);
    // Shows the menu at a screen point; the chosen command goes to pTarget
    // as WM_COMMAND.
    virtual void ShowMenu(CWnd* pTarget, const stFriendMenu& menu, CPoint ptScreen);

    // -- the contact panel ----------------------------------------------------
    virtual void SetContactTabCount(int nOnline, int nTotal) {}
    virtual void FriendFlashNode_Add(uint32_t dwUserID) {}
    virtual void FriendFlashNode_Remove(uint32_t dwUserID) {}
    virtual void ToggleConciseInfo() {}
    // Rebuilds the latest-contacts tree when it has a window.
    virtual void RefreshLatestTree() {}
    // Every tree to big (false) or small heads.
    virtual void SetTreeShowMode(bool bSmallHeads);
    virtual bool IsSmallHeads() { return false; }

    // -- other windows ---------------------------------------------------------
    // Removes the user's unread private-chat notices and lets the tray
    // re-test its queue.
    virtual void RemoveChatNotices(uint32_t dwUserID) {}
    // Closes his private chat window when it is visible (nFlag as Close takes).
    virtual void CloseChat(uint32_t dwUserID, int nFlag) {}
    virtual void CloseTempChat(uint32_t dwUserID) {}
    virtual void OpenPrivateChat(uint32_t dwUserID) {}
    virtual void SendFileTo(uint32_t dwUserID) {}
    virtual void ShowOnlineNotice(uint32_t dwUserID) {}
    // Opens his information window, the friendship checked.
    virtual void SeeInformation(uint32_t dwUserID);
    // Opens the message-records manager on his conversation.
    virtual void ShowChatRecords(uint32_t dwUserID);
    // Opens the find window; the caller checked the own state.
    virtual void ShowFindUser();
    virtual void EnterVoiceChannel(uint64_t qwChannelID) {}
    virtual void OpenRemarkDialog(uint32_t dwUserID);
    // Runs the move dialog modally.
    virtual void RunMoveDialog(uint16_t wSourceGroup, uint32_t dwUserID, bool bMove) {}
    // The flock member lists, the open chat windows and the local database
    // learn of a changed remark.
    virtual void RemarkChanged(uint32_t dwUserID) {}
    // The tips windows beside an item; null rectangle hides them.
    virtual void ShowUserTips(uint32_t dwUserID, const CRect& rcItemScreen) {}
    virtual void HideTips() {}
};
