#pragma once
// The orders of the friend tree. Each comparison answers -1 when the first
// item comes first and +1 otherwise, never 0; the tree's stable sort moves
// an item only on -1, so items neither order puts first keep their places.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>

class CIMUser;

// The place of a presence state in the lists' order: 6, 3, 7, 5, 4, then
// every other state (5).
int PresenceRank(uint16_t wState);

// Users inside a group: by presence (6, 3, 7, 5, 4 first, in that order),
// then by text (ordinal), then the smaller id. A user the relation manager
// does not know (null) ranks with the states outside the order.
int CompareFriendUsers(const CIMUser* pA, const wchar_t* pszTextA, const CIMUser* pB, const wchar_t* pszTextB);
// Groups: "我的好友" (1) first, strangers (2) and the black list (3) last in
// their present order, the others by their order byte.
int CompareFriendGroups(uint16_t wGroupA, uint16_t wGroupB);

// The two as callbacks of wyRichTreeCtrl::SortChildrenCB: the arguments
// are items of the tree whose data is a user id or a group id.
int CALLBACK CompareFriendUserItems(LPARAM lItemA, LPARAM lItemB, LPARAM lTree);
int CALLBACK CompareFriendGroupItems(LPARAM lItemA, LPARAM lItemB, LPARAM lTree);
