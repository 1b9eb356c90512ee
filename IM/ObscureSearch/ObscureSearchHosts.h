#pragma once
// What the fuzzy search's lists need of the windows that host them: the
// main window's friend tree for friends, and the pane that embeds the
// search box (a group's member pane, the channel window's left pane) for
// members. The hosts implement these; the lists call them with a person
// they have just checked in the model. UI thread only.
#include <windows.h>

#include <cstdint>

class IObscureFriendTarget {
public:
    // Selects the friend in the main window's friend tree, scrolls him into
    // view and gives the tree the focus.
    virtual void SelectFriend(uint32_t dwUserID) = 0;
    virtual void ModifyRemark(uint32_t dwUserID) = 0;
    // Asks, then moves him to the black list.
    virtual void AddToBlackList(uint32_t dwUserID) = 0;
    // Deletes him without asking again; the list has asked.
    virtual void DeleteFriend(uint32_t dwUserID) = 0;

protected:
    ~IObscureFriendTarget() = default;
};

class IObscureSearchHost {
public:
    // The search box and its list were hidden: the host ends its search and
    // lays itself out again.
    virtual void OnObscureSearchEnded() = 0;
    // Goes to a member the list shows: ends the search and selects him in
    // the host's member list; bOpen also opens a chat with a group member.
    virtual void GoToMember(uint32_t dwUserID, bool bOpen) = 0;
    // A channel window's find bar: true while the point (screen) rests on
    // its search field, where the box stays open.
    virtual bool IsOverFindBar(POINT ptScreen) = 0;
    // A channel window: enters the sub-channel (rights and password are
    // checked there).
    virtual void EnterSubChannel(uint16_t wSubChannelID) = 0;
    // Where friends found in mode 0 are shown; null for none.
    virtual IObscureFriendTarget* GetFriendTarget() = 0;

protected:
    ~IObscureSearchHost() = default;
};
