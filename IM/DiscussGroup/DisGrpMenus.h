#pragma once
// The pop-up menus of the discussion-group chat window: which menu, which
// items are greyed, which position (counted from 1, separators included)
// carries the check icon, where it pops up and which window gets its
// command. Every menu of the window pops up through one function, which
// tests replace to read the menu instead of running it. UI thread only.
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <set>

struct stDisGrpMenu {
    UINT nMenu = 0;
    std::set<UINT> grayed;
    int nMarkPosition = 0;
    CPoint ptScreen;
    CWnd* pOwner = nullptr;
};

typedef void (*DisGrpMenuFn)(const stDisGrpMenu& menu);
// Null puts the skinned menu back. Answers the popup it replaced.
DisGrpMenuFn SetDisGrpMenuPopup(DisGrpMenuFn pfn);
void PopDisGrpMenu(const stDisGrpMenu& menu);

// Menu 243 for another member: every item greyed while offline (unless
// bIgnoreOffline), "加为好友" for a friend, the check on "屏蔽此人发言" for
// a blocked member.
stDisGrpMenu MemberMenuFor(uint32_t dwGroupID, uint32_t dwUserID, bool bIgnoreOffline);
// Menu 251 for the own row, greyed while offline.
stDisGrpMenu OwnMenu();
// Menu 286 with the group's receive mode checked; none for an unknown
// group.
stDisGrpMenu MessageSettingMenu(uint32_t dwGroupID);
