#pragma once
// What the recent and groups trees share: the head images, texts of 8-bit
// record fields and the standard boxes.
#include "Platform/Afx/Afx.h"

class CFlock;

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The head image of a user in a state, in the head-image manager's user
// lists; 0 without the manager.
int UserHeadIndex(uint32_t dwUserID, uint16_t wState);
// Points the tree's 46 and 25 pixel lists at the manager's user heads,
// made first when needed; null lists without the manager.
void AttachUserHeadLists(CImageList*& pBig, CImageList*& pSmall);
// A NUL-padded field in the OEM code page, or the id in decimal when empty.
std::wstring FieldOrID(const char* pszField, uint32_t dwID);
// The question with OK and Cancel (icon kind 2); true for OK.
bool AskOkCancel(CWnd* pParent, const std::wstring& text);
// The notice with one button and icon kind 4.
void NotifyBox(CWnd* pParent, const std::wstring& text);
// The flock of the model, or null.
CFlock* FlockByID(uint32_t dwFlockID);
// Asks "真的要退出该群吗？" and on OK sends 6/21 for the flock.
void AskAndQuitFlock(CWnd* pParent, uint32_t dwFlockID);
// The settings window's commands of both trees' flock menus (32898 the
// data, 32945 the members, 32973 the own card), as a member, and the
// transfer (32903); false for another command.
bool RunFlockSettingCommand(UINT nID, uint32_t dwFlockID);
// The discussion-group menu commands both trees share (32959 "退出讨论组",
// 33109 to 33112 the receive modes) on the group; false for another
// command.
bool RunDiscussGroupCommand(UINT nID, uint32_t dwGroupID, CWnd* pOwner);
// The flock receive modes of both trees' menus (33083, 33086, 33085, 33087)
// through the flock command helper; false for another command.
bool RunFlockModeCommand(UINT nID, uint32_t dwFlockID);
// The tree's deferred menu of the flock waits for the reply to its 6/7 or
// 6/44 request: the callback gets the flock id when it came.
void AwaitFlockReply(uint32_t dwFlockID, void (*pfnShowMenu)(uint32_t dwFlockID, uint32_t dwUnused));
