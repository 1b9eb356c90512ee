#pragma once
#include <cstdint>

// The table TEMPCHATGROUP of IM.db: one row per temporary chat (partner id,
// chat type, flock or discussion-group id, server seconds of the last
// message received). On g_historyDB, UI thread only; a failure leaves the
// in-memory chats as they are.

extern const wchar_t kTempChatTable[];  // "TEMPCHATGROUP"

// A chat silent for longer than this is not restored.
constexpr uint32_t kTempChatKeepSeconds = 30 * 24 * 3600;

// Rewrites the table from the relation manager's temporary chats, in
// ascending partner id.
void SaveTempChatToTable(const wchar_t* pszTable);
// Restores every chat whose last message came at most kTempChatKeepSeconds
// before GetServerSeconds(); older ones, and those dated in the future, are
// skipped and leave the table at the next save.
void LoadTempChatFromTable(const wchar_t* pszTable);
