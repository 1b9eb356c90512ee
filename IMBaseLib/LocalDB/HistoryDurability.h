#pragma once
#include <cstdint>

// What keeps the logged-on user's history in his file while he is logged on,
// so that a kill or a crash loses no more than the last moments: the
// commit timer's step writes ahead the rows of each conversation's buffered
// messages once its newest message is kCacheHoldMs old, stores the contacts
// (users, strangers, black list, temporary chats, latest contacts) once
// kContactsHoldMs have passed since they first changed, and commits both
// connections where a write waits (SQLiteDBConnHandle::kCommitDueMs). The
// buffered messages stay buffered: the chat windows show the unread ones
// from there. All times are CTimeCounter's. UI thread only.

const uint32_t kDurabilityTickMs = 250;
const uint32_t kCacheHoldMs = 1000;
const uint32_t kContactsHoldMs = 1000;

// The model just read from the history counts as stored.
void ResetHistoryDurability();
// The timer's step.
void KeepHistoryDurable();
// Everything the history lacks written and committed at once, as the
// session ends and Windows may end the process next.
void MakeHistoryDurable();

// While the chat-record import merges the message tables on its own
// connection, no row is written ahead: the rows written ahead are taken out
// again first (their messages stay buffered), so the merge never takes a
// buffered message for a stored one. Resume once the merged conversations
// are renumbered.
void HoldWriteAhead();
void ResumeWriteAhead();
