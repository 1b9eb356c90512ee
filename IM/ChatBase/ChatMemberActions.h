#pragma once
// What a multi-person chat does when the user starts a conversation with
// one of its members (double click or "发起会话"): a user in the black list
// is refused with a box over pBoxParent, the own user gets his settings'
// basic-profile page, a friend or a stranger of the contact list the
// private chat, anyone else a temporary chat whose origin is the group
// (byOriginKind 0 flock, 1 discussion group). UI thread only.
#include "Platform/Afx/Afx.h"

#include <cstdint>

void StartChatWithMember(uint32_t dwUserID, uint32_t dwGroupID, uint8_t byOriginKind, CWnd* pBoxParent);
