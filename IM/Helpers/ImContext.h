#pragma once
// What the IM windows ask of the client alike: the logged-on user and his
// id, the relation manager, the model of friends, groups and flocks, and
// whether the user is offline. UI thread only.
#include <cstdint>

class CMainCharacter;
class CRelationManager;

namespace im_context {
// The logged-on user, or null before the logon and after the client ends.
CMainCharacter* Me();
// The logged-on user's id, 0 without one.
uint32_t MyID();
// The relation manager, or null.
CRelationManager* Model();
// True when no user is logged on or the logged-on user is offline.
bool IsOffline();
} // namespace im_context
