#pragma once
// What the IM windows ask of the client alike: the logged-on user, his id
// and his choices, the relation manager, the model of friends, groups and
// flocks, whether the user is offline, the clocks and the main
// connection. UI thread only.
#include <cstddef>
#include <cstdint>

class CClientNetService;
class CMainCharacter;
class CRelationManager;

namespace main_character {
uint32_t MyID();
} // namespace main_character

namespace im_context {
// The logged-on user, or null before the logon and after the client ends.
CMainCharacter* Me();
// The logged-on user's id, 0 without one.
using main_character::MyID;
// The relation manager, or null.
CRelationManager* Model();
// True when no user is logged on or the logged-on user is offline.
bool IsOffline();
// True when the user chose that a received message opens its chat window;
// false without a user.
bool AutoPopChat();
// The shared counter's milliseconds, which tests drive; 0 before it exists.
uint32_t NowMs();
// The server's time in seconds, 0 without the time manager.
uint32_t ServerTime();
// The main connection, or null.
CClientNetService* Net();
// Hands a record to the main connection; nothing without one.
void SendToServer(const void* pRecord, size_t nLen);
} // namespace im_context
