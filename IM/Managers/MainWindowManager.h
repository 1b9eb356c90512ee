#pragma once
// The main window and its contact panel as the other areas reach them.
// The main window's area implements it. UI thread only.
#include "IM/Managers/AreaManager.h"

#include <windows.h>

#include <cstdint>

class IMainWindowManager {
public:
    // The main window's handle; null while it has none.
    virtual HWND GetMainWindow() = 0;
    // The buddy-list window, which holds the global hot keys; null while
    // it has none.
    virtual HWND GetHotKeyWindow() = 0;
    // Hides the main window; the tray icon brings it back.
    virtual void HideMainWindow() = 0;
    // Ends the client as the main window's exit does; bTellGames non-zero
    // tells the game clients first.
    virtual void QuitApp(int bTellGames) = 0;
    // Applies the basic settings' always-on-top and edge hiding at once.
    virtual void ApplyWindowSettings() = 0;
    // Builds the contact panel's tabs again from the personal settings.
    virtual void RebuildContactTabs() = 0;
    // Stops the flashing of a conversation's item in the contact panel
    // (kinds 1 to 4 of the notification queue).
    virtual void RemoveFlashNode(uint32_t dwKind, uint32_t dwID) = 0;
    // Starts the flashing of a conversation's item in the contact panel
    // (kinds as for RemoveFlashNode), with or without the panel's window.
    virtual void AddFlashNode(uint32_t dwKind, uint32_t dwID) = 0;
    // A discussion group left the model: its item leaves the groups tree
    // and the recent tree; "讨论组 [n]" and the groups tab's counters
    // follow the model.
    virtual void RemoveDiscussGroup(uint32_t dwGroupID) = 0;
    // The discussion group's item in the groups tree shows its data again.
    virtual void RefreshDiscussGroup(uint32_t dwGroupID) = 0;
    // A discussion group joined the model: the groups tab's counters, its
    // item in the groups tree (the name null or within its 33-byte field)
    // and the page's layout.
    virtual void AddDiscussGroup(uint32_t dwGroupID, const char* pszName) = 0;
    // The discussion group's line in the groups tree, with its unread count.
    virtual void UpdateDiscussGroupText(uint32_t dwGroupID) = 0;
    // The discussion group's name changed: its items in the groups tree
    // and the recent tree show it again.
    virtual void UpdateDiscussGroupName(uint32_t dwGroupID) = 0;
    // The user's head changed: his items in the friend and recent trees
    // show it again, and the own head when he is the logged-on user.
    virtual void UpdateUserHead(uint32_t dwUserID) = 0;
    // The user's remark changed: his items in the friend and recent trees
    // show his name again.
    // A user just put into the stranger group shows in the friend tree.
    virtual void AddStranger(uint32_t dwUserID) = 0;
    // The latest contacts changed: their tree is built again.
    virtual void RefreshLatestTree() = 0;
    virtual void UpdateUserName(uint32_t dwUserID) = 0;
    // The centre area shows the voice panel.
    virtual bool IsVoicePanelShown() = 0;
    // The colour palette window shows.
    virtual bool IsPaletteShown() = 0;
    // The channel line under the signature: the channel's name, or its id
    // without a name, while the user is in it; its placeholder text after.
    virtual void UpdateChannelLine(bool bInChannel, const wchar_t* pszName, uint64_t qwChannelID) = 0;
    // A flock joined the model: its item in the groups tree, then the
    // groups tab's counters and the page's layout; the name is the 33-byte
    // field.
    virtual void AddFlock(uint32_t dwFlockID, const char* pszName) = 0;
    // A flock left: its items in the recent and groups trees and its
    // flashing go, the counters and the layout follow the model.
    virtual void RemoveFlock(uint32_t dwFlockID) = 0;
    // A flock's receive mode changed: its text and every flock icon again.
    virtual void RefreshFlockMode(uint32_t dwFlockID) = 0;
    // The flock's line in the groups tree, with its unread count.
    virtual void UpdateFlockText(uint32_t dwFlockID) = 0;
    // The flock's name changed: its items in the groups tree and the
    // recent tree show it again.
    virtual void UpdateFlockName(uint32_t dwFlockID) = 0;
    // A flock member's presence changed: his items in the friend tree
    // (when he is in a friend group) and the recent tree show it, sorted
    // again.
    virtual void UpdateMemberPresence(uint32_t dwUserID) = 0;

protected:
    ~IMainWindowManager() = default;
};

// Implemented in IM/Main/MainWindowManager.cpp, handed in by the shell.
inline IMainWindowManager& GetMainWindowManager()
{
    return CAreaManager<IMainWindowManager>::Get();
}
