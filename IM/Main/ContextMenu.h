#pragma once
// A context menu of the main window and its trees: a menu resource shown
// as a skinned pop-up, with entries greyed by command and icons set by
// position (every entry of the pop-up and its sub-menus counts, depth
// first, from 1). Tests put an observer in place of the modal tracking.
#include "Platform/Afx/Afx.h"

#include <functional>
#include <map>
#include <set>

struct stContextMenu {
    UINT nResource = 0;
    CPoint ptScreen;
    UINT nFlags = TPM_LEFTALIGN | TPM_RIGHTBUTTON;
    std::set<UINT> grayed;
    // Entries of the first pop-up shown as chosen (the current state).
    std::set<UINT> checked;
    std::map<int, UINT> icons;  // position -> Pixbank icon
    // Entries taken out of the resource's first pop-up.
    std::set<UINT> removed;
    // A separator put before this entry of the first pop-up; 0 for none.
    UINT nSeparatorBefore = 0;

    void Gray(UINT nID, bool bGray = true)
    {
        if (bGray)
            grayed.insert(nID);
        else
            grayed.erase(nID);
    }
    bool IsGrayed(UINT nID) const { return grayed.count(nID) != 0; }
};

class CSkinMenu;

// Tracks the menu for pOwner, which gets the chosen command as WM_COMMAND.
void ShowContextMenu(const stContextMenu& menu, CWnd* pOwner);
// The skinned copy of source that ShowContextMenu tracks: the menu's icons
// from the general image library, its entries greyed. The resource id,
// removals and separator of the menu are not looked at.
void MakeSkinMenu(CMenu& source, const stContextMenu& menu, CSkinMenu& skin);

// While set, menus are handed to the observer instead of being tracked; a
// non-zero answer reaches the owner as the chosen command.
using ContextMenuObserver = std::function<UINT(const stContextMenu&)>;
void SetContextMenuObserver(ContextMenuObserver observer);
