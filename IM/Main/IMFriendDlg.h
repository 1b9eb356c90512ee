#pragma once
// The contact panel of the main window, as the shell reaches it: its flash
// lists, its trees' head size and the trees' states kept at exit. The panel
// comes with the contact lists; it exists once the main window does.
#include "Platform/Afx/Afx.h"
#include "WySystem/Singleton.h"

#include <cstdint>

class CIMFriendDlg : public CWnd, public Singleton<CIMFriendDlg> {
public:
    virtual void FriendFlashNode_Add(uint32_t dwUserID) = 0;
    virtual void FlockFlashNode_Add(uint32_t dwFlockID) = 0;
    virtual void SetTreeShowMode(bool bSmallHeads) = 0;
    // Rebuilds the latest-contacts page when it has a window.
    virtual void RefreshLatestTree() = 0;
    // The flock's line in the groups tree, with its unread count.
    virtual void UpdateFlockText(uint32_t dwFlockID) = 0;
    // The friend groups' and the groups tree's expanded states, into the
    // user's settings.
    virtual void SaveExpandStates() = 0;
};
